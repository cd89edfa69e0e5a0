# The clock and date services on DOS: BIOS interrupt 1Ah and DOS interrupt
# 21h. Arguments come in EAX, EDX and ECX, the fourth on the stack; EBX,
# ESI, EDI and EBP are kept.

        .code16
        .text
        .globl  read_rtc_date
        .type   read_rtc_date, @function
        .globl  _dos_setdate
        .type   _dos_setdate, @function

# bool read_rtc_date(unsigned char *century, unsigned char *year,
#                    unsigned char *month, unsigned char *day)
# BIOS 1Ah function 04h: CH century, CL year, DH month, DL day, in BCD.
# Carry means the clock is not running; some BIOSes also fail the call
# while the clock updates, which takes up to 2 ms once a second, so a
# failure is tried again on the next timer tick, three tries in all. A
# BIOS may set the carry on failure and leave it alone on success: it is
# cleared first. A BIOS without the function leaves the registers as they
# were: month 00, which the caller takes for no reading. All registers are
# saved, high halves too: not every BIOS keeps them. The tick count is read
# through FS, which the compiled code never uses.
read_rtc_date:
        pushal                          # 28(%bp): EAX, 24: ECX, 20: EDX
        movw    %sp, %bp                # 36(%bp): the fourth argument
        pushw   $0x40                   # the BIOS data area: the timer
        popw    %fs                     # ticks since midnight at 6Ch
        movw    $3, %si
1:      xorw    %cx, %cx
        xorw    %dx, %dx
        movb    $0x04, %ah
        clc
        int     $0x1a
        jnc     2f
        decw    %si                     # the carry stays: false, at the last try
        jz      3f
        call    tick
        jmp     1b
2:      movw    28(%bp), %bx
        movb    %ch, (%bx)
        movw    20(%bp), %bx
        movb    %cl, (%bx)
        movw    24(%bp), %bx
        movb    %dh, (%bx)
        movw    36(%bp), %bx
        movb    %dl, (%bx)
3:      setnc   28(%bp)                 # as the AL that popal brings back
        popal
        retl

# Waits for the next timer tick: for the count at 40h:6Ch to change. A
# tick may never come (IRQ0 masked at the PIC, an int 8 hook that does not
# chain, a stopped timer), so the wait is also held to the timer chip's
# own time: channel 0's counter, which counts on whether or not its
# interrupt is taken, is read until its high byte has gone up four times,
# at each reload (one or two a tick of 55 ms), or until 65,536 reads in a
# row find it standing still. Changes AX, BX and CX.
tick:   sti                             # a BIOS may return with interrupts off
        movb    %fs:0x6c, %bl
        movb    $4, %bh                 # BH: the reloads left
1:      xorw    %cx, %cx                # CX: the reads that found it still
2:      cmpb    %fs:0x6c, %bl
        jne     3f                      # the tick
        movb    $0, %al                 # latch channel 0's count, and read
        outb    %al, $0x43              # it: the low byte, then the high
        inb     $0x40, %al
        inb     $0x40, %al
        cmpb    %ah, %al                # AH: the high byte read before
        movb    %al, %ah
        je      4f
        jb      1b                      # counting down
        decb    %bh                     # reloaded
        jnz     1b
        ret
4:      loop    2b
3:      ret
        .size   read_rtc_date, . - read_rtc_date

# unsigned _dos_setdate(const _dosdate_t *date): day, month, 16-bit year.
# DOS 21h function 2Bh: CX year, DH month, DL day; AL is FFh when DOS
# refuses the date. Returns 0 when the date was set (and FFFFFFFFh when
# not: AL widened).
_dos_setdate:
        movw    2(%eax), %cx
        movw    (%eax), %dx
        movb    $0x2b, %ah
        call    dos
        cbtw
        cwtl
        retl
        .size   _dos_setdate, . - _dos_setdate

        .section .note.GNU-stack, "", @progbits

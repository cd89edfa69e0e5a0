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
        jnc     4f
        decw    %si
        jz      3f
        sti                             # a BIOS may return with interrupts off
        movb    %fs:0x6c, %al           # wait for the next tick
2:      cmpb    %fs:0x6c, %al
        je      2b
        jmp     1b
3:      movb    $0, 28(%bp)             # false, as the AL that popal brings back
        jmp     5f
4:      movw    28(%bp), %bx
        movb    %ch, (%bx)
        movw    20(%bp), %bx
        movb    %cl, (%bx)
        movw    24(%bp), %bx
        movb    %dh, (%bx)
        movw    36(%bp), %bx
        movb    %dl, (%bx)
        movb    $1, 28(%bp)             # true
5:      popal
        retl
        .size   read_rtc_date, . - read_rtc_date

# unsigned _dos_setdate(const _dosdate_t *date): day, month, 16-bit year.
# DOS 21h function 2Bh: CX year, DH month, DL day; AL is FFh when DOS
# refuses the date. Returns 0 when the date was set.
_dos_setdate:
        pushw   %bx                     # only BX changes: EBX's high half stays
        movw    %ax, %bx
        movw    2(%bx), %cx
        movw    (%bx), %dx
        movb    $0x2b, %ah
        int     $0x21
        movzbl  %al, %eax
        popw    %bx
        retl
        .size   _dos_setdate, . - _dos_setdate

        .section .note.GNU-stack, "", @progbits

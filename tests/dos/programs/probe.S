# PROBE.COM: reads what the emulator tests hold the machine and the other
# test programs to, and writes it to standard output. First, always, a line
# for the timer: whether the PIC masks its interrupt, IRQ0 (port 21h, bit
# 0), and whether the timer chip's channel 0 counts: its count latched
# (control word 00h) and read, then again up to 256 times, 256 loops apart,
# until it differs: "IRQ0 unmasked, channel 0 counts", or "IRQ0 masked,
# channel 0 stands".
# "PROBE CLOCK" then calls 1Ah/04h (the carry cleared) once a timer tick
# until it answers with the carry clear, 16 calls at most, and writes
# "1Ah/04h failed N times, a tick apart, then read MM/DD/CCYY" (each BCD
# byte in hex), or "..., and no tick came" where a tick is not there after
# 64 x 65,536 reads of the count at 40h:6Ch.
# "PROBE HIGH" calls int 21h (3Dh on a file that is not there with the
# carry clear, and on PROBE.COM with the carry set) and int 1Ah (02h, with
# the carry set), each with the high halves of EAX, EBX, ECX, EDX, ESI, EDI
# and EBP at 4849h, and writes a line a call: the carry it returned with,
# whether the 16-bit registers are as the call gives them (the error 2, and
# those it keeps), and how many of the high halves changed; then whether the
# high half of EAX was another after each call. 8086 code, but HIGH, which
# reads the 32-bit registers: it needs an 80386.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $text, %di
        in      $0x21, %al              # the PIC's mask
        mov     $unmasked, %si
        test    $1, %al
        jz      1f
        mov     $masked, %si
1:      call    copy
        call    latch                   # channel 0's count, twice a while apart
        mov     %bx, %dx
        mov     $256, %bp
2:      mov     $256, %cx
3:      loop    3b
        call    latch
        cmp     %bx, %dx
        jne     4f
        dec     %bp
        jnz     2b
        mov     $stands, %si
        jmp     5f
4:      mov     $counts, %si
5:      call    copy
        mov     $0x81, %si              # the command line's word
6:      lodsb
        cmp     $' ', %al
        je      6b
        cmp     $'C', %al
        je      ticks
        cmp     $'H', %al
        jne     done
        jmp     high

# 1Ah/04h once a tick until it answers: BP counts the calls that failed.
ticks:  xor     %bp, %bp
1:      xor     %cx, %cx
        xor     %dx, %dx
        mov     $0x04, %ah
        clc
        int     $0x1a
        jnc     read
        inc     %bp
        cmp     $16, %bp
        je      failed
        call    tick
        mov     %al, %bl                # BL: the tick of the call
        mov     $64, %si
2:      xor     %cx, %cx
3:      call    tick
        cmp     %al, %bl
        loope   3b
        jne     1b                      # the next tick: call again
        dec     %si
        jnz     2b
        call    fails
        mov     $no_tick, %si
        call    copy
        jmp     done
read:   call    fails
        mov     $then, %si
        call    copy
        call    bcd_date
        mov     $eol, %si
        call    copy
        jmp     done
failed: call    fails
        mov     $eol, %si
        call    copy
done:   mov     $text, %dx
        jmp     write_out

# Writes "1Ah/04h failed N times, a tick apart" for N in BP (0-99).
fails:  mov     $failed_text, %si
        call    copy
        mov     %bp, %ax
        aam                             # AH: the tens, AL: the units
        test    %ah, %ah
        jz      1f
        xchg    %al, %ah
        add     $'0', %al
        stosb
        xchg    %al, %ah
1:      add     $'0', %al
        stosb
        mov     $times, %si
        jmp     copy

# AL: the low byte of the timer ticks at 40h:6Ch. Keeps the flags.
tick:   push    %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x6c, %al
        pop     %ds
        ret

# BX: channel 0's count, latched.
latch:  pushf
        cli
        xor     %al, %al
        out     %al, $0x43
        in      $0x40, %al
        mov     %al, %bl
        in      $0x40, %al
        mov     %al, %bh
        popf
        ret

# The high halves: the 80386's registers from here on.
        .macro  set_high r32, r16
        ror     $16, %\r32
        mov     $0x4849, %\r16
        ror     $16, %\r32
        .endm

# call_with N, CARRY: int N with the 16-bit registers as they stand (AX and
# DX given) and BX, CX, SI, DI, BP at values of their own, the high halves
# at 4849h and the carry set or cleared (stc or clc); the registers after
# it in regs, a dword each, and the flags in flags. Keeps DI.
        .macro  call_with n, carry
        push    %di                     # where the text goes on
        mov     $0x1b1b, %bx
        mov     $0x1c1c, %cx
        mov     $0x5151, %si
        mov     $0xd1d1, %di
        mov     $0xb0b0, %bp
        set_high eax, ax
        set_high ebx, bx
        set_high ecx, cx
        set_high edx, dx
        set_high esi, si
        set_high edi, di
        set_high ebp, bp
        \carry
        int     $\n
        pushf
        mov     %eax, regs
        mov     %ebx, regs + 4
        mov     %ecx, regs + 8
        mov     %edx, regs + 12
        mov     %esi, regs + 16
        mov     %edi, regs + 20
        mov     %ebp, regs + 24
        pop     flags
        pop     %di
        .endm

high:   mov     $0x3d00, %ax            # open a file that is not there
        mov     $missing, %dx
        call_with 0x21, clc
        mov     $0x0002, %ax            # the error: not found
        mov     $missing, %dx
        mov     $0x7f, %bl              # all seven compared
        mov     $open_missing, %si
        call    report
        mov     $0x3d00, %ax            # open this program's file
        mov     $own, %dx
        call_with 0x21, stc
        mov     regs, %ax
        mov     %ax, handle
        mov     $own, %dx
        mov     $0x7e, %bl              # AX: the handle, not compared
        mov     $open_own, %si
        call    report
        mov     $0x3e00, %ax            # and close it
        mov     handle, %bx
        int     $0x21
        mov     $0x0200, %ax            # the real-time clock's time
        call_with 0x1a, stc
        mov     $0x72, %bl              # BX, SI, DI, BP: AX, CX and DX are its answer
        mov     $clock_time, %si
        call    report
        mov     $new, %si               # the high half of EAX after each call
        mov     seen, %ax
        cmp     seen + 2, %ax
        je      1f
        mov     seen + 2, %ax
        cmp     seen + 4, %ax
        jne     2f
1:      mov     $same, %si
2:      call    copy
        jmp     done

# The line of a call named at SI: its carry, the 16-bit registers in regs
# against AX, BX's value, CX's, DX, SI's, DI's and BP's, those of the mask
# in BL (bit 0: AX, ... bit 6: BP) compared, and its high halves changed.
# The high half of EAX goes to seen, after those of the calls before.
report: mov     %ax, expected
        mov     %dx, expected + 6
        call    copy
        mov     $carry_text, %si
        call    copy
        mov     flags, %al
        and     $1, %al
        add     $'0', %al
        stosb
        xor     %cx, %cx                # CL: the registers wrong, CH: the high halves changed
        xor     %bp, %bp                # BP: the register, 0-6
1:      mov     %bp, %si
        shl     $1, %si
        shl     $1, %si
        shr     $1, %bl
        jnc     2f
        mov     regs(%si), %ax
        shr     $1, %si
        cmp     expected(%si), %ax
        jz      3f
        inc     %cl
3:      shl     $1, %si
2:      cmpw    $0x4849, regs + 2(%si)
        je      4f
        inc     %ch
4:      inc     %bp
        cmp     $7, %bp
        jb      1b
        mov     $right, %si
        test    %cl, %cl
        jz      5f
        mov     $wrong, %si
5:      call    copy
        mov     %ch, %al
        add     $'0', %al
        stosb
        mov     $changed, %si
        call    copy
        mov     calls, %si
        mov     regs + 2, %ax
        mov     %ax, seen(%si)
        addw    $2, calls
        ret

unmasked:       .asciz  "IRQ0 unmasked"
masked:         .asciz  "IRQ0 masked"
counts:         .asciz  ", channel 0 counts\r\n"
stands:         .asciz  ", channel 0 stands\r\n"
failed_text:    .asciz  "1Ah/04h failed "
times:          .asciz  " times, a tick apart"
then:           .asciz  ", then read "
no_tick:        .asciz  ", and no tick came\r\n"
eol:            .asciz  "\r\n"
open_missing:   .asciz  "21h/3Dh, no such file"
open_own:       .asciz  "21h/3Dh, PROBE.COM"
clock_time:     .asciz  "1Ah/02h"
carry_text:     .asciz  ": CF "
right:          .asciz  ", the 16-bit registers as given, "
wrong:          .asciz  ", the 16-bit registers not as given, "
changed:        .asciz  " high halves changed\r\n"
new:            .asciz  "a new high half after every call\r\n"
same:           .asciz  "the same high half after some calls\r\n"
missing:        .asciz  "NOSUCH.XYZ"
own:            .asciz  "PROBE.COM"

        .balign 2
expected:       .word   0, 0x1b1b, 0x1c1c, 0, 0x5151, 0xd1d1, 0xb0b0
regs:           .space  28
flags:          .word   0
handle:         .word   0
calls:          .word   0
seen:           .word   0, 0, 0

#include "helpers.inc"
#include "report.inc"

text:
        .section .note.GNU-stack, "", @progbits

# TURN.COM: makes midnight pass between a program's reading of the DOS date
# and its reading of the time, as it does now and then on a real PC. It
# stays resident on int 21h, armed: the next call of function 2Ch (the
# time) first sets DOS's time to 23:59:59.50 and waits, a timer tick at a
# time, for DOS's own clock to pass midnight into the next day, and then
# answers with the time after it; every later call goes on to DOS as it
# came. So a program that read the date just before, with 2Ah, and keeps
# it, shows the new day's time on the old day. Run again, it arms the copy
# that is already resident (which answers 2Ch with AL A5h, a call DOS
# takes as an ordinary 2Ch, with its segment in BX). A clock that does not
# turn within 64 ticks (3.5 s), each waited for 65,536 loops at most, is
# given up on, and the time answered as it stands. 8086 code.

#include "resident.inc"

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x2ca5, %ax            # a copy already resident?
        xor     %bx, %bx
        int     $0x21
        test    %bx, %bx
        jz      install
        mov     %bx, %es
        movb    $1, %es:armed
        mov     $0x4c00, %ax
        int     $0x21

install:
        hook    0x21, handler, old      # DOS's vector, to go on to
        stay_resident

handler:
        cmp     $0x2ca5, %ax
        jne     1f
        mov     %cs, %bx
        iret
1:      cmp     $0x2c, %ah
        jne     dos
        cmpb    $0, %cs:armed
        je      dos
        movb    $0, %cs:armed
        push    %ds
        push    %si
        mov     $0x2d00, %ax            # 23:59:59.50
        mov     $0x173b, %cx
        mov     $0x3b32, %dx
        pushf
        lcall   *%cs:old
        mov     $0x40, %ax              # the timer ticks, at 40h:6Ch
        mov     %ax, %ds
        mov     $64, %si                # SI: the ticks left to wait
2:      mov     $0x2c00, %ax
        pushf
        lcall   *%cs:old
        test    %ch, %ch
        jz      4f                      # 00 hours: past midnight
        dec     %si
        jz      4f                      # given up on: the time as it stands
        sti
        mov     0x6c, %al
        xor     %cx, %cx
3:      cmp     0x6c, %al               # the next tick
        loope   3b
        jmp     2b
4:      pop     %si
        pop     %ds
        iret
dos:    ljmp    *%cs:old

old:    .word   0, 0
armed:  .byte   1
end:

        .section .note.GNU-stack, "", @progbits

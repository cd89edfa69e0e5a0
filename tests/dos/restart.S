# RESTART.COM: boots the machine again through BIOS interrupt 19h, without
# a reset, so that the real-time clock keeps what SETCLOCK.COM wrote to it
# (a reset of QEMU's machine makes a year 00 of century 19 read as 2000).
# DOS first writes out its buffers. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x0d, %ah              # DOS: disk reset, buffers written out
        int     $0x21
        int     $0x19                   # BIOS: the boot loader
1:      hlt
        jmp     1b

        .section .note.GNU-stack, "", @progbits

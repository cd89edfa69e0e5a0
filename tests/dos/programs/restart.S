# RESTART.COM: boots the machine again, once DOS has written out its
# buffers. Without arguments, through BIOS interrupt 19h, without a reset,
# so that the real-time clock keeps what SETCLOCK.COM wrote to it (a reset
# of QEMU's machine makes a year 00 of century 19 read as 2000).
# "RESTART RESET" resets the machine as at power-on: the BIOS's warm-boot
# flag at 40:72h and the CMOS shutdown status (0Fh) cleared, and the
# processor reset through the keyboard controller (command FEh), once its
# input buffer is empty (at most 65,536 reads); the boots on Bochs use it,
# and on QEMU, which here ends at a reset (-no-reboot), one session that
# shows that ending. 8086 code.
        .code16
        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x0d, %ah              # DOS: disk reset, buffers written out
        int     $0x21
        cmpb    $0, 0x80                # the command line's length
        jne     reset
        int     $0x19                   # BIOS: the boot loader
        jmp     1f
reset:  cli
        xor     %ax, %ax
        mov     %ax, %es
        movw    %ax, %es:0x472          # not a warm boot
        mov     $0x0f, %al              # CMOS shutdown status: a normal start
        out     %al, $0x70
        xor     %al, %al
        out     %al, $0x71
        xor     %cx, %cx
2:      in      $0x64, %al              # the controller's input buffer empty
        test    $2, %al
        loopnz  2b
        mov     $0xfe, %al              # pulse the reset line
        out     %al, $0x64
1:      hlt
        jmp     1b
        .section .note.GNU-stack, "", @progbits

# POWEROFF.COM: ends the emulated machine that runs it, once DOS has
# written out its buffers, so that the disks hold every file the session
# wrote. On Bochs, "Shutdown" written to port 8900h stops it (exit status
# 1, "Shutdown port: shutdown requested" in its log); on QEMU's machine,
# which has nothing at 8900h, 42 written to the isa-debug-exit device at
# port F4h ends QEMU with status 85 ((42 << 1) | 1), which none of QEMU's
# own errors give (those end with 1). Bochs has nothing at F4h. 8086 code.
        .code16
        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x0d, %ah              # DOS: disk reset, buffers written out
        int     $0x21
        mov     $shutdown, %si
        mov     $0x8900, %dx
        mov     $8, %cx
1:      lodsb
        out     %al, %dx
        loop    1b
        mov     $42, %al                # scripts/machines/qemu.sh: exit_value
        out     %al, $0xf4
2:      hlt                             # on neither: nothing more to do here
        jmp     2b
shutdown:
        .ascii  "Shutdown"
        .section .note.GNU-stack, "", @progbits

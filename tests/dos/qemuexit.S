# QEMUEXIT.COM: ends the QEMU session that runs it, through QEMU's
# isa-debug-exit device at port F4h. It writes 42, and QEMU then exits with
# status 85 ((42 << 1) | 1), which none of QEMU's own errors give (those
# end with 1). DOS first writes out its buffers, so that the disks hold
# every file the session wrote. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x0d, %ah              # DOS: disk reset, buffers written out
        int     $0x21
        mov     $42, %al                # scripts/qemu.sh: exit_value
        out     %al, $0xf4
1:      hlt                             # not under QEMU: nothing more to do here
        jmp     1b

        .section .note.GNU-stack, "", @progbits

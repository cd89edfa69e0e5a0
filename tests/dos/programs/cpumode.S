# CPUMODE.COM: writes the mode that DOS runs in, as the processor's machine
# status word tells it: "virtual-8086" when PE is set (a protected-mode
# monitor such as an expanded-memory manager runs DOS as a task of its
# own), "real" when it is not. SMSW reads the word without a fault in
# virtual-8086 mode too; it is an 80286 instruction, so this runs on an
# 80286 or later only.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        smsw    %ax
        mov     $real, %dx
        mov     $real_end, %di
        test    $1, %al
        jz      1f
        mov     $v86, %dx
        mov     $v86_end, %di
1:      jmp     write_out

#include "helpers.inc"

real:   .ascii  "real\r\n"
real_end:
v86:    .ascii  "virtual-8086\r\n"
v86_end:

        .section .note.GNU-stack, "", @progbits

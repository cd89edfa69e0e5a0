# Start-up of DATEWARD.COM. DOS loads the image at offset 100h with CS, DS,
# ES and SS alike, and SP at the top of the segment.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        # The compiled code is 386 code: test the processor in 8086 code.
        # The 8086 and 80186 hold FLAGS bits 12-15 set; the 80286 in real
        # mode holds them clear; only the 80386 and later let both happen.
        pushf
        pop     %dx                     # the flags as they were
        mov     %dx, %ax
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      old_cpu
        mov     %dx, %ax
        or      $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        push    %dx
        popf
        test    $0xf000, %ax
        jz      old_cpu

        movzwl  %sp, %esp               # the code addresses the stack with ESP
        cld
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        xor     %eax, %eax              # argc and argv (in EAX and EDX: the
        xor     %edx, %edx              # code passes arguments in registers)
        calll   main
        mov     $0x4c, %ah              # exit with main's status in AL
        int     $0x21

old_cpu:
        mov     $0x40, %ah              # write to standard error
        mov     $2, %bx
        mov     $old_cpu_text_end - old_cpu_text, %cx
        mov     $old_cpu_text, %dx
        int     $0x21
        mov     $0x4c01, %ax
        int     $0x21

old_cpu_text:
        .ascii  "DATEWARD requires an 80386 or later processor.\r\n"
old_cpu_text_end:
        .section .note.GNU-stack, "", @progbits

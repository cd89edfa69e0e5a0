# Start-up of DATEWARD.COM. DOS loads the image at offset 100h with CS, DS,
# ES and SS alike, and SP at the top of the segment.

        .code16
        .section .start, "ax"
        .globl  _start
        .type   _start, @function
_start:
        # The compiled code is 386 code: test the processor in 8086 code.
        # The 8086 and 80186 push SP as it is after the push, later ones
        # as it was before. The 80286 in real mode holds FLAGS bits 12-14
        # clear; the 80386 lets them be set (NT even in virtual 8086 mode).
        push    %sp
        pop     %ax
        cmp     %sp, %ax
        jne     old_cpu
        pushf
        pop     %dx                     # the flags as they were
        mov     %dx, %ax
        or      $0x70, %ah
        push    %ax
        popf
        pushf
        pop     %ax
        push    %dx
        popf
        test    $0x70, %ah
        jz      old_cpu

        movzwl  %sp, %esp               # the code addresses the stack with ESP
        cld
        mov     $__bss_start, %di
        mov     $__bss_size, %cx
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
        .size   _start, . - _start

# The one gate to DOS, int 21h, for the routines that the compiled code
# calls. DOS promises the 16-bit registers and no more: a resident 386
# driver that hooks int 21h and saves only those spoils the high halves.
# So EBX, ESI, EDI and EBP, which the compiled code keeps across a call,
# come back whole, and the callers keep no value in the high half of EAX,
# ECX or EDX across it. DOS's answer is in AX, CX, DX and the flags.
        .text
        .globl  dos
        .type   dos, @function
dos:    pushl   %ebp
        pushl   %edi
        pushl   %esi
        pushl   %ebx
        int     $0x21
        popl    %ebx
        popl    %esi
        popl    %edi
        popl    %ebp
        ret
        .size   dos, . - dos
        .section .note.GNU-stack, "", @progbits

# bool intcall(unsigned char n, regs *r): AL = n, EDX = r (arguments come in
# registers). AX, BX, CX and DX go in from r and come back to it; all else
# is kept, the high halves of the 32-bit registers too, since some BIOSes
# do not keep them. The interrupt number is patched into the INT
# instruction, as real mode allows.

        .code16
        .text
        .globl  intcall
intcall:
        pushal
        movb    %al, 1f + 1
        jmp     0f                      # the write above must not be prefetched
0:      movl    %edx, %esi
        movw    (%esi), %ax
        movw    2(%esi), %bx
        movw    4(%esi), %cx
        movw    6(%esi), %dx
        pushl   %esi
        clc
1:      int     $0
        popl    %esi
        movw    %ax, (%esi)
        movw    %bx, 2(%esi)
        movw    %cx, 4(%esi)
        movw    %dx, 6(%esi)
        popal
        setc    %al
        retl

        .section .note.GNU-stack, "", @progbits

# SCREEN.COM: writes the text on the screen (80x25 colour text, the page
# shown) to standard output, a line a row with its trailing blanks left out,
# so that the emulator tests can read what went to standard error. A
# character outside printable ASCII (the box drawing of a banner) is
# written as a dot, so that the text is plain ASCII. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $text, %di              # ES: this program's segment
        mov     $0x40, %ax              # the BIOS data: the page's offset
        mov     %ax, %ds
        mov     0x4e, %si
        mov     $0xb800, %ax
        mov     %ax, %ds
        mov     $25, %dx
1:      mov     %di, %bx                # BX: where the row starts
        mov     $80, %cx
2:      lodsw                           # a character and its colours
        test    %al, %al
        jz      3f
        cmp     $' ', %al
        jb      4f
        cmp     $'~', %al
        jbe     5f
4:      mov     $'.', %al
        jmp     5f
3:      mov     $' ', %al
5:      stosb
        loop    2b
6:      cmp     %bx, %di
        je      7f
        cmpb    $' ', %es:-1(%di)
        jne     7f
        dec     %di
        jmp     6b
7:      mov     $0x0a0d, %ax
        stosw
        dec     %dx
        jnz     1b

        push    %es
        pop     %ds
        mov     $text, %dx
        jmp     write_out

#include "helpers.inc"

text:
        .section .note.GNU-stack, "", @progbits

# DEPTH.COM: "DEPTH N" is a program whose stack use is known, for ROOM.COM
# to be measured with, and which says where DOS put its stack. It writes
# one line, "SP XXXXh, the block BYTES bytes": SP as DOS started it, in
# hex, and the size of the block that DOS gave it (the PSP's offset 2 less
# its segment), in decimal. Then, where SP lies in that block, it pushes N
# bytes (decimal, even) of 1234h below it with interrupts off, so that no
# interrupt goes deeper, and takes them back; where SP lies above the
# block (DOSBox puts it at FFFEh whatever the block) it pushes nothing.
# So in ROOM.COM, where DOS puts SP at the block's top less a word 0, the
# stack took N + 2 bytes; where it puts SP above the block, 0. Exit status
# 0. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     %sp, %bp                # BP: SP as DOS started it
        mov     $0x81, %si              # N
        xor     %bx, %bx
1:      lodsb
        cmp     $' ', %al
        je      1b
        sub     $'0', %al
        cmp     $9, %al
        ja      2f
        cbw
        xchg    %ax, %bx
        mov     $10, %cx
        mul     %cx
        add     %ax, %bx
        jmp     1b
2:      mov     %bx, bytes
        mov     $text, %di
        mov     $sp_text, %si
        call    copy
        mov     %bp, %ax                # SP in four hex digits
        mov     $4, %cx
3:      push    %cx
        mov     $4, %cl
        rol     %cl, %ax
        pop     %cx
        push    %ax
        and     $0x0f, %al
        add     $'0', %al
        cmp     $'9', %al
        jbe     4f
        add     $'A' - '9' - 1, %al
4:      stosb
        pop     %ax
        loop    3b
        mov     $block_text, %si
        call    copy
        mov     2, %ax                  # the block's paragraphs
        mov     %cs, %bx
        sub     %bx, %ax
        mov     %ax, paras
        mov     $16, %cx
        mul     %cx                     # DX:AX: its bytes
        call    number
        mov     $bytes_text, %si
        call    copy
        mov     %di, %cx                # the line, on standard output
        mov     $text, %dx
        sub     %dx, %cx
        mov     $0x40, %ah
        mov     $1, %bx
        int     $0x21

        cmpw    $0x1000, paras          # a block of 64 KB or more holds SP
        jae     5f
        mov     paras, %ax
        mov     $4, %cl
        shl     %cl, %ax
        cmp     %ax, %bp
        jae     7f                      # SP above the block: nothing pushed
5:      mov     bytes, %cx
        shr     %cx
        jz      7f
        mov     $0x1234, %ax
        cli
6:      push    %ax
        loop    6b
        add     bytes, %sp
        sti
7:      mov     $0x4c00, %ax
        int     $0x21

#include "report.inc"

sp_text:        .asciz  "SP "
block_text:     .asciz  "h, the block "
bytes_text:     .asciz  " bytes\r\n"

        .section .bss
        .lcomm  bytes, 2
        .lcomm  paras, 2
        .lcomm  text, 64

        .section .note.GNU-stack, "", @progbits

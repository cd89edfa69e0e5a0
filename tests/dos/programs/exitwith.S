# EXITWITH.COM: "EXITWITH N" exits with the status N (0 to 255, in
# decimal; any other text ends the number), and writes nothing: a program
# of a known end, for the session driver's own test, which holds the
# status RUN.BAT records for each row to the one the program left.
# "EXITWITH N WORD", with any word after the number, first writes to
# standard error, so to the screen, a line of every printable character,
# 20h to 7Eh, between the two that are not on each side of them (01h and
# 1Fh before, 7Fh and FFh after): what SCREEN.COM must read back, with a
# dot for each of the four. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0x81, %si              # the command line: its length at 80h
        mov     0x80, %cl
        xor     %ch, %ch
        xor     %bl, %bl                # BL: the status
1:      jcxz    4f                      # the blanks before the number
        lodsb
        dec     %cx
        cmp     $' ', %al
        je      1b
2:      sub     $'0', %al               # a digit: BL = BL * 10 + it
        cmp     $9, %al
        ja      3f
        mov     %al, %dl
        mov     $10, %al
        mul     %bl
        add     %dl, %al
        mov     %al, %bl
        jcxz    4f
        lodsb
        dec     %cx
        jmp     2b
3:      add     $'0', %al               # what ends the number: a word after it?
5:      cmp     $' ', %al
        jne     6f
        jcxz    4f
        lodsb
        dec     %cx
        jmp     5b
6:      push    %bx
        mov     $0x40, %ah              # the line, to standard error
        mov     $2, %bx
        mov     $line_end - line, %cx
        mov     $line, %dx
        int     $0x21
        pop     %bx
4:      mov     %bl, %al
        mov     $0x4c, %ah
        int     $0x21

line:   .byte   0x01, 0x1f
        c = ' '
        .rept   '~' - ' ' + 1
        .byte   c
        c = c + 1
        .endr
        .byte   0x7f, 0xff
        .ascii  "\r\n"
line_end:

        .section .note.GNU-stack, "", @progbits

# EXITWITH.COM: "EXITWITH N" exits with the status N (0 to 255, in
# decimal; any other text ends the number), and writes nothing: a program
# of a known end, for the session driver's own test, which holds the
# status RUN.BAT records for each row to the one the program left. With
# anything after the number, "EXITWITH N TEXT" (a blank that the shell
# leaves there too), it first writes the characters 1Fh to 80h to the
# screen, through standard error: every printable one, 20h to 7Eh, and
# those on each side of them, which are not (1Fh; 7Fh, and 80h above it),
# for SCREEN.COM to read back with a dot for each of the three. 8086 code.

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
3:      push    %bx                     # anything after the number: the
        mov     $0x40, %ah              # characters first, to standard error
        mov     $2, %bx
        mov     $line_end - line, %cx
        mov     $line, %dx
        int     $0x21
        pop     %bx
4:      mov     %bl, %al
        mov     $0x4c, %ah
        int     $0x21

        c = 0x1f
line:   .rept   0x80 - 0x1f + 1
        .byte   c
        c = c + 1
        .endr
line_end:

        .section .note.GNU-stack, "", @progbits

# EXITWITH.COM: "EXITWITH N" exits with the status N (0 to 255, in
# decimal; any other text ends the number), and writes nothing: a program
# of a known end, for the session driver's own test, which holds the
# status RUN.BAT records for each row to the one the program left. 8086
# code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0x81, %si              # the command line: its length at 80h
        mov     0x80, %cl
        xor     %ch, %ch
        xor     %bl, %bl                # BL: the status
1:      jcxz    3f                      # the blanks before the number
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
        jcxz    3f
        lodsb
        dec     %cx
        jmp     2b
3:      mov     %bl, %al
        mov     $0x4c, %ah
        int     $0x21

        .section .note.GNU-stack, "", @progbits

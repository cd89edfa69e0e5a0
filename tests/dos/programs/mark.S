# MARK.COM: "MARK TEXT" writes TEXT and a line feed to port 402h, which
# QEMU's machine keeps in the session's seabios.log beside SeaBIOS's own
# lines, so that a session that stops shows how far DOS got. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0x81, %si              # the command line: its length at 80h
        mov     0x80, %cl
        xor     %ch, %ch
        mov     $0x402, %dx
        jcxz    2f
1:      lodsb
        out     %al, %dx
        loop    1b
2:      mov     $0x0a, %al
        out     %al, %dx
        mov     $0x4c00, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits

# FAKERTC.COM: a resident stand-in for BIOS interrupt 1Ah function 04h, so
# that the emulator tests can give DATEWARD.COM a clock reading that a
# real clock would not: "FAKERTC CCYYMMDD" answers with those four bytes
# (hex digits) and the carry clear; "FAKERTC CCYYMMDD N" first fails N
# times (one digit) with the carry set, as a clock that is updating;
# "FAKERTC FAIL" always fails. Every other 1Ah function goes on to the
# BIOS. 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0x81, %si              # the command line's text
1:      lodsb
        cmp     $' ', %al
        je      1b
        cmp     $'F', %al
        jne     2f
        movb    $0xff, fails
        jmp     install
2:      dec     %si
        mov     $4, %cx                 # four bytes of two hex digits each
        mov     $reading, %di
        call    hex_bytes
4:      lodsb
        cmp     $' ', %al
        je      4b
        sub     $'0', %al
        cmp     $9, %al
        ja      install
        mov     %al, fails

install:
        mov     $0x351a, %ax            # the BIOS's vector, to go on to
        int     $0x21
        mov     %bx, old
        mov     %es, old + 2
        mov     $0x251a, %ax
        mov     $handler, %dx
        int     $0x21
        mov     $0x3100, %ax            # stay resident: up to the end, in paragraphs
        mov     $(end - _start + 0x100 + 15) / 16, %dx
        int     $0x21

#include "helpers.inc"

handler:
        cmp     $0x04, %ah
        je      1f
        ljmp    *%cs:old
1:      cmpb    $0, %cs:fails
        je      3f
        cmpb    $0xff, %cs:fails        # FAIL: for ever
        je      2f
        decb    %cs:fails
2:      stc
        lret    $2
3:      mov     %cs:reading, %ch        # century
        mov     %cs:reading + 1, %cl    # year
        mov     %cs:reading + 2, %dh    # month
        mov     %cs:reading + 3, %dl    # day
        clc
        lret    $2                      # keep these flags, not the caller's

old:     .word  0, 0
fails:   .byte  0
reading: .byte  0, 0, 0, 0
end:

        .section .note.GNU-stack, "", @progbits

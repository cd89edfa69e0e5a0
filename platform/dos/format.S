# void snprintf(char *buffer, size_t size, const char *format, ...)
# Plain text, %d and %x of values that are not negative, each with an
# optional 0 flag and a width of one digit, and %%; after a % any other
# character is written as it stands. Writes at most size - 1 characters and
# a NUL; size is at least 1. All arguments are on the stack, 4 bytes each:
# int and unsigned travel alike.

        .code16
        .text
        .globl  snprintf
        .type   snprintf, @function

        buffer  = 36                    # above BP: the arguments
        size    = 40
        format  = 44
        args    = 48
        base    = -4                    # below BP: 10 or 16, as a 32-bit divisor
        limit   = -6                    # the last place for a character

snprintf:
        pushal
        movw    %sp, %bp
        pushl   $0
        movw    buffer(%bp), %di        # DI: where the next character goes
        movw    %di, %ax
        addw    size(%bp), %ax
        decw    %ax
        pushw   %ax
        movw    format(%bp), %si        # SI: the format
        leaw    args(%bp), %bx          # BX: the next argument

next:   lodsb
        cmpb    $'%', %al
        jne     plain
        movw    $' ' << 8, %cx          # CH: the fill, CL: the width
        lodsb
        cmpb    $'0', %al
        jne     1f
        movb    %al, %ch
        lodsb
1:      movb    %al, %dl
        subb    $'0', %dl
        cmpb    $9, %dl
        ja      2f
        movb    %dl, %cl
        lodsb
2:      movb    $10, base(%bp)
        cmpb    $'d', %al
        je      number
        movb    $16, base(%bp)
        cmpb    $'x', %al
        je      number
plain:  testb   %al, %al                # %% and the rest are written as they stand
        jz      done
        call    put
        jmp     next

number: movl    (%bx), %eax
        addw    $4, %bx
        pushw   %si
        xorw    %si, %si                # SI: the digits on the stack
3:      xorl    %edx, %edx
        divl    base(%bp)
        addb    $'0', %dl
        cmpb    $'9', %dl
        jbe     4f
        addb    $'a' - '9' - 1, %dl
4:      pushw   %dx
        incw    %si
        testl   %eax, %eax
        jnz     3b
        movw    %si, %dx
5:      cmpb    %dl, %cl                # fill up to the width
        jbe     6f
        movb    %ch, %al
        call    put
        decb    %cl
        jmp     5b
6:      popw    %ax
        call    put
        decw    %si
        jnz     6b
        popw    %si
        jmp     next

done:   cmpw    limit(%bp), %di
        jbe     1f
        movw    limit(%bp), %di
1:      movb    $0, (%di)
        movw    %bp, %sp
        popal
        retl

# Writes AL where DI points if there is room, and counts it either way.
put:    cmpw    limit(%bp), %di
        jae     1f
        movb    %al, (%di)
1:      incw    %di
        ret
        .size   snprintf, . - snprintf

        .section .note.GNU-stack, "", @progbits

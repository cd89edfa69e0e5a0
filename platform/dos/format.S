# int snprintf(char *buffer, size_t size, const char *format, ...)
# Plain text, %d and %x of values that are not negative, each with an
# optional 0 flag and a width of one digit, and %%; after a % any other character is
# written as it stands. Writes at most size - 1
# characters and a NUL; returns the length of the whole text. All arguments
# are on the stack, 4 bytes each: int and unsigned travel alike.

        .code16
        .text
        .globl  snprintf

        buffer  = 20                    # above BP: the arguments
        size    = 24
        format  = 28
        args    = 32
        limit   = -2                    # below BP: the last place for a character
        fill    = -3                    # '0' or ' '
        width   = -6
        base    = -10                   # 10 or 16, as a 32-bit divisor

snprintf:
        pushl   %ebp
        pushl   %esi
        pushl   %edi
        pushl   %ebx
        movw    %sp, %bp
        subw    $10, %sp
        movw    buffer(%bp), %di        # DI: where the next character goes
        movw    %di, %ax
        addw    size(%bp), %ax
        decw    %ax
        movw    %ax, limit(%bp)
        movw    format(%bp), %si
        leaw    args(%bp), %bx          # BX: the next argument

next:   lodsb
        testb   %al, %al
        jz      done
        cmpb    $'%', %al
        jne     1f
        call    conversion
        jmp     next
1:      call    put
        jmp     next

done:   movw    %di, %ax
        subw    buffer(%bp), %ax        # the length of the whole text
        cmpl    $0, size(%bp)
        je      1f
        cmpw    limit(%bp), %di
        jbe     2f
        movw    limit(%bp), %di
2:      movb    $0, (%di)
1:      movzwl  %ax, %eax
        movw    %bp, %sp
        popl    %ebx
        popl    %edi
        popl    %esi
        popl    %ebp
        retl

# After a %: the flag, the width and the conversion character.
conversion:
        movb    $' ', fill(%bp)
        lodsb
        cmpb    $'0', %al
        jne     1f
        movb    %al, fill(%bp)
        lodsb
1:      movw    $0, width(%bp)
        subb    $'0', %al
        cmpb    $9, %al
        ja      3f
        movb    %al, width(%bp)
        lodsb
        jmp     2f
3:      addb    $'0', %al
2:      testb   %al, %al
        jz      4f                      # the format ends after the %
        movl    $10, base(%bp)
        cmpb    $'d', %al
        je      number
        movb    $16, base(%bp)
        cmpb    $'x', %al
        je      number
        jmp     put
4:      decw    %si                     # let the main loop see the NUL
        ret

number: movl    (%bx), %eax
        addw    $4, %bx
        xorw    %cx, %cx                # CX: the digits on the stack
2:      xorl    %edx, %edx
        divl    base(%bp)
        addb    $'0', %dl
        cmpb    $'9', %dl
        jbe     3f
        addb    $'a' - '9' - 1, %dl
3:      pushw   %dx
        incw    %cx
        testl   %eax, %eax
        jnz     2b

        movw    width(%bp), %dx
6:      cmpw    %cx, %dx
        jle     7f
        movb    fill(%bp), %al
        call    put
        decw    %dx
        jmp     6b
7:      popw    %ax
        call    put
        loop    7b
        ret

# Writes AL where DI points if there is room, and counts it either way.
put:    cmpw    limit(%bp), %di
        jae     1f
        movb    %al, (%di)
1:      incw    %di
        ret

        .section .note.GNU-stack, "", @progbits

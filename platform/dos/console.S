# std::ostream *dos_put_text(std::ostream *os, const char *text)
# Writes the text to the stream's DOS handle with function 40h, in text
# mode: each line feed goes out as CR LF. A failed or short write (a full
# disk) marks the stream bad. Arguments come in EAX and EDX; returns EAX,
# the stream, as popal brings it back. The stream: a 16-bit handle, then
# the bad flag.

        .code16
        .text
        .globl  dos_put_text
        .type   dos_put_text, @function
dos_put_text:
        pushal
        movw    %ax, %bx                # BX: the stream
        movw    %dx, %si                # SI: the text
1:      movw    %si, %dx                # a piece starts
2:      lodsb
        cmpb    $'\n', %al
        je      3f
        testb   %al, %al
        jnz     2b
        call    piece                   # the last piece, up to the NUL
        popal
        retl
3:      call    piece                   # the piece before the line feed
        movw    $crlf, %dx
        movw    $2, %cx
        call    write
        jmp     1b

# Writes from DX up to SI - 1 (write: CX bytes from DX) to the stream at
# BX. Changes AX, CX and DX.
piece:  movw    %si, %cx
        decw    %cx
        subw    %dx, %cx
        jz      2f                      # a write of 0 bytes would truncate a file
write:  pushw   %bx
        movw    (%bx), %bx
        movb    $0x40, %ah
        call    dos
        popw    %bx
        jc      1f
        cmpw    %ax, %cx
        je      2f
1:      movb    $1, 2(%bx)
2:      ret

crlf:   .ascii  "\r\n"
        .size   dos_put_text, . - dos_put_text

        .section .note.GNU-stack, "", @progbits

# ROOM.COM: "ROOM BYTES REPORT PROGRAM [ARGUMENTS]" runs PROGRAM, a .COM
# file, with the ARGUMENTS, in a block of memory of BYTES bytes (decimal, a
# multiple of 16, its PSP included), as on a PC whose memory is nearly all
# taken: a .COM gets the largest free block, and ROOM leaves only that one
# large enough. BYTES may be LEAST: the least block that DOS loads PROGRAM
# in, found a paragraph at a time from the least that holds the file and
# its PSP (a DOS may load a file into less, and spoil what follows the
# block). The block is filled with A5h bytes before PROGRAM runs. Its stack
# grows down from the block's top towards its image and data, which
# PROGRAM has written (or zeroed): so the bytes that the stack took,
# counted from the top, are those above the first run of 16 A5h bytes from
# the bottom, and its bytes that still read A5h.
#
# REPORT gets one line: "loaded in BYTES bytes, the stack took N", or "not
# loaded in BYTES bytes: error E" (DOS's error of the load, 8 for too little
# memory; 0: PROGRAM was loaded in another block), or "no block of BYTES
# bytes: error E" where ROOM could not make the block (0: no room for it,
# or another free block as large). ROOM ends with PROGRAM's exit status, or
# 255 where PROGRAM did not run. 8086 code.
#
# How the block is made: ROOM takes every free block, the largest first (F);
# then, from F's end, it gives back room for PROGRAM's environment (E, as
# large as ROOM's own with room for PROGRAM's name: DOS's load takes it
# first, and first fit), one paragraph it keeps (S, so that E and the block
# stay apart), and the block itself, which is then the largest free one.

        .code16
        .section .start, "ax"
        .globl  _start

        pattern = 0xa5

_start:
        cld
        mov     $stack_top, %sp
        mov     $0x4a, %ah              # ROOM keeps its image, data and stack
        mov     $stack_top + 15, %bx
        mov     $4, %cl
        shr     %cl, %bx
        int     $0x21
        mov     $0x81, %si              # the command line
        call    blanks
        cmpb    $'L', (%si)
        jne     1f
        call    word                    # LEAST: the size comes from the file
        jmp     2f
1:      call    decimal                 # in paragraphs
        mov     $4, %cl
        shr     %cl, %ax
        mov     $12, %cl
        shl     %cl, %dx
        or      %dx, %ax
        mov     %ax, paras
2:      call    blanks
        mov     $report, %di
        call    name
        call    blanks
        mov     $program, %di
        call    name
        mov     $tail + 1, %di          # what is left, for PROGRAM
        xor     %cx, %cx
3:      lodsb
        cmp     $0x0d, %al
        je      4f
        stosb
        inc     %cx
        jmp     3b
4:      stosb
        mov     %cl, tail
        mov     %cs, tail_segment
        mov     %cs, fcb1_segment
        mov     %cs, fcb2_segment
        mov     0x2c, %ax               # E: as large as ROOM's environment,
        dec     %ax                     # with room for PROGRAM's name
        mov     %ax, %es
        mov     %es:3, %ax
        add     $8, %ax
        mov     %ax, e_size

        cmpw    $0, paras               # LEAST: the file's size and a PSP
        jne     5f
        mov     $0x3d00, %ax
        mov     $program, %dx
        int     $0x21
        jc      no_block
        mov     %ax, %bx
        mov     $0x4202, %ax            # to its end: DX:AX, its size
        xor     %cx, %cx
        xor     %dx, %dx
        int     $0x21
        pushf
        push    %ax
        mov     $0x3e, %ah
        int     $0x21
        pop     %ax
        popf
        jc      no_block
        add     $0x100 + 15, %ax        # a block that holds them: a DOS may
        mov     $4, %cl                 # load a file into less, and spoil
        shr     %cl, %ax                # what comes after the block
        cmp     e_size, %ax             # what is left of E must be smaller
        jae     3f
        mov     e_size, %ax
3:      mov     %ax, paras
        movb    $1, least

5:      mov     $0x48, %ah              # the largest free block: F
        mov     $0xffff, %bx
        int     $0x21
        mov     %bx, f_size
        mov     $0x48, %ah
        int     $0x21
        jc      no_block
        mov     %ax, f_segment
6:      mov     $0x48, %ah              # and every other
        mov     $0xffff, %bx
        int     $0x21
        test    %bx, %bx
        jz      try
        mov     $0x48, %ah
        int     $0x21
        jnc     6b

# One load in a block of paras paragraphs.
try:    mov     f_size, %bx             # F less E, S and the block, with
        sub     paras, %bx              # their headers
        jc      too_small
        jc      too_small
        sub     e_size, %bx
        jc      too_small
        sub     $4, %bx
        mov     f_segment, %es
        mov     $0x4a, %ah
        int     $0x21
        jc      no_block
        mov     $0x48, %ah              # E
        mov     e_size, %bx
        int     $0x21
        jc      no_block
        mov     %ax, e_segment
        mov     $0x48, %ah              # S
        mov     $1, %bx
        int     $0x21
        jc      no_block
        mov     %ax, s_segment
        add     $2, %ax                 # the block, filled
        mov     %ax, %es
        xor     %di, %di
        mov     paras, %cx
        shl     %cx
        shl     %cx
        shl     %cx                     # 8 words a paragraph
        mov     $pattern << 8 | pattern, %ax
        rep stosw
        mov     $0x48, %ah              # and it is the largest free block
        mov     $0xffff, %bx
        int     $0x21
        cmp     paras, %bx
        jne     not_alone
        mov     e_segment, %es          # E given back
        mov     $0x49, %ah
        int     $0x21

        push    %ds                     # the load and the run
        push    %cs
        pop     %es
        mov     %ss, saved_ss
        mov     %sp, saved_sp
        mov     $0x4b00, %ax
        mov     $program, %dx
        mov     $parameters, %bx
        int     $0x21
        cli
        mov     %cs:saved_ss, %ss
        mov     %cs:saved_sp, %sp
        sti
        pop     %ds
        cld
        mov     %ax, error
        pushf
        mov     s_segment, %es          # S, and F as it was
        mov     $0x49, %ah
        int     $0x21
        mov     f_segment, %es
        mov     f_size, %bx
        mov     $0x4a, %ah
        int     $0x21
        popf
        jnc     ran
        cmpb    $0, least               # too little memory: a paragraph more
        je      not_loaded
        cmpw    $8, error
        jne     not_loaded
        incw    paras
        jmp     try

ran:    mov     $0x4d, %ah              # PROGRAM's exit status
        int     $0x21
        mov     %al, status
        mov     s_segment, %ax          # PROGRAM's PSP starts the block
        add     $2, %ax
        mov     %ax, %es
        cmpw    $0x20cd, %es:0
        jne     elsewhere
        mov     %es:2, %ax              # and ends where the block does
        sub     s_segment, %ax
        sub     $2, %ax
        cmp     paras, %ax
        jne     elsewhere
        mov     paras, %ax
        mov     $4, %cl
        shl     %cl, %ax
        mov     %ax, %cx                # CX: the block's bytes (0: 64 KB)
        mov     %ax, %bx                # BX: its top
        xor     %di, %di
        xor     %dx, %dx                # DX: the A5h bytes in a row
7:      cmpb    $pattern, %es:(%di)
        jne     8f
        inc     %dx
        jmp     10f
8:      cmp     $16, %dx
        jae     9f                      # the run ends at the lowest byte touched
        xor     %dx, %dx
10:     inc     %di
        loop    7b
        cmp     $16, %dx                # a run up to the top: none touched
        jae     9f
        xor     %di, %di                # no such run: the whole block
9:      sub     %di, %bx                # BX: the bytes above the run
        push    %cs
        pop     %es
        mov     $text, %di
        mov     $loaded_text, %si
        call    copy
        call    block_bytes
        mov     $stack_text, %si
        call    copy
        mov     %bx, %ax
        call    number
        jmp     done

not_loaded:
        mov     $not_loaded_text, %si
        jmp     failed
elsewhere:                              # error 0: in another block
        xor     %ax, %ax
        mov     %ax, error
        mov     $not_loaded_text, %si
        jmp     failed
not_alone:                              # another block is as large
too_small:
        xor     %ax, %ax                # no room for the block
no_block:
        mov     %ax, error
        mov     $no_block_text, %si
failed: movb    $255, status
        push    %cs
        pop     %es
        mov     $text, %di
        call    copy
        call    block_bytes
        mov     $error_text, %si
        call    copy
        mov     error, %ax
        call    number

done:   mov     $0x0a0d, %ax
        stosw
        push    %di
        mov     $0x3c, %ah              # REPORT
        xor     %cx, %cx
        mov     $report, %dx
        int     $0x21
        pop     %cx
        jc      1f
        sub     $text, %cx
        mov     %ax, %bx
        mov     $0x40, %ah
        mov     $text, %dx
        int     $0x21
        mov     $0x3e, %ah
        int     $0x21
1:      mov     $0x4c, %ah
        mov     status, %al
        int     $0x21

# Writes the block's size, paras paragraphs, in bytes, at DI.
block_bytes:
        mov     paras, %ax
        mov     $16, %cx
        mul     %cx
# Writes DX:AX in decimal at DI. Changes AX, CX and DX.
number: push    %bx
        push    %si
        mov     $10, %bx
        xor     %cx, %cx
1:      mov     %ax, %si                # DX:AX divided by 10, a word at a time
        mov     %dx, %ax
        xor     %dx, %dx
        div     %bx
        xchg    %ax, %si
        div     %bx
        push    %dx                     # the digit
        inc     %cx
        mov     %si, %dx
        or      %ax, %si
        jnz     1b
2:      pop     %ax
        add     $'0', %al
        stosb
        loop    2b
        pop     %si
        pop     %bx
        ret

# Copies the text at SI, up to its NUL, to DI.
copy:   lodsb
        test    %al, %al
        jz      1f
        stosb
        jmp     copy
1:      ret

# SI passes over blanks.
blanks: cmpb    $' ', (%si)
        jne     1f
        inc     %si
        jmp     blanks
1:      ret

# DX:AX: the decimal number at SI, which moves on past it. Changes BX
# and CX.
decimal:
        xor     %ax, %ax
        xor     %dx, %dx
1:      mov     (%si), %cl
        sub     $'0', %cl
        cmp     $9, %cl
        ja      2f
        push    %cx
        mov     $10, %cx                # DX:AX times 10
        mov     %ax, %bx
        mov     %dx, %ax
        mul     %cx
        xchg    %ax, %bx
        mul     %cx
        add     %bx, %dx
        pop     %cx
        xor     %ch, %ch
        add     %cx, %ax
        adc     $0, %dx
        inc     %si
        jmp     1b
2:      ret

# SI passes over a word.
word:   cmpb    $' ', (%si)
        jbe     1f
        inc     %si
        jmp     word
1:      ret

# Copies the word at SI to DI, with a NUL after it.
name:   lodsb
        cmp     $' ', %al
        jbe     1f
        stosb
        jmp     name
1:      dec     %si
        xor     %al, %al
        stosb
        ret

loaded_text:    .asciz  "loaded in "
stack_text:     .asciz  " bytes, the stack took "
not_loaded_text: .asciz "not loaded in "
no_block_text:  .asciz  "no block of "
error_text:     .asciz  " bytes: error "

parameters:                             # for the load: the environment
        .word   0                       # (a copy of ROOM's), the tail, and
        .word   tail                    # ROOM's own FCBs
tail_segment:
        .word   0
        .word   0x5c
fcb1_segment:
        .word   0
        .word   0x6c
fcb2_segment:
        .word   0

paras:  .word   0
least:  .byte   0
status: .byte   0

        .section .bss
        .lcomm  f_segment, 2
        .lcomm  f_size, 2
        .lcomm  e_segment, 2
        .lcomm  e_size, 2
        .lcomm  s_segment, 2
        .lcomm  saved_ss, 2
        .lcomm  saved_sp, 2
        .lcomm  error, 2
        .lcomm  report, 80
        .lcomm  program, 80
        .lcomm  tail, 130
        .lcomm  text, 80
        .lcomm  stack, 256
stack_top = stack + 256

        .section .note.GNU-stack, "", @progbits

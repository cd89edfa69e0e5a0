# ROOM.COM: "ROOM BYTES REPORT [/STATE] PROGRAM [ARGUMENTS]" runs PROGRAM,
# a .COM file, with the ARGUMENTS, in a block of memory of BYTES bytes
# (decimal, a multiple of 16, its PSP included), as on a PC whose memory is
# nearly all taken: a .COM gets the largest free block, and ROOM leaves
# only that one large enough. BYTES may be LEAST: the least block that DOS
# loads PROGRAM in, found a paragraph at a time from the least that holds
# the file and its PSP (a DOS may load a file into less, and spoil what
# follows the block). The block is filled with A5h bytes before PROGRAM
# runs, its first 64 KB where it is larger (a .COM's stack lies there). Its
# stack grows down from the block's top (or from 64 KB) towards its image
# and data, which PROGRAM has written (or zeroed): so the bytes that the
# stack took, counted from the top, are those above the first run of 16
# A5h bytes from the bottom, and its bytes that still read A5h.
#
# Without STATE, DOS starts PROGRAM as it starts any (function 4B00h).
# With it, ROOM has DOS load PROGRAM (4B01h) and starts it itself, as a
# debugger or a loader of another program may, at PSP:100h with DS, ES and
# SS at its PSP and SP at the block's top less a word 0 (FFFEh from 64 KB
# up), in the state that STATE's letters give, as a parent or a DOS may
# leave it:
#   S  SP at FFFEh whatever the block, as DOSBox starts a .COM: above a
#      block smaller than 64 KB, in memory that ROOM keeps (below);
#   D  the direction flag set;
#   I  interrupts off;
#   N  NT and IOPL 3 set, as MS-DOS 4.00 leaves the flags (7246h);
#   H  the high halves of EAX, EBX, ECX, EDX, ESI, EDI, EBP and ESP set,
#      each another (A5A1h to A5A8h): this letter needs an 80386;
#   C  standard output closed (handle 1; ROOM's own stays open).
#
# REPORT gets one line: "loaded in BYTES bytes, the stack took N", or "not
# loaded in BYTES bytes: error E" (DOS's error of the load, 8 for too little
# memory; 0: PROGRAM was loaded in another block), or "no block of BYTES
# bytes: error E" where ROOM could not make the block (0: no room for it,
# or another free block as large). ROOM ends with PROGRAM's exit status, or
# 255 where PROGRAM did not run. 8086 code, but for the H state.
#
# How the block is made: ROOM takes every free block, the largest first (F);
# then, from F's end, it gives back room for PROGRAM's environment (E, as
# large as ROOM's own with room for PROGRAM's name: DOS's load takes it
# first, and first fit), one paragraph it keeps (S, so that E and the block
# stay apart), and the block itself, which is then the largest free one.
# Above a block under 64 KB, the memory up to 64 KB from its start is a
# block that ROOM keeps (G): DOSBox writes there, at FFFEh of the PSP, when
# it loads a .COM, and so may a stack that starts there, and nothing of
# DOS's or another program's is spoiled.
#
# Where ROOM starts PROGRAM itself, DOS's end of PROGRAM returns to ROOM on
# the stack as it was when ROOM asked for the load (DOS keeps it in ROOM's
# PSP): so ROOM asks with interrupts off, and moves its own stack below it
# at once, and writes nothing there until PROGRAM has ended.

        .code16
        .section .start, "ax"
        .globl  _start

        pattern = 0xa5
        state_s = 1
        state_d = 2
        state_i = 4
        state_n = 8
        state_h = 16
        state_c = 32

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
        cmpb    $'/', (%si)             # the state PROGRAM starts in
        jne     5f
        inc     %si
3:      lodsb
        mov     $state_letters, %di
        mov     $1, %ah
4:      cmpb    $0, (%di)
        je      5f                      # not a letter of a state: the word ends
        cmp     (%di), %al
        je      6f
        inc     %di
        shl     %ah
        jmp     4b
6:      or      %ah, state
        jmp     3b
5:      dec     %si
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
try:    xor     %ax, %ax                # G: the rest of 64 KB, and its header
        cmpw    $0x1000, paras
        jae     1f
        mov     $0x1001, %ax
        sub     paras, %ax
1:      mov     %ax, g_size
        mov     f_size, %bx             # F less E, S, the block and G, with
        sub     paras, %bx              # their headers
        jc      too_small
        sub     e_size, %bx
        jc      too_small
        sub     $4, %bx
        jc      too_small
        sub     g_size, %bx
        jc      too_small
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
        mov     g_size, %bx
        test    %bx, %bx
        jz      2f
        mov     $0x48, %ah              # the block for a while, then G after it
        push    %bx
        mov     paras, %bx
        int     $0x21
        pop     %bx
        jc      no_block
        push    %ax
        dec     %bx
        mov     $0x48, %ah
        int     $0x21
        pop     %es
        jc      no_block
        mov     %ax, g_segment
        mov     $0x49, %ah
        int     $0x21
2:      mov     s_segment, %ax          # the block, filled (its first 64 KB)
        add     $2, %ax
        mov     %ax, %es
        xor     %di, %di
        call    scanned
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
        cmpb    $0, state
        je      1f
        inc     %ax                     # 4B01h: loaded, not started
1:      mov     $program, %dx
        mov     $parameters, %bx
        cli
        int     $0x21
        jc      ended
        cmpb    $0, %cs:state
        jne     start
ended:  cli
        mov     %cs:saved_ss, %ss
        mov     %cs:saved_sp, %sp
        sti
        pop     %ds
        cld
        mov     %ax, error
        pushf
        mov     g_segment, %ax          # G, S, and F as it was
        test    %ax, %ax
        jz      1f
        mov     %ax, %es
        mov     $0x49, %ah
        int     $0x21
1:      mov     s_segment, %es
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
        movw    $0, g_segment
        jmp     try

# PROGRAM loaded (4B01h): started here in the state asked for, with
# interrupts off since the load (see the header), and without a push on
# ROOM's stack after its last call of DOS.
start:  sub     $128, %sp
        mov     %cs:s_segment, %bx      # BX: PROGRAM's PSP, made current
        add     $2, %bx
        mov     $0x50, %ah
        int     $0x21
        mov     %bx, %es                # DOS's end of PROGRAM comes to ROOM
        movw    $child_ended, %es:0x0a
        mov     %cs, %es:0x0c
        testb   $state_c, %cs:state
        jz      1f
        mov     %bx, %dx
        mov     $1, %bx                 # PROGRAM's standard output closed
        mov     $0x3e, %ah
        int     $0x21
        mov     %dx, %bx
1:      mov     %cs:paras, %ax          # its stack's top: the block's end, or
        mov     $4, %cl                 # 64 KB (0)
        cmp     $0x1000, %ax
        jb      2f
        xor     %ax, %ax
2:      shl     %cl, %ax
        testb   $state_s, %cs:state
        jz      3f
        xor     %ax, %ax
3:      mov     $0x0202, %dx            # the flags: IF, and bit 1
        mov     %cs:state, %cl
        testb   $state_d, %cl
        jz      4f
        or      $0x0400, %dx
4:      testb   $state_i, %cl
        jz      5f
        and     $~0x0200, %dx
5:      testb   $state_n, %cl
        jz      6f
        or      $0x7000, %dx
6:      mov     %bx, %ds
        mov     %bx, %es
        mov     %bx, %ss
        mov     %ax, %sp
        xor     %ax, %ax
        push    %ax                     # the word 0 that DOS puts there
        push    %dx
        testb   $state_h, %cl
        jz      7f
        movl    $0xa5a10000, %eax       # the high halves, each its own
        movl    $0xa5a20000, %ebx
        movl    $0xa5a30000, %ecx
        movl    $0xa5a40000, %edx
        movl    $0xa5a50000, %esi
        movl    $0xa5a60000, %edi
        movl    $0xa5a70000, %ebp
        movzwl  %sp, %esp
        addl    $0xa5a80000, %esp
7:      popf
        ljmp    *%cs:entry

# Where PROGRAM's end comes, on the stack DOS kept: as after 4B00h.
child_ended:
        xor     %ax, %ax                # no carry: it ran
        jmp     ended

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
        call    scanned
        mov     $4, %cl
        shl     %cl, %ax                # the bytes: 0 for 64 KB
        mov     %ax, %cx
        mov     %ax, %bx                # BX: the top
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
        jb      12f
        xor     %ax, %ax
        xor     %dx, %dx
        jmp     13f
12:     xor     %di, %di                # no such run: the whole block
9:      xor     %dx, %dx                # DX:AX: the bytes above the run
        test    %bx, %bx
        jnz     11f
        inc     %dx                     # from 64 KB
11:     mov     %bx, %ax
        sub     %di, %ax
        sbb     $0, %dx
13:     push    %dx
        push    %ax
        push    %cs
        pop     %es
        mov     $text, %di
        mov     $loaded_text, %si
        call    copy
        call    block_bytes
        mov     $stack_text, %si
        call    copy
        pop     %ax
        pop     %dx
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
        xor     %dx, %dx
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

# AX and CX: the paragraphs of the block that are filled and counted, its
# first 64 KB at the most.
scanned:
        mov     paras, %ax
        cmp     $0x1000, %ax
        jb      1f
        mov     $0x1000, %ax
1:      mov     %ax, %cx
        ret

# Writes the block's size, paras paragraphs, in bytes, at DI.
block_bytes:
        mov     paras, %ax
        mov     $16, %cx
        mul     %cx                     # and on into number, report.inc's first
#include "report.inc"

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

state_letters:  .asciz  "SDINHC"        # state_s, state_d, ... in order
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
        .word   0, 0                    # 4B01h: PROGRAM's SS:SP, and CS:IP
entry:  .word   0, 0

paras:  .word   0
g_segment: .word 0                      # G, where there is one
g_size: .word   0                       # its paragraphs, its header's too
least:  .byte   0
status: .byte   0
state:  .byte   0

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

# KEYS.COM: a resident stand-in for a person at the keyboard, for a machine
# on which no key is pressed from outside (Bochs here). "KEYS K TEXT" stays
# resident on BIOS interrupt 16h and answers a wait for a key while TEXT
# stands on the cursor's line of the screen or the line above it (a
# shell's "Press any key to continue": FreeCOM and SvarCOM leave the cursor
# after it, MS-DOS below it; DOS's "Abort, Retry, Fail?") with the key K:
# R for Enter, or a letter, as typed. A wait asks again and again (01h or
# 11h: is there a key?) or waits within (00h or 10h: read one), which this
# copy then does itself, one timer tick at a time. It answers on the 16th
# ask with nothing written to the screen in between (int 10h), so that a
# flush of the keyboard before a pause, and the checks for Ctrl-C while DOS
# writes, do not take the answer; and once, until the screen is written to
# again. "KEYS" writes how many it answered. Keys typed on the keyboard go
# on to the BIOS as ever. The resident copy answers function FBh with its
# segment in BX. 8086 code.

#include "resident.inc"

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0xfb00, %ax            # a copy already resident?
        xor     %bx, %bx
        int     $0x16
        test    %bx, %bx
        jz      1f
        mov     %bx, %es                # "KEYS": the count of the resident copy
        mov     %es:count, %ax
        jmp     2f
1:      cmpb    $0, 0x80
        jne     install
        mov     count, %ax              # none: this copy's, 0
2:      mov     $number_end, %di
        mov     $10, %cx
2:      xor     %dx, %dx
        div     %cx
        add     $'0', %dl
        dec     %di
        mov     %dl, (%di)
        test    %ax, %ax
        jnz     2b
        mov     %di, %dx
        mov     $number_end + 2, %di
        jmp     write_out

install:
        mov     $0x81, %si              # the command line: the key, then the text
        mov     0x80, %cl
        xor     %ch, %ch
        add     %si, %cx                # CX: its end
1:      lodsb
        cmp     $' ', %al
        je      1b
        mov     $0x1c0d, %bx            # R: Enter
        cmp     $'R', %al
        je      2f
        mov     %al, %bl                # a letter, typed as a small one
        or      $0x20, %bl
        mov     $0, %bh
2:      mov     %bx, key
3:      lodsb                           # the blanks before the text
        cmp     $' ', %al
        je      3b
        dec     %si
        mov     %cx, %ax
        sub     %si, %ax
        jbe     no_text
        mov     %ax, text_length
        mov     $text, %di
        mov     %ax, %cx
        rep movsb
        hook    0x16, handler, old      # the BIOS's vectors, to go on to
        hook    0x10, video, old10
        stay_resident

no_text:
        mov     $0x4c02, %ax            # nothing to wait for
        int     $0x21

#include "helpers.inc"

number: .ascii  "00000"
number_end:
        .ascii  "\r\n"

# The resident part. A wait for a key is function 00h or 10h (read: the
# BIOS waits within), or 01h or 11h (is there one?) asked again and again.
handler:
        cmp     $0xfb, %ah
        jne     1f
        mov     %cs, %bx
        iret
1:      push    %ax
        and     $0xef, %ah              # 10h as 00h, 11h as 01h
        cmp     $0x01, %ah
        pop     %ax
        ja      bios                    # neither: the BIOS's
        jb      read
        call    typed                   # is there one: one typed, as the BIOS says
        jnz     bios
        call    answer
        jz      bios
        mov     %cs:key, %ax            # the answer is there
        or      %sp, %sp                # ZF clear
        sti
        lret    $2                      # keep these flags, not the caller's
read:   call    typed                   # read: wait here, not in the BIOS
        jnz     bios
        call    answer
        jnz     2f
        sti
        hlt                             # until the next interrupt: a tick or a key
        jmp     read
2:      incw    %cs:count               # the answer, taken
        movb    $1, %cs:answered
        mov     %cs:key, %ax
        iret

bios:   ljmp    *%cs:old

# Anything written to the screen (BIOS interrupt 10h) starts a wait anew.
video:  movw    $0, %cs:asked
        movb    $0, %cs:answered
        ljmp    *%cs:old10

# ZF clear where a key typed on the keyboard waits in the BIOS's buffer.
typed:  push    %ax
        or      $0x01, %ah              # 00h as 01h, 10h as 11h
        pushf
        lcall   *%cs:old
        pop     %ax
        ret

# With no key typed: ZF clear where this wait is to be answered now: the
# text stands on the cursor's line or the one above, and this is the 16th
# ask with nothing written to the screen since the last (and no answer
# given since then).
answer: push    %ds
        push    %es
        push    %si
        push    %di
        push    %cx
        push    %ax
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x50, %ax               # the cursor on page 0: column, row
        cmpb    $0, %cs:answered
        jne     not_now                 # this wait is answered
        mov     %ah, %al                # the cursor's row, and the one above
        mov     $80, %cx                # it, where the cursor stands after
        test    %al, %al                # the prompt (FreeCOM, SvarCOM) or
        jz      2f                      # below it (MS-DOS)
        dec     %al
        add     %cx, %cx
2:      mov     $160, %ah
        mul     %ah
        mov     %ax, %di                # the first cell, at B800h
        mov     $0xb800, %ax
        mov     %ax, %es
        sub     %cs:text_length, %cx
        jb      not_now
        inc     %cx                     # the places the text can start at
3:      push    %cx
        push    %di
        mov     $text, %si
        mov     %cs:text_length, %cx
4:      mov     %cs:(%si), %al
        cmp     %es:(%di), %al
        jne     5f
        lea     1(%si), %si             # on, the flags kept: ZF set at the end
        lea     2(%di), %di             # over the cell's colour
        loop    4b
5:      pop     %di
        pop     %cx
        je      found
        add     $2, %di
        loop    3b
not_now:
        cmp     %al, %al                # ZF set
        jmp     6f
found:  incw    %cs:asked
        cmpw    $16, %cs:asked
        jb      not_now
        or      %sp, %sp                # ZF clear: now
6:      pop     %ax
        pop     %cx
        pop     %di
        pop     %si
        pop     %es
        pop     %ds
        ret

old:    .word   0, 0
key:    .word   0
count:  .word   0
asked:  .word   0
old10:  .word   0, 0
answered: .byte 0
text_length: .word 0
text:   .space  80
end:
        .section .note.GNU-stack, "", @progbits

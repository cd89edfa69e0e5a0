# FAKERTC.COM: a resident stand-in for BIOS interrupt 1Ah function 04h, so
# that the emulator tests can give DATEWARD.COM a clock reading that a
# real clock would not: "FAKERTC CCYYMMDD" answers with those four bytes
# (hex digits) and the carry clear; "FAKERTC CCYYMMDD N" first fails with
# the carry set for N timer ticks (one digit), counted from the first
# call, as a clock that is updating; "FAKERTC FAIL" always fails;
# "FAKERTC STOP" always fails and masks the timer's interrupt (IRQ0) at the
# PIC on every call, as on a machine whose timer does not tick; "FAKERTC
# HOLD" does as STOP, and also writes channel 0's control word to the timer
# chip without its count, which holds the count where the chip is an 8254
# that waits for one (not every emulator's does), as on a machine whose
# timer chip stands still; "FAKERTC OFF" leaves function 04h to the BIOS
# again. Every run unmasks IRQ0, and after HOLD gives channel 0 its count
# (65,536, in mode 2, as SeaBIOS sets it). Every other 1Ah function
# goes on to the BIOS. Run again, it changes the copy that is already
# resident, which answers function FAh with its segment in BX. 8086 code.

#include "resident.inc"

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0xfa00, %ax            # a copy already resident?
        xor     %bx, %bx
        int     $0x1a
        mov     %bx, %es
        test    %bx, %bx
        jnz     1f
        mov     %cs, %bx
        mov     %bx, %es
1:      mov     $0x81, %si              # the command line's text
2:      lodsb
        cmp     $' ', %al
        je      2b
        xor     %dx, %dx                # DL: the mode, DH: the ticks
        cmp     $'O', %al
        je      set
        dec     %dx                     # FFh: fails for ever
        cmp     $'F', %al
        je      set
        dec     %dx                     # FEh: fails, and stops the timer
        cmp     $'S', %al
        je      set
        dec     %dx                     # FDh: fails, and holds the timer chip too
        cmp     $'H', %al
        je      set
        dec     %si
        mov     $4, %cx                 # four bytes of two hex digits each
        mov     $reading, %di
        call    hex_bytes               # into the resident copy: ES
        mov     $1, %dx                 # answers, after DH ticks
3:      lodsb
        cmp     $' ', %al
        je      3b
        sub     $'0', %al
        cmp     $9, %al
        ja      set
        mov     %al, %dh

set:    cmpb    $0xfd, %es:mode         # the timer chip counts again
        jne     4f
        mov     $0x34, %al
        out     %al, $0x43
        xor     %al, %al
        out     %al, $0x40
        out     %al, $0x40
4:      in      $0x21, %al              # the timer ticks again
        and     $0xfe, %al
        out     %al, $0x21
        mov     %dl, %es:mode
        mov     %dh, %al
        cbw
        mov     %ax, %es:ticks
        movb    $0, %es:started
        mov     %es, %ax
        mov     %cs, %bx
        cmp     %ax, %bx
        je      install
        mov     $0x4c00, %ax            # the resident copy is changed: done
        int     $0x21

install:
        hook    0x1a, handler, old      # the BIOS's vector, to go on to
        stay_resident

#include "helpers.inc"

handler:
        cmp     $0xfa, %ah
        jne     1f
        mov     %cs, %bx
        iret
1:      cmp     $0x04, %ah
        jne     bios
        cmpb    $0, %cs:mode
        je      bios                    # OFF
        jl      fail                    # FAIL, STOP or HOLD: for ever
        push    %ds
        push    %ax
        mov     $0x40, %ax              # the timer ticks since midnight, at 40h:6Ch
        mov     %ax, %ds
        mov     0x6c, %ax
        cmpb    $0, %cs:started
        jne     2f
        mov     %ax, %cs:first
        movb    $1, %cs:started
2:      sub     %cs:first, %ax          # the ticks since the first call
        cmp     %cs:ticks, %ax
        pop     %ax
        pop     %ds
        jb      fail
        mov     %cs:reading, %ch        # century
        mov     %cs:reading + 1, %cl    # year
        mov     %cs:reading + 2, %dh    # month
        mov     %cs:reading + 3, %dl    # day
        clc
        sti                             # as a BIOS returns, interrupts on
        lret    $2                      # keep these flags, not the caller's
fail:   cmpb    $0xfe, %cs:mode
        jg      3f
        push    %ax                     # STOP or HOLD: IRQ0 masked
        in      $0x21, %al
        or      $1, %al
        out     %al, $0x21
        cmpb    $0xfd, %cs:mode
        jne     5f
        mov     $0x34, %al              # HOLD: channel 0's control word, no count
        out     %al, $0x43
5:      pop     %ax
3:      push    %bp                     # the carry, and the caller's other
        mov     %sp, %bp                # flags: a failing call comes back with
        orb     $1, 6(%bp)              # interrupts as they were, as a BIOS's
        pop     %bp                     # may, so a wait for the next tick must
        iret                            # turn them on itself
bios:   ljmp    *%cs:old

old:     .word  0, 0
mode:    .byte  0                       # 0: OFF, 1: a reading, FFh: FAIL, FEh: STOP, FDh: HOLD
ticks:   .word  0                       # the ticks that a reading fails for
started: .byte  0                       # 1 once the first call has come
first:   .word  0                       # the tick count at the first call
reading: .byte  0, 0, 0, 0
end:

        .section .note.GNU-stack, "", @progbits

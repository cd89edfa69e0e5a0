# CHECKDAT.COM: writes the DOS date and time as "YYYY-MM-DD HH:MM:SS", so
# that the emulator tests can see what DATEWARD.COM left behind, and on a
# second line the real-time clock's time (1Ah/02h) as "HH:MM:SS", which
# runs on where the timer's ticks, and DOS's time with them, stop; with
# "CHECKDAT DATE", then its date too (1Ah/04h) as DATEWARD.COM shows it,
# "MM/DD/CCYY" (each BCD byte in hex), or "failed" where the BIOS says so
# (not asked for where FAKERTC.COM stands in for the clock: its first call
# starts the ticks it fails for). 8086 code, so that it also runs where
# DATEWARD.COM refuses the processor.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $text, %di
        mov     $0x2a, %ah              # the date: CX year, DH month, DL day
        int     $0x21
        push    %dx
        mov     %cx, %ax
        mov     $100, %bl
        div     %bl                     # AL: the century, AH: the year in it
        push    %ax
        call    two
        pop     %ax
        mov     %ah, %al
        call    two
        pop     %dx
        mov     $'-', %bl
        call    pair
        mov     $0x2c, %ah              # the time: CH hours, CL minutes, DH seconds
        int     $0x21
        mov     $' ', %al
        stosb
        call    hms
        mov     $0x02, %ah              # the clock's time, in BCD, as binary
        int     $0x1a
        mov     %ch, %al
        call    binary
        mov     %al, %ch
        mov     %cl, %al
        call    binary
        mov     %al, %cl
        mov     %dh, %al
        call    binary
        mov     %al, %dh
        call    hms
        mov     $0x81, %si              # DATE: the clock's date on the line
4:      lodsb
        cmp     $' ', %al
        je      4b
        cmp     $'D', %al
        jne     3f
        dec     %di
        dec     %di
        mov     $' ', %al
        stosb
        xor     %cx, %cx
        xor     %dx, %dx
        mov     $0x04, %ah
        clc
        int     $0x1a
        jc      1f
        call    bcd_date
        jmp     2f
1:      mov     $failed, %si
        movsw
        movsw
        movsw
2:      mov     $0x0a0d, %ax
        stosw
3:      mov     $text, %dx
        jmp     write_out

failed: .ascii  "failed"

# Writes CH, CL and DH as "HH:MM:SS" and CR LF.
hms:    mov     %ch, %al
        call    two
        mov     $':', %bl
        mov     %dh, %dl                # DL: the seconds
        mov     %cl, %dh                # DH: the minutes
        call    pair
        mov     $0x0a0d, %ax
        stosw
        ret

# AL: the value of the BCD byte in AL.
binary: aam     $16                     # AH: the tens, AL: the units
        aad                             # AL: AH * 10 + AL
        ret

# Writes BL, DH as two digits, BL, DL as two digits.
pair:   mov     %bl, %al
        stosb
        mov     %dh, %al
        call    two
        mov     %bl, %al
        stosb
        mov     %dl, %al
# Writes AL (0-99) as two digits at DI.
two:    aam                             # AH: the tens, AL: the units
        xchg    %al, %ah
        add     $0x3030, %ax
        stosw
        ret

#include "helpers.inc"

text:
        .section .note.GNU-stack, "", @progbits

# SETCLOCK.COM: "SETCLOCK CCYYMMDD HHMMSS" (BCD digits) sets the emulated
# real-time clock through BIOS interrupt 1Ah (functions 05h and 03h), and
# the DOS date and time through 21h (2Bh and 2Dh), for the emulator tests
# on an emulator whose clock cannot be moved from outside. DOS refuses a
# date before 1980: its date then stays as it was, and only the clock moves.
# It writes the clock's century byte (CMOS 32h) itself as well.
# The DOS time is set half a second on, since DOS rounds its ticks down.
# 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0x81, %si              # the command line's text
        mov     $clock, %di
        mov     $4, %cx
        call    hex_bytes
        mov     $3, %cx
        call    hex_bytes

        mov     clock, %al              # DOS: CX year, DH month, DL day
        call    binary
        mov     $100, %cl
        mul     %cl
        mov     %ax, %cx
        mov     clock + 1, %al
        call    binary
        add     %ax, %cx
        mov     clock + 2, %al
        call    binary
        mov     %al, %dh
        mov     clock + 3, %al
        call    binary
        mov     %al, %dl
        mov     $0x2b, %ah
        int     $0x21
        mov     clock + 4, %al          # CH hours, CL minutes, DH seconds, DL 1/100
        call    binary
        mov     %al, %ch
        mov     clock + 5, %al
        call    binary
        mov     %al, %cl
        mov     clock + 6, %al
        call    binary
        mov     %al, %dh
        mov     $50, %dl
        mov     $0x2d, %ah
        int     $0x21

        # The clock, after DOS, which may write it too. SeaBIOS keeps the
        # century that 05h is given in its own memory, not in the clock's
        # century byte (CMOS 32h), which QEMU's clock counts its years in;
        # and QEMU's clock takes each register as the BIOS writes it (year,
        # month, day) and turns a date that does not exist into one that
        # does, 1900-02-29 into 1900-03-01. So the day goes to the 1st,
        # then the century byte and the year and the month change, and then
        # the day goes to its own value.
        mov     $0x04, %ah
        int     $0x1a
        mov     $0x01, %dl
        mov     $0x05, %ah
        int     $0x1a
        mov     $0x32, %al
        out     %al, $0x70
        mov     clock, %al
        out     %al, $0x71
        mov     clock, %ch
        mov     clock + 1, %cl
        mov     clock + 2, %dh
        mov     $0x05, %ah
        int     $0x1a
        mov     clock + 3, %dl
        mov     $0x05, %ah
        int     $0x1a
        mov     clock + 4, %ch
        mov     clock + 5, %cl
        mov     clock + 6, %dh
        mov     $0, %dl                 # no summer time
        mov     $0x03, %ah
        int     $0x1a
        mov     $0x4c00, %ax
        int     $0x21

# AX: the value of the BCD byte in AL.
binary: mov     %al, %ah
        shr     $1, %ah
        shr     $1, %ah
        shr     $1, %ah
        shr     $1, %ah
        and     $0x0f, %al
        aad                             # AL = AH * 10 + AL, AH = 0
        ret

#include "helpers.inc"

clock:  .byte   0, 0, 0, 0, 0, 0, 0     # century, year, month, day, hours, minutes, seconds

        .section .note.GNU-stack, "", @progbits

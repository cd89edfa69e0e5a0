# MIDNIGHT.COM: waits until the real-time clock has passed midnight, as the
# BIOS reads it (1Ah/02h: the hours 00), so that a session that starts its
# machine a few seconds before midnight runs the program after it, with
# nothing written to the clock. The clock is read once a timer tick (the
# count at 40h:6Ch), which costs an emulator far less than reading it
# without a pause. Gives up after 256 readings (about 14 s) with exit
# status 1; a tick that does not come is waited for 64 x 65,536 loops at
# most. A BIOS without the service leaves CH as it was: FFh, never 00.
# 8086 code.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x40, %ax              # the BIOS data area
        mov     %ax, %es
        xor     %di, %di                # DI: the readings
1:      mov     $0x02, %ah
        mov     $0xff, %ch
        int     $0x1a
        jc      2f                      # updating: read again after a tick
        test    %ch, %ch
        jz      4f                      # 00 hours: past midnight
2:      mov     %es:0x6c, %bl
        mov     $64, %dx
3:      xor     %cx, %cx
5:      cmp     %es:0x6c, %bl
        loope   5b
        jne     6f                      # the tick
        dec     %dx
        jnz     3b
6:      inc     %di
        cmp     $256, %di
        jb      1b
        mov     $0x4c01, %ax
        int     $0x21
4:      mov     $0x4c00, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits

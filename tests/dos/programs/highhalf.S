# HIGHHALF.COM: a resident stand-in for the 386 drivers that hook int 21h
# and int 1Ah and save only the 16-bit registers. It passes every call on,
# then returns with the 16-bit registers and the flags as DOS or the BIOS
# left them (all that they promise) and other values in the high halves of
# EAX, EBX, ECX, EDX, ESI, EDI and EBP, a new one on every call. Loaded
# from CONFIG.SYS with INSTALL=, before the shell; it says so on the
# screen. Needs an 80386.

#include "resident.inc"

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        hook    0x1a, handler1a, old1a  # the vectors to go on to (int 21h
        hook    0x21, handler21, old21  # last: until then, DOS's own)
        mov     $0x0900, %ax
        mov     $loaded, %dx
        int     $0x21
        stay_resident

loaded: .ascii  "HIGHHALF spoils the high halves\r\n$"

handler21:
        pushf                           # as an interrupt: the old handler irets
        lcall   *%cs:old21
        jmp     spoil
handler1a:
        pushf
        lcall   *%cs:old1a
# The high half of R32 set to the salt, its low half, R16, kept.
        .macro  high r32, r16
        ror     $16, %\r32
        mov     %cs:salt, %\r16
        ror     $16, %\r32
        .endm

spoil:  pushf
        addw    $0x9e37, %cs:salt       # a new high half on every call
        high    eax, ax
        high    ebx, bx
        high    ecx, cx
        high    edx, dx
        high    esi, si
        high    edi, di
        high    ebp, bp
        popf
        lret    $2                      # these flags, not the caller's

old21:  .word   0, 0
old1a:  .word   0, 0
salt:   .word   0x8001
end:

        .section .note.GNU-stack, "", @progbits

# Start-up of DATEWARD.COM. What the runtime takes from DOS, and what of it
# the program checks (the emulator tests' Memory table starts the program in
# each state below that a parent or a DOS may leave):
# - the segment registers: DOS loads a .COM at offset 100h of its PSP's
#   segment, and CS, DS, ES and SS all hold that segment. Taken as given:
#   the compiled code reaches its data through DS and ES and its stack
#   through SS. DOS sets them for every .COM; no parent can leave them
#   otherwise.
# - the block and SP: DOS gives a .COM the largest free block, which may be
#   far smaller than 64 KB, and says where it ends in the PSP (offset 2),
#   as every DOS does. Most put SP at the block's top, less a word 0 that
#   they push there (SP is FFFEh where the block holds 64 KB or more), but
#   DOSBox puts SP at FFFEh whatever the block, above its end. So the room
#   is the lesser of SP and the block's end, and SP above the block's end
#   is moved to its top, before anything is written to memory. Then the
#   room must hold the image, its BSS and __stack_room bytes of stack,
#   __room bytes in all (com.ld), or the program says how much it needs on
#   standard error and ends with status 1.
# - the high halves of the 32-bit registers: as a parent or DOS left them.
#   The compiled code addresses the stack with ESP, whose high half is
#   cleared here; it writes every other register whole before it reads it,
#   and main reads neither argc nor argv, which are 0 in EAX and EDX all the
#   same (so those two cannot fail on any DOS).
# - the handles: 1 and 2, standard output and standard error, open. Taken
#   as given: a write to standard output that fails or falls short (a full
#   disk, a parent that closed the handle) is reported on standard error
#   (console.S).
# - DOS 2.0 or later, for the handles and function 4Ch: not checked.
# - the flags: as a parent left them. The direction flag is cleared here.
#   NT and IOPL may be set (MS-DOS 4.00 starts every program after the
#   first with 7246h): the processor check sets the bits it tests itself
#   and puts the flags back as they were, and nothing else reads them, so
#   they cannot fail on any DOS here (the check's own 7000h clears IF, which
#   the next item answers). Interrupts may be off: the program waits for a
#   timer tick only after a failed read of the clock, and that wait turns
#   them on (clock.S), since a BIOS may fail the call and return with them
#   as they were.

        .code16
        .section .start, "ax"
        .globl  _start
        .type   _start, @function
_start:
        mov     2, %ax                  # the segment just past the block
        mov     %cs, %bx
        sub     %bx, %ax                # the block's paragraphs
        cmp     $0x1000, %ax
        jae     1f                      # 64 KB or more: SP as DOS put it
        mov     $4, %cl
        shl     %cl, %ax                # the block's bytes
        cmp     %ax, %sp
        jb      1f                      # SP in the block
        mov     %ax, %sp                # SP above it: to its top
1:      mov     $room_text, %dx         # the two texts are of one length
        mov     $text_length, %cx
        cmp     $__room - 2, %sp
        jb      refuse

        # The compiled code is 386 code: test the processor in 8086 code.
        # FLAGS bits 12-15: the 8086 and 80186 hold them all set, the 80286
        # in real mode holds them clear; the 80386 lets 12-14 be set (NT
        # even in virtual-8086 mode) and holds 15 clear.
        add     %cx, %dx                # cpu_text
        pushf
        pop     %bx                     # the flags as they were
        mov     $0x7000, %ax            # bits 12-14 set, and 15, TF and IF clear
        push    %ax
        popf
        pushf
        pop     %ax
        push    %bx
        popf
        and     $0xf0, %ah
        jle     refuse                  # F0h (negative) or 0

        movzwl  %sp, %esp               # the code addresses the stack with ESP
        cld
        mov     $__bss_start, %di
        mov     $__bss_size, %cx
        xor     %eax, %eax
        rep stosb
        cltd                            # argc and argv, 0 in EAX and EDX (the
        calll   main                    # code passes arguments in registers)
        mov     $0x4c, %ah              # exit with main's status in AL
        int     $0x21

refuse: mov     $0x40, %ah              # the text at DX, CX bytes, on
        mov     $2, %bx                 # standard error, and status 1
        int     $0x21
        mov     $0x4c01, %ax
        int     $0x21

room_text:                              # the need's four digits from com.ld
        .ascii  "Not enough memory: DATEWARD needs "
        .byte   __room_digit_1000
        .ascii  ","
        .byte   __room_digit_100, __room_digit_10, __room_digit_1
        .ascii  " bytes.\r\n"
cpu_text:
        .ascii  "DATEWARD requires an 80386 or later processor.\r\n"
cpu_text_end:
        text_length = cpu_text - room_text
        .if     cpu_text_end - cpu_text - text_length
        .error  "the two texts must be of one length"
        .endif
        .size   _start, . - _start

# The one gate to DOS, int 21h, for the routines that the compiled code
# calls. DOS promises the 16-bit registers and no more: a resident 386
# driver that hooks int 21h and saves only those spoils the high halves.
# So EBX, ESI, EDI and EBP, which the compiled code keeps across a call,
# come back whole, and the callers keep no value in the high half of EAX,
# ECX or EDX across it. DOS's answer is in AX, CX, DX and the flags.
        .text
        .globl  dos
        .type   dos, @function
dos:    pushl   %ebp
        pushl   %edi
        pushl   %esi
        pushl   %ebx
        int     $0x21
        popl    %ebx
        popl    %esi
        popl    %edi
        popl    %ebp
        ret
        .size   dos, . - dos
        .section .note.GNU-stack, "", @progbits

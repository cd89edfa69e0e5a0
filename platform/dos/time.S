# time and localtime from the DOS clock (functions 2Ah and 2Ch). The DOS
# clock keeps local time, so the count of seconds is of local time and
# localtime only breaks it down. Arguments come in EAX, EDX and ECX; EBX,
# ESI, EDI and EBP are kept.

        .code16
        .text
        .globl  time
        .type   time, @function
        .globl  localtime
        .type   localtime, @function

# time_t time(time_t *t): returns the count in EDX:EAX, and stores it at t
# unless t is null.
time:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %eax
1:      movb    $0x2a, %ah              # the date: CX year, DH month, DL day
        call    dos
        movw    %cx, %di
        movw    %dx, %bx
        movb    $0x2c, %ah              # the time: CH hours, CL minutes, DH seconds
        call    dos
        movb    $60, %al
        mulb    %ch
        movb    $0, %ch
        addw    %cx, %ax
        cwtl                            # EAX: minutes of the day
        imull   $60, %eax, %esi
        movzbl  %dh, %ecx
        addl    %ecx, %esi              # ESI: seconds of the day (the gate
                                        # to DOS keeps it whole)
        movb    $0x2a, %ah              # the date again: midnight may have passed
        call    dos
        cmpw    %bx, %dx
        jne     1b

        movw    %di, %ax                # DX: the month and the day, as read
        call    days
        movl    $86400, %ecx
        imull   %ecx
        addl    %esi, %eax
        adcl    $0, %edx
        popl    %ebx
        testw   %bx, %bx
        jz      2f
        movl    %eax, (%bx)
        movl    %edx, 4(%bx)
2:      popl    %edi
        popl    %esi
        popl    %ebx
        retl
        .size   time, . - time

# std::tm *localtime(const time_t *t): the count broken down into the one
# tm that every call reuses. The count must lie from 1 March 1900 to
# 28 February 2100, as for the day arithmetic below: DOSBox's DOS keeps a
# date before 1980 where its host's clock reads one.
# Every field is below 256 but the day of the month, and their high bytes
# stay 0, as the BSS started: the small ones are stored as bytes. The tm
# is returned in the EAX that popal brings back.
localtime:
        pushal
        movw    %sp, %bp                # 28(%bp): EAX
        movw    %ax, %bx
        movl    (%bx), %eax
        movl    4(%bx), %edx
        movl    $86400, %ecx
        idivl   %ecx                    # EAX days, EDX seconds of the day...
        testl   %edx, %edx
        jns     1f
        addl    %ecx, %edx              # ...rounded down before 1970
        decl    %eax
1:      movl    %eax, %edi              # EDI: days since 1970-01-01

        movl    %edx, %eax
        xorl    %edx, %edx
        movl    $3600, %ecx
        divl    %ecx
        movb    %al, tm + 8             # tm_hour
        movw    %dx, %ax
        movb    $60, %cl                # (ECX's high half is 0 from here)
        divb    %cl
        movb    %al, tm + 4             # tm_min
        movb    %ah, tm                 # tm_sec

        leal    4 + 7 * 4000(%edi), %eax # 1970-01-01 was a Thursday
        xorl    %edx, %edx
        movw    $7, %cx
        divl    %ecx
        movb    %dl, tm + 24            # tm_wday

        # From January of a year that is never early, step back a month
        # at a time to the month that holds the day.
        movl    %edi, %eax
        cltd
        movw    $365, %cx
        idivl   %ecx
        leaw    1971(%eax), %si         # SI: the year
        movb    $1, %bl                 # BL: the month
2:      movw    %si, %ax
        movb    %bl, %dh
        call    first_of_month
        cmpl    %edi, %eax
        jle     3f
        decb    %bl
        jnz     2b
        movb    $12, %bl
        decw    %si
        jmp     2b
3:      subl    %eax, %edi
        incw    %di
        movw    %di, tm + 12            # tm_mday
        decb    %bl
        movb    %bl, tm + 16            # tm_mon
        subw    $1900, %si
        movw    %si, tm + 20            # tm_year
        movl    $tm, 28(%bp)
        popal
        retl

# EAX: the days from 1970-01-01 to the date AX year, DH month (1-12), DL
# day, as DOS gives them. The years are counted from 1 March 1900, so that each ends with its
# leap day, and every fourth year is a leap year: right from 1 March 1900
# to 28 February 2100. The months from March take (153 m + 2) / 5 days
# before them. Changes ECX and EDX.
first_of_month:
        movb    $1, %dl
days:
        pushl   %ebx
        movzbl  %dl, %ebx               # EBX: the day, then the sum
        subw    $1900, %ax
        subb    $3, %dh                 # DH: months since March
        jae     1f
        addb    $12, %dh                # January and February end the year before
        decw    %ax
1:      movzwl  %ax, %ecx               # ECX: years since 1 March 1900
        movb    $153, %al
        mulb    %dh
        addw    $2, %ax
        xorw    %dx, %dx
        divw    five
        addw    %ax, %bx
        imull   $365, %ecx, %eax
        addl    %eax, %ebx
        shrw    $2, %cx
        addl    %ecx, %ebx
        leal    -1 - 25508(%ebx), %eax  # 25508 days from 1900-03-01 to 1970-01-01
        popl    %ebx
        ret

five:   .word   5
        .size   localtime, . - localtime    # with the day arithmetic

        .lcomm  tm, 28

        .section .note.GNU-stack, "", @progbits

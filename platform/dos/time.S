# time and localtime from the DOS clock (functions 2Ah and 2Ch). The DOS
# clock keeps local time, so the count of seconds is of local time and
# localtime only breaks it down; the calendar is calendar.cpp's. Arguments
# come in EAX, EDX and ECX, the fourth on the stack; EBX, ESI and EDI are
# kept.

        .code16
        .text
        .globl  time
        .globl  localtime

# time_t time(time_t *t): returns the count in EDX:EAX, and stores it at t
# unless t is null.
time:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %eax
1:      movb    $0x2a, %ah              # the date: CX year, DH month, DL day
        int     $0x21
        movw    %cx, %di
        movw    %dx, %bx
        movb    $0x2c, %ah              # the time: CH hours, CL minutes, DH seconds
        int     $0x21
        movzbl  %ch, %eax
        imull   $60, %eax, %eax
        movzbl  %cl, %ecx
        addl    %ecx, %eax
        imull   $60, %eax, %eax
        movzbl  %dh, %ecx
        addl    %ecx, %eax
        movl    %eax, %esi              # ESI: seconds of the day
        movb    $0x2a, %ah              # the date again: midnight may have passed
        int     $0x21
        cmpw    %bx, %dx
        jne     1b

        movzwl  %di, %eax
        movzbl  %bh, %edx
        movzbl  %bl, %ecx
        calll   days_from_civil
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

# std::tm *localtime(const time_t *t)
localtime:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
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
        movl    %eax, tm + 8            # tm_hour
        movw    %dx, %ax
        movb    $60, %cl
        divb    %cl
        movzbl  %al, %edx
        movl    %edx, tm + 4            # tm_min
        movzbl  %ah, %edx
        movl    %edx, tm                # tm_sec

        leal    4 + 7 * 4000(%edi), %eax # 1970-01-01 was a Thursday
        xorl    %edx, %edx
        movl    $7, %ecx
        divl    %ecx
        movl    %edx, tm + 24           # tm_wday

        pushl   $tm + 12                # tm_mday
        movl    $tm + 16, %ecx          # tm_mon, 1-12 for now
        movl    $tm + 20, %edx          # tm_year, the full year for now
        movl    %edi, %eax
        calll   civil_from_days
        popl    %eax
        movl    tm + 20, %eax
        xorl    %edx, %edx
        incw    %dx
        movl    %edx, %ecx
        calll   days_from_civil         # 1 January of the year
        subl    %eax, %edi
        movl    %edi, tm + 28           # tm_yday
        subl    $1900, tm + 20
        decl    tm + 16
        movl    $tm, %eax               # tm_isdst stays 0, as the BSS started
        popl    %edi
        popl    %esi
        popl    %ebx
        retl

        .lcomm  tm, 36

        .section .note.GNU-stack, "", @progbits

# FreeDOS 1.3 on the QEMU machine (scripts/qemu.sh): its kernel and shell
# booted from FreeDOS's floppy, which DATEWARD does not ship; the variable
# that folder names it.

name=FreeDOS
version="FreeDOS kernel 2043"  # as VER /R reports it
folder=DATEWARD_FREEDOS
floppy=FDBOOT.IMG
cpus="486 pentium auto"
early_boot=20yy        # a clock before 1980 (19yy) at boot is taken as 20yy and written back
install=fdinst         # how its users install the release: FDINST
restarts=0             # an int 19h restart stops after the kernel's banner
boot_files="FDCONFIG.SYS FDAUTO.BAT"
dos_sets_clock=1       # a date that DOS takes reaches the real-time clock
protected_redirect=refused # output redirected to a write-protected disk: DOS asks "Abort, Ignore, Retry, Fail?"; after F the program does not run
pause_prompt="Press any key to continue"
. "$here/qemu.sh"

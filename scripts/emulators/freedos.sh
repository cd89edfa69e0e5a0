# FreeDOS 1.3 on a PC (scripts/pc.sh), QEMU's unless a record that sources
# this one names another machine: its kernel and shell booted from
# FreeDOS's floppy, which DATEWARD does not ship; the variable
# folder names its folder. The fields are described in
# scripts/session-args.sh (emulator_record).

name=FreeDOS
version="FreeDOS kernel 2043"  # as VER /R says it
folder=DATEWARD_FREEDOS
floppy=FDBOOT.IMG
cpus="486 pentium auto"
early_boot=20yy
install=fdinst
restarts=0                     # an int 19h restart stops after the kernel's banner
boot_files="FDCONFIG.SYS FDAUTO.BAT"
dos_sets_clock=1
protected_refusal="Can not redirect output to file"
critical_prompt="(A)bort, (I)gnore, (R)etry, (F)ail?"
pause_prompt="Press any key to continue"
[ -n "$machine" ] || machine=qemu
. "$here/$machine.sh"

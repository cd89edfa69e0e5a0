# FreeDOS 1.3: its kernel and shell (FreeCOM), booted from FreeDOS's floppy,
# which DATEWARD does not ship; the variable folder names its folder. A
# kernel's facts, whatever machine boots it: a record in scripts/records/
# names the kernel and the machine, and emulator_record in
# scripts/session/records.sh, where the fields are described, composes them.

name=FreeDOS
version="FreeDOS kernel 2043"  # as VER /R says it
folder=DATEWARD_FREEDOS
floppy=FDBOOT.IMG
early_boot=20yy
install=fdinst
restarts=0                     # an int 19h restart stops after the kernel's banner
boot_files="FDCONFIG.SYS FDAUTO.BAT"
dos_sets_clock=1
protected_refusal="Can not redirect output to file"
critical_prompt="(A)bort, (I)gnore, (R)etry, (F)ail?"
pause_prompt="Press any key to continue"

# MS-DOS 4.00: IO.SYS, MSDOS.SYS and COMMAND.COM on a floppy built from
# Microsoft's open-source release, which DATEWARD does not ship; the variable
# folder names its folder. A kernel's facts, whatever machine boots it: a
# record in scripts/records/ names the kernel and the machine, and
# emulator_record in scripts/session/records.sh, where the fields are
# described, composes them.

name=MS-DOS
version="MS-DOS Version 4.00"
folder=DATEWARD_MSDOS
floppy=MSDOS4.IMG
early_boot=1980-01-04          # the clock, outside 1980-2099, is left as it is
late_boot=02:08:26             # on SeaBIOS, from about 21:51 at boot its DOS time is 21:50:34 early
install=copy
restarts=1
boot_files="CONFIG.SYS AUTOEXEC.BAT"
dos_sets_clock=1               # IO.SYS writes a date that DOS takes to the clock at once
protected_refusal="File creation error"
critical_prompt="Abort, Retry, Fail?"
pause_prompt="Press any key to continue"

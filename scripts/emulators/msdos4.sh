# MS-DOS 4.00 on the QEMU machine (scripts/qemu.sh): IO.SYS, MSDOS.SYS and
# COMMAND.COM on a floppy built from Microsoft's open-source release, which
# DATEWARD does not ship; the variable folder names its folder.

name=MS-DOS
version="MS-DOS Version 4.00"  # as VER reports it
folder=DATEWARD_MSDOS
floppy=MSDOS4.IMG
cpus="486 pentium auto"
early_boot=1980-01-04  # a clock outside 1980-2099 at boot: DOS starts here, the clock is left
install=copy           # how its users install the release: BIN\DATEWARD.COM copied into C:\DOS
restarts=1             # an int 19h restart boots it again, the clock as it was
boot_files="CONFIG.SYS AUTOEXEC.BAT"
dos_sets_clock=1       # IO.SYS writes a date that DOS takes to the real-time clock at once
protected_redirect=refused # output redirected to a write-protected disk: DOS asks "Abort, Retry, Fail?"; after F the program does not run
pause_prompt="Press any key to continue"
. "$here/qemu.sh"

# Enhanced DR-DOS 7.10 on the QEMU machine (scripts/qemu.sh): the kernel
# with the SvarCOM shell, as SvarDOS ships them, on a floppy that DATEWARD
# does not ship; the variable folder names its folder.

name="Enhanced DR-DOS"
version="Enhanced DR-DOS kernel 20250427"  # as VER /R reports it
folder=DATEWARD_EDRDOS
floppy=EDRBOOT.IMG
cpus="486 pentium auto"
early_boot=1980-01-01  # a clock before 1980 at boot: DOS starts here, the clock is left
install="copy pkg"     # how its users install the release: BIN\DATEWARD.COM copied into C:\DOS, or PKG (SvarDOS)
restarts=1             # an int 19h restart boots it again, the clock as it was
boot_files="CONFIG.SYS AUTOEXEC.BAT"
config_first=SWITCHES=/F # before its floppy's CONFIG.SYS: no 2 s wait for F5 or F8 at boot
dos_sets_clock=1       # a date that DOS takes reaches the real-time clock
protected_redirect=console # output redirected to a write-protected disk: the redirection fails without a word: the program runs, its report on the screen
pause_prompt="Press any key to continue"
. "$here/qemu.sh"

# Enhanced DR-DOS 7.10: the kernel with the SvarCOM shell, as SvarDOS ships
# them, on a floppy that DATEWARD does not ship; the variable folder names its
# folder. A kernel's facts, whatever machine boots it: a record in
# scripts/records/ names the kernel and the machine, and emulator_record in
# scripts/session/records.sh, where the fields are described, composes them.

name="Enhanced DR-DOS"
version="Enhanced DR-DOS kernel 20250427"  # as VER /R says it
folder=DATEWARD_EDRDOS
floppy=EDRBOOT.IMG
early_boot=1980-01-01          # the clock is left as it is
late_boot=02:08:26             # on SeaBIOS, booted from about 23:59, its DOS time is 21:50:34 early
install="copy pkg"             # PKG as on SvarDOS
restarts=1
boot_files="CONFIG.SYS AUTOEXEC.BAT"
config_first=SWITCHES=/F       # no 2 s wait for F5 or F8 at boot
dos_sets_clock=1
protected_refusal=             # the redirection fails without a word: the report on the screen
pause_prompt="Press any key to continue"

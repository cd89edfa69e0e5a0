# Enhanced DR-DOS on the Bochs machine (scripts/bochs.sh), with Bochs's own BIOS: the
# kernel's record, on the second BIOS. The fields are described in
# scripts/session-args.sh (emulator_record).

machine=bochs
. "$here/emulators/edrdos.sh"
name="Enhanced DR-DOS on Bochs"
cpus="pentium auto"
late_boot=                     # on this BIOS, its DOS starts at the time of day of the clock
boot_seconds=8                 # so booted 7 s after the machine started (measured)

# Enhanced DR-DOS on the Bochs machine (scripts/bochs.sh), with Bochs's own BIOS: the
# kernel's record, on the second BIOS. The fields are described in
# scripts/session-args.sh (emulator_record).

machine=bochs
. "$here/emulators/edrdos.sh"
name="Enhanced DR-DOS on Bochs"
cpus="pentium auto"
late_boot=                     # on this BIOS, its DOS starts at the time of day of the clock
# Its shell, SvarCOM, reads itself back from the floppy after each program,
# and Bochs's drive reads at a drive's speed: about 1.6 s of the clock
# from one program of a batch to the next (measured), on QEMU a moment.
shell_seconds=2
boot_seconds=8                 # so booted 7 s after the machine started (measured)

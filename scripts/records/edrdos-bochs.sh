# Enhanced DR-DOS 7.10 with SvarCOM on the Bochs machine
# (scripts/machines/bochs.sh), with Bochs's own BIOS. The fields are described
# in scripts/session/records.sh (emulator_record).

kernel=edrdos
machine=bochs
name="Enhanced DR-DOS on Bochs"
late_boot=                     # on this BIOS, its DOS starts at the time of day of the clock
boot_seconds=8                 # booted 7 s after the machine started (measured)

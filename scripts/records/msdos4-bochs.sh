# MS-DOS 4.00 on the Bochs machine (scripts/machines/bochs.sh), with Bochs's
# own BIOS. The fields are described in scripts/session/records.sh
# (emulator_record).

kernel=msdos4
machine=bochs
name="MS-DOS on Bochs"
late_boot=                     # on this BIOS, its DOS starts at the time of day of the clock

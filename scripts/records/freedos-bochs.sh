# FreeDOS 1.3 on the Bochs machine (scripts/machines/bochs.sh), with Bochs's
# own BIOS. The fields are described in scripts/session/records.sh
# (emulator_record).

kernel=freedos
machine=bochs
name="FreeDOS on Bochs"

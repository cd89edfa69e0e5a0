# Enhanced DR-DOS 7.10 with SvarCOM on QEMU's PC (scripts/machines/qemu.sh).
# The fields are described in scripts/session/records.sh (emulator_record).

kernel=edrdos

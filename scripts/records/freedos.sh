# FreeDOS 1.3 on QEMU's PC (scripts/machines/qemu.sh). The fields are
# described in scripts/session/records.sh (emulator_record).

kernel=freedos

# FreeDOS on the Bochs machine (scripts/bochs.sh), with Bochs's own BIOS: the
# kernel's record, on the second BIOS. The fields are described in
# scripts/session-args.sh (emulator_record).

machine=bochs
. "$here/emulators/freedos.sh"
name="FreeDOS on Bochs"
cpus="pentium auto"

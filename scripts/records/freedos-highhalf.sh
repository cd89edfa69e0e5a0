# FreeDOS 1.3 with HIGHHALF.COM, a test program of the build loaded from
# the first line of CONFIG.SYS: it returns from every int 21h and int 1Ah
# with the 16-bit registers and the flags kept and the high halves of the
# 32-bit ones changed, as 386 drivers that save only the 16-bit registers
# do. FreeDOS's own record, with the driver, for the tables of rows. The
# fields are described in scripts/session/records.sh (emulator_record).
#
# FreeDOS's own clock does not run on under it: its time stands where it
# was last set (at boot, or by a row's SETCLOCK.COM), and at the clock's
# turn into 2000 DOS still said 1999-12-31 23:59:57 (the kernel keeps a
# value in a high half across int 1Ah, which the BIOS does not promise).
# Every table's rows give what they give without the driver all the same.

kernel=freedos
name="FreeDOS with HIGHHALF"
drivers=HIGHHALF.COM
config_first='INSTALL=A:\HIGHHALF.COM'
tables_only=1
boot_says="HIGHHALF spoils the high halves"

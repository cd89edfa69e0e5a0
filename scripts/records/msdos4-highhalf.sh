# MS-DOS 4.00 with HIGHHALF.COM, a test program of the build loaded from
# the first line of CONFIG.SYS: it returns from every int 21h and int 1Ah
# with the 16-bit registers and the flags kept and the high halves of the
# 32-bit ones changed, as 386 drivers that save only the 16-bit registers
# do. MS-DOS's own record, with the driver, for the tables of rows. The
# fields are described in scripts/session/records.sh (emulator_record).

kernel=msdos4
name="MS-DOS 4.00 with HIGHHALF"
drivers=HIGHHALF.COM
config_first='INSTALL=A:\HIGHHALF.COM'
tables_only=1
boot_says="HIGHHALF spoils the high halves"

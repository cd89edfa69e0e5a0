# FreeDOS 1.3 under JEMMEX, an expanded-memory manager with its own XMS
# driver, loaded from the first line of CONFIG.SYS as most DOS users of a
# 386 or later load one: DOS, and DATEWARD with it, then run in
# virtual-8086 mode under JEMMEX's protected-mode monitor. FreeDOS's own
# record, with the driver: JEMMEX.EXE is third-party and not shipped (a
# build of Jemm's public source, made with JWasm and JWlink); the variable
# driver_folder names its folder. The fields are described in
# scripts/session/records.sh (emulator_record).

kernel=freedos
name="FreeDOS under JEMMEX"
driver_folder=DATEWARD_JEMM
drivers=JEMMEX.EXE
config_first='DEVICE=A:\JEMMEX.EXE'
cpu_mode=virtual-8086
boot_says="JemmEx loaded"

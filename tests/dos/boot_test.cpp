// A kernel's own boot: the release installed as the kernel's users install
// it (scripts/session/kernel-boot.sh), then booted through its own boot files
// with the README's lines, on each clock the rows give.

#include <set>

#include "harness.h"

// The boots, the next longest tests, come before the short ones (the
// emulator tests' second file), so that ctest starts them early.

// The boots of a kernel with the release installed, each from the disk as the
// install left it (scripts/session/kernel-boot.sh), the machine's clock at
// the boot date of scripts/session/limits.sh but where the row says. What a
// boot left:
struct booted {
    std::string before, after, screen, again, pauses;
    std::string program; // DATEWARD.COM as the boot left it on the disk
};

// What a row expects of a boot on a kernel: the checks of its dates, and the
// screen that the boot lines leave (the lines that are not blank, up to
// where the row stops comparing), and the pauses answered; where it shows
// the time, the line after those is the time line, at a DOS time from the
// reading before the boot lines to the one after them.
struct boot_expected {
    std::string screen, pauses = "0\n";
    bool time_line = false;
};

static boot_expected clock_reads_1900(const emulator &e, const booted &b)
{
    // where the kernel boots again on the clock (after a reset, as at
    // power-on, or an int 19h restart), it starts on its own date: one of
    // its own, or 2000-03-15 where it takes 1900 for 2000 and writes that
    // back, and the program then finds the clock in 2000
    bool booted_on_it = e.flag("reset_keeps_clock") || e.flag("restarts");
    bool taken = booted_on_it && e.field("early_boot") == "20yy";
    EXPECT_EQ(b.before.substr(0, 10), !booted_on_it ? BOOT_DATE : taken ? "2000-03-15" : e.field("early_boot"));
    std::time_t from = seconds("2000-03-15" + b.before.substr(10)), to = seconds(b.after);
    EXPECT_TRUE(from >= 0 && to - from >= 0 && to - from <= times_of(e, false).lines) << "the time of day kept";
    EXPECT_EQ(b.after.substr(0, 10), "2000-03-15");
    EXPECT_NE(b.again.find(e.flag("dos_sets_clock") ? "The BIOS date is now: 03/15/2000"
                                                    : "The BIOS date is now: 03/15/1900"),
              std::string::npos)
        << b.again;
    if (taken)
        return {lines_not_blank(banner("\n") + clock_line("03/15/2000", "\n")), "0\n", true};
    return {lines_not_blank(banner("\n") + repair_lines("03/15/1900", "15/03/2000", "\n"))};
}

static boot_expected clock_before_1980(const emulator &e, const booted &b)
{
    // what the kernel's record says it does with such a clock
    bool taken = e.field("early_boot") == "20yy";
    EXPECT_EQ(b.before.substr(0, 10), taken ? "2079-12-31" : e.field("early_boot"));
    EXPECT_EQ(b.after.substr(0, 10), b.before.substr(0, 10));
    return {lines_not_blank(banner("\n") + clock_line(taken ? "12/31/2079" : "12/31/1979", "\n")), "0\n", true};
}

static boot_expected good_clock(const emulator &, const booted &b)
{
    // the boot date as the program shows it, and the time line
    std::string bios = std::string(BOOT_DATE).substr(5, 2) + "/" + std::string(BOOT_DATE).substr(8, 2) + "/" +
                       std::string(BOOT_DATE).substr(0, 4);
    EXPECT_EQ(b.after.substr(0, 10), BOOT_DATE);
    return {lines_not_blank(banner("\n") + clock_line(bios, "\n")), "0\n", true};
}

static boot_expected failing_clock(const emulator &e, const booted &b)
{
    EXPECT_EQ(b.after.substr(0, 10), BOOT_DATE);
    return {lines_not_blank(banner("\n")) + "Cannot read the real-time clock.\n" + e.field("pause_prompt"), "1\n"};
}

static boot_expected write_protected(const emulator &e, const booted &b)
{
    // DOS either refuses the redirection (it asks, is answered Fail, and
    // says so, all on the screen) and never runs the program, or lets the
    // program write to the screen, which then makes the repair
    std::string refusal = e.field("protected_refusal");
    bool refused = !refusal.empty();
    if (refused) {
        size_t asked = b.screen.find(e.field("critical_prompt"));
        EXPECT_FALSE(e.field("critical_prompt").empty());
        EXPECT_NE(asked, std::string::npos) << "DOS did not ask";
        EXPECT_NE(b.screen.find(refusal, asked == std::string::npos ? 0 : asked), std::string::npos)
            << "DOS did not say " << refusal << " after it asked";
        EXPECT_EQ(b.screen.find("DATEWARD"), std::string::npos);
    }
    EXPECT_EQ(b.after.substr(0, 10), refused ? BOOT_DATE : "2000-03-15");
    return {refused ? "" : lines_not_blank(banner("\n") + repair_lines("03/15/1900", "15/03/2000", "\n")),
            refused ? "1\n" : "0\n"}; // the critical error answered
}

struct boot_row {
    const char *label;
    std::vector<std::string> clock; // how the clock stands for the boot lines
    boot_expected (*expected)(const emulator &, const booted &);
};

static const boot_row boots[] = {
    {"ClockReads1900", {"--setclock", "19000315"}, clock_reads_1900},
    {"ClockBefore1980AtBoot", {"--boot-date", "1979-12-31"}, clock_before_1980},
    {"GoodClock", {}, good_clock},
    {"FailingClock", {"--fakertc", "FAIL"}, failing_clock},
    // the clock at 1900, the output to a write-protected floppy
    {"WriteProtectedDisk", {"--setclock", "19000315", "--protected"}, write_protected},
};

// A kernel and a way its users install the release.
class KernelBoot : public OnEmulator<std::tuple<std::string, std::string>> {
protected:
    std::string way() const { return std::get<1>(GetParam()); }
    std::string dir;

    // The install, every boot row, and the installer's other actions.
    void install_and_boot()
    {
        dir = make_temp_dir();
        folders.push_back(dir);
        std::string lines = dir + "/LINES.TXT";
        std::ofstream(lines) << boot_lines(way());
        std::vector<std::string> argv = {KERNEL_BOOT, e().key, BUILD_DIR, dir, lines, "--install", way(), "--manage"};
        for (const boot_row &r : boots) {
            argv.push_back("--row");
            argv.push_back(r.label);
            argv.insert(argv.end(), r.clock.begin(), r.clock.end());
        }
        run_result r = run(argv, session_env());
        if (r.status == LACKING_STATUS) { // what kernel-boot.sh lacks here, and says; any other end fails
            std::string why = r.err.substr(0, r.err.find_last_not_of('\n') + 1);
            for (const std::string &lacking : pieces(why, "\n"))
                skipped_because(lacking, e().name());
            GTEST_SKIP() << e().name() << " cannot boot the release here: " << why;
        }
        ASSERT_EQ(r.status, 0) << r.err;
    }

    std::string file(const std::string &name) const { return read_file(dir + "/" + name); }

    booted boot(const std::string &row) const
    {
        std::string d = dir + "/" + row + "/";
        return {first_line(d + "BEFORE.TXT"), first_line(d + "AFTER.TXT"), lines_not_blank(read_file(d + "SCREEN.TXT")),
                read_file(d + "AGAIN.TXT"),
                first_line(d + "PAUSES.TXT") + "\n", // the count, as the watcher or KEYS.COM wrote it
                read_file(d + "DATEWARD.COM")};
    }

    // With FreeDOS's configuration as shipped (installsources 0) the
    // sources stay in the zip, and 4 files come out; FDINST REMOVE takes
    // away the four files and the package's list.
    void installed_by_fdinst() const
    {
        EXPECT_NE(file("FDINST.TXT").find("Package dateward installed: 4 files extracted, 0 errors."),
                  std::string::npos)
            << file("FDINST.TXT");
        EXPECT_EQ(file("FILES.TXT"), "FDOS/APPINFO/\nFDOS/APPINFO/DATEWARD.LSM\nFDOS/BIN/\nFDOS/BIN/DATEWARD.COM\n"
                                     "FDOS/DOC/\nFDOS/DOC/DATEWARD/\nFDOS/DOC/DATEWARD/DATEWARD.TXT\n"
                                     "FDOS/DOC/DATEWARD/LICENSE.TXT\nFDOS/PACKAGES/\nFDOS/PACKAGES/DATEWARD.LST\n");
        EXPECT_EQ(file("DATEWARD.LST"), "C:\\FDOS\\doc\\dateward\\license.txt\r\nC:\\FDOS\\doc\\dateward\\dateward.txt\r\n"
                                        "C:\\FDOS\\bin\\dateward.com\r\nC:\\FDOS\\appinfo\\dateward.lsm\r\n");
        EXPECT_NE(file("RM.TXT").find("removing C:\\FDOS\\bin\\dateward.com\r\n"), std::string::npos) << file("RM.TXT");
        EXPECT_NE(file("RM.TXT").find("Package DATEWARD has been removed."), std::string::npos) << file("RM.TXT");
        EXPECT_EQ(file("FILESRM.TXT"), "FDOS/PACKAGES/\n") << "what FDINST REMOVE left";
    }

    // What kernel-boot.sh's header says it leaves in DIR, and nothing more:
    // what the way's install and removal said and left, the program, and a
    // folder for each row, which holds what the boot left and the sessions'
    // logs; the installed disk, the install's boot files and each row's disk
    // are gone (and so is LINES.TXT, read before DIR's .TXT files go).
    void left_as_said() const
    {
        const std::set<std::string> booted = {"BEFORE.TXT", "AFTER.TXT", "SCREEN.TXT", "AGAIN.TXT", "DATEWARD.COM",
                                              "PAUSES.TXT"};
        std::set<std::string> said = {"DATEWARD.COM"}, left;
        const std::map<std::string, std::set<std::string>> by_way = {
            {"fdinst", {"FDINST.TXT", "FILES.TXT", "DATEWARD.LST", "RM.TXT", "FILESRM.TXT"}},
            {"pkg", {"PKG.TXT", "PKG2.TXT", "LIST.TXT", "UPDATE.TXT", "FILES.TXT", "RM.TXT", "FILESRM.TXT"}},
        };
        if (by_way.count(way()))
            said.insert(by_way.at(way()).begin(), by_way.at(way()).end());
        for (const boot_row &r : boots) {
            said.insert(r.label);
            for (const auto &f : std::filesystem::directory_iterator(dir + "/" + r.label)) {
                std::string name = f.path().filename().string();
                bool log = name.size() > 4 && name.substr(name.size() - 4) == ".log";
                EXPECT_TRUE(log || booted.count(name))
                    << "left in the row's folder: " << r.label << "/" << name;
            }
        }
        for (const auto &f : std::filesystem::directory_iterator(dir))
            left.insert(f.path().filename().string());
        std::string names;
        for (const std::string &n : left)
            names += " " + n;
        EXPECT_TRUE(left == said) << "left in DIR:" << names;
    }

    // As a SvarDOS user meets PKG: the five files under DOSDIR (BIN is
    // DOSDIR itself), a second install refused, LIST, UPDATE with the same
    // file, and RM, which takes away what the install put there.
    void installed_by_pkg() const
    {
        const char *extracted = "appinfo\\dateward.lsm -> C:\\SVARDOS\\appinfo\\\r\n"
                                "source\\dateward\\sources.zip -> C:\\SVARDOS\\source\\dateward\\\r\n"
                                "doc\\dateward\\license.txt -> C:\\SVARDOS\\doc\\dateward\\\r\n"
                                "doc\\dateward\\dateward.txt -> C:\\SVARDOS\\doc\\dateward\\\r\n"
                                "bin\\dateward.com -> C:\\SVARDOS\\\r\n"
                                "Package dateward installed: 0 errors, 5 files extracted.\r\n";
        EXPECT_EQ(file("PKG.TXT"), extracted);
        EXPECT_NE(file("PKG2.TXT").find("Package dateward already installed!"), std::string::npos) << file("PKG2.TXT");
        EXPECT_EQ(file("LIST.TXT").substr(0, 18), "DATEWARD " PROJECT_VERSION "      ") << file("LIST.TXT");
        EXPECT_NE(file("UPDATE.TXT").find("Package dateward has been removed.\r\n" + std::string(extracted)),
                  std::string::npos)
            << file("UPDATE.TXT");
        const std::string theirs = "SVARDOS/PKG.CFG\nSVARDOS/PKG.EXE\nSVARDOS/PKG.LNG\n";
        EXPECT_EQ(file("FILES.TXT"), "SVARDOS/APPINFO/\nSVARDOS/APPINFO/DATEWARD.LSM\nSVARDOS/DATEWARD.COM\n"
                                     "SVARDOS/DOC/\nSVARDOS/DOC/DATEWARD/\nSVARDOS/DOC/DATEWARD/DATEWARD.TXT\n"
                                     "SVARDOS/DOC/DATEWARD/LICENSE.TXT\n" + theirs +
                                     "SVARDOS/SOURCE/\nSVARDOS/SOURCE/DATEWARD/\nSVARDOS/SOURCE/DATEWARD/SOURCES.ZIP\n");
        EXPECT_NE(file("RM.TXT").find("has been removed."), std::string::npos) << file("RM.TXT");
        EXPECT_EQ(file("FILESRM.TXT"), "SVARDOS/APPINFO/\n" + theirs) << "what PKG RM left";
    }
};

TEST_P(KernelBoot, InstallsAndRunsTheRelease)
{
    install_and_boot();
    if (HasFatalFailure() || IsSkipped())
        return;
    // the program as DOS left it on the disk, after the install and after each boot
    std::string com = read_file(BUILD_DIR "/DATEWARD.COM");
    EXPECT_FALSE(com.empty());
    EXPECT_TRUE(file("DATEWARD.COM") == com) << "the installed DATEWARD.COM is not the tested one";
    for (const boot_row &r : boots) {
        booted b = boot(r.label);
        SCOPED_TRACE(std::string("boot ") + r.label + ": DOS date " + b.before + " to " + b.after + ", pauses " +
                     b.pauses + "screen:\n" + b.screen);
        EXPECT_TRUE(b.program == com) << "the DATEWARD.COM that DOS booted with is not the tested one";
        boot_expected x = r.expected(e(), b);
        EXPECT_EQ(b.screen.substr(0, x.screen.size()), x.screen);
        if (x.time_line) {
            std::string rest = b.screen.substr(std::min(x.screen.size(), b.screen.size()));
            std::string line = rest.substr(0, rest.find('\n'));
            span when = between(e(), b.before, b.after);
            EXPECT_TRUE(time_line_between(line + "\n\n", when.first, when.last, "\n"))
                << "no time line from " << b.before << " to " << b.after << ": " << line;
        }
        EXPECT_EQ(b.pauses, x.pauses) << "pauses answered";
    }
    left_as_said();
    if (way() == "fdinst")
        installed_by_fdinst();
    if (way() == "pkg")
        installed_by_pkg();
}

INSTANTIATE_TEST_SUITE_P(On, KernelBoot, ::testing::ValuesIn([] {
                             std::vector<std::tuple<std::string, std::string>> params;
                             for (const std::string &key : emulators()) {
                                 std::istringstream ways(describe(key).flag("tables_only") ? "" : describe(key).field("install"));
                                 for (std::string way; ways >> way;)
                                     params.emplace_back(key, way);
                             }
                             return params;
                         }()),
                         [](const ::testing::TestParamInfo<KernelBoot::ParamType> &info) {
                             std::string way = std::get<1>(info.param);
                             way[0] = char(std::toupper(static_cast<unsigned char>(way[0])));
                             return describe(std::get<0>(info.param)).id() + "_" + way;
                         });

// DATEWARD.COM itself, in one DOS session a row, on every emulator that
// has a record in scripts/emulators/: DOSBox, whose clock faketime moves;
// DOSBox-X, whose clock SETCLOCK.COM sets from inside DOS; and the real DOS
// kernels (FreeDOS, MS-DOS, Enhanced DR-DOS) on SeaBIOS in QEMU. On each,
// FAKERTC.COM can stand in for the BIOS clock service. Each run is checked byte for byte (CR LF) in its output,
// in its exit status, in the DOS date that CHECKDAT.COM reads after it, and
// in what it wrote to standard error, read off the screen by SCREEN.COM.
// What an emulator can do comes from its record in scripts/emulators/.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "../expected.h"
#include "../run.h"

static const std::string banner_lines = banner("\r\n");

// An emulator's record, as dos-session.sh --describe gives it.
struct emulator {
    std::string key;            // the name of its file in scripts/emulators/
    std::string name;           // as people write it
    std::string version;        // as its DOS's VER (or VER /R) reports it
    std::string folder;         // the variable that names its floppy's folder, if it boots one
    std::string cpus;           // the processors it emulates, with blanks around each
    std::string session_date;   // its DOS date when a session's clock is before 1980, if it keeps one
    std::string early_boot;     // what the kernel does with a clock before 1980 at boot
    std::string boot_files;     // the kernel's CONFIG.SYS and AUTOEXEC.BAT, if it boots one of its own
    std::string install;        // how its users install the release: fdinst or copy
    bool restarts = false;      // an int 19h restart boots the kernel again
    bool takes_time = true;     // its DOS takes the time of day it is given
    bool dos_sets_clock = false; // a date that DOS takes reaches the real-time clock
    std::string full_drive;     // where a full floppy is, if a write to it is cut short
    std::string pause_prompt;   // what its shell's PAUSE says
    std::string protected_redirect; // output to a write-protected disk: refused by DOS, or on the console
    std::string missing;        // why it cannot run here, if it cannot

    bool has(const std::string &cpu) const { return cpus.find(" " + cpu + " ") != std::string::npos; }
    // The name as the tests' names carry it.
    std::string id() const
    {
        std::string id;
        for (char c : name)
            if (std::isalnum(static_cast<unsigned char>(c)))
                id += c;
        return id;
    }
};

static const emulator &describe(const std::string &key)
{
    static std::map<std::string, emulator> known;
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    emulator e;
    e.key = key;
    run_result r = run({DOS_SESSION, "--describe", key});
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string field = line.substr(0, eq), value = line.substr(eq + 1);
        if (field == "name") e.name = value;
        if (field == "version") e.version = value;
        if (field == "folder") e.folder = value;
        if (field == "cpus") e.cpus = " " + value + " ";
        if (field == "session_date") e.session_date = value;
        if (field == "early_boot") e.early_boot = value;
        if (field == "boot_files") e.boot_files = value;
        if (field == "install") e.install = value;
        if (field == "restarts") e.restarts = value == "1";
        if (field == "takes_time") e.takes_time = value == "1";
        if (field == "dos_sets_clock") e.dos_sets_clock = value == "1";
        if (field == "full_drive") e.full_drive = value;
        if (field == "pause_prompt") e.pause_prompt = value;
        if (field == "protected_redirect") e.protected_redirect = value;
        if (field == "missing") e.missing = value;
    }
    if (r.status != 0 || e.name.empty())
        e.name = key, e.missing = "no record for " + key + ": " + r.err;
    return known.emplace(key, e).first->second;
}

// The emulators that have a record, read when the tests are listed or run,
// so that a new record needs no new build.
static const std::vector<std::string> &emulators()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> keys;
        std::istringstream in(run({DOS_SESSION, "--list"}).out);
        for (std::string key; std::getline(in, key);)
            keys.push_back(key);
        return keys;
    }();
    return keys;
}

// A test skipped for want of an emulator or its DOS says so, once a test,
// in the file that ./test.sh counts the reasons of.
static void skipped_because(const std::string &reason)
{
    if (FILE *f = std::fopen(BUILD_DIR "/skipped.log", "a")) {
        std::fprintf(f, "%s\n", reason.c_str());
        std::fclose(f);
    }
}

struct session {
    std::string date, time;           // the clock at the start
    std::vector<std::string> options; // --cpu, --fakertc, --again, --full-disk, --package, --program
    std::string args;                 // for the program
};

static session at(const std::string &date, const std::string &time = "08:00:00",
                  const std::vector<std::string> &options = {}, const std::string &args = "")
{
    return {date, time, options, args};
}

struct dos_run {
    std::string out, rc, out2, rc2;
    std::string before, after; // "YYYY-MM-DD HH:MM:SS"
    std::string errors;        // the lines left on the screen, which RUN.BAT cleared
    std::string ver;           // what VER and VER /R said
};

// The first line of a file DOS wrote, without its CR LF.
static std::string first_line(const std::string &path)
{
    std::string s = read_file(path);
    return s.substr(0, s.find('\r'));
}

// The screen's lines that are not blank, each ended with a line feed.
static std::string lines_not_blank(const std::string &screen)
{
    std::istringstream in(screen);
    std::string errors;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            errors += line + "\n";
    }
    return errors;
}

// Seconds since 1970 of a "YYYY-MM-DD HH:MM:SS" that DOS keeps as local time.
static std::time_t seconds(const std::string &dos)
{
    std::tm t{};
    if (!strptime(dos.c_str(), "%Y-%m-%d %H:%M:%S", &t))
        return -1;
    return timegm(&t);
}

// The DOS date once the clock is set to date: the emulator's own date
// where its DOS refuses a year before 1980.
static std::string dos_date_for(const emulator &e, const std::string &date)
{
    return date < "1980" && !e.session_date.empty() ? e.session_date : date;
}

// A test on one emulator; its parameter starts with the emulator's key.
template <class Param> class OnEmulator : public ::testing::TestWithParam<Param> {
protected:
    const emulator &e() const { return describe(std::get<0>(this->GetParam())); }

    void SetUp() override
    {
        if (!e().missing.empty()) {
            skipped_because(e().name + " cannot run here: " + e().missing);
            GTEST_SKIP() << e().name << " cannot run here: " << e().missing;
        }
    }

    dos_run run_dos(const session &s)
    {
        std::string dir = make_temp_dir();
        std::vector<std::string> argv = {DOS_SESSION, e().key, BUILD_DIR, dir};
        if (!s.date.empty()) {
            argv.push_back(s.date);
            argv.push_back(s.time);
        }
        argv.insert(argv.end(), s.options.begin(), s.options.end());
        if (!s.args.empty()) {
            argv.push_back("--");
            argv.push_back(s.args);
        }
        run_result r = run(argv, {"EMULATOR_LOG=" BUILD_DIR "/emulator-sessions.log"});
        EXPECT_EQ(r.status, 0) << r.err;
        dos_run d{read_file(dir + "/OUT.TXT"),    first_line(dir + "/RC.TXT"),
                  read_file(dir + "/OUT2.TXT"),   first_line(dir + "/RC2.TXT"),
                  first_line(dir + "/BEFORE.TXT"), first_line(dir + "/AFTER.TXT"),
                  lines_not_blank(read_file(dir + "/SCREEN.TXT")), read_file(dir + "/VER.TXT")};
        if (!::testing::Test::HasFailure()) // kept for a look when something failed
            std::filesystem::remove_all(dir);
        return d;
    }

    std::string dos_date(const std::string &date) const { return dos_date_for(e(), date); }
};

// A table's rows on every emulator, one test a row, so that the rows run
// side by side; where keep says so only.
template <class Row, size_t N, class Keep>
static std::vector<std::tuple<std::string, const Row *>> rows_on_each(const Row (&rows)[N], Keep keep)
{
    std::vector<std::tuple<std::string, const Row *>> params;
    for (const std::string &key : emulators())
        for (const Row &r : rows)
            if (keep(describe(key), r))
                params.emplace_back(key, &r);
    return params;
}

template <class Row, size_t N>
static std::vector<std::tuple<std::string, const Row *>> rows_on_each(const Row (&rows)[N])
{
    return rows_on_each(rows, [](const emulator &, const Row &) { return true; });
}

// A test's name: the emulator, then the row's label with only letters,
// digits and underscores.
template <class Param> static std::string name_of(const ::testing::TestParamInfo<Param> &info)
{
    std::string name = describe(std::get<0>(info.param)).id() + "_";
    for (char c : std::string(std::get<1>(info.param)->label))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

struct walk_row {
    const char *label; // the years walked, "FIRST LAST"
};

// Every day DOS keeps, 1980 to 2099, through the DOS runtime's time and
// localtime, a dozen years a session so that the sessions run side by side.
// The longest sessions of all: defined first, so that ctest starts them
// first.
static const walk_row walks[] = {
    {"1980 1991"}, {"1992 2003"}, {"2004 2015"}, {"2016 2027"}, {"2028 2039"},
    {"2040 2051"}, {"2052 2063"}, {"2064 2075"}, {"2076 2087"}, {"2088 2099"},
};

class DayWalk : public OnEmulator<std::tuple<std::string, const walk_row *>> {};

TEST_P(DayWalk, EveryDayAsCounted)
{
    const walk_row &r = *std::get<1>(GetParam());
    std::string first = std::string(r.label).substr(0, 4), last = std::string(r.label).substr(5);
    dos_run d = run_dos(at("2000-01-01", "08:00:00", {"--program", "DAYWALK"}, r.label));
    std::time_t from = seconds(first + "-01-01 00:00:00"), to = seconds(last + "-12-31 00:00:00");
    std::string days = std::to_string((to - from) / 86400 + 1);
    std::string when = e().takes_time ? "00:00:00 and 23:59:59" : "DOS's own time of day";
    EXPECT_EQ(d.out, first + "-01-01 to " + last + "-12-31, " + days + " days, at " + when + ": as counted\r\n");
    EXPECT_EQ(d.rc, "0");
}

INSTANTIATE_TEST_SUITE_P(On, DayWalk, ::testing::ValuesIn(rows_on_each(walks)), name_of<DayWalk::ParamType>);

// The boots, the next longest tests, before the short ones, so that ctest
// starts them early.

// The README's words before the boot lines for those who install the
// release each way (a record's install field).
static std::string boot_words(const std::string &way)
{
    if (way == "fdinst")
        return "add these lines to `FDAUTO.BAT`";
    if (way == "pkg")
        return "On SvarDOS, add these lines to `C:\\AUTOEXEC.BAT`";
    return "with the program in `C:\\DOS`, add these lines to `C:\\AUTOEXEC.BAT`";
}

// The README's boot lines for those who install the release that way: the
// first block of batch lines after its words, however the paragraph wraps.
static std::string boot_lines(const std::string &way)
{
    std::string readme = read_file(SOURCE_DIR "/README.md"), flat = readme;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    size_t at = flat.find(boot_words(way));
    size_t from = at == std::string::npos ? at : readme.find("```bat\n", at);
    if (from == std::string::npos)
        return "";
    from += 7;
    return readme.substr(from, readme.find("```", from) - from);
}

TEST(BootLines, StandInTheReadmeAndTheDosNotesAlike)
{
    std::string notes = read_file(SOURCE_DIR "/package/DATEWARD.TXT.in");
    for (const char *way : {"fdinst", "copy", "pkg"}) {
        std::string lines = boot_lines(way), indented;
        ASSERT_NE(lines.find("DATEWARD.COM\n"), std::string::npos) << way << ": " << lines;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            indented += "  " + line + "\n";
        EXPECT_NE(notes.find(indented), std::string::npos) << "DATEWARD.TXT lacks\n" << indented;
    }
}

struct boot_row {
    const char *label;
    std::vector<std::string> clock; // how the clock is set for the boot lines
};

static const boot_row boots[] = {
    {"ClockReads1900", {"--setclock", "19000315"}},
    {"ClockBefore1980AtBoot", {"--boot-date", "1979-12-31"}},
    {"GoodClock", {}},
    {"FailingClock", {"--fakertc", "FAIL"}},
    {"WriteProtectedDisk", {"--protected"}}, // the clock at 1900, the output to a write-protected floppy
};

struct booted {
    std::string fdinst, files, com, lst, before, after, screen, again, pauses;
    std::string pkg, pkg2, list, update, rm, files_rm;
};

// The kernels' boots: a row on each kernel, each way its users install the
// release.
using boot_param = std::tuple<std::string, std::string, const boot_row *>;

template <size_t N> static std::vector<boot_param> boots_on_each(const boot_row (&rows)[N], const char *only = nullptr)
{
    std::vector<boot_param> params;
    for (const std::string &key : emulators()) {
        std::istringstream ways(describe(key).install);
        for (std::string way; ways >> way;)
            if (!describe(key).boot_files.empty() && (!only || way == only))
                for (const boot_row &r : rows)
                    params.emplace_back(key, way, &r);
    }
    return params;
}

static std::string boot_name(const ::testing::TestParamInfo<boot_param> &info)
{
    std::string way = std::get<1>(info.param);
    way[0] = char(std::toupper(static_cast<unsigned char>(way[0])));
    return describe(std::get<0>(info.param)).id() + "_" + way + "_" + std::get<2>(info.param)->label;
}

// The release installed as each kernel's users install it, then run at
// boot from the kernel's own boot file with the README's lines for it
// (scripts/kernel-boot.sh). The machine starts at 2011-03-03 08:00:00.
class KernelBoot : public OnEmulator<boot_param> {
protected:
    std::string way() const { return std::get<1>(GetParam()); }

    booted install_and_boot(const std::vector<std::string> &clock)
    {
        std::string dir = make_temp_dir(), lines = dir + "/LINES.TXT";
        FILE *f = fopen(lines.c_str(), "w");
        fputs(boot_lines(way()).c_str(), f);
        fclose(f);
        std::vector<std::string> argv = {KERNEL_BOOT, e().key, BUILD_DIR, dir, lines, "--install", way()};
        argv.insert(argv.end(), clock.begin(), clock.end());
        run_result r = run(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        booted b{read_file(dir + "/FDINST.TXT"),   read_file(dir + "/FILES.TXT"),
                 read_file(dir + "/DATEWARD.COM"), read_file(dir + "/DATEWARD.LST"),
                 first_line(dir + "/BEFORE.TXT"),  first_line(dir + "/AFTER.TXT"),
                 lines_not_blank(read_file(dir + "/SCREEN.TXT")), read_file(dir + "/AGAIN.TXT"),
                 read_file(dir + "/PAUSES.TXT"), read_file(dir + "/PKG.TXT"), read_file(dir + "/PKG2.TXT"),
                 read_file(dir + "/LIST.TXT"), read_file(dir + "/UPDATE.TXT"), read_file(dir + "/RM.TXT"),
                 read_file(dir + "/FILESRM.TXT")};
        if (!HasFailure())
            std::filesystem::remove_all(dir);
        return b;
    }

    void SetUp() override
    {
        OnEmulator::SetUp();
        if (IsSkipped())
            return;
        std::string folder = std::getenv(e().folder.c_str());
        const char *tool = way() == "fdinst" ? "/FDNPKG.ZIP" : way() == "pkg" ? "/PKG/PKG.EXE" : nullptr;
        if (tool && read_file(folder + tool).empty()) {
            std::string why = std::string("no ") + (tool + 1) + " beside " + e().name + "'s floppy in " + folder;
            skipped_because(why);
            GTEST_SKIP() << why;
        }
    }
};

TEST_P(KernelBoot, RunsTheInstalledProgram)
{
    const boot_row &r = *std::get<2>(GetParam());
    booted b = install_and_boot(r.clock);
    std::string label = r.label, screen;
    if (label == "ClockReads1900") {
        // where the kernel boots again on the clock, it starts on its own date
        EXPECT_EQ(b.before.substr(0, 10), e().restarts ? e().early_boot : "2011-03-03") << b.before;
        screen = lines_not_blank(banner("\n") + repair_lines("03/15/1900", "15/03/2000", "\n"));
        std::time_t from = seconds("2000-03-15" + b.before.substr(10)), to = seconds(b.after);
        EXPECT_TRUE(from >= 0 && to - from >= 0 && to - from <= 5) << "the time of day kept: " << b.before
                                                                  << " then " << b.after;
        EXPECT_NE(b.again.find(e().dos_sets_clock ? "The BIOS date is now: 03/15/2000"
                                                  : "The BIOS date is now: 03/15/1900"),
                  std::string::npos)
            << b.again;
    } else if (label == "ClockBefore1980AtBoot") {
        // what the kernel's record says it does with such a clock
        bool taken = e().early_boot == "20yy";
        EXPECT_EQ(b.before.substr(0, 10), taken ? "2079-12-31" : e().early_boot) << b.before;
        screen = lines_not_blank(banner("\n") + clock_line(taken ? "12/31/2079" : "12/31/1979", "\n")) +
                 "System time is: ";
        EXPECT_EQ(b.after.substr(0, 10), b.before.substr(0, 10));
    } else if (label == "GoodClock") {
        screen = lines_not_blank(banner("\n") + clock_line("03/03/2011", "\n")) + "System time is: Thu Mar 03 08:00:";
        EXPECT_EQ(b.after.substr(0, 10), "2011-03-03");
    } else if (label == "WriteProtectedDisk") {
        // DOS either refuses the redirection (its own message on the screen,
        // answered with F) and never runs the program, or lets the program
        // write to the screen, which then makes the repair
        bool refused = e().protected_redirect == "refused";
        EXPECT_TRUE(refused || e().protected_redirect == "console") << e().protected_redirect;
        screen = refused ? "" : lines_not_blank(banner("\n") + repair_lines("03/15/1900", "15/03/2000", "\n"));
        if (refused) {
            EXPECT_EQ(b.screen.find("DATEWARD"), std::string::npos) << b.screen;
        }
        EXPECT_EQ(b.after.substr(0, 10), refused ? "2011-03-03" : "2000-03-15");
        EXPECT_EQ(b.pauses, refused ? "1\n" : "0\n") << "critical errors answered";
    } else {
        screen = lines_not_blank(banner("\n")) + "Cannot read the real-time clock.\n" + e().pause_prompt;
        EXPECT_EQ(b.after.substr(0, 10), "2011-03-03");
    }
    EXPECT_EQ(b.screen.substr(0, screen.size()), screen) << b.screen;
    if (label != "WriteProtectedDisk") {
        EXPECT_EQ(b.pauses, label == "FailingClock" ? "1\n" : "0\n") << "pauses answered";
    }
    std::string com = read_file(BUILD_DIR "/DATEWARD.COM");
    EXPECT_FALSE(com.empty());
    EXPECT_TRUE(b.com == com) << "the installed DATEWARD.COM is not the tested one";
}

INSTANTIATE_TEST_SUITE_P(On, KernelBoot, ::testing::ValuesIn(boots_on_each(boots)), boot_name);

// What FDINST says and puts where: with FreeDOS's configuration as shipped
// (installsources 0) the sources stay in the zip, and 4 files come out.
class FdinstInstall : public KernelBoot {};

TEST_P(FdinstInstall, InstallsAndRemovesTheRelease)
{
    booted b = install_and_boot({"--manage"});
    EXPECT_NE(b.fdinst.find("Package dateward installed: 4 files extracted, 0 errors."), std::string::npos)
        << b.fdinst;
    EXPECT_EQ(b.files, "FDOS/APPINFO/\nFDOS/APPINFO/DATEWARD.LSM\nFDOS/BIN/\nFDOS/BIN/DATEWARD.COM\n"
                       "FDOS/DOC/\nFDOS/DOC/DATEWARD/\nFDOS/DOC/DATEWARD/DATEWARD.TXT\n"
                       "FDOS/DOC/DATEWARD/LICENSE.TXT\nFDOS/PACKAGES/\nFDOS/PACKAGES/DATEWARD.LST\n");
    EXPECT_EQ(b.lst, "C:\\FDOS\\doc\\dateward\\license.txt\r\nC:\\FDOS\\doc\\dateward\\dateward.txt\r\n"
                     "C:\\FDOS\\bin\\dateward.com\r\nC:\\FDOS\\appinfo\\dateward.lsm\r\n");
    // FDINST REMOVE takes away the four files and the package's list
    EXPECT_NE(b.rm.find("removing C:\\FDOS\\bin\\dateward.com\r\n"), std::string::npos) << b.rm;
    EXPECT_NE(b.rm.find("Package DATEWARD has been removed."), std::string::npos) << b.rm;
    EXPECT_EQ(b.files_rm, "FDOS/PACKAGES/\n") << "what FDINST REMOVE left";
}

static const boot_row install_only[] = {{"FDINST", {}}};

INSTANTIATE_TEST_SUITE_P(On, FdinstInstall, ::testing::ValuesIn(boots_on_each(install_only, "fdinst")), boot_name);

// What SvarDOS's PKG says and puts where, as a SvarDOS user meets it: the
// five files under DOSDIR (BIN is DOSDIR itself), a second install
// refused, LIST, UPDATE with the same file, and RM, which takes away what
// the install put there.
class PkgInstall : public KernelBoot {};

TEST_P(PkgInstall, InstallsUpdatesAndRemovesTheRelease)
{
    booted b = install_and_boot({"--manage"});
    const char *extracted = "appinfo\\dateward.lsm -> C:\\SVARDOS\\appinfo\\\r\n"
                            "source\\dateward\\sources.zip -> C:\\SVARDOS\\source\\dateward\\\r\n"
                            "doc\\dateward\\license.txt -> C:\\SVARDOS\\doc\\dateward\\\r\n"
                            "doc\\dateward\\dateward.txt -> C:\\SVARDOS\\doc\\dateward\\\r\n"
                            "bin\\dateward.com -> C:\\SVARDOS\\\r\n"
                            "Package dateward installed: 0 errors, 5 files extracted.\r\n";
    EXPECT_EQ(b.pkg, extracted);
    EXPECT_NE(b.pkg2.find("Package dateward already installed!"), std::string::npos) << b.pkg2;
    EXPECT_EQ(b.list.substr(0, 18), "DATEWARD " PROJECT_VERSION "      ") << b.list;
    EXPECT_NE(b.update.find("Package dateward has been removed.\r\n" + std::string(extracted)), std::string::npos)
        << b.update;
    const std::string theirs = "SVARDOS/PKG.CFG\nSVARDOS/PKG.EXE\nSVARDOS/PKG.LNG\n";
    EXPECT_EQ(b.files, "SVARDOS/APPINFO/\nSVARDOS/APPINFO/DATEWARD.LSM\nSVARDOS/DATEWARD.COM\n"
                       "SVARDOS/DOC/\nSVARDOS/DOC/DATEWARD/\nSVARDOS/DOC/DATEWARD/DATEWARD.TXT\n"
                       "SVARDOS/DOC/DATEWARD/LICENSE.TXT\n" + theirs +
                       "SVARDOS/SOURCE/\nSVARDOS/SOURCE/DATEWARD/\nSVARDOS/SOURCE/DATEWARD/SOURCES.ZIP\n");
    EXPECT_NE(b.rm.find("has been removed."), std::string::npos) << b.rm;
    EXPECT_EQ(b.files_rm, "SVARDOS/APPINFO/\n" + theirs) << "what PKG RM left";
}

static const boot_row pkg_only[] = {{"PKG", {}}};

INSTANTIATE_TEST_SUITE_P(On, PkgInstall, ::testing::ValuesIn(boots_on_each(pkg_only, "pkg")), boot_name);

struct repair_row {
    const char *label; // the clock's date
    const char *bios, *repair;
};

static const repair_row repairs[] = {
    {"1900-03-15", "03/15/1900", "15/03/2000"},
    {"1900-01-01", "01/01/1900", "01/01/2000"},
    {"1900-12-31", "12/31/1900", "31/12/2000"},
};

class Repairs : public OnEmulator<std::tuple<std::string, const repair_row *>> {};

TEST_P(Repairs, AClockThatReads1900)
{
    const repair_row &r = *std::get<1>(GetParam());
    dos_run d = run_dos(at(r.label));
    EXPECT_EQ(d.out, banner_lines + repair_lines(r.bios, r.repair, "\r\n"));
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.errors, "");
    EXPECT_EQ(d.before.substr(0, 10), dos_date(r.label));
    EXPECT_EQ(d.after.substr(0, 10), std::string("2000") + (r.label + 4));
}

INSTANTIATE_TEST_SUITE_P(On, Repairs, ::testing::ValuesIn(rows_on_each(repairs)),
                         name_of<Repairs::ParamType>);

struct time_row {
    const char *label; // the clock's date
    const char *time, *bios;
};

static const time_row times[] = {
    {"1901-01-01", "08:00:00", "01/01/1901"},
    {"1904-02-29", "08:00:00", "02/29/1904"},
    {"1926-05-01", "08:00:00", "05/01/1926"}, // a faulty clock that has counted on since 2000: left alone
    {"1980-01-01", "00:00:00", "01/01/1980"},
    {"1999-12-31", "08:00:00", "12/31/1999"},
    {"2000-01-01", "00:00:05", "01/01/2000"},
    {"2000-02-29", "12:00:00", "02/29/2000"},
    {"2000-03-01", "12:00:00", "03/01/2000"},
    {"2001-02-28", "12:00:00", "02/28/2001"},
    {"2024-12-31", "22:30:00", "12/31/2024"},
    {"2038-01-19", "03:14:07", "01/19/2038"},
    {"2040-06-15", "12:00:00", "06/15/2040"},
    {"2099-12-31", "12:00:00", "12/31/2099"},
};

class TimeLine : public OnEmulator<std::tuple<std::string, const time_row *>> {};

// The DOS time comes from timer ticks and may differ from the clock it
// started from by a second, so the time line is compared with every second
// from just before the DOS time read before the run to just after the one
// read after it; everything else must match exactly.
TEST_P(TimeLine, ForAnyOtherYear)
{
    const time_row &r = *std::get<1>(GetParam());
    dos_run d = run_dos(at(r.label, r.time));
    std::string head = banner_lines + clock_line(r.bios, "\r\n");
    ASSERT_EQ(d.out.substr(0, head.size()), head);
    std::string line = d.out.substr(head.size());
    std::time_t from = seconds(d.before), to = seconds(d.after);
    ASSERT_EQ(d.before.substr(0, 10), dos_date(r.label));
    ASSERT_LE(to - from, 10) << d.before << " to " << d.after;
    EXPECT_TRUE(time_line_between(line, from - 1, to + 1, "\r\n"))
        << line << " between " << d.before << " and " << d.after;
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.errors, "");
    EXPECT_EQ(d.after.substr(0, 10), d.before.substr(0, 10)) << "the date must not change";
}

INSTANTIATE_TEST_SUITE_P(On, TimeLine, ::testing::ValuesIn(rows_on_each(times)),
                         name_of<TimeLine::ParamType>);

// The readings that end alike on every platform, from FAKERTC.COM, on a
// DOS date of 1999-12-31.
class ClockReading : public OnEmulator<std::tuple<std::string, const reading *>> {};

TEST_P(ClockReading, EndsAsOnEveryPlatform)
{
    const reading &r = *std::get<1>(GetParam());
    dos_run d = run_dos(at("1999-12-31", "08:00:00", {"--fakertc", r.bytes}));
    EXPECT_EQ(d.out, banner_lines + (*r.bios ? repair_lines(r.bios, r.repair, "\r\n") : ""));
    EXPECT_EQ(d.rc, std::to_string(r.status));
    EXPECT_EQ(d.errors, std::string(r.err));
    EXPECT_EQ(d.after.substr(0, 10), *r.set ? r.set : "1999-12-31");
}

static std::vector<std::tuple<std::string, const reading *>> readings_on_each()
{
    std::vector<std::tuple<std::string, const reading *>> params;
    for (const std::string &key : emulators())
        for (const reading &r : readings)
            params.emplace_back(key, &r);
    return params;
}

INSTANTIATE_TEST_SUITE_P(On, ClockReading, ::testing::ValuesIn(readings_on_each()),
                         [](const ::testing::TestParamInfo<ClockReading::ParamType> &info) {
                             return describe(std::get<0>(info.param)).id() + "_" + std::get<1>(info.param)->bytes;
                         });

struct failing_row {
    const char *label;
    const char *fakertc; // FAKERTC.COM's reading, and the ticks it fails for
    const char *bios;    // the clock's date, once read
};

// A clock whose service fails: for a moment, as while it updates, which
// the program outlasts by trying again on the next two timer ticks, or for
// good, which it reports. The DOS date is 1999-12-31.
static const failing_row failing[] = {
    {"ForTwoTicksThenRepaired", "19000315 2", "03/15/1900"},
    {"ForTwoTicksThenShowsTheTime", "19991231 2", "12/31/1999"},
    {"ForThreeTicks", "19000315 3", ""},
    {"AlwaysFails", "FAIL", ""},
};

class FailingClock : public OnEmulator<std::tuple<std::string, const failing_row *>> {};

TEST_P(FailingClock, IsReadOnTheThirdTryOrReported)
{
    const failing_row &r = *std::get<1>(GetParam());
    std::string fakertc = r.fakertc;
    std::vector<std::string> options = {"--fakertc", fakertc.substr(0, fakertc.find(' '))};
    if (fakertc.find(' ') != std::string::npos)
        options.push_back(fakertc.substr(fakertc.find(' ') + 1));
    dos_run d = run_dos(at("1999-12-31", "08:00:00", options));
    std::string bios = r.bios;
    if (bios.empty()) {
        EXPECT_EQ(d.out, banner_lines);
        EXPECT_EQ(d.rc, "1");
        EXPECT_EQ(d.errors, "Cannot read the real-time clock.\n");
        EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
    } else if (bios == "03/15/1900") {
        EXPECT_EQ(d.out, banner_lines + repair_lines(bios, "15/03/2000", "\r\n"));
        EXPECT_EQ(d.rc, "0");
        EXPECT_EQ(d.errors, "");
        EXPECT_EQ(d.after.substr(0, 10), "2000-03-15");
    } else {
        std::string head = banner_lines + clock_line(bios, "\r\n");
        ASSERT_EQ(d.out.substr(0, head.size()), head);
        EXPECT_TRUE(time_line_between(d.out.substr(head.size()), seconds(d.before) - 1, seconds(d.after) + 1,
                                      "\r\n"))
            << d.out;
        EXPECT_EQ(d.rc, "0");
        EXPECT_EQ(d.errors, "");
        EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
    }
}

INSTANTIATE_TEST_SUITE_P(On, FailingClock, ::testing::ValuesIn(rows_on_each(failing)),
                         name_of<FailingClock::ParamType>);

struct processor_row {
    const char *label; // the processor, as --cpu takes it
    bool runs;
};

// An 8086, 80186 or 80286 gets the message on standard error and exit
// status 1, and the clock reading 1900 is left alone; an 80386 or later
// makes the repair. Each emulator runs the rows of the processors it has.
static const processor_row processors[] = {
    {"8086", false}, {"80186", false}, {"286", false}, {"386", true}, {"486", true}, {"pentium", true},
};

class Processor : public OnEmulator<std::tuple<std::string, const processor_row *>> {};

TEST_P(Processor, OlderThanThe80386IsRefused)
{
    const processor_row &r = *std::get<1>(GetParam());
    dos_run d = run_dos(at("1900-03-15", "08:00:00", {"--cpu", r.label}));
    EXPECT_EQ(d.out, r.runs ? banner_lines + repair_lines("03/15/1900", "15/03/2000", "\r\n") : "");
    EXPECT_EQ(d.rc, r.runs ? "0" : "1");
    EXPECT_EQ(d.errors, r.runs ? "" : "DATEWARD requires an 80386 or later processor.\n");
    EXPECT_EQ(d.after.substr(0, 10), r.runs ? "2000-03-15" : d.before.substr(0, 10));
}

INSTANTIATE_TEST_SUITE_P(On, Processor,
                         ::testing::ValuesIn(rows_on_each(processors, [](const emulator &e, const processor_row &r) {
                             return e.has(r.label);
                         })),
                         name_of<Processor::ParamType>);

// The emulators that keep says so of, for the tests without a table.
template <class Keep> static std::vector<std::tuple<std::string>> each_emulator(Keep keep)
{
    std::vector<std::tuple<std::string>> keys;
    for (const std::string &key : emulators())
        if (keep(describe(key)))
            keys.emplace_back(key);
    return keys;
}

static std::string emulator_name(const ::testing::TestParamInfo<std::tuple<std::string>> &info)
{
    return describe(std::get<0>(info.param)).id();
}

// The tests of one session or two, on each emulator.
class DosProgram : public OnEmulator<std::tuple<std::string>> {};

// The program as users get it, out of the release DATEWARD.ZIP.
TEST_P(DosProgram, ThePackagedProgramRepairsAClockThatReads1900)
{
    dos_run d = run_dos(at("1900-03-15", "08:00:00", {"--package"}));
    EXPECT_EQ(d.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\r\n"));
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.errors, "");
    EXPECT_EQ(d.after.substr(0, 10), "2000-03-15");
}

TEST_P(DosProgram, IgnoresItsArguments)
{
    dos_run plain = run_dos(at("1900-03-15"));
    dos_run given = run_dos(at("1900-03-15", "08:00:00", {}, "/? /X --help 1999-12-31"));
    EXPECT_EQ(given.out, plain.out);
    EXPECT_EQ(given.rc, "0");
    EXPECT_EQ(given.errors, "");
    EXPECT_EQ(given.after.substr(0, 10), "2000-03-15");
}

TEST_P(DosProgram, ACenturyBelow10IsBlankFilled)
{
    dos_run d = run_dos(at("1999-12-31", "08:00:00", {"--fakertc", "09990315"}));
    std::string head =
        banner_lines + clock_line("03/15/ 999", "\r\n") + "System time is: Fri Dec 31 08:00:";
    EXPECT_EQ(d.out.substr(0, head.size()), head);
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
}

// The DOS that the session ran on is the one its record names.
TEST_P(DosProgram, RunsOnTheDosItsRecordNames)
{
    dos_run d = run_dos(at("1999-12-31"));
    EXPECT_FALSE(e().version.empty());
    EXPECT_NE(d.ver.find(e().version), std::string::npos) << d.ver;
    EXPECT_EQ(d.rc, "0");
}

// Run twice in one session: where DOS carries the date it is given on to
// the real-time clock, the second run finds the clock in 2000 and shows
// the time; where the clock is the host's, it finds 1900 again.
TEST_P(DosProgram, ARepairReachesTheClockWhereDosWritesIt)
{
    dos_run d = run_dos(at("1900-03-15", "08:00:00", {"--again"}));
    EXPECT_EQ(d.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\r\n"));
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.rc2, "0");
    if (e().dos_sets_clock) {
        std::string head = banner_lines + clock_line("03/15/2000", "\r\n");
        EXPECT_EQ(d.out2.substr(0, head.size()), head);
        std::time_t from = seconds("2000-03-15" + d.before.substr(10)), to = seconds(d.after);
        EXPECT_TRUE(time_line_between(d.out2.substr(head.size()), from - 1, to + 1, "\r\n"))
            << d.out2 << " between " << d.before << " and " << d.after;
    } else {
        EXPECT_EQ(d.out2, d.out);
    }
    EXPECT_EQ(d.after.substr(0, 10), "2000-03-15");
}

INSTANTIATE_TEST_SUITE_P(On, DosProgram,
                         ::testing::ValuesIn(each_emulator([](const emulator &) { return true; })),
                         emulator_name);

// Where a write to a full disk is cut short: DOSBox writes on regardless.
class FullDisk : public OnEmulator<std::tuple<std::string>> {};

TEST_P(FullDisk, FailsTheRun)
{
    dos_run d = run_dos(at("1999-12-31", "08:00:00", {"--full-disk"}));
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(d.rc, "1");
    EXPECT_EQ(d.errors, "Cannot write to standard output.\n");
    EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
}

INSTANTIATE_TEST_SUITE_P(On, FullDisk,
                         ::testing::ValuesIn(each_emulator([](const emulator &e) { return !e.full_drive.empty(); })),
                         emulator_name);



// A session whose files cannot be made says that its set-up failed, and
// is not tried: no emulator runs, and no try is counted.
TEST(Session, ASetUpThatFailsIsNamedAndNotTried)
{
    const emulator &e = describe("dosbox");
    if (!e.missing.empty())
        GTEST_SKIP() << e.name << " cannot run here: " << e.missing;
    std::string empty = make_temp_dir(), dir = make_temp_dir(), log = dir + "/sessions.log";
    run_result r = run({DOS_SESSION, "dosbox", empty, dir + "/session", "1999-12-31"}, {"EMULATOR_LOG=" + log});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("DOSBox: the set-up failed: "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(log), "") << "a try was counted";
    std::filesystem::remove_all(empty);
    std::filesystem::remove_all(dir);
}

// The README's table of platforms, one row a record: its version and
// processors as the record gives them, and no row without a record.
TEST(PlatformTable, InTheReadmeMatchesTheRecords)
{
    std::string readme = read_file(SOURCE_DIR "/README.md");
    size_t from = readme.find("| record | DOS, as VER reports it |");
    ASSERT_NE(from, std::string::npos) << "the README has no table of platforms";
    std::istringstream table(readme.substr(from, readme.find("\n\n", from) - from));
    std::vector<std::string> rows;
    for (std::string row; std::getline(table, row);)
        if (row.rfind("| `", 0) == 0)
            rows.push_back(row);
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const std::string &r) { return r.rfind("| `" + key + "` |", 0) == 0; });
        ASSERT_NE(row, rows.end()) << "no row for " << key;
        EXPECT_NE(row->find("| " + e.version), std::string::npos) << *row;
        std::string cpus = e.cpus.substr(1, e.cpus.find(" auto ") - 1);
        EXPECT_NE(row->find("| " + cpus + " |"), std::string::npos) << *row << " lacks " << cpus;
        rows.erase(row);
    }
    for (const std::string &r : rows)
        ADD_FAILURE() << "a row without a record: " << r;
}

// What run.sh shows after its build, on every emulator that can run here:
// both runs of --again, and where an emulator's DOS kept its own date for
// a clock before 1980, a word beside that date.
TEST(ShowRuns, BothRunsAndTheDateAnEmulatorKept)
{
    run_result r = run({SOURCE_DIR "/scripts/show-runs.sh", BUILD_DIR, "1900-03-15", "--again"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string &key : emulators()) {
        const emulator &e = describe(key);
        size_t at = r.out.find("== DATEWARD.COM in " + e.name + " (");
        if (!e.missing.empty()) {
            EXPECT_NE(r.out.find("== " + e.name + ": not run: " + e.missing + " =="), std::string::npos) << r.out;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string section = r.out.substr(at, r.out.find("\n== ", at + 1) - at);
        size_t second = section.find("-- the second run:\n");
        ASSERT_NE(second, std::string::npos) << section;
        EXPECT_NE(section.find("Setting system date to :15/03/2000"), std::string::npos) << section;
        EXPECT_NE(section.find(e.dos_sets_clock ? "The BIOS date is now: 03/15/2000"
                                                : "The BIOS date is now: 03/15/1900",
                               second),
                  std::string::npos)
            << section;
        size_t line = section.find("DOS date before: ");
        ASSERT_NE(line, std::string::npos) << section;
        std::string before = section.substr(line, section.find('\n', line) - line);
        std::string kept = e.session_date.empty() ? "" : " (its DOS takes no date before 1980: it kept the date it booted on)";
        EXPECT_EQ(before.substr(0, 31), "DOS date before: " + dos_date_for(e, "1900-03-15") + " 08:") << before;
        EXPECT_EQ(before.substr(36), kept) << before;
        EXPECT_NE(section.find("DOS date after:  2000-03-15 08:00:"), std::string::npos) << section;
    }
}

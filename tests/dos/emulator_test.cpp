// DATEWARD.COM itself, on two emulators: DOSBox, whose clock faketime moves,
// and DOSBox-X, whose clock SETCLOCK.COM sets from inside DOS; on both,
// FAKERTC.COM can stand in for the BIOS clock service. Each run is checked
// byte for byte (CR LF) in its output, in its exit status, in the DOS date
// that CHECKDAT.COM reads after it, and in what it wrote to standard error,
// read off the screen by SCREEN.COM.

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../expected.h"
#include "../run.h"

static const std::string banner_lines = banner("\r\n");

// What the two emulators do differently, as far as the tests meet it.
struct emulator {
    const char *name, *id; // id: the name as the tests' names carry it
    const char *script;
    // Its DOS refuses a year before 1980 and keeps the date it booted on
    // (DOSBox-X); DOSBox's DOS starts on the clock's date, whatever it is.
    bool keeps_boot_date;
    bool old_processors;     // emulates an 8086, an 80186 and an 80286
    bool dos_sets_the_clock; // a date that DOS takes reaches the real-time clock
    bool cuts_short_on_full; // a write to a full disk is cut short
};

void PrintTo(const emulator &e, std::ostream *os)
{
    *os << e.name;
}

static const emulator dosbox{"DOSBox", "DOSBox", DOSBOX_SCRIPT, false, false, false, false};
static const emulator dosbox_x{"DOSBox-X", "DOSBoxX", DOSBOX_X_SCRIPT, true, true, true, true};

struct session {
    std::string date, time;           // the clock at the start
    std::vector<std::string> options; // --cpu, --fakertc, --again, --full-disk, --package
    std::string args;                 // for DATEWARD.COM
};

static session at(const std::string &date, const std::string &time = "08:00:00",
                  const std::vector<std::string> &options = {}, const std::string &args = "")
{
    return {date, time, options, args};
}

struct dos_run {
    std::string out, rc, out2, rc2;
    std::string before, after; // "YYYY-MM-DD HH:MM:SS"
    std::string errors;        // the lines on the screen after RUN.BAT started
};

// The first line of a file DOS wrote, without its CR LF.
static std::string first_line(const std::string &path)
{
    std::string s = read_file(path);
    return s.substr(0, s.find('\r'));
}

// What went to standard error: the screen's lines below the one that started
// RUN.BAT, blank ones and IMGMOUNT's left out, each ended with a line feed.
static std::string errors_on(const std::string &screen)
{
    std::istringstream in(screen);
    std::string line, errors;
    bool below = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 8 && line.compare(line.size() - 8, 8, ">RUN.BAT") == 0)
            below = true, errors.clear();
        else if (below && !line.empty() && line.rfind("Drive A is mounted", 0) != 0)
            errors += line + "\n";
    }
    return below ? errors : "(RUN.BAT not on the screen)\n" + screen;
}

class DosProgram : public ::testing::TestWithParam<emulator> {
protected:
    dos_run run_dos(const session &s)
    {
        std::string dir = make_temp_dir();
        std::vector<std::string> argv = {GetParam().script, BUILD_DIR, dir};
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
                  errors_on(read_file(dir + "/SCREEN.TXT"))};
        if (!HasFailure()) // kept for a look when something failed
            std::filesystem::remove_all(dir);
        return d;
    }

    // The DOS date once the clock is set to date: on DOSBox-X, the date of
    // the column x, where its DOS refuses the clock's.
    std::string dos_date(const char *date, const char *x)
    {
        return GetParam().keeps_boot_date && x ? x : date;
    }
};

// Seconds since 1970 of a "YYYY-MM-DD HH:MM:SS" that DOS keeps as local time.
static std::time_t seconds(const std::string &dos)
{
    std::tm t{};
    if (!strptime(dos.c_str(), "%Y-%m-%d %H:%M:%S", &t))
        return -1;
    return timegm(&t);
}

// The column x: the DOS date on DOSBox-X where it is not the clock's: the
// date it boots on.
static const char *const boot_x = "1998-07-24";

TEST_P(DosProgram, RepairsAClockThatReads1900)
{
    const struct { const char *date, *bios, *repair, *after, *x; } rows[] = {
        {"1900-03-15", "03/15/1900", "15/03/2000", "2000-03-15", boot_x},
        {"1900-01-01", "01/01/1900", "01/01/2000", "2000-01-01", boot_x},
        {"1900-12-31", "12/31/1900", "31/12/2000", "2000-12-31", boot_x},
    };
    for (const auto &r : rows) {
        dos_run d = run_dos(at(r.date));
        EXPECT_EQ(d.out, banner_lines + repair_lines(r.bios, r.repair, "\r\n")) << r.date;
        EXPECT_EQ(d.rc, "0") << r.date;
        EXPECT_EQ(d.errors, "") << r.date;
        EXPECT_EQ(d.before.substr(0, 10), dos_date(r.date, r.x));
        EXPECT_EQ(d.after.substr(0, 10), r.after) << r.date;
    }
}

// The DOS time comes from timer ticks and may differ from the clock it
// started from by a second, so the time line is compared with every second
// from just before the DOS time read before the run to just after the one
// read after it; everything else must match exactly.
TEST_P(DosProgram, ShowsTheSystemTimeForAnyOtherYear)
{
    const struct { const char *date, *time, *bios, *x; } rows[] = {
        {"1901-01-01", "08:00:00", "01/01/1901", boot_x},
        {"1904-02-29", "08:00:00", "02/29/1904", boot_x},
        {"1980-01-01", "00:00:00", "01/01/1980", nullptr},
        {"1999-12-31", "08:00:00", "12/31/1999", nullptr},
        {"2000-01-01", "00:00:05", "01/01/2000", nullptr},
        {"2000-02-29", "12:00:00", "02/29/2000", nullptr},
        {"2000-03-01", "12:00:00", "03/01/2000", nullptr},
        {"2001-02-28", "12:00:00", "02/28/2001", nullptr},
        {"2024-12-31", "22:30:00", "12/31/2024", nullptr},
        {"2038-01-19", "03:14:07", "01/19/2038", nullptr},
        {"2040-06-15", "12:00:00", "06/15/2040", nullptr},
        {"2099-12-31", "12:00:00", "12/31/2099", nullptr},
    };
    for (const auto &r : rows) {
        dos_run d = run_dos(at(r.date, r.time));
        std::string head = banner_lines + clock_line(r.bios, "\r\n");
        ASSERT_EQ(d.out.substr(0, head.size()), head) << r.date;
        std::string line = d.out.substr(head.size());
        std::time_t from = seconds(d.before), to = seconds(d.after);
        ASSERT_EQ(d.before.substr(0, 10), dos_date(r.date, r.x));
        ASSERT_LE(to - from, 10) << d.before << " to " << d.after;
        EXPECT_TRUE(time_line_between(line, from - 1, to + 1, "\r\n"))
            << r.date << ": " << line << " between " << d.before << " and " << d.after;
        EXPECT_EQ(d.rc, "0") << r.date;
        EXPECT_EQ(d.errors, "") << r.date;
        EXPECT_EQ(d.after.substr(0, 10), d.before.substr(0, 10)) << "the date must not change";
    }
}

TEST_P(DosProgram, TheTimeLineShowsMidnightOnNewYear2000)
{
    dos_run d = run_dos(at("2000-01-01", "00:00:05"));
    ASSERT_EQ(d.before.substr(0, 17), "2000-01-01 00:00:") << d.before;
    std::string line = d.out.substr(d.out.find("System time is: "));
    EXPECT_EQ(line.substr(0, 33), "System time is: Sat Jan 01 00:00:") << line;
    EXPECT_EQ(line.substr(line.size() - 9), " 2000\r\n\r\n") << line;
}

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
    dos_run given = run_dos(at("1900-03-15", "08:00:00", {}, "/X --help 1999-12-31"));
    EXPECT_EQ(given.out, plain.out);
    EXPECT_EQ(given.rc, "0");
    EXPECT_EQ(given.after.substr(0, 10), "2000-03-15");
}

// Readings that no emulated clock gives, from FAKERTC.COM, on a DOS date of
// 1999-12-31: a clock that fails, a month of 0 (a BIOS without the
// service), dates that DOS must not take, and a clock that fails while it
// updates and then answers.
TEST_P(DosProgram, ClockReadingsThatFailOrCannotBeKept)
{
    const char *unread = "Cannot read the real-time clock.\n";
    const char *unset = "Cannot set the system date.\n";
    const struct { const char *fake, *bios, *set, *rc, *errors, *after; } rows[] = {
        {"FAIL", "", "", "1", unread, "1999-12-31"},
        {"19000315 3", "", "", "1", unread, "1999-12-31"}, // fails three times: believed
        {"19000015", "", "", "1", unread, "1999-12-31"},
        {"19000315 2", "03/15/1900", "15/03/2000", "0", "", "2000-03-15"}, // the third try answers
        {"19000230", "02/30/1900", "30/02/2000", "1", unset, "1999-12-31"},
        {"1900FFFF", "ff/ff/1900", "165/165/2000", "1", unset, "1999-12-31"},
        {"19000229", "02/29/1900", "29/02/2000", "0", "", "2000-02-29"},
    };
    for (const auto &r : rows) {
        dos_run d = run_dos(at("1999-12-31", "08:00:00", {"--fakertc", r.fake}));
        std::string out = banner_lines;
        if (*r.bios)
            out += repair_lines(r.bios, r.set, "\r\n");
        EXPECT_EQ(d.out, out) << r.fake;
        EXPECT_EQ(d.rc, r.rc) << r.fake;
        EXPECT_EQ(d.errors, r.errors) << r.fake;
        EXPECT_EQ(d.after.substr(0, 10), r.after) << r.fake;
    }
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

// An 8086, 80186 or 80286 gets the message on standard error and exit status 1,
// and the clock reading 1900 is left alone; an 80386 makes the repair.
TEST_P(DosProgram, RefusesAProcessorOlderThanThe80386)
{
    const char *refused = "DATEWARD requires an 80386 or later processor.\n";
    const struct { const char *cpu; bool runs; } rows[] = {
        {"8086", false},
        {"80186", false},
        {"286", false},
        {"386", true},
    };
    for (const auto &r : rows) {
        if (!r.runs && !GetParam().old_processors)
            continue; // DOSBox: an 80386 or later only
        dos_run d = run_dos(at("1900-03-15", "08:00:00", {"--cpu", r.cpu}));
        EXPECT_EQ(d.out, r.runs ? banner_lines + repair_lines("03/15/1900", "15/03/2000", "\r\n") : "")
            << r.cpu;
        EXPECT_EQ(d.rc, r.runs ? "0" : "1") << r.cpu;
        EXPECT_EQ(d.errors, r.runs ? "" : refused) << r.cpu;
        EXPECT_EQ(d.after.substr(0, 10), r.runs ? "2000-03-15" : d.before.substr(0, 10)) << r.cpu;
    }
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
    if (GetParam().dos_sets_the_clock) {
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

TEST_P(DosProgram, AFullDiskFailsTheRun)
{
    if (!GetParam().cuts_short_on_full)
        GTEST_SKIP() << GetParam().name << " writes even to a full disk";
    dos_run d = run_dos(at("1999-12-31", "08:00:00", {"--full-disk"}));
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(d.rc, "1");
    EXPECT_EQ(d.errors, "Cannot write to standard output.\n");
    EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
}

INSTANTIATE_TEST_SUITE_P(On, DosProgram, ::testing::Values(dosbox, dosbox_x),
                         [](const auto &info) { return std::string(info.param.id); });

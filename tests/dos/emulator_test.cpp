// DATEWARD.COM itself, in DOSBox, with the emulated real-time clock set
// through faketime, or its BIOS service answered by FAKERTC.COM: the
// program's output byte for byte (CR LF), its exit status, and the DOS date
// it leaves behind, read by CHECKDAT.COM.

#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../expected.h"
#include "../run.h"

static const std::string banner_lines = banner("\r\n");

struct dos_run {
    std::string out, rc, before, after; // after: "YYYY-MM-DD HH:MM:SS"
};

static dos_run run_in_dosbox(const std::string &date, const std::string &time,
                             const std::string &args = "", const std::string &fake_rtc = "")
{
    std::string dir = make_temp_dir();
    std::vector<std::string> argv = {DOSBOX_SCRIPT, BUILD_DIR, dir, date, time};
    if (!args.empty()) {
        argv.push_back("--");
        argv.push_back(args);
    }
    run_result r = run(argv, {fake_rtc.empty() ? "FAKERTC" : "FAKERTC=" + fake_rtc});
    EXPECT_EQ(r.status, 0) << r.err;
    auto line = [&](const char *name) {
        std::string s = read_file(dir + "/" + name);
        return s.substr(0, s.find('\r'));
    };
    dos_run d{read_file(dir + "/OUT.TXT"), line("RC.TXT"), line("BEFORE.TXT"), line("AFTER.TXT")};
    if (!::testing::Test::HasFailure()) // kept for a look when something failed
        std::filesystem::remove_all(dir);
    return d;
}

// Seconds since 1970 of a "YYYY-MM-DD HH:MM:SS" that DOS keeps as local time.
static std::time_t seconds(const std::string &dos)
{
    std::tm t{};
    if (!strptime(dos.c_str(), "%Y-%m-%d %H:%M:%S", &t))
        return -1;
    return timegm(&t);
}

TEST(DosProgram, RepairsAClockThatReads1900)
{
    const struct { const char *date, *bios, *repair, *after; } rows[] = {
        {"1900-03-15", "03/15/1900", "15/03/2000", "2000-03-15"},
        {"1900-01-01", "01/01/1900", "01/01/2000", "2000-01-01"},
        {"1900-12-31", "12/31/1900", "31/12/2000", "2000-12-31"},
    };
    for (const auto &r : rows) {
        dos_run d = run_in_dosbox(r.date, "08:00:00");
        EXPECT_EQ(d.out, banner_lines + repair_lines(r.bios, r.repair, "\r\n")) << r.date;
        EXPECT_EQ(d.rc, "0") << r.date;
        EXPECT_EQ(d.before.substr(0, 10), r.date);
        EXPECT_EQ(d.after.substr(0, 10), r.after) << r.date;
    }
}

// DOSBox's DOS time comes from timer ticks and may differ from the clock it
// started from by a second, so the time line is compared with every second
// from just before the DOS time read before the run to just after the one
// read after it; everything else must match exactly.
TEST(DosProgram, ShowsTheSystemTimeForAnyOtherYear)
{
    const struct { const char *date, *time, *bios; } rows[] = {
        {"1901-01-01", "08:00:00", "01/01/1901"},
        {"1904-02-29", "08:00:00", "02/29/1904"},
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
    for (const auto &r : rows) {
        dos_run d = run_in_dosbox(r.date, r.time);
        std::string head = banner_lines + clock_line(r.bios, "\r\n");
        ASSERT_EQ(d.out.substr(0, head.size()), head) << r.date;
        std::string line = d.out.substr(head.size());
        std::time_t from = seconds(d.before), to = seconds(d.after);
        ASSERT_EQ(d.before.substr(0, 10), r.date);
        ASSERT_LE(to - from, 10) << d.before << " to " << d.after;
        EXPECT_TRUE(time_line_between(line, from - 1, to + 1, "\r\n"))
            << r.date << ": " << line << " between " << d.before << " and " << d.after;
        EXPECT_EQ(d.rc, "0") << r.date;
        EXPECT_EQ(d.after.substr(0, 10), r.date) << "the date must not change";
    }
}

TEST(DosProgram, TheTimeLineShowsMidnightOnNewYear2000)
{
    dos_run d = run_in_dosbox("2000-01-01", "00:00:05");
    ASSERT_EQ(d.before.substr(0, 17), "2000-01-01 00:00:") << d.before;
    std::string line = d.out.substr(d.out.find("System time is: "));
    EXPECT_EQ(line.substr(0, 33), "System time is: Sat Jan 01 00:00:") << line;
    EXPECT_EQ(line.substr(line.size() - 9), " 2000\r\n\r\n") << line;
}

TEST(DosProgram, IgnoresItsArguments)
{
    dos_run plain = run_in_dosbox("1900-03-15", "08:00:00");
    dos_run given = run_in_dosbox("1900-03-15", "08:00:00", "/X --help 1999-12-31");
    EXPECT_EQ(given.out, plain.out);
    EXPECT_EQ(given.rc, "0");
    EXPECT_EQ(given.after.substr(0, 10), "2000-03-15");
}

// Readings that DOSBox's own clock never gives, from FAKERTC.COM, on a DOS
// date of 1999-12-31: a clock that fails, a month of 0 (a BIOS without the
// service), dates that DOS must not take, and a clock that fails while it
// updates and then answers.
TEST(DosProgram, ClockReadingsThatFailOrCannotBeKept)
{
    const struct { const char *fake, *bios, *set, *rc, *after; } rows[] = {
        {"FAIL", "", "", "1", "1999-12-31"},
        {"19000315 3", "", "", "1", "1999-12-31"}, // fails three times: believed
        {"19000015", "", "", "1", "1999-12-31"},
        {"19000315 2", "03/15/1900", "15/03/2000", "0", "2000-03-15"}, // the third try answers
        {"19000230", "02/30/1900", "30/02/2000", "1", "1999-12-31"},
        {"1900FFFF", "ff/ff/1900", "165/165/2000", "1", "1999-12-31"},
        {"19000229", "02/29/1900", "29/02/2000", "0", "2000-02-29"},
    };
    for (const auto &r : rows) {
        dos_run d = run_in_dosbox("1999-12-31", "08:00:00", "", r.fake);
        std::string out = banner_lines;
        if (*r.bios)
            out += repair_lines(r.bios, r.set, "\r\n");
        EXPECT_EQ(d.out, out) << r.fake;
        EXPECT_EQ(d.rc, r.rc) << r.fake;
        EXPECT_EQ(d.after.substr(0, 10), r.after) << r.fake;
    }
}

TEST(DosProgram, ACenturyBelow10IsBlankFilled)
{
    dos_run d = run_in_dosbox("1999-12-31", "08:00:00", "", "09990315");
    std::string head =
        banner_lines + clock_line("03/15/ 999", "\r\n") + "System time is: Fri Dec 31 08:00:";
    EXPECT_EQ(d.out.substr(0, head.size()), head);
    EXPECT_EQ(d.rc, "0");
    EXPECT_EQ(d.after.substr(0, 10), "1999-12-31");
}

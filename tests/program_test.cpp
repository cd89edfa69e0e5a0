// The real main, linked to the stand-in clock and date services, run as a
// process: its standard output byte for byte, its messages, its exit status
// and the date it handed to the set-date service.

#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "expected.h"
#include "run.h"

static const std::string banner_lines = banner("\n");

struct fake_run {
    run_result result;
    std::string handed; // "day month year" given to the set-date service, or empty
};

static fake_run run_fake(const std::string &rtc, std::vector<std::string> env = {},
                         std::vector<std::string> args = {}, const output &to = {})
{
    std::string dir = make_temp_dir();
    std::string record = dir + "/record";
    env.push_back("DATEWARD_FAKE_RECORD=" + record);
    env.push_back(rtc.empty() ? "DATEWARD_FAKE_RTC" : "DATEWARD_FAKE_RTC=" + rtc);
    env.push_back("TZ=UTC");
    args.insert(args.begin(), DATEWARD_FAKE);
    fake_run r{run(args, env, to), read_file(record)};
    unlink(record.c_str());
    rmdir(dir.c_str());
    return r;
}

TEST(Program, RepairsAClockThatReads1900)
{
    const struct { const char *rtc, *bios, *repair, *handed; } rows[] = {
        {"19 00 03 15", "03/15/1900", "15/03/2000", "15 3 2000\n"},
        {"19 00 01 01", "01/01/1900", "01/01/2000", "1 1 2000\n"},
        {"19 00 12 31", "12/31/1900", "31/12/2000", "31 12 2000\n"},
    };
    for (const auto &r : rows) {
        fake_run f = run_fake(r.rtc);
        EXPECT_EQ(f.result.out, banner_lines + repair_lines(r.bios, r.repair, "\n")) << r.rtc;
        EXPECT_EQ(f.handed, r.handed) << r.rtc;
        EXPECT_EQ(f.result.err, "") << r.rtc;
        EXPECT_EQ(f.result.status, 0) << r.rtc;
    }
}

// "19000230" as the stand-in clock takes it: "19 00 02 30".
static std::string spaced(const std::string &bytes)
{
    return bytes.substr(0, 2) + " " + bytes.substr(2, 2) + " " + bytes.substr(4, 2) + " " + bytes.substr(6, 2);
}

// "2000-02-29" as the stand-in records the date handed over: "29 2 2000".
static std::string handed(const std::string &set)
{
    if (set.empty())
        return "";
    return std::to_string(std::stoi(set.substr(8))) + " " + std::to_string(std::stoi(set.substr(5, 2))) + " " +
           set.substr(0, 4) + "\n";
}

// The readings that end alike everywhere: an impossible date is refused
// before any platform is asked to set it.
TEST(Program, EachReadingEndsAsOnEveryPlatform)
{
    for (const reading &r : readings) {
        fake_run f = run_fake(spaced(r.bytes));
        std::string out = banner_lines + (*r.bios ? repair_lines(r.bios, r.repair, "\n") : "");
        EXPECT_EQ(f.result.out, out) << r.bytes;
        EXPECT_EQ(f.result.err, r.err) << r.bytes;
        EXPECT_EQ(f.result.status, r.status) << r.bytes;
        EXPECT_EQ(f.handed, handed(r.set)) << r.bytes;
    }
}

TEST(Program, ShowsTheSystemTimeForAnyOtherYear)
{
    const struct { const char *rtc, *bios; } rows[] = {
        {"19 99 12 31", "12/31/1999"},
        {"19 01 01 01", "01/01/1901"},
        {"20 00 01 01", "01/01/2000"},
        {"20 26 12 22", "12/22/2026"},
        {"18 00 03 15", "03/15/1800"},
        {"09 99 03 15", "03/15/ 999"}, // the century is blank-filled, not zero-filled
        {"ff ff ff ff", "ff/ff/ffff"},
    };
    for (const auto &r : rows) {
        std::time_t before = std::time(nullptr);
        fake_run f = run_fake(r.rtc);
        std::time_t after = std::time(nullptr);

        std::string head = banner_lines + clock_line(r.bios, "\n");
        ASSERT_EQ(f.result.out.substr(0, head.size()), head) << r.rtc;
        std::string line = f.result.out.substr(head.size());
        EXPECT_TRUE(time_line_between(line, before, after, "\n")) << r.rtc << ": " << line;
        EXPECT_EQ(f.handed, "") << r.rtc;
        EXPECT_EQ(f.result.status, 0) << r.rtc;
    }
}

// The time line of every month and every weekday, each name written out,
// at a time the stand-in's time() gives, in UTC.
TEST(Program, NamesEveryMonthAndWeekdayInTheTimeLine)
{
    const struct { const char *at, *line; } rows[] = {
        {"2000-01-01 00:00:05", "Sat Jan 01 00:00:05 2000"}, {"2000-02-29 12:00:00", "Tue Feb 29 12:00:00 2000"},
        {"2099-03-15 08:00:00", "Sun Mar 15 08:00:00 2099"}, {"1980-04-03 23:59:59", "Thu Apr 03 23:59:59 1980"},
        {"2026-05-01 08:00:00", "Fri May 01 08:00:00 2026"}, {"2040-06-15 12:34:56", "Fri Jun 15 12:34:56 2040"},
        {"2038-07-04 03:14:07", "Sun Jul 04 03:14:07 2038"}, {"2024-08-31 22:30:00", "Sat Aug 31 22:30:00 2024"},
        {"2000-09-11 09:09:09", "Mon Sep 11 09:09:09 2000"}, {"2026-10-09 09:09:09", "Fri Oct 09 09:09:09 2026"},
        {"2001-11-28 01:02:03", "Wed Nov 28 01:02:03 2001"}, {"1999-12-31 23:59:58", "Fri Dec 31 23:59:58 1999"},
    };
    for (const auto &r : rows) {
        std::tm t{};
        ASSERT_NE(strptime(r.at, "%Y-%m-%d %H:%M:%S", &t), nullptr) << r.at;
        fake_run f = run_fake("20 26 12 22", {"DATEWARD_FAKE_TIME=" + std::to_string(timegm(&t))});
        EXPECT_EQ(f.result.out, banner_lines + clock_line("12/22/2026", "\n") + "System time is: " + r.line + "\n\n");
        EXPECT_EQ(f.result.status, 0) << r.at;
    }
}

TEST(Program, IgnoresItsArguments)
{
    fake_run plain = run_fake("19 00 03 15");
    fake_run given = run_fake("19 00 03 15", {}, {"/x", "--help", "-v", "1999-12-31"});
    EXPECT_EQ(given.result.out, plain.result.out);
    EXPECT_EQ(given.handed, "15 3 2000\n");
    EXPECT_EQ(given.result.status, 0);
}

TEST(Program, AClockThatCannotBeReadIsReportedAndLeavesTheDate)
{
    fake_run f = run_fake("");
    EXPECT_EQ(f.result.out, banner_lines);
    EXPECT_EQ(f.result.err, "Cannot read the real-time clock.\n");
    EXPECT_EQ(f.handed, "");
    EXPECT_EQ(f.result.status, 1);
}

TEST(Program, ARefusedDateIsReportedAfterTheRepairLine)
{
    fake_run f = run_fake("19 00 03 15", {"DATEWARD_FAKE_REFUSE=1"});
    EXPECT_EQ(f.result.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\n"));
    EXPECT_EQ(f.result.err, "Cannot set the system date.\n");
    EXPECT_EQ(f.handed, "15 3 2000\n");
    EXPECT_EQ(f.result.status, 1);
}

// A closed pipe ("dateward | true" once true has gone) or a full disk: the
// check and its repair still happen, and the lost output is reported.
TEST(Program, AnOutputThatCannotBeWrittenFailsTheRun)
{
    std::vector<output> outputs = {{output::broken_pipe, ""}};
    struct stat st;
    if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) // a disk that is always full
        outputs.push_back({output::device, "/dev/full"});
    for (const output &to : outputs) {
        for (const char *rtc : {"19 00 03 15", "19 99 12 31"}) {
            fake_run f = run_fake(rtc, {}, {}, to);
            EXPECT_EQ(f.result.err, "Cannot write to standard output.\n") << rtc << ' ' << to.path;
            EXPECT_EQ(f.result.status, 1) << rtc << ' ' << to.path;
        }
        // the repair itself is still made
        EXPECT_EQ(run_fake("19 00 03 15", {}, {}, to).handed, "15 3 2000\n");
    }
}

// The Linux build itself, where no RTC device can be opened; its output
// collected, or lost in a closed pipe, which does not kill it.
TEST(LinuxProgram, SaysSoWhenThereIsNoRealTimeClock)
{
    if (access("/dev/rtc0", F_OK) == 0 || access("/dev/rtc", F_OK) == 0)
        GTEST_SKIP() << "this machine has an RTC device";
    const std::string why = "dateward: no /dev/rtc0 or /dev/rtc: No such file or directory\n"
                            "Cannot read the real-time clock.\n";
    run_result r = run({DATEWARD_LINUX});
    EXPECT_EQ(r.out, banner_lines);
    EXPECT_EQ(r.err, why);
    EXPECT_EQ(r.status, 1);
    run_result piped = run({DATEWARD_LINUX}, {}, {output::broken_pipe, ""});
    EXPECT_EQ(piped.err, why);
    EXPECT_EQ(piped.status, 1) << "-1: killed, by SIGPIPE";
}

// A device that is there but cannot be read says which and why, as the
// system says it: in a mount namespace of its own, /dev/rtc0 is a file
// that only root may open, opened by nobody and then by root (where the
// RTC's ioctl fails on it); one that anyone may read, which nobody opens,
// since the program asks only to read it; or there is only /dev/rtc.
TEST(LinuxProgram, SaysWhyTheClockCannotBeRead)
{
    if (geteuid() != 0 || run({"sh", "-c", "command -v unshare && command -v setpriv"}).status != 0)
        GTEST_SKIP() << "needs root, unshare and setpriv";
    const std::string rtc0 = "mount -t tmpfs none /dev && touch /dev/rtc0 && chmod 600 /dev/rtc0 && ";
    const struct { std::string setup; const char *why; } rows[] = {
        {rtc0 + "setpriv --reuid=65534 --regid=65534 --clear-groups ", "dateward: /dev/rtc0: Permission denied\n"},
        {rtc0, "dateward: /dev/rtc0: RTC_RD_TIME: Inappropriate ioctl for device\n"},
        {rtc0 + "chmod 444 /dev/rtc0 && setpriv --reuid=65534 --regid=65534 --clear-groups ",
         "dateward: /dev/rtc0: RTC_RD_TIME: Inappropriate ioctl for device\n"},
        {"mount -t tmpfs none /dev && touch /dev/rtc && ", "dateward: /dev/rtc: RTC_RD_TIME: Inappropriate ioctl for device\n"},
    };
    for (const auto &row : rows) {
        run_result r = run({"unshare", "-m", "sh", "-c", row.setup + "\"$0\"", DATEWARD_LINUX});
        if (r.err.find("unshare:") == 0 || r.err.find("mount:") == 0)
            GTEST_SKIP() << "no mount namespace here: " << r.err;
        EXPECT_EQ(r.err, std::string(row.why) + "Cannot read the real-time clock.\n");
        EXPECT_EQ(r.status, 1);
    }
}

// The Linux build with its system calls stood in for (linux_wraps.cpp):
// the clock devices there are, what the clock reads, the time now, and a
// file that receives the time it sets; the machine's own clock is never set.
struct wrapped {
    const char *devices = "/dev/rtc0 /dev/rtc";
    std::string rtc;                 // "YEAR MONTH DAY", empty: the ioctl fails
    std::string now = "1798021815 250000000"; // 2026-12-23 10:30:15.25 UTC
    bool settable = true;            // clock_settime takes the time
    bool read_only = false;          // the devices may be opened for reading alone
    bool stdin_closed = false;       // it starts with descriptor 0 closed, as a daemon may start it
};

struct wrapped_run {
    run_result result;
    std::string set; // "SECONDS NANOSECONDS" handed to clock_settime, or empty
};

static wrapped_run run_wrapped(const wrapped &w)
{
    std::string dir = make_temp_dir(), record = dir + "/set";
    std::vector<std::string> env = {std::string("DATEWARD_WRAP_DEVICES=") + w.devices,
                                    "DATEWARD_WRAP_NOW=" + w.now, "TZ=UTC"};
    env.push_back(w.rtc.empty() ? "DATEWARD_WRAP_RTC" : "DATEWARD_WRAP_RTC=" + w.rtc);
    env.push_back(w.settable ? "DATEWARD_WRAP_SET=" + record : "DATEWARD_WRAP_SET");
    env.push_back(w.read_only ? "DATEWARD_WRAP_READ_ONLY=1" : "DATEWARD_WRAP_READ_ONLY");
    std::vector<std::string> argv = {DATEWARD_WRAPPED};
    if (w.stdin_closed)
        argv = {"sh", "-c", "exec \"$0\" <&-", DATEWARD_WRAPPED};
    wrapped_run r{run(argv, env), read_file(record)};
    std::filesystem::remove_all(dir);
    return r;
}

// The same readings as on the stand-in and on DOS, where a Linux clock can
// give them (decimal fields; a month of 00 is tm_mon -1).
TEST(LinuxProgram, EachReadingEndsAsOnEveryPlatform)
{
    for (const reading &r : readings) {
        std::string b = r.bytes;
        if (b.find_first_not_of("0123456789") != std::string::npos)
            continue; // not BCD: no Linux clock reads that
        wrapped w;
        w.rtc = b.substr(0, 4) + " " + b.substr(4, 2) + " " + b.substr(6, 2);
        wrapped_run f = run_wrapped(w);
        std::string out = banner_lines + (*r.bios ? repair_lines(r.bios, r.repair, "\n") : "");
        EXPECT_EQ(f.result.out, out) << r.bytes;
        EXPECT_EQ(f.result.err, r.err) << r.bytes;
        EXPECT_EQ(f.result.status, r.status) << r.bytes;
        std::string set;
        if (*r.set) {
            std::tm t{};
            strptime(r.set, "%Y-%m-%d", &t);
            set = std::to_string(timegm(&t) + 10 * 3600 + 30 * 60 + 15) + " 250000000\n";
        }
        EXPECT_EQ(f.set, set) << r.bytes << ": the time of day kept to the nanosecond";
    }
}

// Each failure of the Linux layer names the device that was opened and
// the range that the reading is held to.
TEST(LinuxProgram, NamesTheDeviceAndTheRange)
{
    const std::string unread = "Cannot read the real-time clock.\n";
    struct {
        wrapped w;
        const char *err;
    } rows[] = {
        {{"/dev/rtc", ""}, "dateward: /dev/rtc: RTC_RD_TIME: Inappropriate ioctl for device\n"},
        {{"/dev/rtc0", ""}, "dateward: /dev/rtc0: RTC_RD_TIME: Inappropriate ioctl for device\n"},
        // what Linux's RTC core answers for a clock with no valid date (an
        // impossible one, or before 1970: a CMOS clock that reads 1900 is read
        // as 2000 by its driver, and no driver gives a year before 1970)
        {{"/dev/rtc0", "INVALID"}, "dateward: /dev/rtc0: the clock holds no valid date (RTC_RD_TIME: Invalid argument)\n"},
        {{"/dev/rtc", "10000 1 1"},
         "dateward: /dev/rtc: 10000-01-01 does not fit in BCD (years 0-9999, months and days 0-99)\n"},
        {{"", "2026 12 23"}, "dateward: no /dev/rtc0 or /dev/rtc: No such file or directory\n"},
    };
    for (const auto &r : rows) {
        wrapped_run f = run_wrapped(r.w);
        EXPECT_EQ(f.result.out, banner_lines) << r.w.devices << ' ' << r.w.rtc;
        EXPECT_EQ(f.result.err, r.err + unread) << r.w.devices << ' ' << r.w.rtc;
        EXPECT_EQ(f.result.status, 1);
    }
    // a year past 2099 is a reading like any other: shown, and left alone
    wrapped w;
    w.rtc = "2105 9 9";
    std::time_t before = std::time(nullptr);
    wrapped_run f = run_wrapped(w);
    std::time_t after = std::time(nullptr);
    std::string head = banner_lines + clock_line("09/09/2105", "\n");
    ASSERT_EQ(f.result.out.substr(0, head.size()), head);
    EXPECT_TRUE(time_line_between(f.result.out.substr(head.size()), before, after, "\n")) << f.result.out;
    EXPECT_EQ(f.result.status, 0);
    EXPECT_EQ(f.set, "");
}

// The clock is only read: a user who may only read the device gets the
// date and the time line, and with CAP_SYS_TIME the repair.
TEST(LinuxProgram, AsksOnlyToReadTheClock)
{
    wrapped w;
    w.read_only = true;
    w.rtc = "2026 12 23";
    std::time_t before = std::time(nullptr);
    wrapped_run f = run_wrapped(w);
    std::time_t after = std::time(nullptr);
    std::string head = banner_lines + clock_line("12/23/2026", "\n");
    EXPECT_EQ(f.result.err, "");
    ASSERT_EQ(f.result.out.substr(0, head.size()), head) << f.result.out;
    EXPECT_TRUE(time_line_between(f.result.out.substr(head.size()), before, after, "\n")) << f.result.out;
    EXPECT_EQ(f.result.status, 0);
    w.rtc = "1900 3 15";
    f = run_wrapped(w);
    EXPECT_EQ(f.result.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\n"));
    EXPECT_EQ(f.result.err, "");
    EXPECT_EQ(f.set, "953116215 250000000\n");
}

// Started with its standard input closed, the program opens the clock as
// descriptor 0, and reads it as any other.
TEST(LinuxProgram, ReadsTheClockOnDescriptorZero)
{
    wrapped w;
    w.stdin_closed = true;
    w.rtc = "1900 3 15";
    wrapped_run f = run_wrapped(w);
    EXPECT_EQ(f.result.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\n"));
    EXPECT_EQ(f.result.err, "");
    EXPECT_EQ(f.result.status, 0);
    EXPECT_EQ(f.set, "953116215 250000000\n");
    for (const char *devices : {"/dev/rtc0", "/dev/rtc"}) { // the first, or the second after the first
        w.devices = devices;
        f = run_wrapped(w);
        EXPECT_EQ(f.result.err, "") << devices;
        EXPECT_EQ(f.set, "953116215 250000000\n") << devices;
    }
}

// The repair moves the system clock to the new day at the same local time
// of day, to the nanosecond; a refusal says why.
TEST(LinuxProgram, SetsTheDateKeepingTheTimeOfDay)
{
    wrapped w;
    w.rtc = "1900 3 15";
    wrapped_run f = run_wrapped(w);
    EXPECT_EQ(f.result.out, banner_lines + repair_lines("03/15/1900", "15/03/2000", "\n"));
    EXPECT_EQ(f.result.err, "");
    EXPECT_EQ(f.result.status, 0);
    EXPECT_EQ(f.set, "953116215 250000000\n") << "2000-03-15 10:30:15.25 UTC";
    w.settable = false;
    f = run_wrapped(w);
    EXPECT_EQ(f.result.err, "dateward: clock_settime: Operation not permitted\nCannot set the system date.\n");
    EXPECT_EQ(f.result.status, 1);
    EXPECT_EQ(f.set, "");
}

// cmake --install puts a stripped program and its man page under the
// prefix given.
TEST(LinuxProgram, InstallsStrippedWithItsManPage)
{
    std::string prefix = make_temp_dir();
    run_result r = run({"cmake", "--install", BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string program = prefix + "/bin/dateward";
    run_result sections = run({"readelf", "-S", "-W", program});
    EXPECT_EQ(sections.status, 0) << sections.err;
    EXPECT_NE(sections.out.find(".text"), std::string::npos);
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << program << " is not stripped";
    EXPECT_FALSE(read_file(prefix + "/share/man/man1/dateward.1").empty());
    std::filesystem::remove_all(prefix);
}

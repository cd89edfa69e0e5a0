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
        {"19 00 02 29", "02/29/1900", "29/02/2000", "29 2 2000\n"},
        // bytes that are not BCD still decode, digit by digit
        {"19 00 ff ff", "ff/ff/1900", "165/165/2000", "165 165 2000\n"},
    };
    for (const auto &r : rows) {
        fake_run f = run_fake(r.rtc);
        EXPECT_EQ(f.result.out, banner_lines + repair_lines(r.bios, r.repair, "\n")) << r.rtc;
        EXPECT_EQ(f.handed, r.handed) << r.rtc;
        EXPECT_EQ(f.result.err, "") << r.rtc;
        EXPECT_EQ(f.result.status, 0) << r.rtc;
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
// RTC's ioctl fails on it).
TEST(LinuxProgram, SaysWhyTheClockCannotBeRead)
{
    if (geteuid() != 0 || run({"sh", "-c", "command -v unshare && command -v setpriv"}).status != 0)
        GTEST_SKIP() << "needs root, unshare and setpriv";
    const std::string setup = "mount -t tmpfs none /dev && touch /dev/rtc0 && chmod 600 /dev/rtc0 && ";
    const struct { const char *as, *why; } rows[] = {
        {"setpriv --reuid=65534 --regid=65534 --clear-groups ", "dateward: /dev/rtc0: Permission denied\n"},
        {"", "dateward: /dev/rtc0: RTC_RD_TIME: Inappropriate ioctl for device\n"},
    };
    for (const auto &row : rows) {
        run_result r = run({"unshare", "-m", "sh", "-c", setup + row.as + DATEWARD_LINUX});
        if (r.err.find("unshare:") == 0 || r.err.find("mount:") == 0)
            GTEST_SKIP() << "no mount namespace here: " << r.err;
        EXPECT_EQ(r.err, std::string(row.why) + "Cannot read the real-time clock.\n");
        EXPECT_EQ(r.status, 1);
    }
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

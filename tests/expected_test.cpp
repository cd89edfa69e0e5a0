// The oracle (expected.cpp) that every black-box and emulator test judges
// the program's output with, against known answers: each check takes the
// line it must, and refuses a near miss of every kind; the texts it builds
// are the program's, line for line, in either line end; and the table of
// readings follows the program's rules, row by row.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "expected.h"

// 952243747: 2000-03-05 08:09:07 UTC, a Sunday, with a day of one digit.
static const std::time_t t = 952243747;
static const std::string line = "System time is: Sun Mar 05 08:09:07 2000";

TEST(TimeLineCheck, TakesTheLineOfASecondInTheRange)
{
    for (const std::string eol : {"\n", "\r\n"}) {
        const std::string text = line + eol + eol;
        EXPECT_TRUE(time_line_between(text, t, t, eol)) << "a range of one second";
        EXPECT_TRUE(time_line_between(text, t - 5, t + 5, eol)) << "inside the range";
        EXPECT_TRUE(time_line_between(text, t, t + 5, eol)) << "the first second";
        EXPECT_TRUE(time_line_between(text, t - 5, t, eol)) << "the last second";
        EXPECT_TRUE(time_line_between(text, t - max_run_seconds, t, eol)) << "the longest range, at its end";
        EXPECT_TRUE(time_line_between(text, t, t + max_run_seconds, eol)) << "the longest range, at its start";
    }
    // each weekday and month by its name (the seconds as date -u -d @S shows them)
    const struct { std::time_t at; const char *line; } known[] = {
        {946684800, "Sat Jan 01 00:00:00 2000"}, {951782400, "Tue Feb 29 00:00:00 2000"},
        {954547199, "Fri Mar 31 23:59:59 2000"}, {955411200, "Tue Apr 11 00:00:00 2000"},
        {957139200, "Mon May 01 00:00:00 2000"}, {961545600, "Wed Jun 21 00:00:00 2000"},
        {963187200, "Mon Jul 10 00:00:00 2000"}, {967334400, "Sun Aug 27 00:00:00 2000"},
        {968889600, "Thu Sep 14 00:00:00 2000"}, {970531200, "Tue Oct 03 00:00:00 2000"},
        {975283200, "Mon Nov 27 00:00:00 2000"}, {978220800, "Sun Dec 31 00:00:00 2000"},
        {315532800, "Tue Jan 01 00:00:00 1980"}, {4102444799, "Thu Dec 31 23:59:59 2099"},
    };
    for (const auto &k : known)
        EXPECT_TRUE(time_line_between(std::string("System time is: ") + k.line + "\n\n", k.at, k.at, "\n"))
            << k.line;
}

// Each checked against the one second t, so that a second off is outside.
TEST(TimeLineCheck, RefusesANearMissOfEachKind)
{
    const struct { const char *why; std::string text; } misses[] = {
        {"the weekday before", "System time is: Sat Mar 05 08:09:07 2000"},
        {"the weekday after", "System time is: Mon Mar 05 08:09:07 2000"},
        {"the month before", "System time is: Sun Feb 05 08:09:07 2000"},
        {"the month after", "System time is: Sun Apr 05 08:09:07 2000"},
        {"a blank-filled day", "System time is: Sun Mar  5 08:09:07 2000"},
        {"a day of one digit", "System time is: Sun Mar 5 08:09:07 2000"},
        {"the day before", "System time is: Sun Mar 04 08:09:07 2000"},
        {"the day after", "System time is: Sun Mar 06 08:09:07 2000"},
        {"an hour early", "System time is: Sun Mar 05 07:09:07 2000"},
        {"an hour late", "System time is: Sun Mar 05 09:09:07 2000"},
        {"a minute early", "System time is: Sun Mar 05 08:08:07 2000"},
        {"a minute late", "System time is: Sun Mar 05 08:10:07 2000"},
        {"a second early", "System time is: Sun Mar 05 08:09:06 2000"},
        {"a second late", "System time is: Sun Mar 05 08:09:08 2000"},
        {"the year before", "System time is: Sun Mar 05 08:09:07 1999"},
        {"the century before", "System time is: Sun Mar 05 08:09:07 1900"},
        {"the names in full", "System time is: Sunday March 05 08:09:07 2000"},
        {"the names in capitals", "System time is: SUN MAR 05 08:09:07 2000"},
        {"another lead-in", "System time is:  Sun Mar 05 08:09:07 2000"},
        {"no lead-in", "Sun Mar 05 08:09:07 2000"},
        {"a blank at the end", "System time is: Sun Mar 05 08:09:07 2000 "},
    };
    for (const std::string eol : {"\n", "\r\n"}) {
        const std::string other = eol == "\n" ? "\r\n" : "\n";
        for (const auto &m : misses)
            EXPECT_FALSE(time_line_between(m.text + eol + eol, t, t, eol)) << m.why;
        const struct { const char *why; std::string text; } ends[] = {
            {"the other line end", line + other + other},
            {"the other line end on the time line", line + other + eol},
            {"the other line end on the empty line", line + eol + other},
            {"a line feed alone", line + "\n"},
            {"no empty line after it", line + eol},
            {"no line end at all", line},
            {"text after the empty line", line + eol + eol + "x"},
            {"a second empty line", line + eol + eol + eol},
            {"text on the empty line", line + eol + " " + eol},
            {"text before it", eol + line + eol + eol},
            {"nothing", ""},
        };
        for (const auto &e : ends)
            EXPECT_FALSE(time_line_between(e.text, t, t, eol)) << e.why << (eol == "\n" ? " (LF)" : " (CR LF)");
    }
}

TEST(TimeLineCheck, RefusesASecondOutsideTheRange)
{
    const std::string text = line + "\n\n";
    EXPECT_FALSE(time_line_between(text, t + 1, t + 5, "\n")) << "a second before the first";
    EXPECT_FALSE(time_line_between(text, t - 5, t - 1, "\n")) << "a second after the last";
    EXPECT_FALSE(time_line_between(text, t + 1, t + 1, "\n")) << "the second before a range of one";
    EXPECT_FALSE(time_line_between(text, t - 1, t - 1, "\n")) << "the second after a range of one";
    EXPECT_FALSE(time_line_between(text, t, t - 1, "\n")) << "first after last";
    EXPECT_FALSE(time_line_between(text, t + 1, t, "\n")) << "first after last";
    EXPECT_FALSE(time_line_between(text, t + 5, t - 5, "\n")) << "first after last";
}

// A range longer than a run can take is refused at once, even with the
// line inside it: readings so far apart went wrong. And at once is quick,
// where each of its seconds tried would take seconds.
TEST(TimeLineCheck, RefusesARangeLongerThanARunAtOnce)
{
    const std::string text = line + "\n\n";
    EXPECT_FALSE(time_line_between(text, t - max_run_seconds - 1, t, "\n")) << "a second longer, the line at its end";
    EXPECT_FALSE(time_line_between(text, t, t + max_run_seconds + 1, "\n")) << "a second longer, the line at its start";
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(time_line_between(text, t - 10000000, t, "\n")) << "116 days, the line at its end";
    EXPECT_FALSE(time_line_between(text, t, t + 99LL * 365 * 86400, "\n")) << "a century, the line at its start";
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LT(took.count(), 1000) << "the long ranges were tried second by second";
}

// A time line checked between readings a century apart (a repair to the
// wrong century) fails at once, not after trying each second between them.
TEST(TimeLineCheck, ReadingsFurtherApartThanARunFailAtOnce)
{
    const std::string text = "System time is: Wed Mar 15 08:00:00 2000\n\n";
    std::tm tm{};
    strptime("2000-03-15 08:00:00", "%Y-%m-%d %H:%M:%S", &tm);
    std::time_t at = timegm(&tm);
    EXPECT_TRUE(time_line_between(text, at - max_run_seconds, at, "\n"));
    EXPECT_FALSE(time_line_between(text, at - max_run_seconds - 1, at, "\n"));
    EXPECT_FALSE(time_line_between(text, at, at + 99LL * 365 * 86400, "\n"));
}

// The seconds are UTC's whatever zone the test runs in: the stand-in clock
// and the emulators' DOS keep UTC as their local time.
TEST(TimeLineCheck, ReadsTheSecondsAsUtcInAnyZone)
{
    const char *was = std::getenv("TZ");
    std::string kept = was ? was : "";
    setenv("TZ", "EST5EDT", 1);
    tzset();
    EXPECT_TRUE(time_line_between(line + "\n\n", t, t, "\n"));
    EXPECT_FALSE(time_line_between("System time is: Sun Mar 05 03:09:07 2000\n\n", t, t, "\n"));
    if (was)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The texts, as the README shows the program's output, in each line end.
TEST(ExpectedText, IsTheProgramsLineForLine)
{
    for (const std::string eol : {"\n", "\r\n"}) {
        EXPECT_EQ(banner(eol), "DATEWARD ... Fix Y2K bug" + eol + "(C) 2026 the DATEWARD developers." + eol + eol +
                                   "This utility will check for the Y2K bug and set the system clock accordingly." +
                                   eol);
        EXPECT_EQ(clock_line("12/31/1999", eol), "The BIOS date is now: 12/31/1999" + eol);
        EXPECT_EQ(clock_line("03/15/ 999", eol), "The BIOS date is now: 03/15/ 999" + eol);
        EXPECT_EQ(repair_lines("03/15/1900", "15/03/2000", eol), "The BIOS date is now: 03/15/1900" + eol +
                                                                     "Y2K date bug encountered." + eol +
                                                                     "Setting system date to :15/03/2000" + eol);
    }
}

// "0F" as the program weighs a BCD byte: each hex digit times its place.
static int weighed(const std::string &hex)
{
    return std::stoi(hex.substr(0, 1), nullptr, 16) * 10 + std::stoi(hex.substr(1, 1), nullptr, 16);
}

// Does the day exist in the Gregorian calendar? Told by the C library, not
// by the program's date_ok.
static bool exists(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = 12;
    std::time_t at = timegm(&tm);
    std::tm back{};
    gmtime_r(&at, &back);
    return back.tm_mday == day && back.tm_mon == month - 1;
}

// Each row of the readings as the program's rules make it: a month of 00 is
// no reading; the clock's date is shown month first in the bytes' own hex
// digits; the repair is the day and month weighed as BCD, in 2000; a date
// that exists is set, and any other refused. The table holds a row of each
// kind the emulators must end alike.
TEST(Readings, FollowTheProgramsRules)
{
    const std::string unread = "Cannot read the real-time clock.\n", unset = "Cannot set the system date.\n";
    int set = 0, lacking_day = 0, no_month = 0, not_bcd = 0;
    for (const reading &r : readings) {
        SCOPED_TRACE(r.bytes);
        const std::string bytes = r.bytes;
        ASSERT_EQ(bytes.size(), 8u);
        ASSERT_EQ(bytes.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(bytes.substr(0, 4), "1900") << "a reading of 1900";
        std::string month = bytes.substr(4, 2), day = bytes.substr(6, 2), lower = bytes;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (month == "00") {
            ++no_month;
            EXPECT_STREQ(r.bios, "");
            EXPECT_STREQ(r.repair, "");
            EXPECT_EQ(r.err, unread);
            EXPECT_EQ(r.status, 1);
            EXPECT_STREQ(r.set, "");
            continue;
        }
        EXPECT_EQ(r.bios, lower.substr(4, 2) + "/" + lower.substr(6, 2) + "/" + lower.substr(0, 4));
        char repair[32];
        std::snprintf(repair, sizeof repair, "%02d/%02d/2000", weighed(day), weighed(month));
        EXPECT_STREQ(r.repair, repair);
        if (exists(2000, weighed(month), weighed(day))) {
            ++set;
            char date[16];
            std::snprintf(date, sizeof date, "2000-%02d-%02d", weighed(month), weighed(day));
            EXPECT_STREQ(r.set, date);
            EXPECT_EQ(r.status, 0);
            EXPECT_STREQ(r.err, "");
        } else {
            bool bcd = bytes.find_first_of("ABCDEF") == std::string::npos;
            not_bcd += !bcd;
            lacking_day += bcd && weighed(month) <= 12 && weighed(day) >= 1;
            EXPECT_STREQ(r.set, "");
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, unset);
        }
    }
    EXPECT_GE(set, 1) << "no reading that is repaired";
    EXPECT_GE(lacking_day, 1) << "no day that its month lacks";
    EXPECT_GE(no_month, 1) << "no reading of month 00";
    EXPECT_GE(not_bcd, 1) << "no reading that is not BCD";
}

// The program's pieces one at a time: BCD decoding, the date check, the
// time text, and the Linux layer's conversions.

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "../platform/calendar.h"
#include "../platform/linux/convert.h"
#include "../platform/platform.h"

short bcd(short reg);

TEST(Bcd, DecodesBothDigitsAndWeighsNonBcdDigitsAlike)
{
    const struct { short in, out; } rows[] = {
        {0x00, 0}, {0x09, 9}, {0x10, 10}, {0x12, 12}, {0x15, 15},
        {0x29, 29}, {0x31, 31}, {0x99, 99}, {0x1a, 20}, {0xff, 165},
    };
    for (const auto &r : rows)
        EXPECT_EQ(bcd(r.in), r.out) << std::hex << r.in;
}

TEST(DateCheck, KeepsOnlyDatesDosKeeps)
{
    const struct { unsigned y, m, d; bool ok; } rows[] = {
        {2000, 2, 29, true},  {2024, 2, 29, true},   {2096, 2, 29, true},
        {1980, 2, 29, true},  {2004, 2, 29, true},   {2002, 2, 29, false},
        {2001, 2, 29, false}, {2023, 2, 29, false},  {2000, 2, 30, false},
        {2000, 1, 31, true},  {2000, 4, 30, true},   {2000, 4, 31, false},
        {2000, 6, 31, false}, {2000, 9, 31, false},  {2000, 11, 31, false},
        {2000, 12, 31, true}, {1980, 1, 1, true},    {1979, 12, 31, false},
        {2099, 12, 31, true}, {2100, 1, 1, false},   {1900, 2, 29, false},
        {2000, 0, 1, false},  {2000, 13, 1, false},  {2000, 1, 0, false},
        {2000, 165, 165, false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(date_ok(r.y, r.m, r.d), r.ok) << r.y << '-' << r.m << '-' << r.d;
}

static std::tm make_tm(int y, int mon, int d, int h, int min, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    t.tm_sec = s;
    return t;
}

// Each row's weekday is the one its date falls on (timegm works it out),
// and the rows hold every month and every weekday, each name written out.
TEST(TimeText, FixedFormWithTheDayZeroFilled)
{
    const struct { std::tm t; const char *text; } rows[] = {
        {make_tm(2000, 1, 1, 0, 0, 5), "Sat Jan 01 00:00:05 2000\n"},
        {make_tm(2000, 2, 29, 12, 0, 0), "Tue Feb 29 12:00:00 2000\n"},
        {make_tm(2099, 3, 15, 8, 0, 0), "Sun Mar 15 08:00:00 2099\n"},
        {make_tm(1980, 4, 3, 23, 59, 59), "Thu Apr 03 23:59:59 1980\n"},
        {make_tm(1926, 5, 1, 8, 0, 0), "Sat May 01 08:00:00 1926\n"},
        {make_tm(2040, 6, 15, 12, 34, 56), "Fri Jun 15 12:34:56 2040\n"},
        {make_tm(2038, 7, 4, 3, 14, 7), "Sun Jul 04 03:14:07 2038\n"},
        {make_tm(2024, 8, 31, 22, 30, 0), "Sat Aug 31 22:30:00 2024\n"},
        {make_tm(2000, 9, 11, 9, 9, 9), "Mon Sep 11 09:09:09 2000\n"},
        {make_tm(2026, 10, 9, 9, 9, 9), "Fri Oct 09 09:09:09 2026\n"},
        {make_tm(2001, 11, 28, 1, 2, 3), "Wed Nov 28 01:02:03 2001\n"},
        {make_tm(1999, 12, 31, 23, 59, 58), "Fri Dec 31 23:59:58 1999\n"},
        {make_tm(1901, 1, 1, 8, 0, 0), "Tue Jan 01 08:00:00 1901\n"},
        {make_tm(12345, 7, 20, 1, 2, 3), "Fri Jul 20 01:02:03 12345\n"},
    };
    for (auto r : rows) {
        std::time_t at = timegm(&r.t);
        std::tm t{};
        ASSERT_NE(gmtime_r(&at, &t), nullptr) << r.text;
        EXPECT_STREQ(time_text(&t), r.text);
    }
}

TEST(RtcToBcd, PacksEachFieldAsTwoDigits)
{
    const struct { int year, mon, mday; unsigned char bcd[4]; } rows[] = {
        {2026, 12, 21, {0x20, 0x26, 0x12, 0x21}},
        {1900, 1, 1, {0x19, 0x00, 0x01, 0x01}},
        {1999, 12, 31, {0x19, 0x99, 0x12, 0x31}},
        {2000, 2, 29, {0x20, 0x00, 0x02, 0x29}},
        {2105, 9, 9, {0x21, 0x05, 0x09, 0x09}},
        // what exists is the program's to judge: each field as BCD carries it
        {1900, 2, 30, {0x19, 0x00, 0x02, 0x30}},
        {1900, 13, 32, {0x19, 0x00, 0x13, 0x32}},
        {1900, 0, 0, {0x19, 0x00, 0x00, 0x00}},
        {0, 99, 99, {0x00, 0x00, 0x99, 0x99}},
        {9999, 1, 1, {0x99, 0x99, 0x01, 0x01}},
    };
    for (const auto &r : rows) {
        rtc_time t{};
        t.tm_year = r.year - 1900;
        t.tm_mon = r.mon - 1;
        t.tm_mday = r.mday;
        unsigned char b[4] = {};
        ASSERT_TRUE(rtc_to_bcd(t, b)) << r.year;
        EXPECT_EQ(0, std::memcmp(b, r.bcd, 4)) << r.year << '-' << r.mon << '-' << r.mday;
    }
}

TEST(RtcToBcd, RefusesFieldsWithMoreDigitsThanBcdCarries)
{
    const struct { int tm_year, tm_mon, tm_mday; } rows[] = {
        {100, 99, 1}, {100, -2, 1}, {100, 0, -1}, {100, 0, 100}, {-1901, 0, 1}, {8100, 0, 1},
    };
    for (const auto &r : rows) {
        rtc_time t{};
        t.tm_year = r.tm_year;
        t.tm_mon = r.tm_mon;
        t.tm_mday = r.tm_mday;
        unsigned char b[4];
        EXPECT_FALSE(rtc_to_bcd(t, b)) << r.tm_year << ' ' << r.tm_mon << ' ' << r.tm_mday;
    }
}

// Central European time, with summer time from the last Sunday of March
// (2026-03-29) to the last Sunday of October (2026-10-25).
class MoveToDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        had_tz = tz != nullptr;
        if (had_tz)
            saved_tz = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        if (had_tz)
            setenv("TZ", saved_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    bool had_tz = false;
    std::string saved_tz;
};

static timespec utc(int y, int mon, int d, int h, int min, int s, long ns)
{
    std::tm t = make_tm(y, mon, d, h, min, s);
    return timespec{timegm(&t), ns};
}

TEST_F(MoveToDate, KeepsTheLocalTimeOfDayAcrossSummerTime)
{
    const struct {
        timespec now;
        unsigned y, m, d;
        timespec moved;
    } rows[] = {
        // 10:30:15.25 CET in winter to a summer day: 10:30:15.25 CEST
        {utc(2026, 12, 22, 9, 30, 15, 250000000), 2026, 7, 1, utc(2026, 7, 1, 8, 30, 15, 250000000)},
        // to the day summer time begins, after the change
        {utc(2026, 12, 22, 9, 30, 15, 0), 2026, 3, 29, utc(2026, 3, 29, 8, 30, 15, 0)},
        // to the day before it: still winter time
        {utc(2026, 12, 22, 9, 30, 15, 0), 2026, 3, 28, utc(2026, 3, 28, 9, 30, 15, 0)},
        // from summer to the day summer time ends, before the change: 01:15 CEST
        {utc(2026, 7, 1, 23, 15, 0, 999999999), 2026, 10, 25, utc(2026, 10, 24, 23, 15, 0, 999999999)},
        // to 1 January 2000, winter time
        {utc(2026, 7, 1, 6, 0, 5, 1), 2000, 1, 1, utc(2000, 1, 1, 7, 0, 5, 1)},
        // the same day: nothing moves
        {utc(2026, 12, 22, 9, 30, 15, 7), 2026, 12, 22, utc(2026, 12, 22, 9, 30, 15, 7)},
    };
    for (const auto &r : rows) {
        timespec moved{};
        ASSERT_TRUE(move_to_date(r.now, r.y, r.m, r.d, &moved)) << r.y << '-' << r.m << '-' << r.d;
        EXPECT_EQ(moved.tv_sec, r.moved.tv_sec) << r.y << '-' << r.m << '-' << r.d;
        EXPECT_EQ(moved.tv_nsec, r.moved.tv_nsec);
    }
}

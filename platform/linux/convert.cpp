// Conversions of the Linux layer: pure, so that they can be tested without
// touching the machine's clock.

#include <ctime>

#include "convert.h"

static unsigned char to_bcd(int v)
{
    return static_cast<unsigned char>((v / 10) << 4 | v % 10);
}

bool rtc_to_bcd(const rtc_time &t, unsigned char bcd[4])
{
    // whether the date exists is the program's to judge, as for a PC's clock
    int year = t.tm_year + 1900;
    if (year < 0 || year > 9999 || t.tm_mon < -1 || t.tm_mon > 98 || t.tm_mday < 0 || t.tm_mday > 99)
        return false;
    bcd[0] = to_bcd(year / 100);
    bcd[1] = to_bcd(year % 100);
    bcd[2] = to_bcd(t.tm_mon + 1);
    bcd[3] = to_bcd(t.tm_mday);
    return true;
}

bool move_to_date(const timespec &now, unsigned year, unsigned month, unsigned day,
                  timespec *moved)
{
    std::tm t{};
    if (!localtime_r(&now.tv_sec, &t))
        return false;
    t.tm_year = int(year) - 1900;
    t.tm_mon = int(month) - 1;
    t.tm_mday = int(day);
    t.tm_isdst = -1; // the target day's own summer time
    std::time_t s = std::mktime(&t);
    if (s == std::time_t(-1))
        return false;
    moved->tv_sec = s;
    moved->tv_nsec = now.tv_nsec;
    return true;
}

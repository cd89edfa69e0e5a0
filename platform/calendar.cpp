// Calendar arithmetic and the time text, shared by both targets.

#include <cstdio>

#include "calendar.h"
#include "platform.h"

bool date_ok(unsigned year, unsigned month, unsigned day)
{
    static const unsigned char length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1)
        return false;
    // 2000 is a leap year, and no other century year lies in the range
    return day <= length[month - 1] + (month == 2 && year % 4 == 0 ? 1u : 0u);
}

// The years are counted from 1 March 1900, so that each ends with its leap
// day; the months from March take (153 * m + 2) / 5 days before them. The
// count from March 1900 is never negative, so all of it is unsigned.
static const unsigned long march_1900 = 25508; // days from 1900-03-01 to 1970-01-01

long days_from_civil(long year, unsigned month, unsigned day)
{
    unsigned long years = (unsigned long)(year - 1900) - (month <= 2);
    unsigned months = month > 2 ? month - 3 : month + 9;
    return long(years * 365 + years / 4 + (153 * months + 2) / 5 + day - 1 - march_1900);
}

// From January of a year that is never early, steps back a month at a time
// to the month that holds the day.
void civil_from_days(long days, long *year, unsigned *month, unsigned *day)
{
    long y = 1971 + days / 365;
    unsigned m = 1;
    while (days_from_civil(y, m, 1) > days) {
        if (--m == 0) {
            m = 12;
            --y;
        }
    }
    *year = y;
    *month = m;
    *day = unsigned(days - days_from_civil(y, m, 1)) + 1;
}

const char *time_text(const std::tm *t)
{
    static const char days[] = "SunMonTueWedThuFriSat";
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    static char text[80];

    for (int k = 0; k < 3; ++k) {
        text[k] = days[3 * t->tm_wday + k];
        text[4 + k] = months[3 * t->tm_mon + k];
    }
    text[3] = text[7] = ' ';
    std::snprintf(text + 8, sizeof text - 8, "%02d %02d:%02d:%02d %04d\n", t->tm_mday, t->tm_hour,
                  t->tm_min, t->tm_sec, t->tm_year + 1900);
    return text;
}

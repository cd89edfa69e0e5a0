// The date check and the time text, shared by both targets.

#include <cstdio>

#include "calendar.h"
#include "platform.h"

bool date_ok(unsigned year, unsigned month, unsigned day)
{
    // month 0 has no days; February loses its 29th outside leap years, and
    // 2000 is the one century year in the range, a leap year
    static const unsigned char length[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1980 && year <= 2099 && month <= 12 && day >= 1 &&
           day <= length[month] - (month == 2 && year % 4 != 0 ? 1u : 0u);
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
    text[3] = ' ';
    std::snprintf(text + 7, sizeof text - 7, " %02d %02d:%02d:%02d %04d\n", t->tm_mday, t->tm_hour,
                  t->tm_min, t->tm_sec, t->tm_year + 1900);
    return text;
}

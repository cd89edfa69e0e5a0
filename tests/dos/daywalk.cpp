// DAYWALK.COM: "DAYWALK FIRST LAST" walks every day of the years FIRST to
// LAST (within 1980-2099, the years DOS keeps), sets each as the DOS date,
// at 00:00:00 and at 23:59:59, and checks what the DOS runtime's time and
// localtime give, and the weekday of the time text, against a plain count
// of days kept here. A DOS that does not take the time (DOSBox's) is
// checked at the time of day it reports itself. Prints the first day that
// differs (exit status 1), or that every day matched. Built with the
// runtime, like DATEWARD.COM, so it needs an 80386 too.

#include <cstdio>
#include <ctime>
#include <iostream>

#include "../../platform/platform.h"

// DOS function 2Dh: the time of day, half a second on, since DOS rounds
// its timer ticks down.
static void set_time(unsigned hours, unsigned minutes, unsigned seconds)
{
    unsigned ax = 0x2d00;
    asm volatile("int $0x21" : "+a"(ax) : "c"(hours << 8 | minutes), "d"(seconds << 8 | 50) : "cc", "memory");
}

// DOS function 2Ch: the seconds of the day.
static unsigned dos_seconds()
{
    unsigned short ax = 0x2c00, cx, dx; // DOS sets the 16-bit registers only
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc", "memory");
    return (cx >> 8) * 3600 + (cx & 0xff) * 60 + (dx >> 8);
}

// The year of four digits at p in the command line, which moves on; 0 when
// there is none.
static unsigned year_at(const char *&p)
{
    while (*p == ' ')
        ++p;
    unsigned year = 0;
    for (int k = 0; k < 4; ++k, ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        year = year * 10 + unsigned(*p - '0');
    }
    return year;
}

int main()
{
    const char *command;
    asm("movl $0x81, %0" : "=r"(command)); // the command line, in this program's segment
    unsigned first = year_at(command), end = year_at(command);
    if (first < 1980 || end > 2099 || end < first) {
        std::cout << "usage: DAYWALK FIRST LAST (years from 1980 to 2099)" << std::endl;
        return 2;
    }
    // Does DOS take the time it is given?
    set_time(23, 59, 59);
    bool takes_time = dos_seconds() == 86399;

    static const char days[] = "SunMonTueWedThuFriSat";
    static const unsigned char length[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    static const unsigned at[2] = {0, 86399};
    unsigned s = 0;
    char line[80];
    unsigned year = 1980, month = 1, day = 1, weekday = 2; // 1980-01-01 was a Tuesday
    unsigned long count = 3652;                            // days from 1970-01-01
    unsigned long from = count; // the first day walked
    for (; year <= end; ++count) {
        if (year < first) {
            from = count + 1;
            goto next;
        }
        {
        _dosdate_t date = {static_cast<unsigned char>(day), static_cast<unsigned char>(month),
                           static_cast<unsigned short>(year), 0};
        bool set = _dos_setdate(&date) == 0;
        for (unsigned set_at : at) {
            set_time(set_at / 3600, set_at / 60 % 60, set_at % 60);
            std::time_t t;
            if (takes_time) {
                s = set_at;
                t = std::time(nullptr);
            } else {
                do { // the same second of DOS's before and after
                    s = dos_seconds();
                    t = std::time(nullptr);
                } while (dos_seconds() != s);
            }
            std::tm *tm = std::localtime(&t);
            const char *text = time_text(tm);
            bool same = set && t == std::time_t(count * 86400 + s) && tm->tm_year == int(year - 1900) &&
                        tm->tm_mon == int(month - 1) && tm->tm_mday == int(day) &&
                        tm->tm_wday == int(weekday) && tm->tm_hour == int(s / 3600) &&
                        tm->tm_min == int(s / 60 % 60) && tm->tm_sec == int(s % 60) &&
                        text[0] == days[3 * weekday] && text[1] == days[3 * weekday + 1] &&
                        text[2] == days[3 * weekday + 2];
            if (!same) {
                std::snprintf(line, sizeof line, "%04d-%02d-%02d at %d s: ", year, month, day, s);
                std::cout << "The first day that differs: " << line << (set ? "" : "DOS refused it")
                          << std::endl;
                std::snprintf(line, sizeof line, "time %d, counted %d; localtime %04d-%02d-%02d day %d, ",
                              unsigned(t), unsigned(count * 86400 + s), tm->tm_year + 1900, tm->tm_mon + 1,
                              tm->tm_mday, tm->tm_wday);
                std::cout << line << "the text " << text;
                return 1;
            }
        }
        }
    next:
        weekday = (weekday + 1) % 7;
        unsigned last = length[month] + (month == 2 && year % 4 == 0 ? 1 : 0); // 2000 is a leap year
        if (++day > last) {
            day = 1;
            if (++month > 12)
                month = 1, ++year;
        }
    }
    std::snprintf(line, sizeof line, "%04d-01-01 to %04d-12-31, %d days", first, end, unsigned(count - from));
    std::cout << line << (takes_time ? ", at 00:00:00 and 23:59:59" : ", at DOS's own time of day")
              << ": as counted" << std::endl;
    return 0;
}

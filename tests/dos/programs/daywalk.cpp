// DAYWALK.COM: "DAYWALK FIRST LAST" walks every day of the years FIRST to
// LAST (within 1980-2099, the years DOS keeps), sets each as the DOS date,
// at 00:00:00 and at 23:59:59, and checks what the DOS runtime's time and
// localtime give, and the weekday of the time text, against a plain count
// of days kept here. A DOS that does not take the time (DOSBox's) is
// checked at the time of day it reports itself. Prints the first day that
// differs (exit status 1), or that every day matched. Built with the
// runtime, like DATEWARD.COM, so it needs an 80386 too.
// "DAYWALK FIRST LAST OWN" sets no time and checks every day at DOS's own
// time of day as localtime breaks down the count, which costs a real DOS
// kernel a third as many calls: the days, and the count against its
// fields, not the seconds against DOS's own reading of them.
// "DAYWALK FIRST LAST TURNS" walks only the days where DOSes differ, at
// 00:00:00 and 23:59:59: each year's last and first day, 28 February to
// 1 March of each leap year, and each month's last and first day in 1999,
// 2000 and 2001.
// A day of those years last, "DAYWALK FIRST LAST [OWN | TURNS] CCYYMMDD",
// makes its own count go a day short from that day on, as a count that left
// out a day would: the walk then meets a day that differs there or at the
// next day it walks, which is how its report of one is tested.

#include <cstdio>
#include <ctime>
#include <iostream>

#include "../../../platform/platform.h"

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

static const char weekdays[] = "SunMonTueWedThuFriSat";

struct day_count {
    unsigned year, month, day, weekday; // 0-6, Sunday first
    unsigned long count;                // days from 1970-01-01
};

// Sets the time set_at (seconds of the day) in DOS, and the day with it
// where set_day says, and compares what the runtime gives with the count.
// The date is set after the time, so that the day cannot roll over from
// the time set before; a later time of the same day needs no new date.
// The seconds checked go into s, the runtime's count into t.
static bool matches(const day_count &c, unsigned set_at, bool set_day, bool takes_time, bool own, unsigned &s,
                    std::time_t &t)
{
    if (takes_time)
        set_time(set_at / 3600, set_at / 60 % 60, set_at % 60);
    _dosdate_t date = {static_cast<unsigned char>(c.day), static_cast<unsigned char>(c.month),
                       static_cast<unsigned short>(c.year), 0};
    if (set_day && _dos_setdate(&date) != 0)
        return false;
    if (takes_time) {
        s = set_at;
        t = std::time(nullptr);
    } else if (!own) {
        do { // the same second of DOS's before and after
            s = dos_seconds();
            t = std::time(nullptr);
        } while (dos_seconds() != s);
    } else {
        t = std::time(nullptr);
    }
    const std::tm *tm = std::localtime(&t);
    if (own) // the time of day as localtime breaks it down: the count must agree
        s = unsigned(tm->tm_hour) * 3600 + unsigned(tm->tm_min) * 60 + unsigned(tm->tm_sec);
    const char *text = time_text(tm);
    const char *name = weekdays + 3 * c.weekday;
    return t == std::time_t(c.count * 86400 + s) && tm->tm_year == int(c.year - 1900) &&
           tm->tm_mon == int(c.month - 1) && tm->tm_mday == int(c.day) && tm->tm_wday == int(c.weekday) &&
           tm->tm_hour == int(s / 3600) && tm->tm_min == int(s / 60 % 60) && tm->tm_sec == int(s % 60) &&
           text[0] == name[0] && text[1] == name[1] && text[2] == name[2];
}

// The word after the years, which p moves past: 'O' for OWN, 'T' for TURNS,
// 0 for none (the line ends, or a day follows), '?' for any other.
static char mode_at(const char *&p)
{
    while (*p == ' ')
        ++p;
    if (*p == '\r' || (*p >= '0' && *p <= '9'))
        return 0;
    static const char *const words[2] = {"OWN", "TURNS"};
    for (const char *word : words) {
        const char *q = p;
        while (*word && *q == *word)
            ++q, ++word;
        if (!*word && (*q == ' ' || *q == '\r')) {
            char mode = *p;
            p = q;
            return mode;
        }
    }
    return '?';
}

// The day of eight digits, CCYYMMDD, at p as that number, in the years
// first to last, and then the line's end; 0 where the line ends at once, 1
// where anything else stands.
static unsigned long day_at(const char *p, unsigned first, unsigned last)
{
    while (*p == ' ')
        ++p;
    if (*p == '\r')
        return 0;
    unsigned long year = year_at(p), month_day = year_at(p);
    while (*p == ' ')
        ++p;
    return year >= first && year <= last && month_day && *p == '\r' ? year * 10000 + month_day : 1;
}

// Is the day one where DOSes differ (TURNS)? last: its month's last day.
static bool turn(const day_count &c, unsigned last)
{
    bool month_turn = c.day == 1 || c.day == last;
    return (c.month == 12 && c.day == 31) || (c.month == 1 && c.day == 1) ||
           (c.year % 4 == 0 && ((c.month == 2 && c.day >= 28) || (c.month == 3 && c.day == 1))) ||
           (c.year >= 1999 && c.year <= 2001 && month_turn);
}

int main()
{
    const char *command;
    asm("movl $0x81, %0" : "=r"(command)); // the command line, in this program's segment
    unsigned first = year_at(command), end = year_at(command);
    char mode = mode_at(command);
    unsigned long short_from = day_at(command, first, end); // the day its count goes short from
    if (first < 1980 || end > 2099 || end < first || mode == '?' || short_from == 1) {
        std::cout << "usage: DAYWALK FIRST LAST [OWN | TURNS] [CCYYMMDD] (years from 1980 to 2099)" << std::endl;
        return 2;
    }
    // Does DOS take the time it is given?
    bool takes_time = false;
    if (mode != 'O') {
        set_time(23, 59, 59);
        takes_time = dos_seconds() == 86399;
    }

    static const unsigned char length[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    static const unsigned at[2] = {0, 86399};
    char line[80];
    day_count c = {1980, 1, 1, 2, 3652}; // 1980-01-01 was a Tuesday
    unsigned long walked = 0;
    for (; c.year <= end; ++c.count) {
        unsigned last = length[c.month] + (c.month == 2 && c.year % 4 == 0 ? 1 : 0); // 2000 is a leap year
        if (c.year * 10000UL + c.month * 100 + c.day == short_from)
            --c.count;
        bool walk = c.year >= first && (mode != 'T' || turn(c, last));
        for (unsigned k = 0; k < (takes_time ? 2 : 1) && walk; ++k) {
            unsigned s = 0;
            std::time_t t = 0;
            // a host that stalls the emulator can let 23:59:59 roll over
            // before it is read: three tries before a difference is believed
            bool same = false;
            // (a try again sets the day as well)
            for (int tries = 0; tries < 3 && !same; ++tries)
                same = matches(c, at[k], k == 0 || tries > 0, takes_time, mode == 'O', s, t);
            if (!same) {
                std::snprintf(line, sizeof line, "%04d-%02d-%02d at %d s: ", c.year, c.month, c.day, s);
                std::cout << "The first day that differs: " << line << std::endl;
                const std::tm *tm = std::localtime(&t);
                std::snprintf(line, sizeof line, "time %d, counted %d; localtime %04d-%02d-%02d day %d, ",
                              unsigned(t), unsigned(c.count * 86400 + s), tm->tm_year + 1900, tm->tm_mon + 1,
                              tm->tm_mday, tm->tm_wday);
                std::cout << line << "the text " << time_text(tm);
                return 1;
            }
        }
        walked += walk;
        c.weekday = (c.weekday + 1) % 7;
        if (++c.day > last) {
            c.day = 1;
            if (++c.month > 12)
                c.month = 1, ++c.year;
        }
    }
    std::snprintf(line, sizeof line, "%04d-01-01 to %04d-12-31, %d days", first, end, unsigned(walked));
    std::cout << (mode == 'T' ? "The turns of " : "") << line
              << (takes_time ? ", at 00:00:00 and 23:59:59" : ", at DOS's own time of day") << ": as counted"
              << std::endl;
    return 0;
}

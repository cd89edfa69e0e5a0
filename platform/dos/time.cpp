// time and localtime from the DOS clock (functions 2Ah and 2Ch), which keeps
// local time: the count of seconds is of local time, and localtime only
// breaks it down.

#include <ctime>

#include "../calendar.h"
#include "bios.h"

namespace std {

time_t time(time_t *t)
{
    regs date = {}, clock = {};
    unsigned short day;
    do { // read the date again, in case midnight passed between the calls
        date.ah = 0x2a;
        intcall(0x21, &date);
        day = date.dx;
        clock.ah = 0x2c;
        intcall(0x21, &clock);
        date.ah = 0x2a;
        intcall(0x21, &date);
    } while (date.dx != day);

    long seconds = (clock.ch * 60L + clock.cl) * 60 + clock.dh;
    time_t s = time_t(days_from_civil(date.cx, date.dh, date.dl)) * 86400 + seconds;
    if (t)
        *t = s;
    return s;
}

tm *localtime(const time_t *t)
{
    static tm result;

    // 86400 = 128 * 675: the shift takes the count into 32 bits, so that no
    // 64-bit division is needed. Both steps round towards minus infinity.
    long q = long(*t >> 7);
    long days = q / 675;
    long rest = q % 675;
    if (rest < 0) {
        rest += 675;
        --days;
    }
    long s = rest * 128 + long(*t & 127);

    long year;
    unsigned month, day;
    civil_from_days(days, &year, &month, &day);
    result.tm_sec = int(s % 60);
    result.tm_min = int(s / 60 % 60);
    result.tm_hour = int(s / 3600);
    result.tm_mday = int(day);
    result.tm_mon = int(month) - 1;
    result.tm_year = int(year - 1900);
    result.tm_wday = int((days % 7 + 11) % 7); // 1970-01-01 was a Thursday
    result.tm_yday = int(days - days_from_civil(year, 1, 1));
    result.tm_isdst = 0;
    return &result;
}

} // namespace std

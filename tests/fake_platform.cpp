// A stand-in for the clock and date services, for running the real main in
// tests. It takes its orders from the environment:
//   DATEWARD_FAKE_RTC     the clock's bytes in hex, "century year month day";
//                         unset: the clock cannot be read
//   DATEWARD_FAKE_REFUSE  set: the set-date service refuses every date
//   DATEWARD_FAKE_RECORD  a file that receives "day month year" of the date
//                         handed to the set-date service
//   DATEWARD_FAKE_TIME    seconds since 1970 that time() gives (the program
//                         is linked with --wrap=time); unset: the real time

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "../platform/platform.h"

bool read_rtc_date(unsigned char *century, unsigned char *year, unsigned char *month,
                   unsigned char *day)
{
    const char *rtc = std::getenv("DATEWARD_FAKE_RTC");
    unsigned b[4];
    if (!rtc || std::sscanf(rtc, "%x %x %x %x", &b[0], &b[1], &b[2], &b[3]) != 4)
        return false;
    *century = static_cast<unsigned char>(b[0]);
    *year = static_cast<unsigned char>(b[1]);
    *month = static_cast<unsigned char>(b[2]);
    *day = static_cast<unsigned char>(b[3]);
    return true;
}

unsigned _dos_setdate(const _dosdate_t *date)
{
    if (const char *record = std::getenv("DATEWARD_FAKE_RECORD")) {
        if (std::FILE *f = std::fopen(record, "w")) {
            std::fprintf(f, "%u %u %u\n", date->day, date->month, date->year);
            std::fclose(f);
        }
    }
    return std::getenv("DATEWARD_FAKE_REFUSE") ? 1 : 0;
}

extern "C" std::time_t __real_time(std::time_t *t);

extern "C" std::time_t __wrap_time(std::time_t *t)
{
    const char *now = std::getenv("DATEWARD_FAKE_TIME");
    if (!now)
        return __real_time(t);
    std::time_t s = static_cast<std::time_t>(std::strtoll(now, nullptr, 10));
    if (t)
        *t = s;
    return s;
}

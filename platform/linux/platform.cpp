// The clock and date services on Linux: the RTC device and the system clock.
// The hardware clock is only ever read.

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "../calendar.h"
#include "../platform.h"
#include "rtc.h"

static unsigned char to_bcd(int v)
{
    return static_cast<unsigned char>((v / 10) << 4 | v % 10);
}

bool rtc_to_bcd(const rtc_time &t, unsigned char bcd[4])
{
    int year = t.tm_year + 1900;
    if (year < 0 || year > 9999 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31)
        return false;
    bcd[0] = to_bcd(year / 100);
    bcd[1] = to_bcd(year % 100);
    bcd[2] = to_bcd(t.tm_mon + 1);
    bcd[3] = to_bcd(t.tm_mday);
    return true;
}

bool read_rtc_date(unsigned char *century, unsigned char *year, unsigned char *month,
                   unsigned char *day)
{
    int fd = open("/dev/rtc0", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = open("/dev/rtc", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    rtc_time t{};
    int r = ioctl(fd, RTC_RD_TIME, &t);
    close(fd);
    unsigned char b[4];
    if (r < 0 || !rtc_to_bcd(t, b))
        return false;
    *century = b[0];
    *year = b[1];
    *month = b[2];
    *day = b[3];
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

unsigned _dos_setdate(const _dosdate_t *date)
{
    if (!date_ok(date->year, date->month, date->day)) {
        errno = EINVAL;
        return 1;
    }
    timespec now, moved;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        !move_to_date(now, date->year, date->month, date->day, &moved))
        return 1;
    return clock_settime(CLOCK_REALTIME, &moved) == 0 ? 0 : 1;
}

// The clock and date services on Linux: the RTC device and the system clock.
// The hardware clock is only ever read. A failure says on standard error
// which device or call failed and the system's reason, before the program's
// own message.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "../platform.h"
#include "convert.h"

bool read_rtc_date(unsigned char *century, unsigned char *year, unsigned char *month,
                   unsigned char *day)
{
    // most systems name the first clock /dev/rtc0; some only /dev/rtc
    const char *path = "/dev/rtc0";
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        path = "/dev/rtc";
        fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            std::fprintf(stderr, "dateward: no /dev/rtc0 or /dev/rtc: %s\n", std::strerror(errno));
            return false;
        }
    }
    if (fd < 0) {
        std::fprintf(stderr, "dateward: %s: %s\n", path, std::strerror(errno));
        return false;
    }
    rtc_time t{};
    int r = ioctl(fd, RTC_RD_TIME, &t), err = errno;
    close(fd);
    unsigned char b[4];
    if (r < 0 && err == EINVAL) {
        // the kernel's RTC core found no date it takes in the clock: an
        // impossible one, or a year before 1970
        std::fprintf(stderr, "dateward: %s: the clock holds no valid date (RTC_RD_TIME: %s)\n", path,
                     std::strerror(err));
        return false;
    }
    if (r < 0) {
        std::fprintf(stderr, "dateward: %s: RTC_RD_TIME: %s\n", path, std::strerror(err));
        return false;
    }
    if (!rtc_to_bcd(t, b)) {
        std::fprintf(stderr,
                     "dateward: %s: %d-%02d-%02d does not fit in BCD (years 0-9999, months and days 0-99)\n",
                     path, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        return false;
    }
    *century = b[0];
    *year = b[1];
    *month = b[2];
    *day = b[3];
    return true;
}

unsigned _dos_setdate(const _dosdate_t *date)
{
    timespec now, moved;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        !move_to_date(now, date->year, date->month, date->day, &moved)) {
        std::fprintf(stderr, "dateward: the time of day cannot be kept on %02d/%02d/%04d\n", date->day,
                     date->month, date->year);
        return 1;
    }
    if (clock_settime(CLOCK_REALTIME, &moved) != 0) {
        std::fprintf(stderr, "dateward: clock_settime: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

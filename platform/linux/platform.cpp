// The clock and date services on Linux: the RTC device and the system clock.
// The hardware clock is only ever read.

#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "../calendar.h"
#include "../platform.h"
#include "convert.h"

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

unsigned _dos_setdate(const _dosdate_t *date)
{
    if (!date_ok(date->year, date->month, date->day))
        return 1;
    timespec now, moved;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        !move_to_date(now, date->year, date->month, date->day, &moved))
        return 1;
    return clock_settime(CLOCK_REALTIME, &moved) == 0 ? 0 : 1;
}

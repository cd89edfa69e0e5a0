// Stand-ins for the system calls of the Linux layer, for running the real
// Linux build as a process without a clock device and without touching the
// machine's clock. The program is linked with --wrap=open, --wrap=ioctl,
// --wrap=clock_gettime and --wrap=clock_settime; each stand-in takes its
// orders from the environment:
//   DATEWARD_WRAP_DEVICES  the RTC devices there are, "/dev/rtc0 /dev/rtc" or
//                          fewer; any other path is opened as it is
//   DATEWARD_WRAP_READ_ONLY  set: the devices may be opened for reading
//                          alone, as by a user in the device's group of
//                          readers; another open of them fails (EACCES)
//   DATEWARD_WRAP_RTC      "YEAR MONTH DAY" that RTC_RD_TIME reads on them;
//                          INVALID: the ioctl fails as Linux's RTC core fails it
//                          on a clock with no valid date (EINVAL); unset: it
//                          fails as on a plain file
//   DATEWARD_WRAP_NOW      "SECONDS NANOSECONDS" of CLOCK_REALTIME
//   DATEWARD_WRAP_SET      a file that receives "SECONDS NANOSECONDS" of the
//                          time set; unset: clock_settime fails (EPERM).
//                          The machine's own clock is never set.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/rtc.h>
#include <string>
#include <sys/ioctl.h>

extern "C" {

int __real_open(const char *path, int flags, ...);
int __real_ioctl(int fd, unsigned long request, ...);
int __real_clock_gettime(clockid_t clock, timespec *t);

int __wrap_open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    const char *devices = std::getenv("DATEWARD_WRAP_DEVICES");
    if (!devices || std::strncmp(path, "/dev/rtc", 8) != 0)
        return __real_open(path, flags, mode);
    std::string list = std::string(" ") + devices + " ";
    if (list.find(std::string(" ") + path + " ") == std::string::npos) {
        errno = ENOENT;
        return -1;
    }
    if (std::getenv("DATEWARD_WRAP_READ_ONLY") && (flags & O_ACCMODE) != O_RDONLY) {
        errno = EACCES;
        return -1;
    }
    // a device, not a clock; errno left at ENOENT, as a call that failed
    // before a success may leave it, so that code that reads errno after a
    // success is caught
    int fd = __real_open("/dev/null", flags);
    if (fd >= 0)
        errno = ENOENT;
    return fd;
}

int __wrap_ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (request != RTC_RD_TIME || !std::getenv("DATEWARD_WRAP_DEVICES"))
        return __real_ioctl(fd, request, arg);
    const char *rtc = std::getenv("DATEWARD_WRAP_RTC");
    int year, month, day;
    if (rtc && std::strcmp(rtc, "INVALID") == 0) {
        errno = EINVAL;
        return -1;
    }
    if (!rtc || std::sscanf(rtc, "%d %d %d", &year, &month, &day) != 3) {
        errno = ENOTTY;
        return -1;
    }
    rtc_time *t = static_cast<rtc_time *>(arg);
    *t = rtc_time{};
    t->tm_year = year - 1900;
    t->tm_mon = month - 1;
    t->tm_mday = day;
    t->tm_hour = 12;
    return 0;
}

int __wrap_clock_gettime(clockid_t clock, timespec *t)
{
    const char *now = std::getenv("DATEWARD_WRAP_NOW");
    if (clock != CLOCK_REALTIME || !now)
        return __real_clock_gettime(clock, t);
    long long s;
    long ns;
    if (std::sscanf(now, "%lld %ld", &s, &ns) != 2) {
        errno = EINVAL;
        return -1;
    }
    t->tv_sec = static_cast<time_t>(s);
    t->tv_nsec = ns;
    return 0;
}

int __wrap_clock_settime(clockid_t clock, const timespec *t)
{
    const char *record = std::getenv("DATEWARD_WRAP_SET");
    if (clock != CLOCK_REALTIME || !record) {
        errno = EPERM;
        return -1;
    }
    if (std::FILE *f = std::fopen(record, "w")) {
        std::fprintf(f, "%lld %ld\n", static_cast<long long>(t->tv_sec), t->tv_nsec);
        std::fclose(f);
    }
    return 0;
}
}

// DATEWARD: checks the real-time clock for the year-2000 fault of reading
// 1900 where 2000 is meant, and sets the system date to 2000 when it does.

#include <cstdio>
#include <ctime>
#include <iostream>

#include "../platform/calendar.h"
#include "../platform/platform.h"

// The value of one packed-BCD byte: tens in bits 7-4, units in bits 3-0.
// Digits above 9 are weighted the same way (FFh gives 165).
short bcd(short reg)
{
    short i = ((reg >> 4) & 0x0f) * 10 + (reg & 0x0f);
    return i;
}

int main([[maybe_unused]] int argc, [[maybe_unused]] char *argv[])
{
    unsigned char w, x, y, z; // century, year, month, day, in BCD
    char buffer[80];
    _dosdate_t y2kdate;

    std::cout << "DATEWARD ... Fix Y2K bug" << std::endl
              << "(C) 2026 the DATEWARD developers." << std::endl
              << std::endl
              << "This utility will check for the Y2K bug and set the system clock accordingly."
              << std::endl;

    if (!read_rtc_date(&w, &x, &y, &z) || y == 0x00) {
        std::cerr << "Cannot read the real-time clock." << std::endl;
        return 1;
    }
    std::snprintf(buffer, sizeof buffer, "%02x/%02x/%2x%02x", unsigned(y), unsigned(z), unsigned(w),
                  unsigned(x));
    std::cout << "The BIOS date is now: " << buffer << std::endl;

    if (x == 0x00 && w == 0x19) {
        y2kdate.day = bcd(z);
        y2kdate.month = bcd(y);
        y2kdate.year = bcd(x) + 2000;
        // a day the month lacks (02/30) or bytes that are not digits: no
        // system is asked to keep such a date
        bool exists = date_ok(y2kdate.year, y2kdate.month, y2kdate.day);
        std::cout << "Y2K date bug encountered." << std::endl;
        std::snprintf(buffer, sizeof buffer, "Setting system date to :%02d/%02d/%04d", y2kdate.day,
                      y2kdate.month, y2kdate.year);
        std::cout << buffer << std::endl;
        if (!exists || _dos_setdate(&y2kdate) != 0) {
            std::cerr << "Cannot set the system date." << std::endl;
            return 1;
        }
    } else {
        std::time_t seconds;
        std::time(&seconds);
        std::tm *current_time = std::localtime(&seconds);
        std::cout << "System time is: " << time_text(current_time) << std::endl;
    }

    if (!std::cout) {
        std::cerr << "Cannot write to standard output." << std::endl;
        return 1;
    }
    return 0;
}

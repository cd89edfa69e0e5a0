// What the program prints, as the black-box tests expect it.

#include "expected.h"

std::string banner(const std::string &eol)
{
    return "DATEWARD ... Fix Y2K bug" + eol + "(C) 2026 the DATEWARD developers." + eol + eol +
           "This utility will check for the Y2K bug and set the system clock accordingly." + eol;
}

std::string clock_line(const std::string &bios, const std::string &eol)
{
    return "The BIOS date is now: " + bios + eol;
}

std::string repair_lines(const std::string &bios, const std::string &repair,
                         const std::string &eol)
{
    return clock_line(bios, eol) + "Y2K date bug encountered." + eol +
           "Setting system date to :" + repair + eol;
}

bool time_line_between(const std::string &text, std::time_t first, std::time_t last,
                       const std::string &eol)
{
    // no run takes longer: readings further apart went wrong (a date
    // repaired to the wrong century), and are not tried second by second
    if (last - first > max_run_seconds)
        return false;
    for (std::time_t t = first; t <= last; ++t) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        char line[64];
        std::strftime(line, sizeof line, "System time is: %a %b %d %H:%M:%S %Y", &tm);
        if (text == line + eol + eol)
            return true;
    }
    return false;
}

#define unread "Cannot read the real-time clock.\n"
#define unset "Cannot set the system date.\n"

const reading readings[8] = {
    {"19000229", "02/29/1900", "29/02/2000", 0, "", "2000-02-29"}, // 2000 has a 29 February
    {"19000230", "02/30/1900", "30/02/2000", 1, unset, ""},
    {"19000431", "04/31/1900", "31/04/2000", 1, unset, ""},
    {"19000015", "", "", 1, unread, ""}, // month 00: what a BIOS without the service leaves
    {"19001315", "13/15/1900", "15/13/2000", 1, unset, ""},
    {"19000300", "03/00/1900", "00/03/2000", 1, unset, ""},
    {"19000332", "03/32/1900", "32/03/2000", 1, unset, ""},
    {"1900FFFF", "ff/ff/1900", "165/165/2000", 1, unset, ""}, // not BCD: each digit weighed alike
};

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

// What the program prints, as the black-box tests expect it. Lines end in
// eol: "\n" on Linux, "\r\n" on DOS.
#ifndef DATEWARD_TESTS_EXPECTED_H
#define DATEWARD_TESTS_EXPECTED_H

#include <ctime>
#include <string>

// The four lines every run begins with.
std::string banner(const std::string &eol);

// The line with the clock's date as the program shows it ("03/15/1900").
std::string clock_line(const std::string &bios, const std::string &eol);

// The clock line and the two lines of a repair to that date ("15/03/2000").
std::string repair_lines(const std::string &bios, const std::string &repair,
                         const std::string &eol);

// The longest that a run of the program takes between the readings around
// it, with their slack: a minute, on the busiest host.
const std::time_t max_run_seconds = 60;

// Is text the time line and the empty line after it, for one of the seconds
// from first to last? Each second is written by the C library in the C
// locale, from t as a count of UTC seconds. False at once where last is
// more than max_run_seconds after first.
bool time_line_between(const std::string &text, std::time_t first, std::time_t last,
                       const std::string &eol);

// Clock readings of 1900, and one with no month, that end alike on every
// platform: the stand-in clock, Linux and DOS. A repair is made only to a
// date that exists; a month of 00 is no reading.
struct reading {
    const char *bytes;  // century, year, month and day in hex, "19000230"
    const char *bios;   // the clock's date as shown, "" when it is not read
    const char *repair; // the date of the repair line, "30/02/2000"
    int status;         // the exit status
    const char *err;    // what it writes to standard error
    const char *set;    // the date it sets, "2000-02-29", or "" for none
};
extern const reading readings[8];

#endif

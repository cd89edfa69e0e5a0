// What the program prints, as the black-box tests expect it. Lines end in
// eol: "\n" on Linux, "\r\n" on DOS.
#ifndef DATEWARD_TESTS_EXPECTED_H
#define DATEWARD_TESTS_EXPECTED_H

#include <ctime>
#include <string>

// The four lines every run begins with.
std::string banner(const std::string &eol);

// Is text the time line and the empty line after it, for one of the seconds
// from first to last? Each second is written by the C library in the C
// locale, from t as a count of UTC seconds.
bool time_line_between(const std::string &text, std::time_t first, std::time_t last,
                       const std::string &eol);

#endif

// Calendar arithmetic shared by both targets: pure, no system calls.
#ifndef DATEWARD_CALENDAR_H
#define DATEWARD_CALENDAR_H

// C linkage, so that the DOS runtime's assembly can call them.
extern "C" {

// Is this a date DOS would keep? Years 1980-2099, Gregorian month lengths.
bool date_ok(unsigned year, unsigned month, unsigned day);

// Days from 1970-01-01 to a date, and back. Both hold from 1 March 1900 to
// 28 February 2100, where every fourth year is a leap year: every date DOS
// keeps, and the 1900 and 1901 that an emulator's DOS may start with.
long days_from_civil(long year, unsigned month, unsigned day);
void civil_from_days(long days, long *year, unsigned *month, unsigned *day);
}

#endif

// The date check shared by both targets: pure, no system calls.
#ifndef DATEWARD_CALENDAR_H
#define DATEWARD_CALENDAR_H

// Is this a date DOS would keep? Years 1980-2099, Gregorian month lengths.
bool date_ok(unsigned year, unsigned month, unsigned day);

#endif

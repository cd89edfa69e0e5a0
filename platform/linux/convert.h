// Conversions of the Linux layer, apart from its system calls.
#ifndef DATEWARD_LINUX_CONVERT_H
#define DATEWARD_LINUX_CONVERT_H

#include <ctime>
#include <linux/rtc.h>

// Century, year, month and day of an RTC reading as packed BCD bytes, as a
// PC's clock keeps them. False when a field has more digits than BCD can
// carry: years 0-9999, months and days 0-99.
bool rtc_to_bcd(const rtc_time &t, unsigned char bcd[4]);

// The instant that has the given calendar date in local time and the same
// local time of day as now, to the nanosecond. False when there is none.
bool move_to_date(const timespec &now, unsigned year, unsigned month, unsigned day,
                  timespec *moved);

#endif

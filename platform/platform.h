// What the program asks of the machine it runs on: the real-time clock's
// date, the system's calendar date, and the current time as text.
#ifndef DATEWARD_PLATFORM_H
#define DATEWARD_PLATFORM_H

#include <ctime>

// The date record of the DOS set-date service.
struct _dosdate_t {
    unsigned char day;       // 1-31
    unsigned char month;     // 1-12
    unsigned short year;     // the full year, e.g. 2000
    unsigned char dayofweek; // not read when setting the date
};

// C linkage: on DOS, read_rtc_date and _dos_setdate are the runtime's
// assembly (clock.S); time_text is C++, shared by both targets
// (calendar.cpp).
extern "C" {

// Reads the real-time clock's date as packed BCD bytes. False when the clock
// could not be read (on a PC: the BIOS set the carry flag). What a reading
// means is main's to decide: a month of 00 there is no reading, since a PC
// BIOS without the service leaves the registers so.
bool read_rtc_date(unsigned char *century, unsigned char *year, unsigned char *month,
                   unsigned char *day);

// Sets the system's calendar date to day, month and full year, keeping the
// time of day. 0 when done; nonzero when the system refuses it. Whether the
// date exists is the caller's to check first: not every DOS refuses one
// that does not.
unsigned _dos_setdate(const _dosdate_t *date);

// The time as 24 characters and a line feed, the day zero-filled:
// "Sat Jan 01 00:00:05 2000\n". Points to a buffer that the next call reuses.
const char *time_text(const std::tm *t);
}

#endif

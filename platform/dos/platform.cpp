// The clock and date services on DOS: BIOS interrupt 1Ah and DOS interrupt 21h.

#include "../calendar.h"
#include "../platform.h"
#include "bios.h"

// BIOS 1Ah function 04h: read the real-time clock's date in BCD (CH century,
// CL year, DH month, DL day). Carry means the clock is not running; some
// BIOSes also fail the call while the clock updates, so it is tried again.
// A BIOS without the function leaves the registers as they were: month 0.
bool read_rtc_date(unsigned char *century, unsigned char *year, unsigned char *month,
                   unsigned char *day)
{
    for (int tries = 0; tries < 3; ++tries) {
        regs r = {};
        r.ah = 0x04;
        if (!intcall(0x1a, &r) && r.dh != 0) {
            *century = r.ch;
            *year = r.cl;
            *month = r.dh;
            *day = r.dl;
            return true;
        }
    }
    return false;
}

// DOS 21h function 2Bh: set the date (CX year, DH month, DL day); AL is FFh
// when DOS refuses it. Not every DOS refuses an impossible date, so the date
// is checked here first.
unsigned _dos_setdate(const _dosdate_t *date)
{
    if (!date_ok(date->year, date->month, date->day))
        return 1;
    regs r = {};
    r.ah = 0x2b;
    r.cx = date->year;
    r.dh = date->month;
    r.dl = date->day;
    intcall(0x21, &r);
    return r.al;
}

// CHECKDAT.COM: writes the DOS date and time as "YYYY-MM-DD HH:MM:SS", so
// that the emulator tests can see what DATEWARD.COM left behind.

#include <cstdio>
#include <iostream>

#include "../../platform/dos/bios.h"

int main()
{
    regs date = {}, clock = {};
    date.ah = 0x2a;
    intcall(0x21, &date);
    clock.ah = 0x2c;
    intcall(0x21, &clock);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.cx, date.dh, date.dl,
                  clock.ch, clock.cl, clock.dh);
    std::cout << text << std::endl;
    return 0;
}

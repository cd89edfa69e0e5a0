// CHECKDAT.COM: writes the DOS date and time as "YYYY-MM-DD HH:MM:SS", so
// that the emulator tests can see what DATEWARD.COM left behind. It reads
// them straight from DOS, not through the runtime's time and localtime.

#include <cstdio>
#include <iostream>

// DOS interrupt 21h function ah, giving back CX and DX.
static void dos(unsigned char ah, unsigned short *cx, unsigned short *dx)
{
    unsigned short ax = static_cast<unsigned short>(ah << 8);
    asm volatile("int $0x21" : "+a"(ax), "=c"(*cx), "=d"(*dx) : : "cc", "memory");
}

int main()
{
    unsigned short year, month_day, hour_minute, second;
    dos(0x2a, &year, &month_day);   // the date: CX year, DH month, DL day
    dos(0x2c, &hour_minute, &second); // the time: CH hours, CL minutes, DH seconds
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month_day >> 8,
                  month_day & 0xff, hour_minute >> 8, hour_minute & 0xff, second >> 8);
    std::cout << text << std::endl;
    return 0;
}

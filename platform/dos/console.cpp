// cout and cerr: text mode over DOS function 40h (write to a handle).

#include <iostream>

#include "bios.h"

namespace std {

ostream cout = {1, false};
ostream cerr = {2, false};

static void write(ostream &os, const char *p, unsigned n)
{
    if (n == 0) // a write of 0 bytes would truncate a file
        return;
    regs r = {};
    r.ah = 0x40;
    r.bx = os.handle;
    r.cx = static_cast<unsigned short>(n);
    r.dx = static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
    if (intcall(0x21, &r) || r.ax != n) // a short write: the disk is full
        os.bad = true;
}

ostream &operator<<(ostream &os, const char *text)
{
    const char *line = text;
    for (; *text; ++text) {
        if (*text == '\n') {
            write(os, line, unsigned(text - line));
            write(os, "\r\n", 2);
            line = text + 1;
        }
    }
    write(os, line, unsigned(text - line));
    return os;
}

ostream &endl(ostream &os)
{
    write(os, "\r\n", 2);
    return os;
}

} // namespace std

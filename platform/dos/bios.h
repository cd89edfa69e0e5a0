// One register set for BIOS and DOS calls, and the one way to issue them.
#ifndef DATEWARD_DOS_BIOS_H
#define DATEWARD_DOS_BIOS_H

struct regs {
    union { unsigned short ax; struct { unsigned char al, ah; }; };
    union { unsigned short bx; struct { unsigned char bl, bh; }; };
    union { unsigned short cx; struct { unsigned char cl, ch; }; };
    union { unsigned short dx; struct { unsigned char dl, dh; }; };
};

// Issues interrupt n with the registers in r and leaves the answer in r.
// Returns the carry flag, which is cleared before the call: a BIOS may set
// it on failure and leave it alone on success. (intcall.S)
extern "C" bool intcall(unsigned char n, regs *r);

#endif

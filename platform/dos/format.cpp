// snprintf for the conversions the program uses: %d and %x, each with an
// optional 0 flag and a width of up to 15, and %%. After a % any other
// character is written as it stands.

#include <cstdio>

namespace std {

int snprintf(char *buffer, size_t size, const char *format, ...)
{
    __builtin_va_list args;
    __builtin_va_start(args, format);
    char number[16];
    size_t length = 0;

    for (const char *f = format; *f; ++f) {
        const char *p = f; // the piece to write runs from p to end
        const char *end = f + 1;
        if (*f == '%') {
            bool zero = *++f == '0';
            f += zero;
            int width = 0;
            while (*f >= '0' && *f <= '9')
                width = width * 10 + (*f++ - '0');
            if (!*f)
                break;
            p = f;
            end = f + 1;
            if (*f == 'd' || *f == 'x') {
                unsigned v = __builtin_va_arg(args, unsigned); // int and unsigned travel alike
                unsigned base = *f == 'x' ? 16 : 10;
                bool minus = *f == 'd' && int(v) < 0;
                if (minus)
                    v = 0u - v;
                if (width > 15)
                    width = 15;
                char *q = number + sizeof number;
                end = q;
                do
                    *--q = "0123456789abcdef"[v % base];
                while (v /= base);
                while (zero && end - q < width - minus)
                    *--q = '0';
                if (minus)
                    *--q = '-';
                while (end - q < width)
                    *--q = ' ';
                p = q;
            }
        }
        for (; p < end; ++p, ++length)
            if (length + 1 < size)
                buffer[length] = *p;
    }

    if (size > 0)
        buffer[length < size ? length : size - 1] = '\0';
    __builtin_va_end(args);
    return int(length);
}

} // namespace std

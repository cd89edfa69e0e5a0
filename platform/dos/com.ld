/* A flat .COM image: code and data from offset 100h, the BSS after the
   image (DOS does not load it; the start-up zeroes it), then the stack,
   which grows down from the top of the block that DOS gave. __budget
   (bytes of file) and __stack_room (bytes of stack, counted down from the
   top of the block) are given on the command line. __room is the least
   block the program runs in, its PSP included: the start-up refuses a
   smaller one, and says its size in four digits. The link refuses what
   the image could not do. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    __image_end = .;
    /* Kept, so that the assertion below sees them: the start-up runs no
       constructors, so code that needs one must not link. */
    .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    __bss_size = __bss_end - __bss_start;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.got*) *(.igot*) *(.fini_array*) *(.dtors*) }
}

__room = ALIGN(__bss_end + __stack_room, 16);
__room_digit_1000 = 0x30 + __room / 1000 % 10;
__room_digit_100 = 0x30 + __room / 100 % 10;
__room_digit_10 = 0x30 + __room / 10 % 10;
__room_digit_1 = 0x30 + __room % 10;

ASSERT(SIZEOF(.init_array) == 0, "the image needs constructors (a global or static object with one), which the DOS start-up never runs")
ASSERT(__image_end - 0x100 <= __budget, "the image is larger than its budget")
ASSERT(__room <= 0x10000, "the image and its BSS leave no room for the stack")
ASSERT(__room >= 1000 && __room <= 9999, "the start-up says the least block in four digits")

/* A flat .COM image: code and data from offset 100h, the BSS after the
   image (DOS does not load it; the start-up zeroes it). The link refuses
   what the image could not do: __budget (bytes of file) and __stack_room
   (bytes below the top of the 64 KB segment, where DOS puts the stack) are
   given on the command line. */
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

ASSERT(SIZEOF(.init_array) == 0, "the image needs constructors (a global or static object with one), which the DOS start-up never runs")
ASSERT(__image_end - 0x100 <= __budget, "the image is larger than its budget")
ASSERT(__bss_end <= 0x10000 - __stack_room, "the image and its BSS leave no room for the stack")

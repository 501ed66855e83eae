/* A tiny-model MZ executable: a 32-byte header, then an image that DOS loads
   right behind the PSP. CS and SS are given as FFF0h, so that after DOS adds
   the load segment they equal the PSP, as in a .COM; code starts at 100h. */
OUTPUT_FORMAT(elf32-i386)  /* objcopy makes the flat image of it */
ENTRY(_start)
SECTIONS
{
    psp_command_tail = 0x80;
    /* Offset 0 of the segments that FS and ES point at (dos/bios.cc). */
    bios_data_area = 0;
    display_cells = 0;
    .header 0 : AT(0) {
        SHORT(0x5A4D)                                   /* "MZ" */
        SHORT(__file_size % 512)                        /* bytes in the last page */
        SHORT((__file_size + 511) / 512)                /* pages of 512 bytes */
        SHORT(0)                                        /* relocations */
        SHORT(2)                                        /* header paragraphs */
        SHORT(__extra_paragraphs)                       /* minimum allocation */
        SHORT(__extra_paragraphs)                       /* maximum allocation */
        SHORT(0xFFF0)                                   /* SS */
        SHORT(__stack_top)                              /* SP */
        SHORT(0)                                        /* checksum */
        SHORT(0x0100)                                   /* IP */
        SHORT(0xFFF0)                                   /* CS */
        SHORT(0x1C)                                     /* relocation table */
        SHORT(0)                                        /* overlay */
        LONG(0)
    }
    .text 0x100 : AT(32) {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    /* Apart from the code, so that the size benchmark can tell them apart. */
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    __image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        __bss_end = .;
    }
    __bss_size = __bss_end - __bss_start;
    __file_size = 32 + __image_end - 0x100;
    /* The stack follows the data. The deepest call path of either program
       takes under 150 bytes: -fcallgraph-info=su at the link gives each
       frame, the unpacking of texts takes 8 bytes a level of pairs (at most
       8, tools/pack_texts.cc), a decimal 12 a digit. The rest is for the
       BIOS, DOS and the interrupt handlers that run on it. */
    STACK_SIZE = 1024;
    __stack_top = ALIGN(__bss_end, 2) + STACK_SIZE;
    ASSERT(__stack_top <= 0xFFFE, "data and stack do not fit in the segment")
    /* DOS gives the program just what it uses besides its image, so that it
       loads where little memory is free and leaves the rest to others. */
    __extra_paragraphs = (__stack_top - __image_end + 15) / 16;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

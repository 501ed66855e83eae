#include "../console/console.h"
#include "../platform/platform.h"
#include "dateflip.h"

struct HelpRow {
    uint8_t row;
    const char* text;
};

static const char TITLE[] = "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick";

static const HelpRow PAGE_1[] = {
    {3, "Usage: DATEFLIP [Replace file]  (i.e.  DATEFLIP PRELOG.BBS)"},
    {5, "  Date Flip is a program originally designed as a holiday program. It will"},
    {6, "copy a a file to the file you specify on any given day. If the current date"},
    {7, "is 09/20/95 then the program will copy over a file called 09201995.DF to"},
    {8, "the file you specify. if no specific file exist for that year, only for that"},
    {9, "date such as 0920DISP.DF then that file will be copied over. The program"},
    {10, "looks for files that match the specific date. If you want to display a file"},
    {11, "on 11/20 of every year, then name your display file as 1120DISP.DF If you"},
    {12, "want to display a file on July 4th of 1996 Only, then name your file as"},
    {13, "07041996.DF  That file will be displayed that ONE time, on THAT year, and"},
    {14, "that is it. A General screen of GENERAL.DF is used for all other days of"},
    {15, "the year."},
    {17, "  This type of file convention makes it very easy to add holidays of your"},
    {18, "choice very VERY easily. Simply create the display file in the correct form"},
    {19, "as described above. You will notice that I have already made a few of the"},
    {20, "most common holidays to get you started. Delete or add as you see fit."},
    {22, "PRESS ANY KEY TO CONTINUE"},
};

static const HelpRow PAGE_2[] = {
    {3, "  All the DATEFLIP files need to be in the same directory that already"},
    {4, "contains the rest of your display files (HELLO1.BBS, PRELOG.BBS, GOODBYE.BBS)"},
    {5, "Simply copy DATEFLIP.EXE and *.DF into this directory and you are set."},
    {6, "Your call to DATEFLIP must first change to that directory. The only other"},
    {7, "thing for you to remember is that you must include the file that you want"},
    {8, "DATEFLIP to replace, such as PRELOG.BBS"},
    {10, "  The beauty of this program is this. It dosn't have to be used as any kind"},
    {11, "of graphics program. You can use it to change executable files on a specific"},
    {12, "date. Simply make all your DF files a executable file with a DF extension,"},
    {13, "and specify a executable file as the one to be replaced."},
    {15, "  Date Flip is one of the Tarnwick Utilities, which can be downloaded from"},
    {16, "The Tarnwick BBS  614-555-0142  2400-28.8"},
    {17, "Call in any time and grab the rest of the pack."},
    {19, "Morwen Tarnwick"},
    {20, "1428 Lantern Hill Road"},
    {21, "Millbrook Falls, OH 43999"},
    {22, "Internet: morwen@tarnwick.example.org"},
};

// A cleared black page with the title in light blue and its rows in light grey.
template <unsigned N>
static void show_page(const HelpRow (&rows)[N]) {
    set_text_color(9);
    set_text_background(0);
    clear_screen();
    move_cursor(1, 1);
    console_print(TITLE);
    set_text_color(7);
    for (const HelpRow& row : rows) {
        move_cursor(1, row.row);
        console_print(row.text);
    }
}

[[noreturn]] void show_help_pages() {
    show_page(PAGE_1);
    read_key();
    show_page(PAGE_2);
    set_text_color(7);
    move_cursor(1, 23);
    end_program(1);
}

// The help pages as they must stand on the screen, and their colours.
#include "scenarios.h"

// Keeps the expected help texts as one string per screen row and derives from them what the checks
// compare. text_lines joins rows into the byte stream a hosted run writes, with a line end after
// each row, the last included. The two colour functions give attribute runs counted from row 1 and
// column 1, so element i of a page stands on row i + 1. The texts are compared as they stand, so
// wording here must change together with what the programs print.
std::string text_lines(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Ends in a line end, as do the error lines of the hosted runs, so a test can put this straight
// after an error such as the one for an unknown option.
const std::string DATEFLIP_USAGE_LINES =
    "usage: dateflip [-n] [--date YYYY-MM-DD] [--list] [--days N] [--check] [--] FILE\n"
    "       dateflip --help | --version\n";

const std::vector<std::string> DATEFLIP_PAGE_1 = {
    "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick",
    "",
    "Usage: DATEFLIP [Replace file]  (i.e.  DATEFLIP PRELOG.BBS)",
    "",
    "  Date Flip is a program originally designed as a holiday program. It will",
    "copy a a file to the file you specify on any given day. If the current date",
    "is 09/20/95 then the program will copy over a file called 09201995.DF to",
    "the file you specify. if no specific file exist for that year, only for that",
    "date such as 0920DISP.DF then that file will be copied over. The program",
    "looks for files that match the specific date. If you want to display a file",
    "on 11/20 of every year, then name your display file as 1120DISP.DF If you",
    "want to display a file on July 4th of 1996 Only, then name your file as",
    "07041996.DF  That file will be displayed that ONE time, on THAT year, and",
    "that is it. A General screen of GENERAL.DF is used for all other days of",
    "the year.",
    "",
    "  This type of file convention makes it very easy to add holidays of your",
    "choice very VERY easily. Simply create the display file in the correct form",
    "as described above. You will notice that I have already made a few of the",
    "most common holidays to get you started. Delete or add as you see fit.",
    "",
    "PRESS ANY KEY TO CONTINUE",
};

const std::vector<std::string> DATEFLIP_PAGE_2 = {
    "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick",
    "",
    "  All the DATEFLIP files need to be in the same directory that already",
    "contains the rest of your display files (HELLO1.BBS, PRELOG.BBS, GOODBYE.BBS)",
    "Simply copy DATEFLIP.EXE and *.DF into this directory and you are set.",
    "Your call to DATEFLIP must first change to that directory. The only other",
    "thing for you to remember is that you must include the file that you want",
    "DATEFLIP to replace, such as PRELOG.BBS",
    "",
    "  The beauty of this program is this. It dosn't have to be used as any kind",
    "of graphics program. You can use it to change executable files on a specific",
    "date. Simply make all your DF files a executable file with a DF extension,",
    "and specify a executable file as the one to be replaced.",
    "",
    "  Date Flip is one of the Tarnwick Utilities, which can be downloaded from",
    "The Tarnwick BBS  614-555-0142  2400-28.8",
    "Call in any time and grab the rest of the pack.",
    "",
    "Morwen Tarnwick",
    "1428 Lantern Hill Road",
    "Millbrook Falls, OH 43999",
    "Internet: morwen@tarnwick.example.org",
};

const std::vector<std::string> ROWSY_HELP_PAGE = {
    "Tarnwick Mode - Copyright (C) 1995 Morwen Tarnwick",
    "",
    "Usage: ROWSY",
    "",
    "  Tarnwick Mode is a utility designed to toggle back and fourth between",
    "80 Columns x 25 Lines and 80 Columns x 50 lines - VGA mode",
    "80 Columns x 25 Lines and 80 Columns x 43 lines - EGA mode",
    "",
    "  As the name may have implied, ROWSY is one of the Tarnwick Utilities",
    "What can I say, I had to call it something. Those utilities can be found",
    "on The Tarnwick BBS  614-555-0142  2400-28.8",
    "",
    "Call any night of the week to grab the whole Tarnwick set.",
    "",
    "Morwen Tarnwick",
    "1428 Lantern Hill Road",
    "Millbrook Falls, OH 43999",
    "Internet: morwen@tarnwick.example.org",
};

// The title row is bright blue (09h) and each other row that has text is light grey (07h), over
// the row's full length including leading blanks. Empty rows get no run, so the check's attribute
// for the rest of the screen holds there. The page must have at least one row, since its first is
// read unconditionally.
std::vector<AttributeRun> dateflip_page_colours(const std::vector<std::string>& page) {
    std::vector<AttributeRun> runs = {{1, 1, int(page[0].size()), 0x09}};
    for (size_t i = 1; i < page.size(); ++i)
        if (!page[i].empty()) runs.push_back({int(i) + 1, 1, int(page[i].size()), 0x07});
    return runs;
}

// The background must come as bits 4 to 6 with the low four clear, because the foreground is or'ed
// in: 10h gives 19h for the title and 17h for the text. The lengths cannot be taken from
// ROWSY_HELP_PAGE, whose third row has 12 characters where 51 cells are coloured.
std::vector<AttributeRun> rowsy_help_colours(uint8_t background) {
    // Text lengths with the trailing blanks the page writes, row 19 its single blank.
    static const int lengths[] = {50, 0, 51, 0, 72, 73, 73, 0, 70, 72, 44, 0, 58, 0, 15, 22, 25, 37, 1};
    std::vector<AttributeRun> runs = {{1, 1, lengths[0], uint8_t(background | 9)}};
    // Runs to 19 by the lengths table, one row past the page's 18 rows of text.
    for (int r = 2; r <= 19; ++r)
        if (lengths[r - 1]) runs.push_back({r, 1, lengths[r - 1], uint8_t(background | 7)});
    return runs;
}

// DATEFLIP's screen texts as they are shown, the one list of them: the
// build packs each into DATEFLIP_PACKED_<name> (tools/pack_texts.cc), and
// declares those in the header it makes, dateflip_texts.h.
#pragma once

// A new text is one more TEXT(name, "text") row here; nothing else is
// edited. The namespace below holds each text unpacked, by the same name.
#define DATEFLIP_TEXTS(TEXT) \
    TEXT(COMPLETE, "COMPLETE!  The files have been processed.") \
    TEXT(WARNING, "WARNING! Could NOT ") /* and what could not be done */ \
    TEXT(TITLE, "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick") \
    /* The help pages, from the title's row on: each "\n" begins the next row */ \
    /* at its first column. */ \
    TEXT(PAGE_1, \
         "\n" \
         "\nUsage: DATEFLIP [Replace file]  (i.e.  DATEFLIP PRELOG.BBS)" \
         "\n" \
         "\n  Date Flip is a program originally designed as a holiday program. It will" \
         "\ncopy a a file to the file you specify on any given day. If the current date" \
         "\nis 09/20/95 then the program will copy over a file called 09201995.DF to" \
         "\nthe file you specify. if no specific file exist for that year, only for that" \
         "\ndate such as 0920DISP.DF then that file will be copied over. The program" \
         "\nlooks for files that match the specific date. If you want to display a file" \
         "\non 11/20 of every year, then name your display file as 1120DISP.DF If you" \
         "\nwant to display a file on July 4th of 1996 Only, then name your file as" \
         "\n07041996.DF  That file will be displayed that ONE time, on THAT year, and" \
         "\nthat is it. A General screen of GENERAL.DF is used for all other days of" \
         "\nthe year." \
         "\n" \
         "\n  This type of file convention makes it very easy to add holidays of your" \
         "\nchoice very VERY easily. Simply create the display file in the correct form" \
         "\nas described above. You will notice that I have already made a few of the" \
         "\nmost common holidays to get you started. Delete or add as you see fit." \
         "\n" \
         "\nPRESS ANY KEY TO CONTINUE") \
    TEXT(PAGE_2, \
         "\n" \
         "\n  All the DATEFLIP files need to be in the same directory that already" \
         "\ncontains the rest of your display files (HELLO1.BBS, PRELOG.BBS, GOODBYE.BBS)" \
         "\nSimply copy DATEFLIP.EXE and *.DF into this directory and you are set." \
         "\nYour call to DATEFLIP must first change to that directory. The only other" \
         "\nthing for you to remember is that you must include the file that you want" \
         "\nDATEFLIP to replace, such as PRELOG.BBS" \
         "\n" \
         "\n  The beauty of this program is this. It dosn't have to be used as any kind" \
         "\nof graphics program. You can use it to change executable files on a specific" \
         "\ndate. Simply make all your DF files a executable file with a DF extension," \
         "\nand specify a executable file as the one to be replaced." \
         "\n" \
         "\n  Date Flip is one of the Tarnwick Utilities, which can be downloaded from" \
         "\nThe Tarnwick BBS  614-555-0142  2400-28.8" \
         "\nCall in any time and grab the rest of the pack." \
         "\n" \
         "\nMorwen Tarnwick" \
         "\n1428 Lantern Hill Road" \
         "\nMillbrook Falls, OH 43999" \
         "\nInternet: morwen@tarnwick.example.org")

namespace dateflip_texts {
#define DATEFLIP_TEXTS_DEFINE(name, text) const char name[] = text;
DATEFLIP_TEXTS(DATEFLIP_TEXTS_DEFINE)
#undef DATEFLIP_TEXTS_DEFINE
}  // namespace dateflip_texts

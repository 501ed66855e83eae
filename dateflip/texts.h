// DATEFLIP's screen texts as they are shown. The build packs them
// (tools/pack_texts.cc) into the data that the program prints.
#pragma once

namespace dateflip_texts {

const char COMPLETE[] = "COMPLETE!  The files have been processed.";
const char WARNING[] = "WARNING! Could NOT ";  // and what could not be done

const char TITLE[] = "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick";

// Each page's rows: its row number, its text and a zero; the zero that
// ends the array ends the page.
const char PAGE_1[] =
    "\x03" "Usage: DATEFLIP [Replace file]  (i.e.  DATEFLIP PRELOG.BBS)" "\0"
    "\x05" "  Date Flip is a program originally designed as a holiday program. It will" "\0"
    "\x06" "copy a a file to the file you specify on any given day. If the current date" "\0"
    "\x07" "is 09/20/95 then the program will copy over a file called 09201995.DF to" "\0"
    "\x08" "the file you specify. if no specific file exist for that year, only for that" "\0"
    "\x09" "date such as 0920DISP.DF then that file will be copied over. The program" "\0"
    "\x0A" "looks for files that match the specific date. If you want to display a file" "\0"
    "\x0B" "on 11/20 of every year, then name your display file as 1120DISP.DF If you" "\0"
    "\x0C" "want to display a file on July 4th of 1996 Only, then name your file as" "\0"
    "\x0D" "07041996.DF  That file will be displayed that ONE time, on THAT year, and" "\0"
    "\x0E" "that is it. A General screen of GENERAL.DF is used for all other days of" "\0"
    "\x0F" "the year." "\0"
    "\x11" "  This type of file convention makes it very easy to add holidays of your" "\0"
    "\x12" "choice very VERY easily. Simply create the display file in the correct form" "\0"
    "\x13" "as described above. You will notice that I have already made a few of the" "\0"
    "\x14" "most common holidays to get you started. Delete or add as you see fit." "\0"
    "\x16" "PRESS ANY KEY TO CONTINUE" "\0";

const char PAGE_2[] =
    "\x03" "  All the DATEFLIP files need to be in the same directory that already" "\0"
    "\x04" "contains the rest of your display files (HELLO1.BBS, PRELOG.BBS, GOODBYE.BBS)" "\0"
    "\x05" "Simply copy DATEFLIP.EXE and *.DF into this directory and you are set." "\0"
    "\x06" "Your call to DATEFLIP must first change to that directory. The only other" "\0"
    "\x07" "thing for you to remember is that you must include the file that you want" "\0"
    "\x08" "DATEFLIP to replace, such as PRELOG.BBS" "\0"
    "\x0A" "  The beauty of this program is this. It dosn't have to be used as any kind" "\0"
    "\x0B" "of graphics program. You can use it to change executable files on a specific" "\0"
    "\x0C" "date. Simply make all your DF files a executable file with a DF extension," "\0"
    "\x0D" "and specify a executable file as the one to be replaced." "\0"
    "\x0F" "  Date Flip is one of the Tarnwick Utilities, which can be downloaded from" "\0"
    "\x10" "The Tarnwick BBS  614-555-0142  2400-28.8" "\0"
    "\x11" "Call in any time and grab the rest of the pack." "\0"
    "\x13" "Morwen Tarnwick" "\0"
    "\x14" "1428 Lantern Hill Road" "\0"
    "\x15" "Millbrook Falls, OH 43999" "\0"
    "\x16" "Internet: morwen@tarnwick.example.org" "\0";

}  // namespace dateflip_texts

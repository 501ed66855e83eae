// ROWSY's screen texts as they are shown. The build packs them
// (tools/pack_texts.cc) into the data that rowsy/help.cc prints.
#pragma once

namespace rowsy_texts {

const char TITLE[] = "Tarnwick Mode - Copyright (C) 1995 Morwen Tarnwick";

// The page's rows: its row number, its text and a zero; the zero that
// ends the array ends the page. Row 19 is the single blank that leaves
// the cursor at column 2.
const char PAGE[] =
    "\x03" "Usage: ROWSY                                       " "\0"
    "\x05" "  Tarnwick Mode is a utility designed to toggle back and fourth between " "\0"
    "\x06" "80 Columns x 25 Lines and 80 Columns x 50 lines - VGA mode               " "\0"
    "\x07" "80 Columns x 25 Lines and 80 Columns x 43 lines - EGA mode               " "\0"
    "\x09" "  As the name may have implied, ROWSY is one of the Tarnwick Utilities" "\0"
    "\x0A" "What can I say, I had to call it something. Those utilities can be found" "\0"
    "\x0B" "on The Tarnwick BBS  614-555-0142  2400-28.8" "\0"
    "\x0D" "Call any night of the week to grab the whole Tarnwick set." "\0"
    "\x0F" "Morwen Tarnwick" "\0"
    "\x10" "1428 Lantern Hill Road" "\0"
    "\x11" "Millbrook Falls, OH 43999" "\0"
    "\x12" "Internet: morwen@tarnwick.example.org" "\0"
    "\x13" " " "\0";

}  // namespace rowsy_texts

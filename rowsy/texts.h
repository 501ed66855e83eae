// ROWSY's screen texts as they are shown, the one list of them: the build
// packs each into ROWSY_PACKED_<name> (tools/pack_texts.cc), and declares
// those in the header it makes, rowsy_texts.h.
#pragma once

// A new text is one more TEXT(name, "text") row here; nothing else is
// edited. The namespace below holds each text unpacked, by the same name.
#define ROWSY_TEXTS(TEXT) \
    TEXT(TITLE, "Tarnwick Mode - Copyright (C) 1995 Morwen Tarnwick") \
    /* The help page, from the title's row on: each "\n" begins the next row */ \
    /* at its first column. Row 19 is the single blank that leaves the cursor */ \
    /* at column 2. */ \
    TEXT(PAGE, \
         "\n" \
         "\nUsage: ROWSY                                       " \
         "\n" \
         "\n  Tarnwick Mode is a utility designed to toggle back and fourth between " \
         "\n80 Columns x 25 Lines and 80 Columns x 50 lines - VGA mode               " \
         "\n80 Columns x 25 Lines and 80 Columns x 43 lines - EGA mode               " \
         "\n" \
         "\n  As the name may have implied, ROWSY is one of the Tarnwick Utilities" \
         "\nWhat can I say, I had to call it something. Those utilities can be found" \
         "\non The Tarnwick BBS  614-555-0142  2400-28.8" \
         "\n" \
         "\nCall any night of the week to grab the whole Tarnwick set." \
         "\n" \
         "\nMorwen Tarnwick" \
         "\n1428 Lantern Hill Road" \
         "\nMillbrook Falls, OH 43999" \
         "\nInternet: morwen@tarnwick.example.org" \
         "\n ")

namespace rowsy_texts {
#define ROWSY_TEXTS_DEFINE(name, text) const char name[] = text;
ROWSY_TEXTS(ROWSY_TEXTS_DEFINE)
#undef ROWSY_TEXTS_DEFINE
}  // namespace rowsy_texts

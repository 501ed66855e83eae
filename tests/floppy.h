// Floppy images for the DOS scenarios (tests/floppy.cc).
#pragma once
#include <string>
#include <vector>

#include "files.h"
#include "scenarios.h"

// A 160 KB FAT12 floppy of 16 root entries holding the scenario's drive_a,
// full where it asks; false when mkfs.fat cannot make one here.
bool make_floppy(const std::string& image, const Scenario& s);
// The files on a floppy image but the FILL files, sorted by name.
std::vector<BoardFile> floppy_files(const std::string& image);

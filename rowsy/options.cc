// ROWSY reads no options: any argument shows its help, as on DOS; the help
// and the version asked for alone are the start-up's.
#include "../platform/options.h"
#include "texts.h"

const ProgramOptions program_options = {false, nullptr, nullptr, 0, nullptr};

const char* const program_version = rowsy_texts::TITLE;

// The name and version that a start-up asked for them prints: the help
// page's title, from the same text.
#include "../platform/platform.h"
#include "texts.h"

const char* const program_version = rowsy_texts::TITLE;

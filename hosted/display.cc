// What every hosted display follows, a terminal or a console window: it
// shows the screens where it has room for them, the tall mode where it has
// 50 rows or more and the standard one with fewer; and the switch it did
// not make, for the note at the end.
#include "hosted.h"

// Smaller than this, the screens would be cut: the run goes on as without a display.
static const int LEAST_ROWS = 24, LEAST_COLUMNS = 80;

bool display_takes_screens(int rows, int columns) { return rows >= LEAST_ROWS && columns >= LEAST_COLUMNS; }

bool display_shows_tall(int rows) { return rows >= LARGEST_ROWS; }

static RefusedSwitch refused;

void switch_refused(int asked, int before, int got) { refused = RefusedSwitch{asked, before, got}; }

RefusedSwitch screen_refused_switch() { return refused; }

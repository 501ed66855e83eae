// The rules in DATEFLIP's calendar (--list; dateflip/list_rules.cc), for
// the calendar itself (dateflip/list.cc).
#pragma once
#include <stdint.h>

#include "../platform/platform.h"

// Reads the rules file and tries each rule's file as a run would; after the
// display files have been listed.
void calendar_read_rules();
// The rule that picks `day`: the first that matches it and whose file
// opens, unless `winner`, the day's dated or annual file, is there; -1 when
// none does. Noted for the warnings either way.
int16_t calendar_rule_of_day(Date day, const char* winner);
// A picked rule's file, as a run finds it, and " (DATEFLIP.RUL line 3: 11/ThuFourth)".
const char* calendar_rule_file(int16_t index);
const char* calendar_rule_text(int16_t index);
// Whether a rule that can be read names the display file `entry`: its
// warnings are then the rule's.
bool calendar_rules_name(uint32_t entry);
// The warnings of the rules on the log, after the listing; whether there was one.
bool calendar_rules_warn();

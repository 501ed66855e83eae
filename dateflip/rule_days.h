// What the rules' parse (rules.cc) and the days they match (rule_days.cc)
// share: the line at hand, and the year at hand.
#pragma once
#include <stdint.h>

#include "rules.h"

// The line parsed last, which rule_matches and the run's look-up match.
extern Rule rule;
// The year at hand's length, and a month's in it; a rule's day is checked
// against a leap year's.
extern int16_t year_days;
uint16_t month_length(uint16_t month);
// Whether `rule` picks `day`.
bool picks_day(Date day);

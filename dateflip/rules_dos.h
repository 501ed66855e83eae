/* What DATEFLIP's DOS rules code (rules_dos.S, the lines; rule_days_dos.S,
   their days) shares: its constants and the line at hand's fields. Those
   that the C++ has too are held to its own by tests/dosbox_rules.cc. */
#define COPY_BLOCK_SIZE 4096
#define CTRL_Z 0x1A
#define NEWLINE 0x0A
#define MOST_OFFSET 366     /* days, either way */
#define LAST_ORDINAL 5
#define NAME_SIZE 13        /* FILENAME.EXT and its zero */

/* What next_token gives: the word's end, one of `words` (in their order),
   a number, or any other character as itself. */
#define TOKEN_END 0
#define TOKEN_EASTER 1
#define TOKEN_SUNDAY 2
#define TOKEN_FIRST 9
#define TOKEN_NUMBER '0'

/* The line at hand, cleared for each: the fields that its days are read by. */
#define R_MONTH rule            /* 0: Easter */
#define R_DAY rule + 1          /* 0: a weekday of the month */
#define R_WEEKDAY rule + 2      /* 0 Sunday */
#define R_ORDINAL rule + 3      /* First 0 .. Fifth 4, LAST_ORDINAL */
#define R_END_MONTH rule + 4    /* a span's last day; 0: no span */
#define R_END_DAY rule + 5
#define R_OFFSET rule + 6       /* days after the rule's own day */
#define RULE_SIZE 8


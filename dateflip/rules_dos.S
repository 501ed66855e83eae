# DATEFLIP.RUL on DOS: the rules file read into the copy's buffer, the
# lines that DOS can use found where they lie, and the days they match, by
# the rules that rules.cc and rule_days.cc beside it keep for every other
# build; the DOS build links this file in their place. The scenarios and
# tests/dosbox_rules.cc hold both to the same cases. Written in 16-bit
# instructions, where the compiled code's 32-bit pointers and prefixes took
# nearly twice the bytes.
#
# DOS shows no reasons, so a line here is only used or passed over: a
# comment, a blank line and a line with a fault are all passed over alike.
# The C++ calls in come with -mregparm=3 (EAX, EDX, ECX), return in AX or
# AL, and keep EBX, ESI, EDI and EBP; the 16-bit halves that this code uses
# are saved, which keeps the upper ones. DS = ES = SS, and pointers have a
# zero upper half (the tiny model).

#define COPY_BLOCK_SIZE 4096
#define CTRL_Z 0x1A
#define NEWLINE 0x0A
#define MOST_OFFSET 366     /* days, either way */
#define LAST_ORDINAL 5
#define NAME_SIZE 13        /* FILENAME.EXT and its zero */

# What next_token gives: the word's end, one of `words` (in their order),
# a number, or any other character as itself.
#define TOKEN_END 0
#define TOKEN_EASTER 1
#define TOKEN_SUNDAY 2
#define TOKEN_FIRST 9
#define TOKEN_NUMBER '0'

# The line at hand, cleared for each: the fields that its days are read by.
#define R_MONTH rule            /* 0: Easter */
#define R_DAY rule + 1          /* 0: a weekday of the month */
#define R_WEEKDAY rule + 2      /* 0 Sunday */
#define R_ORDINAL rule + 3      /* First 0 .. Fifth 4, LAST_ORDINAL */
#define R_END_MONTH rule + 4    /* a span's last day; 0: no span */
#define R_END_DAY rule + 5
#define R_OFFSET rule + 6       /* days after the rule's own day */
#define RULE_SIZE 8

    .code16
    .section .text.dos_rules, "ax"

# ---- The file ----

# Once a run, whichever asks first; DOS's names have no case, so the read
# of a known name is the same read. The read and the close are DOS's own
# calls here (int 21h AH=3Fh, 3Eh), where calls of dos.cc's would keep
# copies of them out of line.
    .globl _Z10read_rulesv, _Z16read_known_rulesv
_Z10read_rulesv:
_Z16read_known_rulesv:
    btsw $0, read_done
    jc 9f
    pushaw
    movl $rules_name, %eax
    calll _Z14file_open_readPc
    testw %ax, %ax
    js 8f
    xchgw %ax, %bx
    movb $0x3F, %ah
    movw $COPY_BLOCK_SIZE, %cx
    movw $copy_buffer, %dx
    int $0x21
    jnc 1f
    xorw %ax, %ax                       # nothing read
1:  xchgw %ax, %cx                      # CX: the bytes read
    movb $0x3E, %ah
    int $0x21
    # A UTF-8 mark at the start (Notepad's save) is no part of the
    # first line: blanks. (Past what was read, the buffer is still zero.)
    # DOS's read and close keep DX, the buffer.
    movw %dx, %di
    cmpw $0xBBEF, (%di)
    jne 1f
    cmpb $0xBF, 2(%di)
    jne 1f
    movw $0x2020, %ax
    stosw
    stosb
    movw %dx, %di
    # A DOS editor's Ctrl-Z ends the text, and a line feed its last line;
    # in a full buffer the line that does not end within it is dropped.
1:  jcxz 2f
    movb $CTRL_Z, %al
    repne scasb
    jne 1f
    decw %di
1:  cmpw $copy_buffer + COPY_BLOCK_SIZE, %di
    jb 2f
3:  cmpb $NEWLINE, -1(%di)               # no STD: an interrupt's handler may take DF as clear
    je 4f
    decw %di
    cmpw %dx, %di
    jne 3b
    jmp 4f
2:  movb $NEWLINE, %al
    stosb
4:  movw %di, rules_end
8:  popaw
9:  retl

# ---- The walk over the lines ----

    .globl _Z15start_rule_walkv
_Z15start_rule_walkv:
    movw $copy_buffer, walk
    retl

# bool next_rule_file(char* name): the next usable rule's file name, terminated.
    .globl _Z14next_rule_filePc
_Z14next_rule_filePc:
    pushaw
    pushw %ax
    call next_usable
    popw %di
    jc 1f
    call copy_name
    clc
1:  setnc %al
    jmp done

# int16_t open_rule_source(char** source_name): the handle of the first
# usable rule's file that picks candidate_day and opens, its name in
# *source_name; -1 when there is none. The name is kept apart from the
# buffer, which the copy goes through.
    .globl _Z16open_rule_sourcePPc
_Z16open_rule_sourcePPc:
    pushaw
    pushw %ax
    movw $copy_buffer, walk
1:  call next_usable
    jc 2f
    pushw %bx
    call picks
    popw %bx
    jc 1b
    movw $source_name, %di
    call copy_name
    movl $source_name, %eax
    calll _Z14file_open_readPc
    testw %ax, %ax
    js 1b
    popw %bx
    movl $source_name, (%bx)
    jmp done
2:  popw %ax
    sbbw %ax, %ax                       # -1: the carry of the walk's end
# The caller's registers back, and AX, the result, in place of its own.
done:
    movw %sp, %bp
    movw %ax, 14(%bp)
    popaw
    retl

# The rule's name at BX to DI, terminated: it ends at a blank.
copy_name:
    movw %bx, %si
1:  lodsb
    cmpb $' ', %al
    ja 2f
    movb $0, %al
2:  stosb
    ja 1b
    ret

# ---- The lines ----

# Past the blanks at SI, then past the word after them (none at the line's
# end): DX where the word begins, SI where it ends.
next_word:
    lodsb
    cmpb $NEWLINE, %al
    je 1f
    cmpb $' ', %al
    jbe next_word
1:  decw %si
    movw %si, %dx
2:  lodsb
    cmpb $' ', %al
    ja 2b
    decw %si
    ret

# The next line that DOS can use into the rule's fields, BX its name;
# the carry set at the end. Any fault passes the line over.
next_usable:
    movw walk, %si
    cmpw rules_end, %si
    cmc
    jnc 1f
    ret
1:  xorw %ax, %ax
    movw $rule, %di
    movw $RULE_SIZE / 2, %cx
    rep stosw
    # The day, the name and anything after them: only two words.
    call next_word
    movw %dx, %bp                       # BP: the day
    call next_word
    movw %dx, %bx                       # BX: the name
    call next_word
    subw %si, %dx                       # DX: 0 without a third word
2:  lodsb
    cmpb $NEWLINE, %al
    jne 2b
    movw %si, walk
    testw %dx, %dx
    jnz next_usable

    # A DOS name in this directory: 1 to 8 characters, then a dot and 1
    # to 3 more, none that DOS refuses in a name.
    movw %bx, %si
    movw $0x0800, %dx                   # DL: the part's characters; DH: its most
3:  lodsb
    cmpb $' ', %al
    jbe 5f
    cmpb $'.', %al
    jne 4f
    cmpw $0x0800, %dx                   # in the first part, after a character
    jbe 4f
    movw $0x0300, %dx
    jmp 3b
4:  movw $refused, %di
    movw $refused_end - refused, %cx
    repne scasb
    je next_usable
    incb %dl
    cmpb %dh, %dl
    jbe 3b
    jmp next_usable
5:  testb %dl, %dl
    jz next_usable

    # The day: MM/DD, MM/WwwOrd or Easter, then an offset, or MM/DD-MM/DD.
    movw %bp, %si
    call next_token
    jc 1f
    cmpb $TOKEN_EASTER, %al
    jne bad
    jmp 7f
1:  xchgw %ax, %bp
    movb %al, R_MONTH
    decw %ax
    cmpw $12, %ax
    jae bad
    call next_token
    cmpb $'/', %al
    jne bad
    call next_token
    jnc 6f
    xchgw %ax, %bp
    movb %al, R_DAY
    decw %ax
    cmpw $31, %ax
    jae bad
    jmp 7f
bad:
    jmp next_usable
6:  subb $TOKEN_SUNDAY, %al
    cmpb $6, %al
    ja bad
    movb %al, R_WEEKDAY
    call next_token
    subb $TOKEN_FIRST, %al
    cmpb $LAST_ORDINAL, %al
    ja bad
    movb %al, R_ORDINAL
7:  call next_token
    cmpb $'+', %al
    je 8f
    cmpb $'-', %al
    jne 10f
8:  xchgw %ax, %cx                      # CL: the sign
    call next_token
    jnc bad
    pushw %bp
    call next_token
    popw %dx                            # DX: the days, AL what follows them
    cmpb $'-', %cl
    jne 9f
    cmpb $0, R_DAY
    je 9f
    cmpb $'/', %al
    jne 9f
    # MM/DD-MM/DD, where any day up to 31 stands for one of its month.
    movb %dl, R_END_MONTH
    decw %dx
    cmpw $12, %dx
    jae bad
    call next_token
    jnc bad
    xchgw %ax, %bp
    movb %al, R_END_DAY
    decw %ax
    cmpw $31, %ax
    jae bad
    call next_token
    testb %al, %al
    jnz bad
    ret
9:  cmpw $MOST_OFFSET, %dx
    ja bad
    cmpb $'-', %cl
    jne 1f
    negw %dx
1:  movw %dx, R_OFFSET
10: testb %al, %al
    jnz bad
    # In a leap year 02/29 is a day.
    movw $366, year_days
    movb R_MONTH, %al
    call month_length
    cmpb R_DAY, %al
    jb bad
    ret

# The day's next token at SI into AL, SI past it, the carry set for a
# number; its value into BP, which stops growing past 999: any more stands
# for more than any field takes. Uses DX and DI.
next_token:
    lodsb
    cmpb $' ', %al
    ja 1f
    decw %si
    xorb %al, %al                       # TOKEN_END
    ret
1:  subb $'0', %al
    cmpb $10, %al
    jae 4f
    xorw %bp, %bp
2:  cbw
    cmpw $1000, %bp
    jae 3f
    imulw $10, %bp, %bp
    addw %ax, %bp
3:  lodsb
    subb $'0', %al
    cmpb $10, %al
    jb 2b
    decw %si
    movb $TOKEN_NUMBER, %al
    stc
    ret
    # Case-blind (a blank in either case is no letter); no word begins another.
4:  decw %si
    movw $words, %di
    movb $TOKEN_EASTER, %dl
5:  pushw %si
6:  lodsb
    orb $0x20, %al
    scasb
    je 6b
    cmpb $0, -1(%di)
    je 9f
    popw %si
    movb $0, %al
8:  scasb
    jne 8b
    incb %dl
    cmpb $TOKEN_FIRST + LAST_ORDINAL, %dl
    jbe 5b
    lodsb
    ret
9:  popw %ax
    decw %si
    xchgw %ax, %dx
    ret

# ---- The days, on the Gregorian calendar ----

# DOS's dates run from 1980 to 2107, and an offset of up to a year either
# way moves the year at hand to 1978 .. 2108: within it a year divisible by
# 4 is a leap year but 2100, and the Gregorian corrections stand still
# until 2100, where one more day is skipped. The days here are reckoned for
# those years alone.
#define SKIPPING_YEAR 2100

# Year BX's length, 365 or 366, into DI and year_days.
take_year:
    movw $365, %di
    testb $3, %bl
    jnz 1f
    cmpw $SKIPPING_YEAR, %bx
    je 1f
    incw %di
1:  movw %di, year_days
    ret

# The length of month AL (0 gives 30) in the year at hand, into AX.
month_length:
    cmpb $2, %al
    je 1f
    aam $8                              # AH: from August, AL: the month's place in its half
    xorb %ah, %al
    andw $1, %ax
    addb $30, %al
    ret
1:  movw year_days, %ax
    subw $337, %ax
    ret

# Day AH of month AL counted from 0 into AX, a day past the month's end
# standing for its last; the month's length into CL. Uses CH and DX.
day_within:
    movb %al, %ch
    movzbw %ah, %dx
    call month_length
    movb %al, %cl
    cmpb %al, %dl
    jbe 1f
    movb %al, %dl
1:  decw %dx
2:  decb %ch
    jz 3f
    movb %ch, %al
    call month_length
    addw %ax, %dx
    jmp 2b
3:  xchgw %ax, %dx
    ret

# Western Easter Sunday of year BX as a day of March counted from 1
# (April 5 is 36) into AX: the Gregorian computus in Al Petrofsky's form,
# its shift of the moon by 27 or 28 days as the comparison it stands for,
# its last remainder taken of the year itself for the year's remainder by
# 7, which it equals modulo 7. For the years at hand its century's terms
# are constants: the moon's 15 + skipped - (8 century + 5) / 25 is 24, and
# the days skipped (3 century / 4) are 15, or 16 from 2100. Uses CX, DX
# and SI.
easter:
    movw %bx, %ax
    cwd
    movw $19, %cx
    divw %cx
    movw %dx, %si                       # SI: the golden number
    imulw $19, %dx, %ax
    addw $24, %ax
    movb $30, %dl
    divb %dl
    shrw $8, %ax                        # AX: the moon
    movw %ax, %dx                       # (29578 - golden - 32 moon) >> 10
    shlw $5, %dx
    addw %si, %dx
    cmpw $29578 - 28672 + 1, %dx
    adcw $27, %ax
    xchgw %ax, %si                      # SI: the moon, corrected
    # 2 + the year + its quarter + the moon - the days skipped.
    movw %bx, %ax
    shrw $2, %ax
    addw %bx, %ax
    addw %si, %ax
    cmpw $SKIPPING_YEAR, %bx
    adcw $2 - 16, %ax
    cwd
    movw $7, %cx
    divw %cx
    xchgw %ax, %si
    subw %dx, %ax
    ret

# Whether the line at hand picks candidate_day: the carry clear when so.
picks:
    movw candidate_day, %bx             # BX: the year
    call take_year
    movw candidate_day + 2, %ax
    call day_within
    # The rule's own day, before its offset, in the year it falls in.
    subw R_OFFSET, %ax
    xchgw %ax, %bp                      # BP: the day
1:  testw %bp, %bp
    jns 2f
    decw %bx
    call take_year
    addw %di, %bp
    jmp 1b
2:  cmpw %di, %bp
    jl 3f
    subw %di, %bp
    incw %bx
    call take_year
    jmp 2b
3:
    # Easter's Sunday (1 March is day 306 before the year's end), which
    # every weekday is reckoned from.
    call easter
    addw %di, %ax                       # DI: the year's length still
    subw $307, %ax
    xchgw %ax, %di                      # DI: the rule's day
    movw R_MONTH, %ax
    testb %al, %al
    jz 6f
    pushw %ax
    movb $1, %ah
    call day_within
    xchgw %ax, %si                      # SI: the month's first day, CL its length
    popw %ax                            # AH: the date
    testb %ah, %ah
    jnz 5f
    # The first of those weekdays in the month, then the ordinal's; the
    # last is the one of a sixth week, weeks before while it is past the
    # month's end: the fifth, or else the fourth.
    movb R_ORDINAL, %al
    movb $7, %dl
    mulb %dl
    movb %al, %dh
    movb R_WEEKDAY, %al
    cbw
    addw %di, %ax
    subw %si, %ax
    addw $364, %ax
    divb %dl
    addb %dh, %ah
    incb %ah
    cmpb $7 * LAST_ORDINAL, %dh
    jne 5f
4:  cmpb %cl, %ah
    jbe 5f
    subb $7, %ah
    jmp 4b
    # A day past the month's end is its last in a span, and else none
    # (02/29 outside leap years, a fifth weekday).
5:  cmpb %cl, %ah
    jbe 8f
    cmpb $0, R_END_MONTH
    stc
    je 9f
    movb %cl, %ah
8:  movb %ah, %al
    cbw
    addw %si, %ax
    decw %ax
    xchgw %ax, %di
    # A span, or a day: the day is within both ends, or within either
    # where the span starts after it ends and so wraps over the year's end.
6:  movw %di, %dx
    movw R_END_MONTH, %ax
    testb %al, %al
    jz 1f
    call day_within
    xchgw %ax, %dx                      # DX: the last day
1:  xorw %cx, %cx
    cmpw %di, %bp
    adcb %ch, %cl
    cmpw %bp, %dx
    adcb %ch, %cl
    cmpw %di, %dx
    adcb $0, %ch
    cmpb %cl, %ch
9:  ret

    .section .rodata.dos_rules, "a"
# The words a day is written with: Easter, the weekdays from Sunday, the
# ordinals from First.
words:
    .ascii "easter\0sun\0mon\0tue\0wed\0thu\0fri\0sat\0first\0second\0third\0fourth\0fifth\0last\0"
words_end:
# The characters DOS refuses in a name.
refused:
    .ascii "\"*+,./:;<=>?[\\]|\x7F"
refused_end:

    .section .data.dos_rules, "aw"
    .globl rules_name
rules_name:
    .asciz "DATEFLIP.RUL"

    .section .bss.dos_rules, "aw", @nobits
read_done: .skip 2
walk: .skip 2              # where the walk's next line begins
rules_end: .skip 2         # where the text read ends; 0 without a file
year_days: .skip 2
rule: .skip RULE_SIZE
source_name: .skip NAME_SIZE

    .section .note.GNU-stack, "", @progbits

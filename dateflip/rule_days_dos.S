# DATEFLIP.RUL on DOS: the days a line matches, on the Gregorian calendar,
# by the rules of rule_days.cc, for the lines that rules_dos.S finds; in
# the same registers and statics (rules_dos.h).
#include "rules_dos.h"

    .code16
    .section .text.dos_rules, "ax"

# ---- The days, on the Gregorian calendar ----

# DOS's dates run from 1980 to 2107, and an offset of up to a year either
# way moves the year at hand to 1978 .. 2108: within it a year divisible by
# 4 is a leap year but 2100, and the Gregorian corrections stand still
# until 2100, where one more day is skipped. The days here are reckoned for
# those years alone.
#define SKIPPING_YEAR 2100

# Year BX's length, 365 or 366, into DI and year_days.
    .globl take_year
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
    .globl month_length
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
    .globl day_within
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
    .globl easter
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
    .globl picks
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


    .section .note.GNU-stack, "", @progbits

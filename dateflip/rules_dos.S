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
# The days are rule_days_dos.S's. The C++ calls in come with -mregparm=3 (EAX, EDX, ECX), return in AX or
# AL, and keep EBX, ESI, EDI and EBP; the 16-bit halves that this code uses
# are saved, which keeps the upper ones. DS = ES = SS, and pointers have a
# zero upper half (the tiny model).

#include "rules_dos.h"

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
    .globl year_days, rule     # rule_days_dos.S reads them too
year_days: .skip 2
rule: .skip RULE_SIZE
source_name: .skip NAME_SIZE

    .section .note.GNU-stack, "", @progbits

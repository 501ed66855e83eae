# The start-up's second half for a program that reads its arguments: the
# command tail split as a DOS C start-up splits it, by the rules that
# platform/command_tail.cc keeps for the tests on Linux; the scenarios hold
# both to the same cases. Written in 16-bit instructions, where the compiled
# code's 32-bit pointers took three times the bytes.
#
# The words go into storage of our own (PSP:0080h is also DOS's default disk
# transfer area, which a file search would write over), each ended by one
# zero; storage[0] and everything past the last word stay zero from the
# start-up's clearing, so that a boundary right after another, or at the
# start, adds nothing and the list ends at an empty word.

#define TAIL 0x80          /* PSP:0080h: the tail's length, then the tail */
#define TAIL_MOST 127      /* the most that DOS passes */
#define MAX_ARGUMENTS 64   /* 127 characters hold at most 64 words */

    .code16
    .section .text.dos_main, "ax"
    .globl dos_main
dos_main:
    movw $TAIL, %si
    lodsb
    cmpb $TAIL_MOST, %al
    jbe 1f
    movb $TAIL_MOST, %al
1:  cbw
    xchgw %ax, %cx              # CX: the characters left, this one included
    movw $storage + 1, %di
    movw $arguments, %bx
    xorl %edx, %edx             # DL: inside double quotes; DH: the words
    jcxz 5f
next:
    lodsb
    cmpb $'\r', %al             # a carriage return or a zero ends the tail early
    je 5f
    testb %al, %al
    jz 5f
    cmpb $'\\', %al             # a backslash before a quote stands for a quote
    jne 2f
    cmpw $1, %cx
    je keep
    cmpb $'"', (%si)
    jne keep
    lodsb
    decw %cx
    jmp keep
2:  cmpb $'"', %al              # a quote, opening or closing, ends a word
    jne 3f
    xorb $1, %dl
    jmp boundary
3:  testb %dl, %dl              # blanks and tabs inside quotes belong to the word
    jnz keep
    cmpb $' ', %al
    je boundary
    cmpb $'\t', %al
    jne keep
boundary:
    cmpb $0, -1(%di)
    je 4f
    movb $0, %al
    jmp 7f
keep:                           # a character after a boundary begins a word:
    cmpb $0, -1(%di)            # its pointer, of 32 bits whose high half stays zero
    jne 7f
    movw %di, (%bx)
    addw $4, %bx
    incb %dh
7:  stosb
4:  loop next

    # A first word that begins with "/" and holds no other "/", "\" or "."
    # is a switch, as DOS programs take them, not the root's file: "/?"
    # asks for the help, as it does of every DOS program (`?` is in no file
    # name), and any other is a wrong command line, as a second word is.
5:  movw $storage + 1, %si
    lodsb
    cmpb $'/', %al
    jne 6f
    cmpw $'?', (%si)              # "?" and the word's end
    je 9f
8:  lodsb
    cmpb $'/', %al
    je 6f
    cmpb $'\\', %al
    je 6f
    cmpb $'.', %al
    je 6f
    testb %al, %al
    jnz 8b
    movb $2, %dh
    jmp 6f
9:  xorb %dh, %dh
    # program_start(count, arguments), in EAX and EDX, whose high halves are
    # zero; it never returns, so a jump does.
6:  movzbl %dh, %eax
    movw $arguments, %dx
    jmp _Z13program_startiPPc

    .section .bss
    .lcomm storage, 1 + TAIL_MOST + 2
    .lcomm arguments, 4 * MAX_ARGUMENTS

    .section .note.GNU-stack, "", @progbits

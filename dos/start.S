# Entry of the tiny-model program: CS = DS = ES = SS = the PSP, IP = 100h.
# PROGRAM_NAME (from the build) names the program in its refusal on a CPU
# before the 386.

# The FLAGS value that the CPU check tries to set: bits 12-14. A test build
# gives 0, which a 386 answers as a 286 does.
#ifndef FLAGS_PROBE
#define FLAGS_PROBE 0x7000
#endif
#define TEXT(name) #name
#define NAME_TEXT(name) TEXT(name)

    .code16
    .section .startup, "ax"
    .globl _start
_start:
    # 8086 instructions only up to the check: the compiled code is 386 code.
    # FLAGS bits 12-15 read back: an 8086 or 8088 keeps them all set, a 286
    # in real mode all clear.
    pushfw
    movw $FLAGS_PROBE, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    popfw
    andb $0xF0, %ah
    js too_old
    jz too_old

    cld
    # FS stays at the BIOS data area for the whole run (dos/bios.cc).
    pushw $0x40
    popw %fs
    # 32-bit addressing in the compiled code uses all of ESP and EBP.
    movzwl %sp, %esp
    xorl %ebp, %ebp
    # The uninitialised data starts out zero.
    movw $__bss_start, %di
    movw $__bss_size, %cx
    xorb %al, %al
    rep stosb
    # It never returns: a jump, and no return address.
    jmp dos_main

    # The refusal through DOS and status 2, with nothing else touched.
too_old:
    movw $cpu_refusal, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C02, %ax
    int $0x21

    .section .rodata
cpu_refusal:
    .ascii NAME_TEXT(PROGRAM_NAME), " needs a 386 or later.\r\n$"

    .section .note.GNU-stack, "", @progbits

# Entry of the tiny-model program: CS = DS = ES = SS = the PSP, IP = 100h.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    # FS stays at the BIOS data area for the whole run (dos/bios.cc).
    pushw $0x40
    popw %fs
    # 32-bit addressing in the compiled code uses all of ESP and EBP.
    movzwl %sp, %esp
    xorl %ebp, %ebp
    # The uninitialised data starts out zero.
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dos_main

    .section .note.GNU-stack, "", @progbits

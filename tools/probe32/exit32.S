/* The smallest i386 program: it only asks the kernel to exit with status 42.
   That status, and no other, shows it ran: an emulator that runs nothing, or
   an exec that fails, ends some other way. It needs no 32-bit library. */
    .globl _start
    .text
_start:
    movl $1, %eax   /* exit */
    movl $42, %ebx  /* its own status */
    int $0x80

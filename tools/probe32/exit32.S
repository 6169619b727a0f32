/* The smallest i386 program: it only asks the kernel to exit with status 0.
   Whether it runs tells whether this kernel executes 32-bit x86 code at all,
   without needing any 32-bit library or Wine. */
    .globl _start
    .text
_start:
    movl $1, %eax   /* exit */
    xorl %ebx, %ebx /* status 0 */
    int $0x80

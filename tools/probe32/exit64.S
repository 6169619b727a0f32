/* The 32-bit probe's 64-bit twin, built and run in the same folder: where it
   runs and the 32-bit one does not, the kernel refused the 32-bit code, not
   the folder (a noexec mount refuses both). */
    .globl _start
    .text
_start:
    movl $60, %eax  /* exit */
    movl $42, %edi  /* the probe's own status */
    syscall

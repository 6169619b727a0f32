/* Runs a command under a seccomp filter on the architecture of its system
   calls; every child inherits the filter.
     archfilter no-i386 COMMAND [ARGS...]
       kills the command at its first 32-bit x86 system call, as a kernel
       that refuses 32-bit code would: scripts/check-probe32.sh runs the
       32-bit probe under it where the kernel runs 32-bit code, so that the
       probe turns to its emulator.
     archfilter i386-only COMMAND [ARGS...]
       kills the command at its first system call that is not a 32-bit one,
       once it has been started. A 32-bit program survives it only where the
       kernel runs it itself: an emulator runs it with 64-bit calls.
       scripts/can-run-32bit.sh tells native from emulated with it.
   Exits 2 where the filter cannot be put in place, 127 where the command
   cannot be started; otherwise the command's own status is the result. */
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

static int install(struct sock_filter* filter, unsigned short length)
{
    struct sock_fprog program = {length, filter};
    /* Without it only root may install a filter. */
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
    {
        perror("archfilter: PR_SET_NO_NEW_PRIVS");
        return -1;
    }
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    {
        perror("archfilter: PR_SET_SECCOMP");
        return -1;
    }
    return 0;
}

static int refuse_i386(void)
{
    static struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_I386, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return install(filter, sizeof filter / sizeof filter[0]);
}

/* The one 64-bit call let through is the execve that starts the command. */
static int allow_only_i386(void)
{
    static struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_I386, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return install(filter, sizeof filter / sizeof filter[0]);
}

int main(int argc, char** argv)
{
    /* A probe killed by the filter is expected, not a crash to keep a core
       file of; the limit holds for every child too. Set before the filter,
       which i386-only would kill this very call under. */
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    int installed = -1;
    if (argc >= 3 && strcmp(argv[1], "no-i386") == 0)
        installed = refuse_i386();
    else if (argc >= 3 && strcmp(argv[1], "i386-only") == 0)
        installed = allow_only_i386();
    else
    {
        fprintf(stderr, "usage: archfilter no-i386|i386-only COMMAND [ARGS...]\n");
        return 2;
    }
    if (installed != 0)
        return 2;
    /* execv, not execvp: a search of PATH would make calls that i386-only kills. */
    execv(argv[2], argv + 2);
    perror(argv[2]);
    return 127;
}

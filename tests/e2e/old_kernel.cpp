// old_kernel.cpp - runs a command as if on a Linux 3.10 kernel: every system
// call that x86-64 Linux gained after 3.10 (sched_setattr, renameat2,
// getrandom, memfd_create, statx, rseq, pidfd_*, clone3, close_range,
// openat2, faccessat2, ...) fails with ENOSYS, in the command and everything
// it starts. A seccomp filter does it, inherited across fork and exec.
//
//   e2e-old-kernel COMMAND [ARGS...]
//
// Exit status 125 when the filter cannot be installed or does not take
// effect, else that of COMMAND (127 when it cannot be executed).
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// x86-64 system call numbers: 313 (finit_module) was the last of Linux 3.10;
// 314..334 came with 3.14 to 4.18, the numbers from 424 on with 5.1 and later.
constexpr unsigned kFirstNew = 314;
constexpr unsigned kLastOfFirstBlock = 334;
constexpr unsigned kSecondBlock = 424;

bool installFilter() {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kSecondBlock, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, kLastOfFirstBlock, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kFirstNew, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool failsWithEnosys(long result) { return result == -1 && errno == ENOSYS; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
    return 125;
  }
  if (!installFilter()) {
    fprintf(stderr, "%s: cannot install the seccomp filter: %s\n", argv[0], strerror(errno));
    return 125;
  }
  char byte;
  if (!failsWithEnosys(syscall(SYS_close_range, 3u, ~0u, 0u)) ||
      !failsWithEnosys(syscall(SYS_getrandom, &byte, 1, 0)) || !failsWithEnosys(syscall(SYS_clone3, nullptr, 0)) ||
      failsWithEnosys(syscall(SYS_getpid))) {
    fprintf(stderr, "%s: the filter does not take effect\n", argv[0]);
    return 125;
  }
  execvp(argv[1], argv + 1);
  fprintf(stderr, "%s: cannot execute %s: %s\n", argv[0], argv[1], strerror(errno));
  return 127;
}

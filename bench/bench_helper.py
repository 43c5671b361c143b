#!/usr/bin/env python3
"""bench_helper.py - payload generator and peak-memory probe for archive-bench.sh.

  bench_helper.py payload DIR [--random-mb N] [--text-mb N] [--small N] [--mo FILE]
      Creates DIR/zuvinst with install/coreinstall, i18n/de/LC_MESSAGES/installer.mo,
      incompressible files (random/), compressible log-like text (text/) and
      many small files of 1-4 KiB in nested directories (small/).

  bench_helper.py peakrss -- COMMAND [ARGS...]
      Runs COMMAND (its standard output to /dev/null) and prints one line "hwm_kb=<n> rusage_kb=<n> rc=<n>":
      hwm_kb is VmHWM of the COMMAND process itself, read at the moment it
      exits (ptrace exit stop: the address space is still intact there), and
      rusage_kb is ru_maxrss from wait4, which the kernel raises to the largest
      waited-for descendant as well. Only the main thread of COMMAND is traced;
      its threads and children run untraced.
"""
import ctypes
import os
import random
import signal
import sys

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_SETOPTIONS = 0x4200
PTRACE_O_TRACEEXEC = 0x10
PTRACE_O_TRACEEXIT = 0x40
PTRACE_O_EXITKILL = 0x100000
PTRACE_EVENT_EXIT = 6


def make_payload(root, random_mb, text_mb, small_count, mo_file):
    top = os.path.join(root, "zuvinst")
    rnd = random.Random(20211123)

    install = os.path.join(top, "install")
    os.makedirs(install)
    with open(os.path.join(install, "coreinstall"), "w") as f:
        f.write("#!/bin/sh\necho 'benchmark payload: nothing to install'\nexit 0\n")
    os.chmod(os.path.join(install, "coreinstall"), 0o755)

    lc = os.path.join(top, "i18n", "de", "LC_MESSAGES")
    os.makedirs(lc)
    with open(mo_file, "rb") as src, open(os.path.join(lc, "installer.mo"), "wb") as dst:
        dst.write(src.read())

    # Incompressible: a few files straight from the kernel's generator.
    rdir = os.path.join(top, "random")
    os.makedirs(rdir)
    files = 4
    per_file = random_mb * 1024 * 1024 // files
    for i in range(files):
        with open(os.path.join(rdir, "blob%d.bin" % i), "wb") as f, open("/dev/urandom", "rb") as u:
            left = per_file
            while left:
                chunk = u.read(min(left, 1 << 20))
                f.write(chunk)
                left -= len(chunk)

    # Compressible: log-like lines (gzip gets roughly 1:8 on them, not 1:1000
    # as on one repeated line, so inflating still has real work to do).
    tdir = os.path.join(top, "text")
    os.makedirs(tdir)
    hosts = ["sensor%02d.lan" % i for i in range(40)]
    words = ("link up down probe timeout retry accepted rejected queue flush "
             "checkpoint rotate sample threshold alarm cleared").split()
    files = 3
    per_file = text_mb * 1024 * 1024 // files
    for i in range(files):
        with open(os.path.join(tdir, "log%d.txt" % i), "w") as f:
            size = 0
            lines = []
            n = 0
            while size < per_file:
                line = "2021-11-%02d %02d:%02d:%02d %s kvr-sensor[%d]: %s %s value=%d seq=%d\n" % (
                    1 + n // 86400 % 28, n // 3600 % 24, n // 60 % 60, n % 60,
                    rnd.choice(hosts), 1000 + rnd.randrange(50), rnd.choice(words),
                    rnd.choice(words), rnd.randrange(100000), n)
                lines.append(line)
                size += len(line)
                n += 1
                if len(lines) == 4096:
                    f.write("".join(lines))
                    lines = []
            f.write("".join(lines))

    # Many small files, half random and half text, ten to a directory.
    sdir = os.path.join(top, "small")
    for i in range(small_count):
        d = os.path.join(sdir, "d%02d" % (i // 100), "e%d" % (i // 10 % 10))
        if i % 10 == 0:
            os.makedirs(d)
        length = rnd.randint(1024, 4096)
        if i % 2:
            data = rnd.randbytes(length)
        else:
            data = ("".join("%s %d\n" % (rnd.choice(words), rnd.randrange(1000))
                            for _ in range(length // 6)))[:length].encode()
        with open(os.path.join(d, "f%04d.dat" % i), "wb") as f:
            f.write(data)


def vm_hwm_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def peak_rss(argv):
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.restype = ctypes.c_long
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]

    pid = os.fork()
    if pid == 0:
        try:
            if libc.ptrace(PTRACE_TRACEME, 0, None, None) != 0:
                os._exit(126)
            # Only the result line goes to our standard output.
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 1)
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)

    # The first stop is the SIGTRAP after exec.
    _, status = os.waitpid(pid, 0)
    if not os.WIFSTOPPED(status):
        sys.exit("peakrss: the command did not start")
    libc.ptrace(PTRACE_SETOPTIONS, pid, None,
                ctypes.c_void_p(PTRACE_O_TRACEEXEC | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL))
    libc.ptrace(PTRACE_CONT, pid, None, None)
    hwm = -1
    while True:
        _, status, usage = os.wait4(pid, 0)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
        if not os.WIFSTOPPED(status):
            continue
        sig = os.WSTOPSIG(status)
        event = status >> 16
        if sig == signal.SIGTRAP and event == PTRACE_EVENT_EXIT:
            hwm = vm_hwm_kb(pid)
            libc.ptrace(PTRACE_CONT, pid, None, None)
        elif sig == signal.SIGTRAP and event != 0:
            # A further exec (e.g. through env): VmHWM starts afresh with the new image.
            libc.ptrace(PTRACE_CONT, pid, None, None)
        else:
            # An ordinary signal for the traced thread: deliver it unchanged.
            libc.ptrace(PTRACE_CONT, pid, None, ctypes.c_void_p(sig))
    rc = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
    print("hwm_kb=%d rusage_kb=%d rc=%d" % (hwm, usage.ru_maxrss, rc))


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "payload":
        opts = {"--random-mb": "100", "--text-mb": "90", "--small": "5000", "--mo": "/etc/hostname"}
        rest = args[2:]
        while rest:
            if rest[0] not in opts or len(rest) < 2:
                sys.exit("bench_helper.py payload: bad option %s" % rest[0])
            opts[rest[0]] = rest[1]
            rest = rest[2:]
        make_payload(args[1], int(opts["--random-mb"]), int(opts["--text-mb"]),
                     int(opts["--small"]), opts["--mo"])
    elif len(args) >= 3 and args[0] == "peakrss" and args[1] == "--":
        peak_rss(args[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""bench_helper.py - payload generator, peak-memory probe and statistics for
the benchmarks under bench/.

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

  bench_helper.py bigpayload DIR --big-mb N --small-mb N [--mo FILE]
      Creates DIR/zuvinst with install/coreinstall, i18n/de/LC_MESSAGES/installer.mo,
      one incompressible file of --big-mb MB (data/big.bin) and --small-mb MB of
      incompressible files of 64-256 KiB (small/dNNN/fNNNNN.bin).

  bench_helper.py treepeak -- COMMAND [ARGS...]
      Runs COMMAND and, every 50 ms, reads VmHWM of it and all its
      descendants; prints one line "peak <tool> <kb>" per program name, the
      largest first, then "rc=<n>". A process that grows in its last 50 ms
      may be seen lower than it got.

  bench_helper.py stat median V...        the median (mean of the middle two, truncated)
  bench_helper.py stat ratio A B [DIGITS] A / B with DIGITS decimals (default 3)
  bench_helper.py stat scale V DIV [DIGITS]  V / DIV with DIGITS decimals (default 3)
  bench_helper.py stat atmost V LIMIT     exit status 0 when V <= LIMIT, else 1
  bench_helper.py stat cputime            bash's `times` lines on stdin: the children's
                                          user + system time of the second line, in us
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


def write_random(path, size):
    with open(path, "wb") as f:
        left = size
        while left:
            chunk = os.urandom(min(left, 1 << 20))
            f.write(chunk)
            left -= len(chunk)


def make_big_payload(root, big_mb, small_mb, mo_file):
    top = os.path.join(root, "zuvinst")
    rnd = random.Random(20211123)
    os.makedirs(os.path.join(top, "install"))
    routine = os.path.join(top, "install", "coreinstall")
    with open(routine, "w") as f:
        f.write("#!/bin/sh\necho 'benchmark payload: nothing to install'\nexit 0\n")
    os.chmod(routine, 0o755)
    lc = os.path.join(top, "i18n", "de", "LC_MESSAGES")
    os.makedirs(lc)
    with open(mo_file, "rb") as src, open(os.path.join(lc, "installer.mo"), "wb") as dst:
        dst.write(src.read())
    os.makedirs(os.path.join(top, "data"))
    write_random(os.path.join(top, "data", "big.bin"), big_mb << 20)
    left = small_mb << 20
    i = 0
    while left > 0:
        d = os.path.join(top, "small", "d%03d" % (i // 100))
        if i % 100 == 0:
            os.makedirs(d)
        size = min(left, rnd.randint(64 << 10, 256 << 10))
        write_random(os.path.join(d, "f%05d.bin" % i), size)
        left -= size
        i += 1


def tree_pids(root):
    """`root` and its descendants, from the process table."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except (OSError, IndexError):
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def tree_peak(argv):
    import subprocess
    import time
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    peaks = {}
    while proc.poll() is None:
        for pid in tree_pids(proc.pid):
            try:
                with open("/proc/%d/comm" % pid) as f:
                    name = f.read().strip()
            except OSError:
                continue
            hwm = vm_hwm_kb(pid)
            if hwm > peaks.get(name, -1):
                peaks[name] = hwm
        time.sleep(0.05)
    for name, kb in sorted(peaks.items(), key=lambda item: -item[1]):
        print("peak %s %d" % (name, kb))
    print("rc=%d" % proc.returncode)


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


def median(values):
    v = sorted(int(x) for x in values)
    if not v:
        raise ValueError("no values")
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) // 2


def bash_times_us(text):
    """The second line of bash's `times` ("0m1.250s 0m0.040s": the
    children's user and system time) in microseconds."""
    total = 0.0
    for field in text.splitlines()[1].split():
        minutes, seconds = field.rstrip("s").split("m")
        total += int(minutes) * 60 + float(seconds)
    return int(total * 1e6)


def stat(args):
    what, rest = args[0], args[1:]
    if what == "median":
        print(median(rest))
    elif what in ("ratio", "scale"):
        digits = int(rest[2]) if len(rest) > 2 else 3
        print("%.*f" % (digits, float(rest[0]) / float(rest[1])))
    elif what == "atmost":
        sys.exit(0 if float(rest[0]) <= float(rest[1]) else 1)
    elif what == "cputime":
        print(bash_times_us(sys.stdin.read()))
    else:
        sys.exit("bench_helper.py stat: unknown statistic %s" % what)


def parse_options(command, rest, defaults):
    """The "--name value" pairs of `rest` over `defaults`; exits on an unknown one."""
    opts = dict(defaults)
    while rest:
        if rest[0] not in opts or len(rest) < 2:
            sys.exit("bench_helper.py %s: bad option %s" % (command, rest[0]))
        opts[rest[0]] = rest[1]
        rest = rest[2:]
    return opts


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "payload":
        opts = parse_options("payload", args[2:],
                             {"--random-mb": "100", "--text-mb": "90", "--small": "5000",
                              "--mo": "/etc/hostname"})
        make_payload(args[1], int(opts["--random-mb"]), int(opts["--text-mb"]),
                     int(opts["--small"]), opts["--mo"])
    elif len(args) >= 3 and args[0] == "peakrss" and args[1] == "--":
        peak_rss(args[2:])
    elif len(args) >= 2 and args[0] == "bigpayload":
        opts = parse_options("bigpayload", args[2:],
                             {"--big-mb": "3072", "--small-mb": "3072", "--mo": "/etc/hostname"})
        make_big_payload(args[1], int(opts["--big-mb"]), int(opts["--small-mb"]), opts["--mo"])
    elif len(args) >= 3 and args[0] == "treepeak" and args[1] == "--":
        tree_peak(args[2:])
    elif len(args) >= 2 and args[0] == "stat":
        stat(args[1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

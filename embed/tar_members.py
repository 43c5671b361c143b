"""tar_members.py - GNU tar and pigz as the workers that make the archive's
gzip members.

One tar run writes the stream of several groups' entries; the stream is cut
where each entry begins (read from the tar headers as it flows) and every
group's piece, without end blocks, goes straight into a compressor of its
own. Nothing of the stream is held in memory or on disk, so a payload of any
size packs in constant memory. Sizes and offsets are Python integers.

The blocks of an entry depend only on the entry itself and, for a hard link,
on the earlier name of its inode in the same run; since all names of an
inode are kept in one group, a group's piece is the same whatever other
groups the run holds.
"""
import os
import shutil
import subprocess
import tempfile

BLOCK = 512
CHUNK = 1 << 20


class PackError(Exception):
    """A worker failed; the text says which and how."""


def compressor_command():
    """pigz -n -9 on every core when installed, else gzip -n -9: the same bytes."""
    return ["pigz", "-n", "-9"] if shutil.which("pigz") else ["gzip", "-n", "-9"]


def tar_command(payload, names_file, mtime):
    return ["tar", "-C", os.fsdecode(payload), "--create", "--file=-", "--format=gnu",
            "--no-recursion", "--numeric-owner", "--owner=0", "--group=0",
            "--mtime=@%d" % mtime, "--mode=go-w",
            "--null", "--verbatim-files-from", "--files-from=" + os.fsdecode(names_file)]


def header_size(header):
    """The size field of a tar header: octal, or base-256 when it starts with 0x80."""
    field = header[124:136]
    if field[0] & 0x80:
        value = field[0] & 0x7F
        for byte in field[1:]:
            value = (value << 8) | byte
        return value
    text = field.split(b"\0", 1)[0].strip()
    return int(text, 8) if text else 0


def padded(size):
    return (size + BLOCK - 1) // BLOCK * BLOCK


class Compressors:
    """Runs compressors, at most `limit` at a time, each writing one file."""

    def __init__(self, command, limit):
        self.command = command
        self.limit = max(1, limit)
        self.running = []

    def start(self, output):
        while len(self.running) >= self.limit:
            self._reap(self.running.pop(0))
        with open(output, "wb") as out:
            proc = subprocess.Popen(self.command, stdin=subprocess.PIPE, stdout=out, bufsize=0,
                                    start_new_session=True)
        self.running.append((proc, output))
        return proc

    def _reap(self, item):
        proc, output = item
        if proc.stdin:
            proc.stdin.close()
        if proc.wait() != 0:
            raise PackError("%s failed with %d writing '%s'" % (self.command[0], proc.returncode, output))

    def finish(self):
        while self.running:
            self._reap(self.running.pop(0))

    def stop(self):
        """Ends every running compressor (after a failure)."""
        for proc, _ in self.running:
            try:
                proc.kill()
            except OSError:
                pass
            proc.wait()
        self.running = []

    def compress_bytes(self, data, output):
        proc = self.start(output)
        _write_all(proc.stdin, data)
        proc.stdin.close()


def _write_all(pipe, data):
    view = memoryview(data)
    while view:
        written = pipe.write(view)
        view = view[written:]


class StreamCutter:
    """Forwards a tar stream to one sink per group: group i receives the
    blocks of the next counts[i] entries; the end blocks go nowhere."""

    def __init__(self, counts, open_sink):
        self.counts = list(counts)
        self.open_sink = open_sink
        self.group = -1
        self.left_in_group = 0
        self.sink = None
        self.pending = bytearray()  # an incomplete header
        self.data_left = 0          # bytes of the current header's data still to come
        self.in_prefix = False      # after a long-name header: the entry goes on
        self.ended = False
        self.total = 0              # bytes forwarded, for the caller's checks

    def feed(self, chunk):
        view = memoryview(chunk)
        while view and not self.ended:
            if self.data_left:
                n = min(self.data_left, len(view))
                self._forward(view[:n])
                self.data_left -= n
                view = view[n:]
                continue
            need = BLOCK - len(self.pending)
            self.pending += view[:need]
            view = view[need:]
            if len(self.pending) == BLOCK:
                header = bytes(self.pending)
                self.pending.clear()
                self._header(header)

    def _header(self, header):
        empty = not header.strip(b"\0")
        if not self.in_prefix:
            if self.left_in_group == 0:
                self._next_group()
                if self.ended:
                    if not empty:
                        raise PackError("tar wrote more entries than it was given")
                    return
            if empty:
                raise PackError("the tar stream ended after %d of %d entries"
                                % (self.entries_done(), sum(self.counts)))
            self.left_in_group -= 1
        elif empty:
            raise PackError("the tar stream ends within an entry")
        self.in_prefix = header[156:157] in (b"L", b"K")
        self._forward(header)
        self.data_left = padded(header_size(header))

    def _next_group(self):
        if self.sink is not None:
            self.sink.close()
            self.sink = None
        self.group += 1
        while self.group < len(self.counts) and self.counts[self.group] == 0:
            self.group += 1
        if self.group >= len(self.counts):
            self.ended = True
            return
        self.left_in_group = self.counts[self.group]
        self.sink = self.open_sink(self.group)

    def _forward(self, data):
        _write_all(self.sink, data)
        self.total += len(data)

    def entries_done(self):
        return sum(self.counts[:max(self.group, 0)]) + (self.counts[self.group] - self.left_in_group
                                                        if 0 <= self.group < len(self.counts) else 0)

    def finish(self):
        """Checks that every entry came and closes the last sink."""
        if not self.ended and (self.left_in_group or self.data_left or self.in_prefix
                               or self.group < len(self.counts) - 1):
            raise PackError("the tar stream ended after %d of %d entries" % (self.entries_done(), sum(self.counts)))
        if self.sink is not None:
            self.sink.close()
            self.sink = None


def pack_groups(payload, work, mtime, jobs, compressors):
    """Writes the member of each (group, output) in `jobs` with one tar run.
    Raises PackError when tar fails or stores other entries than listed."""
    if not jobs:
        return
    names_file = os.path.join(work, "names.%d" % len(os.listdir(work)))
    with open(names_file, "wb") as names:
        for group, _ in jobs:
            for entry in group.entries:
                names.write(entry.name + b"\0")
    env = dict(os.environ, LC_ALL="C")
    # tar's messages go to a file: a pipe read only at the end could fill up.
    messages = tempfile.TemporaryFile(dir=work)
    tar = subprocess.Popen(tar_command(payload, names_file, mtime), stdout=subprocess.PIPE,
                           stderr=messages, env=env, start_new_session=True)
    try:
        cutter = StreamCutter([len(g.entries) for g, _ in jobs],
                              lambda i: _Sink(compressors.start(jobs[i][1])))
        fd = tar.stdout.fileno()
        problem = None
        while True:
            chunk = os.read(fd, CHUNK)
            if not chunk:
                break
            if problem is None:
                try:
                    cutter.feed(chunk)
                except PackError as e:
                    problem = e  # tar's own failure, if any, explains it better
        tar.wait()
        messages.seek(0)
        errors = messages.read().decode(errors="replace").strip()
        if tar.returncode != 0:
            raise PackError("tar failed with %d: %s" % (tar.returncode, errors))
        if problem is not None:
            raise problem
        cutter.finish()
    finally:
        if tar.poll() is None:
            tar.kill()
            tar.wait()
        tar.stdout.close()
        messages.close()
        os.remove(names_file)


class _Sink:
    def __init__(self, proc):
        self.proc = proc

    def write(self, data):
        return self.proc.stdin.write(data)

    def close(self):
        self.proc.stdin.close()

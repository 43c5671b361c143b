#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal and answers its questions.

Usage: pty_answer.py PROMPT ANSWERS COMMAND...
ANSWERS is a '|'-separated list; each is typed (with a line end) when PROMPT
appears; the word EOF types the end-of-input character instead. Everything the
command wrote to the terminal goes to standard output; the exit code is the
command's, or 128 + signal. A command still running at the deadline
(PTY_DEADLINE seconds, default 120) is killed with its process group; what it
wrote so far is still written out, a line saying so goes to standard error and
the exit code is 124.
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time


def main():
    prompt = sys.argv[1].encode()
    answers = sys.argv[2].split('|') if sys.argv[2] else []
    pid, fd = pty.fork()
    if pid == 0:
        # A terminal of 24 rows and 80 columns, as a person would have.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack('HHHH', 24, 80, 0, 0))
        os.execvp(sys.argv[3], sys.argv[3:])
    seen = b''
    prompts = 0
    deadline = time.monotonic() + float(os.environ.get('PTY_DEADLINE', '120'))
    hung = True
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            hung = False
            break
        if not data:
            hung = False
            break
        seen += data
        while seen.count(prompt) > prompts:
            prompts += 1
            answer = answers.pop(0) if answers else 'EOF'
            os.write(fd, b'\x04' if answer == 'EOF' else answer.encode() + b'\n')
    if hung:
        # The child leads its own session and process group on the terminal.
        try:
            os.killpg(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(seen.replace(b'\r\n', b'\n'))
    sys.stdout.flush()
    if hung:
        sys.stderr.write('pty_answer.py: killed %s at the deadline\n' % sys.argv[3])
        sys.exit(124)
    sys.exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))


main()

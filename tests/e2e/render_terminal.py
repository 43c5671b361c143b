#!/usr/bin/env python3
"""Shows what a terminal displays for the bytes on standard input.

Line ends start a new line; a carriage return goes to the line's start; a
backspace moves one column left; ESC [ K erases to the end of the line; other
escape sequences are dropped. The displayed lines go to standard output.
"""
import re
import sys

data = sys.stdin.buffer.read().decode('utf-8', 'replace')
lines = ['']
col = 0
i = 0
while i < len(data):
    c = data[i]
    if c == '\x1b':
        m = re.match(r'\x1b\[([0-9;]*)([A-Za-z])', data[i:])
        if m and m.group(2) == 'K':
            lines[-1] = lines[-1][:col]
        i += len(m.group(0)) if m else 1
        continue
    if c == '\n':
        lines.append('')
        col = 0
    elif c == '\r':
        col = 0
    elif c == '\b':
        col = max(col - 1, 0)
    else:
        line = lines[-1].ljust(col)
        lines[-1] = line[:col] + c + line[col + 1:]
        col += 1
    i += 1
sys.stdout.write('\n'.join(lines))

"""tool_run.py - how the build-side programs run their work and end.

A run is an object with run() and cleanup(). SIGTERM and SIGHUP end it
through its clean-up like any failure; an expected failure (one of the
given exception types, or an OSError) is printed as "PROG: reason" on
standard error with exit status 1.
"""
import signal
import sys


def run(prog, work, failures):
    """Runs work.run(), always followed by work.cleanup(); returns the exit status."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(128 + signal.SIGHUP))
    try:
        work.run()
    except failures + (OSError,) as e:
        print("%s: %s" % (prog, e), file=sys.stderr)
        return 1
    finally:
        work.cleanup()
    return 0

"""payload_tree.py - the entries of a payload directory in archive order, and
the checks a payload must pass before it is packed.

Every entry is listed as the file system knows it (lstat: links are not
followed), depth first with the names of one directory in byte order, which
is the order the archive keeps. Errors are PayloadError with a text that
names the payload and the entry.
"""
import dataclasses
import os
import stat


class PayloadError(Exception):
    """A payload that cannot be packed; the text says which entry and why."""


@dataclasses.dataclass(frozen=True)
class Entry:
    name: bytes      # path below the payload directory, without "./"
    type: str        # as find's %y: f d l p s c b
    size: int
    ino: int
    dev: int
    ctime_ns: int
    mode: int        # permission bits
    nlink: int

    @property
    def inode(self):
        return (self.dev, self.ino)

    def links_possible(self):
        """Whether tar may store this entry as a link to an earlier name."""
        return self.type != "d" and self.nlink > 1


_TYPES = ((stat.S_ISREG, "f"), (stat.S_ISDIR, "d"), (stat.S_ISLNK, "l"), (stat.S_ISFIFO, "p"),
          (stat.S_ISSOCK, "s"), (stat.S_ISCHR, "c"), (stat.S_ISBLK, "b"))


def type_of(mode):
    for test, letter in _TYPES:
        if test(mode):
            return letter
    return "?"


def shown(name):
    """A name for messages: undecodable bytes escaped, line breaks visible."""
    return repr(os.fsdecode(name))[1:-1] if isinstance(name, bytes) else name


def _entry(name, st):
    return Entry(name, type_of(st.st_mode), st.st_size, st.st_ino, st.st_dev, st.st_ctime_ns,
                 stat.S_IMODE(st.st_mode), st.st_nlink)


def list_entries(root):
    """All entries below `root` (bytes or str) in archive order; raises
    PayloadError for what tar could not store or read."""
    root = os.fsencode(root)
    entries = []
    # A stack of sorted listings still to walk, so deep trees need no recursion.
    stack = [(b"", _sorted_names(root, b""))]
    while stack:
        prefix, names = stack[-1]
        if not names:
            stack.pop()
            continue
        name = prefix + names.pop()
        path = os.path.join(root, name)
        try:
            st = os.lstat(path)
        except OSError as e:
            raise PayloadError("cannot read '%s': %s" % (shown(name), e.strerror)) from None
        entry = _entry(name, st)
        _check_storable(path, entry)
        entries.append(entry)
        if entry.type == "d":
            stack.append((name + b"/", _sorted_names(root, name)))
    return entries


def _sorted_names(root, name):
    """The names in directory `name`, in reverse byte order (popped from the end)."""
    try:
        return sorted(os.listdir(os.path.join(root, name) if name else root), reverse=True)
    except OSError as e:
        raise PayloadError("cannot list '%s': %s" % (shown(name or b"."), e.strerror)) from None


def _check_storable(path, entry):
    if entry.type == "s":
        raise PayloadError("'%s' is a socket, which tar cannot store" % shown(entry.name))
    wanted = os.R_OK | os.X_OK if entry.type == "d" else os.R_OK
    if entry.type in "fd" and not os.access(path, wanted):
        raise PayloadError("'%s' is not readable" % shown(entry.name))


def check_layout(entries):
    """The layout the installer relies on: one top-level directory (not a
    link), its install/ a real directory holding the executable file
    install/coreinstall. Raises PayloadError saying what is wrong."""
    tops = [e for e in entries if b"/" not in e.name]
    if len(tops) != 1:
        listed = ", ".join("'%s'" % shown(e.name) for e in tops[:5])
        raise PayloadError("the payload must hold exactly one top-level directory, it holds %d "
                           "entries (%s)" % (len(tops), listed))
    top = tops[0]
    by_name = {e.name: e for e in entries}

    def require_dir(entry, name):
        if entry is None:
            raise PayloadError("'%s' is missing" % shown(name))
        if entry.type == "l":
            raise PayloadError("'%s' is a symbolic link; it must be a directory" % shown(name))
        if entry.type != "d":
            raise PayloadError("'%s' is not a directory" % shown(name))

    require_dir(top, top.name)
    install = top.name + b"/install"
    require_dir(by_name.get(install), install)
    routine_name = install + b"/coreinstall"
    routine = by_name.get(routine_name)
    if routine is None:
        raise PayloadError("the install routine '%s' is missing" % shown(routine_name))
    if routine.type != "f":
        raise PayloadError("the install routine '%s' is not a regular file" % shown(routine_name))
    if not routine.mode & stat.S_IXUSR:
        raise PayloadError("the install routine '%s' is not executable" % shown(routine_name))


def catalogue_top(entries):
    """The top-level directory when it is the only top-level entry and holds
    an i18n directory (both real directories), else None."""
    tops = [e for e in entries if b"/" not in e.name]
    if len(tops) != 1 or tops[0].type != "d":
        return None
    i18n = tops[0].name + b"/i18n"
    if any(e.name == i18n and e.type == "d" for e in entries):
        return tops[0].name
    return None


def catalogue_path(entries):
    """The archive member that holds the catalogues: <top>/i18n of a single
    top-level directory, else zuvinst/i18n; empty when the payload has none."""
    top = catalogue_top(entries)
    if top is not None:
        return top + b"/i18n"
    if any(e.name == b"zuvinst/i18n" and e.type == "d" for e in entries):
        return b"zuvinst/i18n"
    return b""

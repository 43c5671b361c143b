"""archive_groups.py - splits a payload's entries into the groups of the
installer's archive, and names each group's cached member.

Each group becomes a tar stream without end blocks and a gzip member of its
own; the members one after the other are the archive.
 - Group 0, when the payload has catalogues: the top directory's entry and
   its i18n subtree, so that the archive begins with them.
 - Then the other entries in order; a group ends after an entry whose name
   hashes to 0 modulo 256, or once it holds 16 MiB of file data; a regular
   file of 4 MiB or more is a group of its own. Where groups end thus depends
   on names and nearby sizes only: a changed file changes its own group and
   rarely the next.
 - All names of one inode stay in one group, so that tar stores the later
   ones as links to the first whether the group is packed alone or with the
   others: a group that would end while such an inode still has names to
   come goes on until it has them all.

A group's manifest describes its entries as the file system knows them,
change time and inode included (every change of content or metadata renews
the change time), headed by a salt naming the tools and options; its SHA-256
is the cache key of the group's member.
"""
import dataclasses
import hashlib

BIG = 4 * 1048576
FULL = 16 * 1048576


def name_hash(name):
    h = 0
    for byte in name:
        h = (h * 31 + byte) % 1000003
    return h


@dataclasses.dataclass
class Group:
    number: int
    entries: list = dataclasses.field(default_factory=list)

    def file_bytes(self):
        return sum(e.size for e in self.entries if e.type == "f")

    def newest_ctime_ns(self):
        return max(e.ctime_ns for e in self.entries)


def is_catalogue(name, top):
    if top is None:
        return False
    prefix = top + b"/i18n"
    return name == top or name == prefix or name.startswith(prefix + b"/")


def split_groups(entries, catalogue_top=None):
    """The groups of `entries` (payload_tree.Entry in archive order), group 0
    first when there is one. `catalogue_top`: the top directory whose i18n
    subtree leads the archive, or None."""
    catalogue = Group(0)
    rest = [e for e in entries if not is_catalogue(e.name, catalogue_top)]
    left = {}
    for e in rest:
        if e.links_possible():
            left[e.inode] = left.get(e.inode, 0) + 1
    open_inodes = set()

    groups = []
    current = Group(1)
    filled = 0
    end_wanted = False

    def close():
        nonlocal current, filled, end_wanted
        if current.entries:
            groups.append(current)
            current = Group(current.number + 1)
        filled = 0
        end_wanted = False

    def add(entry):
        current.entries.append(entry)
        if entry.links_possible():
            left[entry.inode] -= 1
            if left[entry.inode]:
                open_inodes.add(entry.inode)
            else:
                open_inodes.discard(entry.inode)

    for entry in entries:
        if is_catalogue(entry.name, catalogue_top):
            catalogue.entries.append(entry)
            continue
        if entry.type == "f" and entry.size >= BIG:
            if not open_inodes:
                close()
            add(entry)
            end_wanted = True
        else:
            add(entry)
            if entry.type == "f":
                filled += entry.size
            if name_hash(entry.name) % 256 == 0 or filled >= FULL:
                end_wanted = True
        if end_wanted and not open_inodes:
            close()
    close()
    return ([catalogue] if catalogue.entries else []) + groups


def manifest(group, salt):
    """The bytes that describe `group` for the cache: the salt line, then one
    NUL-terminated record per entry."""
    parts = [salt.encode() + b"\n"]
    for e in group.entries:
        parts.append(b"%s %d %d %d %d %o %d %s\0" % (e.type.encode(), e.size, e.ino, e.dev, e.ctime_ns,
                                                     e.mode, e.nlink, e.name))
    return b"".join(parts)


def cache_key(group, salt):
    """The name of the group's member in the cache: the manifest's SHA-256."""
    return hashlib.sha256(manifest(group, salt)).hexdigest()

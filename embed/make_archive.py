#!/usr/bin/env python3
"""make_archive.py - packs a payload directory into the installer's archive.

The archive is a gzip-compressed tar of the payload directory's top-level
entries, made reproducible: names without "./" in depth-first byte order,
numeric owner and group 0, one fixed modification time, no group/other write
bits, and gzip headers without file name and time stamp. Hard links are
stored as links. It is a series of gzip members, one per group of entries
(archive_groups.py) and a last one with the end blocks: together one
ordinary gzip-compressed tar. When the payload has catalogues, the first
member alone is a complete small archive of them.

Outputs: ARCHIVE; DIGEST, the archive's SHA-256 as 32 raw bytes; with -s the
space the unpacked archive takes as 8 raw bytes, least significant first
(every regular file rounded up to 4 KiB, 4 KiB for every other member); with
-l a C preprocessor file with
  #define ZUV_PAYLOAD_CATALOGUE_BYTES <length of the leading catalogue member, or 0>
  #define ZUV_PAYLOAD_CATALOGUE_PATH <bytes of the catalogue member's path, 0-terminated>
Outputs whose content did not change are left alone (their time stamps too),
so the build goes on only when the archive is new. With -c the members are
kept in a cache directory and a member whose entries did not change is taken
from there; the cache also remembers the last packed listing, so that a run
over an unchanged payload ends after one walk over it. The archive is the
same with or without the cache.

Exit status 0 on success, 1 with a message on standard error when the
payload or a worker fails, 2 for a usage error.
"""
import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import time

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import archive_groups  # noqa: E402
import payload_tree  # noqa: E402
import tar_members  # noqa: E402
import tool_run  # noqa: E402

PROG = "make_archive.py"
DEFAULT_MTIME = 1637665482
# A change this recent might be followed by another within the file
# system's time stamp resolution, which the change time would not show.
SETTLE_NS = 2 * 10**9
FORMAT_VERSION = "members 3"


class Failure(Exception):
    pass


def parse_args(argv):
    parser = argparse.ArgumentParser(prog=PROG, description="Packs the top-level entries of PAYLOAD_DIR "
                                     "into the gzip-compressed tar ARCHIVE and writes its SHA-256 digest "
                                     "as 32 raw bytes to DIGEST.")
    parser.add_argument("-t", dest="mtime", default=str(DEFAULT_MTIME), metavar="EPOCH",
                        help="modification time of every member (default %(default)s)")
    parser.add_argument("-s", dest="sizefile", metavar="SIZEFILE", help="also write the unpacked size")
    parser.add_argument("-l", dest="layout", metavar="LAYOUT", help="also write the layout definitions")
    parser.add_argument("-c", dest="cache", metavar="CACHE", help="keep and reuse members in CACHE")
    parser.add_argument("--any-layout", action="store_true",
                        help="pack a payload that breaks the installer's layout (for tests)")
    parser.add_argument("payload", metavar="PAYLOAD_DIR")
    parser.add_argument("archive", metavar="ARCHIVE")
    parser.add_argument("digest", metavar="DIGEST")
    args = parser.parse_args(argv)
    if not args.mtime.isdigit():
        parser.error("invalid modification time '%s'" % args.mtime)
    args.mtime = int(args.mtime)
    return args


def first_line(command):
    try:
        out = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False).stdout
    except OSError as e:
        raise Failure("cannot run %s: %s" % (command[0], e.strerror)) from None
    return out.decode(errors="replace").split("\n", 1)[0]


def salt_for(compressor, mtime):
    tar_version = first_line(["tar", "--version"])
    if "GNU tar" not in tar_version:
        raise Failure("GNU tar is required")
    return "%s; %s %s; %s; mtime %d" % (FORMAT_VERSION, first_line([compressor[0], "--version"]),
                                        " ".join(compressor), tar_version, mtime)


def unpacked_size(groups):
    """Regular files rounded up to 4 KiB, 4 KiB for every other member; a
    later name of an inode in the same tar run is a link."""
    total = 0
    seen = {0: set(), 1: set()}
    for group in groups:
        run = seen[0 if group.number == 0 else 1]
        for e in group.entries:
            if e.links_possible() and e.inode in run:
                total += 4096
                continue
            if e.links_possible():
                run.add(e.inode)
            total += (e.size + 4095) // 4096 * 4096 if e.type == "f" else 4096
    return total


def layout_text(catalogue_bytes, catalogue_path):
    path = ",".join("0x%02x" % b for b in catalogue_path + b"\0")
    return ("#define ZUV_PAYLOAD_CATALOGUE_BYTES %d\n#define ZUV_PAYLOAD_CATALOGUE_PATH %s\n"
            % (catalogue_bytes, path)).encode()


def same_content(path, data):
    try:
        with open(path, "rb") as f:
            return f.read(len(data) + 1) == data
    except OSError:
        return False


class Packer:
    def __init__(self, args):
        self.args = args
        self.pid = os.getpid()
        self.temporaries = []
        self.parts = "%s.parts.tmp.%d" % (args.archive, self.pid)
        self.compressors = None

    def temporary(self, path):
        name = "%s.tmp.%d" % (path, self.pid)
        self.temporaries.append(name)
        return name

    def cleanup(self):
        if self.compressors:
            self.compressors.stop()
        for name in self.temporaries:
            try:
                os.remove(name)
            except OSError:
                pass
        shutil.rmtree(self.parts, ignore_errors=True)

    def run(self):
        args = self.args
        started = time.time_ns()
        payload = os.fsencode(args.payload)
        if not os.path.isdir(payload):
            raise Failure("payload directory '%s' does not exist or is no directory" % args.payload)
        if not os.access(payload, os.R_OK | os.X_OK):
            raise Failure("payload directory '%s' is not readable" % args.payload)
        try:
            entries = payload_tree.list_entries(payload)
            if not entries:
                raise Failure("payload directory '%s' is empty" % args.payload)
            if not args.any_layout:
                payload_tree.check_layout(entries)
        except payload_tree.PayloadError as e:
            raise Failure("payload '%s': %s" % (args.payload, e)) from None

        compressor = tar_members.compressor_command()
        salt = salt_for(compressor, args.mtime)
        groups = archive_groups.split_groups(entries, payload_tree.catalogue_top(entries))
        keys = [archive_groups.cache_key(g, salt) for g in groups]
        outputs = [p for p in (args.archive, args.digest, args.sizefile, args.layout) if p]
        state = self.listing_state(salt, keys, outputs)
        if args.cache and all(os.path.exists(p) for p in outputs) and \
                same_content(os.path.join(args.cache, "listing"), state):
            return

        os.makedirs(self.parts)
        self.compressors = tar_members.Compressors(compressor, len(os.sched_getaffinity(0)))
        members, fresh, settled = self.make_members(payload, groups, keys, started)

        digest = self.concatenate(members)
        catalogue_bytes = os.path.getsize(members[0]) if groups and groups[0].number == 0 else 0
        contents = {args.digest: digest}
        if args.sizefile:
            contents[args.sizefile] = struct.pack("<Q", unpacked_size(groups))
        if args.layout:
            contents[args.layout] = layout_text(catalogue_bytes, payload_tree.catalogue_path(entries))
        self.publish(contents)

        if args.cache:
            for made, cached in fresh:
                os.replace(made, cached)
            wanted = {cached for _, cached in fresh} | {m for m in members if os.path.dirname(m) == args.cache}
            for name in os.listdir(args.cache):
                path = os.path.join(args.cache, name)
                if name.endswith(".gz") and path not in wanted:
                    os.remove(path)
            listing = os.path.join(args.cache, "listing")
            if settled:
                with open(self.temporary(listing), "wb") as f:
                    f.write(state)
                os.replace(self.tmp_name(listing), listing)
            elif os.path.exists(listing):
                os.remove(listing)

    def tmp_name(self, path):
        return "%s.tmp.%d" % (path, self.pid)

    def listing_state(self, salt, keys, outputs):
        text = "%s\n%s\n%s\n" % (salt, "\n".join(os.path.abspath(p) for p in outputs), "\n".join(keys))
        return hashlib.sha256(text.encode()).hexdigest().encode() + b"\n"

    def make_members(self, payload, groups, keys, started):
        """Returns the member files in archive order as they are named now,
        the cache entries made now as (temporary name, name in the cache) and
        whether every group was old enough to be cached."""
        cache = self.args.cache
        if cache:
            os.makedirs(cache, exist_ok=True)
        members, fresh = [], []
        jobs = {0: [], 1: []}  # tar runs: the catalogue group, the others
        settled = True
        for group, key in zip(groups, keys):
            if cache:
                cached = os.path.join(cache, key + ".gz")
                if os.path.isfile(cached):
                    members.append(cached)
                    continue
                if started - group.newest_ctime_ns() >= SETTLE_NS:
                    made = self.temporary(cached)
                    jobs[min(group.number, 1)].append((group, made))
                    fresh.append((made, cached))
                    members.append(made)
                    continue
                settled = False
            output = os.path.join(self.parts, "%d.gz" % group.number)
            jobs[min(group.number, 1)].append((group, output))
            members.append(output)
        for run in (0, 1):
            tar_members.pack_groups(payload, self.parts, self.args.mtime, jobs[run], self.compressors)
        end = os.path.join(self.parts, "end.gz")
        self.compressors.compress_bytes(bytes(1024), end)
        self.compressors.finish()
        members.append(end)
        return members, fresh, settled

    def concatenate(self, members):
        """Writes the members one after the other as the temporary archive
        and returns its SHA-256."""
        sha = hashlib.sha256()
        with open(self.temporary(self.args.archive), "wb") as out:
            for member in members:
                with open(member, "rb") as f:
                    while True:
                        chunk = f.read(tar_members.CHUNK)
                        if not chunk:
                            break
                        sha.update(chunk)
                        out.write(chunk)
        return sha.digest()

    def publish(self, contents):
        """Renames the new outputs into place, unless the archive and every
        other output already hold exactly these bytes."""
        archive = self.args.archive
        if all(same_content(path, data) for path, data in contents.items()) and os.path.exists(archive) \
                and os.path.getsize(archive) == os.path.getsize(self.tmp_name(archive)):
            return
        for path, data in contents.items():
            with open(self.temporary(path), "wb") as f:
                f.write(data)
        os.replace(self.tmp_name(archive), archive)
        for path in contents:
            os.replace(self.tmp_name(path), path)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    return tool_run.run(PROG, Packer(args), (Failure, tar_members.PackError))


if __name__ == "__main__":
    sys.exit(main())

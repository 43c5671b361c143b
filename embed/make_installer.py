#!/usr/bin/env python3
"""make_installer.py - makes an installer of a runtime and a payload directory.

Installed as zuv-make-installer. The runtime is the installer program, built
once and without an archive. The writer packs the payload with the packer
(make_archive.py: GNU tar and pigz), copies the runtime, appends the archive
page-aligned as the runtime's reserved read-only segment (elf_image.py) and
fills in the payload record (payload_record.py): where the archive lies,
its sizes and digest, the catalogue member and the identity the installer
shows. Nothing is compiled, assembled or linked, and the archive is streamed
from file to file: the writer's memory does not grow with the payload.

The output is written under a temporary name beside it and renamed, so it is
never half written and a failed run leaves an earlier installer as it was.
The work directory (the packer's outputs and cache of compressed parts, by
default .<name>.work beside the output) is locked: a second run on it is
refused. When the runtime, archive, identity, attachment and signing key are
those of the existing output, the output is left alone.

Exit status 0 on success, 1 with a message on standard error otherwise,
2 for a usage error.
"""
import argparse
import errno
import fcntl
import hashlib
import json
import os
import struct
import subprocess
import sys

# The modules are read from the source or install tree, which gets no
# bytecode cache.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)

import elf_image  # noqa: E402
import make_archive  # noqa: E402
import payload_record  # noqa: E402
import tool_run  # noqa: E402

PROG = "zuv-make-installer"
CHUNK = 1 << 20


class Failure(Exception):
    pass


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog=PROG, description="Makes the installer OUTPUT of the payload directory PAYLOAD_DIR (it holds "
        "the archive's single top-level directory with install/coreinstall).")
    parser.add_argument("--product-code", required=True, help="code name from the product registry")
    parser.add_argument("--version", required=True, dest="product_version", help="product version")
    parser.add_argument("--support-address", required=True, help="e-mail address of the support hint")
    parser.add_argument("--oem-variant", default="", help="OEM variant (default: the standard one)")
    parser.add_argument("--build-label", default="", help="release line (default: unknown)")
    parser.add_argument("--build-revision", default="", help="revision of the sources (default: unknown)")
    parser.add_argument("--commit-id", default="", help="commit of the sources (default: unknown)")
    parser.add_argument("--build-date", metavar="SECONDS", default="",
                        help="default: $SOURCE_DATE_EPOCH, else the newest time in the payload")
    parser.add_argument("--archive-mtime", metavar="SECONDS", default="",
                        help="time of every archive member (default: the build date)")
    parser.add_argument("--runtime", default=os.path.join(HERE, "zuv-runtime"),
                        help="the runtime (default: %(default)s)")
    parser.add_argument("--work-dir", help="packer outputs and cache (default: .<name>.work beside OUTPUT)")
    parser.add_argument("--attach", metavar="CONFIG", help="attach CONFIG (ELF section \"zuv\") before signing")
    parser.add_argument("--sign", metavar="KEY", help="sign with this OpenPGP key: writes OUTPUT.sig")
    parser.add_argument("--gnupg-home", metavar="DIR", help="GnuPG home directory of the signing key")
    parser.add_argument("--public-key", metavar="FILE",
                        help="where the public key ring goes (default: vendor.gpg beside OUTPUT)")
    parser.add_argument("--any-layout", action="store_true",
                        help="pack a payload that breaks the installer's layout (for tests)")
    parser.add_argument("payload", metavar="PAYLOAD_DIR")
    parser.add_argument("output", metavar="OUTPUT")
    args = parser.parse_args(argv)
    for name in ("build_date", "archive_mtime"):
        value = getattr(args, name)
        if value and not value.isdigit():
            parser.error("--%s: '%s' is not a number of seconds since the epoch" % (name.replace("_", "-"), value))
    name = os.path.basename(args.output)
    if name in ("", ".", ".."):
        parser.error("'%s' names no file" % args.output)
    return args


def newest_time(top):
    """The newest modification time below `top`, in whole seconds."""
    newest = 0
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            newest = max(newest, os.lstat(os.path.join(root, name)).st_mtime_ns)
    return newest // 10**9


def build_date(args):
    if args.build_date:
        return int(args.build_date)
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if epoch:
        if not epoch.isdigit():
            raise Failure("SOURCE_DATE_EPOCH '%s' is not a number of seconds since the epoch" % epoch)
        return int(epoch)
    return newest_time(args.payload)


def identity_of(args, date):
    return {"product_code": args.product_code, "oem_variant": args.oem_variant,
            "product_version": args.product_version, "build_label": args.build_label,
            "build_revision": args.build_revision, "commit_id": args.commit_id,
            "support_address": args.support_address, "build_date": date}


def lock(work):
    """Holds the work directory for this run; refuses one that another holds."""
    os.makedirs(work, exist_ok=True)
    fd = os.open(os.path.join(work, "lock"), os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o644)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        os.close(fd)
        raise Failure("the work directory '%s' is in use by another run; wait for it or give this one "
                      "its own (--work-dir)" % work) from None
    return fd


class Packed:
    """The packer's outputs in the work directory."""

    def __init__(self, work):
        self.archive = os.path.join(work, "payload.tar.gz")
        self.digest = os.path.join(work, "payload.sha256")
        self.size = os.path.join(work, "payload.size")
        self.layout = os.path.join(work, "payload.layout.h")
        self.members = os.path.join(work, "members")

    def pack(self, payload, mtime, any_layout):
        """Runs the packer in this process: one interpreter start less."""
        argv = ["-t", str(mtime), "-s", self.size, "-l", self.layout, "-c", self.members]
        if any_layout:
            argv.append("--any-layout")
        if make_archive.main(argv + ["--", payload, self.archive, self.digest]) != 0:
            raise Failure("packing '%s' failed" % payload)

    def facts(self):
        """The record's archive fields, but for its offset."""
        with open(self.digest, "rb") as f:
            sha256 = f.read()
        with open(self.size, "rb") as f:
            (unpacked,) = struct.unpack("<Q", f.read())
        defines = {}
        with open(self.layout, "r", encoding="ascii") as f:
            for line in f:
                _, name, value = line.split(" ", 2)
                defines[name] = value.strip()
        path = bytes(int(b, 16) for b in defines["ZUV_PAYLOAD_CATALOGUE_PATH"].split(",")).rstrip(b"\0")
        if len(sha256) != 32:
            raise Failure("the digest '%s' does not hold 32 bytes" % self.digest)
        return {"archive_size": os.path.getsize(self.archive), "sha256": sha256, "unpacked_size": unpacked,
                "catalogue_size": int(defines["ZUV_PAYLOAD_CATALOGUE_BYTES"]), "catalogue_path": path}


def copy_range(src, dst, size):
    """Copies `size` bytes from the current position of `src` to that of `dst`."""
    left = size
    while left:
        try:
            done = os.copy_file_range(src.fileno(), dst.fileno(), min(left, 1 << 30))
        except OSError as e:
            if e.errno not in (errno.EXDEV, errno.ENOSYS, errno.EOPNOTSUPP, errno.EINVAL):
                raise
            done = 0
        if done == 0:
            chunk = src.read(min(left, CHUNK))
            if not chunk:
                raise Failure("'%s' ended early" % src.name)
            dst.write(chunk)
            dst.flush()
            done = len(chunk)
        left -= done


class Writer:
    def __init__(self, args):
        self.args = args
        self.output = os.path.abspath(args.output)
        self.temporary = None

    def cleanup(self):
        if self.temporary:
            try:
                os.remove(self.temporary)
            except OSError:
                pass

    def run(self):
        args = self.args
        if not os.path.isdir(args.payload):
            raise Failure("'%s' is not a directory" % args.payload)
        outdir = os.path.dirname(self.output)
        if not os.path.isdir(outdir):
            raise Failure("the directory '%s' does not exist" % outdir)
        if os.path.isdir(self.output):
            raise Failure("'%s' is a directory" % args.output)
        if args.attach and not os.path.isfile(args.attach):
            raise Failure("'%s' is not a file" % args.attach)
        date = build_date(args)
        identity = identity_of(args, date)
        with open(args.runtime, "rb") as runtime:
            image, record, record_at = self.read_runtime(runtime)
            # Identity first: a refused setting costs no packing.
            payload_record.check_identity(record, identity)
            work = args.work_dir or os.path.join(outdir, ".%s.work" % os.path.basename(self.output))
            held = lock(work)
            try:
                packed = Packed(work)
                packed.pack(args.payload, int(args.archive_mtime or date), args.any_layout)
                self.write(runtime, image, record, record_at, identity, packed, work)
            finally:
                os.close(held)

    def read_runtime(self, runtime):
        try:
            image = elf_image.Image(runtime)
            image.payload_segment()
            offset, address = image.record_offset(payload_record.SIZE)
            runtime.seek(offset)
            record = payload_record.unpack(runtime.read(payload_record.SIZE))
        except (elf_image.NotARuntime, payload_record.NotARecord) as e:
            raise Failure("'%s' is no installer runtime: %s" % (self.args.runtime, e)) from None
        if record["archive_size"]:
            raise Failure("'%s' is no installer runtime: it carries an archive already" % self.args.runtime)
        return image, record, (offset, address)

    def write(self, runtime, image, record, record_at, identity, packed, work):
        args = self.args
        facts = packed.facts()
        archive_at, headers = elf_image.place_archive(image, facts["archive_size"])
        facts["archive_offset"] = image.section(elf_image.PAYLOAD_SECTION).addr - record_at[1]
        headers[record_at[0]] = payload_record.fill(record, identity, facts)

        key = self.stamp_key(runtime, headers)
        stamp = os.path.join(work, "installer.stamp")
        if self.up_to_date(stamp, key):
            print("%s: %s is up to date" % (PROG, args.output))
            return
        self.write_temporary(runtime, headers, archive_at, packed.archive, facts["archive_size"])
        if args.attach:
            self.tool(["bash", os.path.join(HERE, "attach-config.sh"), self.temporary, args.attach, self.temporary],
                      "attaching '%s'" % args.attach)
        signature = self.output + ".sig"
        if os.path.lexists(signature):
            os.remove(signature)  # it no longer fits
        os.replace(self.temporary, self.output)
        self.temporary = None
        if args.sign:
            command = ["sh", os.path.join(HERE, "sign-installer.sh"), "-k", args.sign, "-p", self.public_key()]
            if args.gnupg_home:
                command += ["-g", args.gnupg_home]
            self.tool(command + [self.output], "signing '%s'" % args.output)
        self.remember(stamp, key)
        extra = ""
        if args.sign:
            extra = ", its signature %s.sig and the public key %s" % (os.path.basename(self.output),
                                                                      os.path.basename(self.public_key()))
        print("%s: wrote %s%s" % (PROG, args.output, extra))

    def write_temporary(self, runtime, headers, archive_at, archive, archive_size):
        """Writes the installer beside the output, under a temporary name: the
        runtime with `headers` (file offset -> bytes) in place, zeros up to
        `archive_at`, then the archive."""
        outdir = os.path.dirname(self.output)
        self.temporary = os.path.join(outdir, ".%s.tmp.%d" % (os.path.basename(self.output), os.getpid()))
        fd = os.open(self.temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o777)
        with os.fdopen(fd, "wb") as out:
            runtime.seek(0)
            data = bytearray(runtime.read())
            for at, raw in headers.items():
                data[at:at + len(raw)] = raw
            out.write(data)
            out.write(bytes(archive_at - len(data)))
            out.flush()
            with open(archive, "rb") as f:
                copy_range(f, out, archive_size)

    def output_state(self, key):
        info = os.stat(self.output)
        return {"key": key, "output": self.output, "inode": info.st_ino, "size": info.st_size,
                "mtime_ns": info.st_mtime_ns}

    def remember(self, stamp, key):
        """Records what the output was made of, for the next run."""
        with open(stamp + ".tmp", "w") as f:
            json.dump(self.output_state(key), f)
        os.replace(stamp + ".tmp", stamp)

    def public_key(self):
        return self.args.public_key or os.path.join(os.path.dirname(self.output), "vendor.gpg")

    def stamp_key(self, runtime, headers):
        """What the output is made of, as one digest."""
        sha = hashlib.sha256()
        runtime.seek(0)
        sha.update(runtime.read())
        for at in sorted(headers):
            sha.update(b"%d:" % at + headers[at])
        if self.args.attach:
            with open(self.args.attach, "rb") as f:
                sha.update(b"attach:" + hashlib.sha256(f.read()).digest())
        sha.update(json.dumps([self.args.sign, self.args.gnupg_home, self.public_key()]).encode())
        return sha.hexdigest()

    def up_to_date(self, stamp, key):
        """Whether the output is the one that the last run made of the same
        inputs (and still has its signature when signed)."""
        try:
            with open(stamp) as f:
                old = json.load(f)
            now = self.output_state(key)
        except (OSError, ValueError):
            return False
        if self.args.sign and not (os.path.exists(self.output + ".sig") and os.path.exists(self.public_key())):
            return False
        return old == now

    def tool(self, command, what):
        if subprocess.run(command).returncode != 0:
            raise Failure("%s failed" % what)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    return tool_run.run(PROG, Writer(args), (Failure, payload_record.IdentityError))


if __name__ == "__main__":
    sys.exit(main())

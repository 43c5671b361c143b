"""Tests of the installer writer (make_installer.py) with the real runtime.

ZUV_RUNTIME names the runtime (ctest sets it); without it the cases skip.
Each case runs the writer as a program, as the build and vendors do.
"""
import fcntl
import hashlib
import io
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import elf_image  # noqa: E402
import payload_record  # noqa: E402

RUNTIME = os.environ.get("ZUV_RUNTIME", "")
IDENTITY = ["--product-code=sdk", "--version=7.3", "--support-address=help@acme.example",
            "--build-label=acme 7", "--build-revision=r42", "--commit-id=abc123"]


def read_installer(path):
    """The installer's payload record and archive bytes."""
    with open(path, "rb") as f:
        data = f.read()
    image = elf_image.Image(io.BytesIO(data))
    at, _ = image.record_offset(payload_record.SIZE)
    section = image.section(elf_image.PAYLOAD_SECTION)
    return (payload_record.unpack(data[at:at + payload_record.SIZE]),
            data[section.offset:section.offset + section.size])


@unittest.skipUnless(RUNTIME, "ZUV_RUNTIME names no runtime")
class WriterTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zuv-writer-test.")
        self.dir = self.tmp.name
        self.payload = os.path.join(self.dir, "payload")
        os.makedirs(os.path.join(self.payload, "acme", "install"))
        os.makedirs(os.path.join(self.payload, "acme", "i18n", "de", "LC_MESSAGES"))
        routine = os.path.join(self.payload, "acme", "install", "coreinstall")
        with open(routine, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(routine, 0o755)
        with open(os.path.join(self.payload, "acme", "i18n", "de", "LC_MESSAGES", "x.mo"), "w") as f:
            f.write("catalogue\n")
        self.output = os.path.join(self.dir, "out", "acme-setup")
        os.makedirs(os.path.dirname(self.output))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, *extra, output=None, env=None, limit=None):
        """Runs the writer; returns (exit code, standard error)."""
        def child():
            if limit:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        command = [sys.executable, os.path.join(HERE, "make_installer.py"), "--runtime", RUNTIME,
                   "--work-dir", os.path.join(self.dir, "work"), *IDENTITY, *extra, "--",
                   self.payload, output or self.output]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=child,
                              env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000", **(env or {})))
        return done.returncode, done.stderr.decode()

    def test_fills_in_archive_digest_sizes_and_identity(self):
        self.assertEqual(self.write(), (0, ""))
        record, archive = read_installer(self.output)
        with open(os.path.join(self.dir, "work", "payload.tar.gz"), "rb") as f:
            self.assertEqual(archive, f.read())
        self.assertEqual(record["sha256"], hashlib.sha256(archive).digest())
        self.assertEqual(record["archive_size"], len(archive))
        self.assertEqual(record["catalogue_path"].rstrip(b"\0"), b"acme/i18n")
        self.assertTrue(0 < record["catalogue_size"] < len(archive))
        self.assertEqual(record["unpacked_size"], 7 * 4096)  # 5 directories and 2 small files
        self.assertEqual(record["build_date"], 1700000000)
        texts = {name: record[name].rstrip(b"\0").decode() for name, _ in payload_record.IDENTITY_TEXTS}
        self.assertEqual(texts, {"product_code": "sdk", "oem_variant": "", "product_version": "7.3",
                                 "build_label": "acme 7", "build_revision": "r42", "commit_id": "abc123",
                                 "support_address": "help@acme.example"})
        # The archive's address follows the record's.
        with open(self.output, "rb") as f:
            image = elf_image.Image(f)
        _, record_address = image.record_offset(payload_record.SIZE)
        self.assertEqual(record_address + record["archive_offset"],
                         image.section(elf_image.PAYLOAD_SECTION).addr)
        self.assertEqual(os.stat(self.output).st_mode & 0o111, 0o111)

    def test_same_inputs_same_bytes_and_an_unchanged_output_stays(self):
        self.assertEqual(self.write()[0], 0)
        before = os.stat(self.output)
        self.assertEqual(self.write()[0], 0)
        after = os.stat(self.output)
        self.assertEqual((before.st_ino, before.st_mtime_ns), (after.st_ino, after.st_mtime_ns))
        other = os.path.join(self.dir, "out", "again")
        self.assertEqual(self.write("--work-dir", os.path.join(self.dir, "work2"), output=other)[0], 0)
        with open(self.output, "rb") as a, open(other, "rb") as b:
            self.assertEqual(a.read(), b.read())
        # A new identity makes a new installer.
        self.assertEqual(self.write("--version=7.4")[0], 0)
        self.assertEqual(read_installer(self.output)[0]["product_version"].rstrip(b"\0"), b"7.4")

    def test_defaults_leave_revision_commit_and_label_unknown(self):
        os.utime(os.path.join(self.payload, "acme", "install", "coreinstall"), (1500000000, 1600000000))
        for path in (os.path.join(self.payload, "acme", "i18n", "de", "LC_MESSAGES", "x.mo"),):
            os.utime(path, (1, 1))
        for root, dirs, _ in os.walk(self.payload):
            for d in dirs:
                os.utime(os.path.join(root, d), (1, 1))
        command = [sys.executable, os.path.join(HERE, "make_installer.py"), "--runtime", RUNTIME,
                   "--product-code=kvr", "--version=1", "--support-address=a@b.example", self.payload, self.output]
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        self.assertEqual(subprocess.run(command, env=env, stdout=subprocess.DEVNULL).returncode, 0)
        record, _ = read_installer(self.output)
        for name in ("build_label", "build_revision", "commit_id", "oem_variant"):
            self.assertEqual(record[name], bytes(len(record[name])), name)
        self.assertEqual(record["build_date"], 1600000000)  # the newest time in the payload
        # The default work directory lies beside the output.
        self.assertTrue(os.path.isdir(os.path.join(self.dir, "out", ".acme-setup.work")))

    def test_refusals_name_the_reason_and_keep_the_earlier_installer(self):
        self.assertEqual(self.write()[0], 0)
        with open(self.output, "rb") as f:
            good = f.read()
        with open(os.path.join(self.dir, "text"), "w") as f:
            f.write("no program\n")
        cases = [
            ("a version too long", ["--version=" + "9" * 64], "VERSION: '%s' is 64 bytes long; the runtime "
             "keeps at most 63" % ("9" * 64)),
            ("an unknown product code", ["--product-code=acme"], "Product code 'acme' is not in the product "
             "registry. Known product codes: ana, cli-tools, col-agent, desktopagent, doc, dsk, gtw, kvr, "
             "rly, sdk, snc, sto"),
            ("a runtime that is none", ["--runtime", os.path.join(self.dir, "text")],
             "is no installer runtime: it is not an ELF file"),
            ("an installer as runtime", ["--runtime", self.output], "is no installer runtime"),
            ("a full disk", [], "File too large"),
        ]
        for what, extra, message in cases:
            with self.subTest(what):
                code, err = self.write("--version=8", *extra, limit=1 << 20 if what == "a full disk" else None)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                with open(self.output, "rb") as f:
                    self.assertEqual(f.read(), good)
                self.assertEqual(sorted(os.listdir(os.path.dirname(self.output))), ["acme-setup"])

    def test_a_second_run_on_the_same_work_directory_is_refused(self):
        work = os.path.join(self.dir, "work")
        os.makedirs(work)
        with open(os.path.join(work, "lock"), "w") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            code, err = self.write()
        self.assertEqual(code, 1)
        self.assertIn("the work directory '%s' is in use by another run" % work, err)
        self.assertFalse(os.path.exists(self.output))

    def test_concurrent_runs_never_report_a_wrong_installer(self):
        for round in range(4):
            with self.subTest(round=round):
                runs = [subprocess.Popen(
                    [sys.executable, os.path.join(HERE, "make_installer.py"), "--runtime", RUNTIME,
                     "--work-dir", os.path.join(self.dir, "work"), *IDENTITY, "--version=%d.%d" % (round, n),
                     self.payload, self.output], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    for n in range(2)]
                results = [(run.wait(), run.stdout.read().decode(), run.stderr.read().decode()) for run in runs]
                wrote = [n for n, (code, out, _) in enumerate(results) if code == 0 and "wrote" in out]
                for code, _, err in results:
                    self.assertTrue(code == 0 or "is in use by another run" in err, err)
                self.assertTrue(wrote)
                record, archive = read_installer(self.output)
                self.assertEqual(record["sha256"], hashlib.sha256(archive).digest())
                versions = ["%d.%d" % (round, n) for n in wrote]
                self.assertIn(record["product_version"].rstrip(b"\0").decode(), versions)

    def test_any_output_name(self):
        for name in ("semi;colon", "back\\slash", "-leading dash", "caf\xe9 \n line"):
            with self.subTest(name=name):
                output = os.path.join(self.dir, "out", name)
                self.assertEqual(self.write(output=output), (0, ""))
                self.assertEqual(read_installer(output)[0]["product_code"].rstrip(b"\0"), b"sdk")


if __name__ == "__main__":
    unittest.main()

"""Tests of cutting tar streams into members (tar_members.py) with the real tar."""
import gzip
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from archive_groups import Group  # noqa: E402
from payload_tree import list_entries  # noqa: E402
from tar_members import Compressors, PackError, StreamCutter, header_size, pack_groups, tar_command  # noqa: E402


class HeaderSizeTest(unittest.TestCase):
    def test_octal_and_base_256(self):
        header = bytearray(512)
        header[124:136] = b"00000001750\0"
        self.assertEqual(header_size(header), 1000)
        # tar writes sizes of 8 GiB and more in base-256.
        header[124:136] = bytes([0x80]) + (9 << 30).to_bytes(11, "big")
        self.assertEqual(header_size(header), 9 << 30)


class PackGroupsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, "payload")
        top = os.path.join(self.root, "top")
        os.makedirs(os.path.join(top, "sub"))
        long_name = "n" * 150
        with open(os.path.join(top, long_name), "w") as f:
            f.write("long\n")
        with open(os.path.join(top, "a"), "wb") as f:
            f.write(os.urandom(3000))
        os.link(os.path.join(top, "a"), os.path.join(top, "sub", "a-link"))
        os.symlink("t" * 120, os.path.join(top, "sub", "long-link"))
        with open(os.path.join(top, "sub", "z"), "w") as f:
            f.write("z\n")
        self.entries = list_entries(self.root)
        self.work = os.path.join(self.dir.name, "work")
        os.makedirs(self.work)

    def tearDown(self):
        self.dir.cleanup()

    def members(self, groups):
        jobs = [(g, os.path.join(self.work, "%d.gz" % i)) for i, g in enumerate(groups)]
        compressors = Compressors(["gzip", "-n", "-1"], 2)
        try:
            pack_groups(self.root, self.work, 1637665482, jobs, compressors)
            compressors.finish()
        finally:
            compressors.stop()
        out = []
        for _, path in jobs:
            with open(path, "rb") as f:
                out.append(gzip.decompress(f.read()))
        return out

    def test_each_piece_is_the_stream_of_its_entries_alone(self):
        # Groups cut from one run equal the groups' own runs, end blocks left off.
        groups = [Group(1, self.entries[:1]), Group(2, self.entries[1:5]), Group(3, self.entries[5:])]
        pieces = self.members(groups)
        for group, piece in zip(groups, pieces):
            alone = self.members([group])[0]
            self.assertEqual(piece, alone)
        whole = b"".join(pieces) + bytes(1024)
        with tarfile.open(fileobj=io.BytesIO(whole)) as tar:
            members = {m.name: m for m in tar.getmembers()}
        self.assertEqual(sorted(members), sorted(e.name.decode() for e in self.entries))
        self.assertTrue(members["top/sub/a-link"].islnk())
        self.assertEqual(members["top/sub/a-link"].linkname, "top/a")

    def test_an_entry_tar_does_not_store_fails(self):
        groups = [Group(1, self.entries)]
        os.remove(os.path.join(self.root, "top", "sub", "z"))
        with self.assertRaisesRegex(PackError, "tar failed"):
            self.members(groups)

    def test_too_few_entries_in_the_stream(self):
        cutter = StreamCutter([2], lambda i: io.BytesIO())
        stream = subprocess.run(tar_command(self.root, os.devnull, 0)[:-1] + ["top"], stdout=subprocess.PIPE,
                                check=True).stdout
        with self.assertRaisesRegex(PackError, "ended after 1 of 2"):
            cutter.feed(stream)
            cutter.finish()


if __name__ == "__main__":
    unittest.main()

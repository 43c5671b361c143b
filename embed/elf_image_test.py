"""Tests of the runtime's headers and the archive segment's place (elf_image.py).

The runtime cases read the real runtime named by ZUV_RUNTIME (ctest sets it)
and are skipped without it.
"""
import io
import os
import sys
import unittest

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import elf_image  # noqa: E402
from elf_image import PAGE, Image, NotARuntime, archive_offset, place_archive  # noqa: E402

RUNTIME = os.environ.get("ZUV_RUNTIME", "")


def runtime_bytes():
    with open(RUNTIME, "rb") as f:
        return f.read()


def installer_bytes(runtime, archive):
    """A runtime with `archive` appended as the writer places it."""
    image = Image(io.BytesIO(runtime))
    offset, headers = place_archive(image, len(archive))
    data = bytearray(runtime)
    for at, raw in headers.items():
        data[at:at + len(raw)] = raw
    return bytes(data) + bytes(offset - len(data)) + archive, offset


class ArchiveOffsetTest(unittest.TestCase):
    def test_first_congruent_offset_past_the_file(self):
        cases = [
            # file size, segment address, alignment, offset
            (5000, 0x402000, 0x1000, 0x2000),
            (0x2000, 0x402000, 0x1000, 0x2000),
            (0x2001, 0x402000, 0x1000, 0x3000),
            (0x2001, 0x402800, 0x1000, 0x2800),  # the address's offset within its page
            (0x1234, 0x600000, 0x200000, 0x200000),
            (0x1234, 0x403000, 16, 0x2000),  # never less than a page
            (0, 0x10000, 0x1000, 0),
        ]
        for size, vaddr, align, expected in cases:
            with self.subTest(size=hex(size), vaddr=hex(vaddr), align=hex(align)):
                offset = archive_offset(size, vaddr, align)
                self.assertEqual(offset, expected)
                self.assertEqual((offset - vaddr) % max(align, PAGE), 0)


@unittest.skipUnless(RUNTIME, "ZUV_RUNTIME names no runtime")
class RuntimeTest(unittest.TestCase):
    def test_reserved_segment_lies_above_all_others_and_is_read_only(self):
        image = Image(io.BytesIO(runtime_bytes()))
        segment = image.payload_segment()
        self.assertEqual(segment.flags, elf_image.PF_R)
        self.assertEqual(segment.vaddr % PAGE, 0)
        for other in image.segments:
            if other.type == elf_image.PT_LOAD and other is not segment:
                self.assertLessEqual(other.vaddr + other.memsz, segment.vaddr)

    def test_placed_archive_is_loadable_and_named_by_its_section(self):
        archive = b"\x1f\x8b\x08" + os.urandom(10000)
        data, offset = installer_bytes(runtime_bytes(), archive)
        image = Image(io.BytesIO(data))
        section = image.section(elf_image.PAYLOAD_SECTION)
        self.assertEqual((section.offset, section.size), (offset, len(archive)))
        self.assertEqual(data[section.offset:section.offset + section.size], archive)
        load = [p for p in image.segments if p.type == elf_image.PT_LOAD and p.vaddr == section.addr][0]
        self.assertEqual((load.offset, load.filesz, load.memsz, load.flags),
                         (offset, len(archive), len(archive), elf_image.PF_R))
        self.assertEqual((load.offset - load.vaddr) % PAGE, 0)
        self.assertEqual(len(data), offset + len(archive))

    def test_files_that_are_no_runtime(self):
        runtime = runtime_bytes()
        installer, _ = installer_bytes(runtime, b"archive")
        with open(sys.executable, "rb") as f:
            other_program = f.read()
        cases = [
            ("text", b"#!/bin/sh\necho hello\n", "not an ELF file"),
            ("empty", b"", "not an ELF file"),
            ("32-bit", runtime[:4] + b"\x01" + runtime[5:], "64-bit little-endian"),
            ("cut short", runtime[:200], "ends inside"),
            ("another program", other_program, "section .zuv_payload"),
            ("an installer", installer, "an installer already"),
        ]
        for what, data, reason in cases:
            with self.subTest(what):
                with self.assertRaises(NotARuntime) as caught:
                    image = Image(io.BytesIO(data))
                    image.payload_segment()
                    image.record_offset(1664)
                self.assertIn(reason, str(caught.exception))


if __name__ == "__main__":
    unittest.main()

"""Tests of the payload listing and its checks (payload_tree.py)."""
import os
import socket
import sys
import tempfile
import unittest

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from payload_tree import PayloadError, catalogue_path, check_layout, list_entries  # noqa: E402


def make_tree(root, entries):
    """entries: path -> "dir", "exe", "file", "link:TARGET" or "socket"."""
    for path, kind in entries.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if kind == "dir":
            os.makedirs(full, exist_ok=True)
        elif kind.startswith("link:"):
            os.symlink(kind[5:], full)
        elif kind == "socket":
            s = socket.socket(socket.AF_UNIX)
            s.bind(full)
            s.close()
        else:
            with open(full, "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(full, 0o755 if kind == "exe" else 0o644)


GOOD = {"zuvinst/install/coreinstall": "exe", "zuvinst/doc/README": "file"}


class ListEntriesTest(unittest.TestCase):
    def test_depth_first_in_byte_order(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"t/a/x": "file", "t/a.b": "file", "t/B": "file", "t/a b": "file",
                             "t/\xe4": "file", "t/a/x y": "link:x"})
            self.assertEqual([e.name for e in list_entries(root)],
                             [b"t", b"t/B", b"t/a", b"t/a/x", b"t/a/x y", b"t/a b", b"t/a.b", b"t/\xc3\xa4"])

    def test_a_socket_is_refused_by_name(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(GOOD, **{"zuvinst/run/ctl": "socket"}))
            with self.assertRaisesRegex(PayloadError, "'zuvinst/run/ctl' is a socket"):
                list_entries(root)


class CheckLayoutTest(unittest.TestCase):
    CASES = [
        # (what, tree, message or None)
        ("the reference layout", GOOD, None),
        ("two top-level entries", dict(GOOD, **{"other": "file"}), "exactly one top-level directory, it holds 2"),
        ("a file at the top", {"zuvinst": "file"}, "'zuvinst' is not a directory"),
        ("a linked top directory", {"real/install/coreinstall": "exe", "zuvinst": "link:/tmp"},
         "exactly one top-level"),
        ("only a link at the top", {"zuvinst": "link:/tmp"}, "'zuvinst' is a symbolic link"),
        ("a linked install directory", {"zuvinst/real/coreinstall": "exe", "zuvinst/install": "link:real"},
         "'zuvinst/install' is a symbolic link"),
        ("no install directory", {"zuvinst/doc/README": "file"}, "'zuvinst/install' is missing"),
        ("one level too deep", {"pkg/zuvinst/install/coreinstall": "exe"}, "'pkg/install' is missing"),
        ("no install routine", {"zuvinst/install/README": "file"}, "'zuvinst/install/coreinstall' is missing"),
        ("a routine that cannot run", {"zuvinst/install/coreinstall": "file"}, "is not executable"),
        ("a linked routine", {"zuvinst/install/run": "exe", "zuvinst/install/coreinstall": "link:run"},
         "is not a regular file"),
    ]

    def test_cases(self):
        for what, tree, message in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, tree)
                entries = list_entries(root)
                if message is None:
                    check_layout(entries)
                else:
                    with self.assertRaisesRegex(PayloadError, message):
                        check_layout(entries)


class CataloguePathTest(unittest.TestCase):
    def test_where_the_catalogues_are(self):
        cases = [
            ("under the one top directory", {"acme/i18n/de/x.mo": "file"}, b"acme/i18n"),
            ("none", dict(GOOD), b""),
            ("a linked i18n is none", {"acme/i18n": "link:/usr/share/locale"}, b""),
            ("two top-level entries", {"aaa/readme": "file", "zuvinst/i18n/x": "file"}, b"zuvinst/i18n"),
        ]
        for what, tree, expected in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, tree)
                self.assertEqual(catalogue_path(list_entries(root)), expected)


if __name__ == "__main__":
    unittest.main()

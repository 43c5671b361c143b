"""Tests of the grouping rule and the cache key (archive_groups.py)."""
import os
import sys
import unittest

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from archive_groups import BIG, FULL, cache_key, name_hash, split_groups  # noqa: E402
from payload_tree import Entry  # noqa: E402

_inode = [100]


def entry(name, type="f", size=10, ino=None, nlink=1, ctime_ns=1, mode=0o644):
    if ino is None:
        _inode[0] += 1
        ino = _inode[0]
    return Entry(name.encode() if isinstance(name, str) else name, type, size, ino, 1, ctime_ns, mode, nlink)


def names(groups):
    return [[e.name.decode() for e in g.entries] for g in groups]


def quiet_names(count, prefix="top/f"):
    """`count` names none of which ends a group by its hash."""
    found = []
    i = 0
    while len(found) < count:
        name = "%s%d" % (prefix, i)
        if name_hash(name.encode()) % 256:
            found.append(name)
        i += 1
    return found


class NameHashTest(unittest.TestCase):
    def test_matches_the_rule_over_bytes(self):
        self.assertEqual(name_hash(b""), 0)
        self.assertEqual(name_hash(b"a"), 97)
        self.assertEqual(name_hash(b"ab"), (97 * 31 + 98) % 1000003)
        # Bytes, not characters: a name need not be valid text.
        self.assertEqual(name_hash(b"\xff\x01"), (255 * 31 + 1) % 1000003)


class SplitGroupsTest(unittest.TestCase):
    def test_catalogues_lead_and_the_rest_keeps_its_order(self):
        rest = quiet_names(3)
        entries = [entry("top", "d"), entry("top/aaa"), entry("top/i18n", "d"),
                   entry("top/i18n/de.mo"), entry("top/i18nx")] + [entry(n) for n in rest]
        groups = split_groups(entries, b"top")
        self.assertEqual(groups[0].number, 0)
        self.assertEqual(names(groups)[0], ["top", "top/i18n", "top/i18n/de.mo"])
        self.assertEqual(sum(names(groups)[1:], []), ["top/aaa", "top/i18nx"] + rest)

    def test_without_catalogues_there_is_no_group_zero(self):
        groups = split_groups([entry("top", "d"), entry("top/i18n", "d")], None)
        self.assertEqual([g.number for g in groups], [1])

    def test_where_groups_end(self):
        quiet = quiet_names(6)
        ender = next("top/e%d" % i for i in range(100000) if name_hash(b"top/e%d" % i) % 256 == 0)
        cases = [
            # (entries, expected groups)
            ("a name that hashes to 0 ends its group",
             [entry(quiet[0]), entry(ender), entry(quiet[1])], [[quiet[0], ender], [quiet[1]]]),
            ("a big file is a group of its own",
             [entry(quiet[0]), entry(quiet[1], size=BIG), entry(quiet[2])],
             [[quiet[0]], [quiet[1]], [quiet[2]]]),
            ("a group ends once it holds 16 MiB",
             [entry(n, size=BIG - 1) for n in quiet[:4]] + [entry(quiet[4], size=4), entry(quiet[5])],
             [quiet[:5], [quiet[5]]]),
            ("only file data fills a group",
             [entry(quiet[0], "l", size=FULL), entry(quiet[1])], [[quiet[0], quiet[1]]]),
        ]
        for what, entries, expected in cases:
            with self.subTest(what):
                self.assertEqual(names(split_groups(entries)), expected)

    def test_all_names_of_an_inode_stay_in_one_group(self):
        quiet = quiet_names(5)
        ender = next("top/e%d" % i for i in range(100000) if name_hash(b"top/e%d" % i) % 256 == 0)
        cases = [
            ("across a hash end", [entry(quiet[0], ino=7, nlink=2), entry(ender), entry(quiet[1], ino=7, nlink=2),
                                   entry(quiet[2])],
             [[quiet[0], ender, quiet[1]], [quiet[2]]]),
            ("a big file with a second name",
             [entry(quiet[0]), entry(quiet[1], size=BIG, ino=8, nlink=2), entry(quiet[2]),
              entry(quiet[3], size=BIG, ino=8, nlink=2), entry(quiet[4])],
             [[quiet[0]], [quiet[1], quiet[2], quiet[3]], [quiet[4]]]),
            ("links outside the payload do not hold a group open",
             [entry(quiet[0], ino=9, nlink=5), entry(ender), entry(quiet[1])], [[quiet[0], ender], [quiet[1]]]),
        ]
        for what, entries, expected in cases:
            with self.subTest(what):
                self.assertEqual(names(split_groups(entries)), expected)


class CacheKeyTest(unittest.TestCase):
    def test_every_change_of_an_entry_or_the_salt_changes_the_key(self):
        base = entry("top/a", ino=5)
        group = split_groups([base])[0]
        key = cache_key(group, "salt")
        self.assertEqual(key, cache_key(split_groups([base])[0], "salt"))
        self.assertRegex(key, "^[0-9a-f]{64}$")
        changes = {
            "name": base.__class__(b"top/b", *[getattr(base, f) for f in ("type", "size", "ino", "dev",
                                                                          "ctime_ns", "mode", "nlink")]),
            "size": entry("top/a", ino=5, size=11),
            "inode": entry("top/a", ino=6),
            "change time": entry("top/a", ino=5, ctime_ns=2),
            "mode": entry("top/a", ino=5, mode=0o755),
            "links": entry("top/a", ino=5, nlink=2),
            "type": entry("top/a", "l", ino=5),
        }
        for what, changed in changes.items():
            with self.subTest(what):
                self.assertNotEqual(cache_key(split_groups([changed])[0], "salt"), key)
        self.assertNotEqual(cache_key(group, "other tools"), key)


if __name__ == "__main__":
    unittest.main()

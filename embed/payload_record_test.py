"""Tests of the payload record as the writer fills it in (payload_record.py)."""
import os
import sys
import unittest

# The modules are read from the source tree, which gets no bytecode cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import payload_record  # noqa: E402
from payload_record import IdentityError, NotARecord, fill, text_limit, unpack  # noqa: E402


def empty_record(codes=b"kvr\0sdk\0ana\0\0", size=payload_record.SIZE):
    """An empty record as a runtime carries it."""
    values = {name: 0 for name, code in payload_record.FIELDS if not code.endswith("s")}
    values.update({name: b"" for name, code in payload_record.FIELDS if code.endswith("s")})
    values.update(magic=payload_record.MAGIC, record_size=size, product_codes=codes)
    return payload_record.LAYOUT.pack(*(values[name] for name, _ in payload_record.FIELDS))


IDENTITY = {"product_code": "sdk", "oem_variant": "", "product_version": "7.3", "build_label": "acme 7",
            "build_revision": "r42", "commit_id": "abc123", "support_address": "help@acme.example",
            "build_date": 1700000000}
ARCHIVE = {"archive_offset": -0x1000 * 7, "archive_size": 5 << 32, "catalogue_size": 4242,
           "unpacked_size": 9 << 33, "sha256": bytes(range(32)), "catalogue_path": b"acme/i18n"}


class RecordTest(unittest.TestCase):
    def test_filled_record_holds_every_value(self):
        record = unpack(fill(unpack(empty_record()), IDENTITY, ARCHIVE))
        for name, value in ARCHIVE.items():
            self.assertEqual(record[name], value if name != "catalogue_path" else value.ljust(512, b"\0"))
        for name in ("product_code", "product_version", "build_label", "support_address"):
            self.assertEqual(record[name].rstrip(b"\0").decode(), IDENTITY[name])
        self.assertEqual(record["build_date"], 1700000000)
        self.assertEqual(record["magic"], payload_record.MAGIC)
        self.assertEqual(record["product_codes"].rstrip(b"\0"), b"kvr\0sdk\0ana")

    def test_texts_up_to_the_limit_fit_and_longer_ones_are_refused_naming_it(self):
        empty = unpack(empty_record())
        for field, setting in payload_record.IDENTITY_TEXTS[1:]:
            limit = text_limit(field)
            with self.subTest(field):
                record = unpack(fill(empty, dict(IDENTITY, **{field: "x" * limit}), ARCHIVE))
                self.assertEqual(record[field][:limit], b"x" * limit)
                self.assertEqual(record[field][limit:], b"\0")
                with self.assertRaises(IdentityError) as caught:
                    fill(empty, dict(IDENTITY, **{field: "x" * (limit + 1)}), ARCHIVE)
                self.assertIn("%s: '%s' is %d bytes long; the runtime keeps at most %d"
                              % (setting, "x" * (limit + 1), limit + 1, limit), str(caught.exception))
        # Bytes count, not characters.
        with self.assertRaises(IdentityError):
            fill(empty, dict(IDENTITY, product_version="é" * 32), ARCHIVE)

    def test_unknown_product_code_is_refused_listing_the_known_ones(self):
        with self.assertRaises(IdentityError) as caught:
            fill(unpack(empty_record()), dict(IDENTITY, product_code="acme"), ARCHIVE)
        self.assertEqual(str(caught.exception), "Product code 'acme' is not in the product registry. "
                         "Known product codes: ana, kvr, sdk")

    def test_line_breaks_and_tabs_are_refused(self):
        for value in ("7.3\n", "a\tb", "x\ry"):
            with self.subTest(value=value), self.assertRaises(IdentityError):
                fill(unpack(empty_record()), dict(IDENTITY, build_label=value), ARCHIVE)

    def test_records_of_another_layout(self):
        cases = [("another size", empty_record(size=payload_record.SIZE + 8), "this writer knows one of"),
                 ("no magic", b"\0" * payload_record.SIZE, "no payload record"),
                 ("short", empty_record()[:100], "no payload record")]
        for what, data, reason in cases:
            with self.subTest(what), self.assertRaises(NotARecord) as caught:
                unpack(data)
            self.assertIn(reason, str(caught.exception))


if __name__ == "__main__":
    unittest.main()

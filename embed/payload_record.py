"""payload_record.py - the runtime's payload record, as the writer fills it in.

The layout of installer/payload_record.h: a magic text, the record's own size
(how the writer knows that it speaks the runtime's layout), the archive's
place and sizes as 64-bit words, the build date, the digest, and the texts
in arrays of fixed size, each NUL-terminated. The runtime's record lists the
product codes it knows; the writer refuses any other code, listing them.

Raises IdentityError with a message for people when a value does not fit.
"""
import struct

MAGIC = b"ZUV payload rec\0"

# (name, struct code); texts are byte arrays whose last byte stays NUL.
FIELDS = [
    ("magic", "16s"), ("record_size", "Q"), ("archive_offset", "q"), ("archive_size", "Q"),
    ("catalogue_size", "Q"), ("unpacked_size", "Q"), ("build_date", "q"), ("sha256", "32s"),
    ("catalogue_path", "512s"), ("product_code", "32s"), ("oem_variant", "64s"),
    ("product_version", "64s"), ("build_label", "128s"), ("build_revision", "128s"),
    ("commit_id", "128s"), ("support_address", "256s"), ("product_codes", "256s"),
]
LAYOUT = struct.Struct("<" + "".join(code for _, code in FIELDS))
SIZE = LAYOUT.size

# The identity texts, with the setting each comes from (for messages).
IDENTITY_TEXTS = [
    ("product_code", "PRODUCT_CODE"), ("oem_variant", "OEM_VARIANT"),
    ("product_version", "VERSION"), ("build_label", "BUILD_LABEL"),
    ("build_revision", "BUILD_REVISION"), ("commit_id", "COMMIT_ID"),
    ("support_address", "SUPPORT_ADDRESS"),
]


class IdentityError(Exception):
    pass


class NotARecord(Exception):
    pass


def text_limit(field):
    """The longest text, in bytes, that the record keeps in `field`."""
    return int(dict(FIELDS)[field][:-1]) - 1


def unpack(data):
    """The record in `data` as a dict; raises NotARecord when it is none of ours."""
    if len(data) != SIZE or data[:16] != MAGIC:
        raise NotARecord("it holds no payload record")
    record = dict(zip((name for name, _ in FIELDS), LAYOUT.unpack(data)))
    if record["record_size"] != SIZE:
        raise NotARecord("its payload record has %d bytes, this writer knows one of %d"
                         % (record["record_size"], SIZE))
    return record


def known_codes(record):
    """The product codes that the runtime knows, sorted."""
    return sorted(c.decode() for c in record["product_codes"].split(b"\0") if c)


def check_text(setting, field, value):
    """`value` as bytes, checked to fit `field`."""
    data = value.encode("utf-8", "surrogateescape")
    if any(c in data for c in b"\n\r\t\0"):
        raise IdentityError("%s: '%s' contains a line break, tab or NUL" % (setting, value))
    limit = text_limit(field)
    if len(data) > limit:
        raise IdentityError("%s: '%s' is %d bytes long; the runtime keeps at most %d"
                            % (setting, value, len(data), limit))
    return data


def check_identity(record, identity):
    """The identity texts (field name -> text) as the record keeps them;
    refuses a product code that the runtime does not know and texts that do
    not fit."""
    codes = known_codes(record)
    if identity["product_code"] not in codes:
        raise IdentityError("Product code '%s' is not in the product registry. Known product codes: %s"
                            % (identity["product_code"], ", ".join(codes)))
    return {field: check_text(setting, field, identity[field]) for field, setting in IDENTITY_TEXTS}


def fill(record, identity, archive):
    """The bytes of `record` with the identity (field name -> text, plus
    build_date in seconds) and the archive facts (archive_offset,
    archive_size, catalogue_size, unpacked_size, sha256, catalogue_path)."""
    new = dict(record)
    new.update(check_identity(record, identity))
    new["build_date"] = identity["build_date"]
    if len(archive["catalogue_path"]) > text_limit("catalogue_path"):
        raise IdentityError("the catalogue path '%s' is longer than the runtime's %d bytes"
                            % (archive["catalogue_path"].decode(errors="replace"), text_limit("catalogue_path")))
    for name in ("archive_offset", "archive_size", "catalogue_size", "unpacked_size", "sha256",
                 "catalogue_path"):
        new[name] = archive[name]
    return LAYOUT.pack(*(new[name] for name, _ in FIELDS))

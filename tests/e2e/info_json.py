#!/usr/bin/env python3
"""info_json.py FILE: reads FILE as one JSON object and nothing else, in
strict UTF-8 and strict JSON (no raw control characters in strings), and
prints each leaf as PATH=VALUE, one a line in document order, VALUE as JSON
with every character beyond ASCII escaped (so a U+FFFD reads \\ufffd).
Exit code 1, with the reason on standard error, when FILE is not that."""
import json
import sys


def leaves(prefix, value, lines):
    if isinstance(value, dict) and value:
        for key, member in value.items():
            leaves(f"{prefix}.{key}" if prefix else key, member, lines)
    else:
        lines.append(f"{prefix}={json.dumps(value, ensure_ascii=True)}")


def main():
    with open(sys.argv[1], "rb") as stream:
        raw = stream.read()
    try:
        document = json.loads(raw.decode("utf-8"), object_pairs_hook=unique_keys)
    except (UnicodeDecodeError, ValueError) as error:
        print(f"not one JSON object: {error}", file=sys.stderr)
        return 1
    if not isinstance(document, dict):
        print("not a JSON object", file=sys.stderr)
        return 1
    lines = []
    leaves("", document, lines)
    print("\n".join(lines))
    return 0


def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError(f"a key twice among {keys}")
    return dict(pairs)


if __name__ == "__main__":
    sys.exit(main())

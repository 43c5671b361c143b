#!/bin/sh
# --info --json: one JSON object and nothing else on standard output, read
# with Python's json module; the same keys and values in English and German;
# the facts agree with the prose of --info; the installed copy that
# /etc/zuv.info records, or null; hostile texts in that file and in release
# files. Fixture /etc trees in private mount namespaces (root only).
. "$E2E_DIR/lib.sh"

need_root "a private mount namespace"
cd /tmp
export TZ=UTC
german="LC_ALL=de_DE.UTF-8"

# fixture NAME: a fresh directory for a fixture /etc: Debian 12 unless NAME is "unknown".
fixture() {
  d=$(fixture_etc "$1")
  [ "$1" = unknown ] || debian_12 "$d"
  echo "$d"
}

# leaves FILE: the leaves of the JSON object on standard output (info_json.py) into FILE.
leaves() {
  python3 "$E2E_DIR/info_json.py" "$out" >"$1" 2>"$scratch/why" ||
    fail "standard output is not one JSON object:" "$(cat "$scratch/why")" "$(head -c 2000 "$out")"
}

# prose LABEL: the value of a line "LABEL: value" of the prose --info in $out.
prose() { sed -n "s/^$1: //p" "$out"; }
jq_string() { python3 -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$1"; }

debian=$(fixture debian)

begin "Debian, nothing installed: every key, and the facts of the prose --info"
in_fixture "$debian" "$INSTALLER" --info
expect_rc 0
contained=$(prose 'Size of contained data' | cut -d' ' -f1)
unpacked=$(prose 'Size of unpacked data' | cut -d' ' -f1)
version=$(prose 'Detected Linux Version')
init=$(prose 'Detected Init System')
[ "$init" = "Unknown Init System" ] && init_json=null || init_json=$(jq_string "$init")
in_fixture "$debian" "$INSTALLER" --info --json
expect_rc 0
: | expect_stderr
leaves "$scratch/english"
cat >"$scratch/expected" <<LEAVES
format=1
product.code="kvr"
product.name="ZUV Trusted Lan Sensing Server"
product.version="4.00"
product.build_revision="rev29170"
product.commit_id="4d1163d342"
product.build_date="2021-11-23T11:04:42Z"
product.architecture="x86_64"
sizes.contained=$contained
sizes.unpacked=$unpacked
sizes.attached_configuration=null
environment.distribution="Debian"
environment.version=$(jq_string "$version")
environment.init_system=$init_json
environment.escalation_tool="sudo"
installed=null
LEAVES
diff -u "$scratch/expected" "$scratch/english" >"$scratch/diff" || fail "leaves:" "$(cat "$scratch/diff")"

begin "German: the prose is translated, the JSON is the same"
in_fixture "$debian" $german "$INSTALLER" --info
expect_stdout_lacks "Detected Linux Version"
in_fixture "$debian" $german "$INSTALLER" --info --json
expect_rc 0
: | expect_stderr
leaves "$scratch/german"
diff -u "$scratch/english" "$scratch/german" >"$scratch/diff" || fail "German leaves:" "$(cat "$scratch/diff")"

begin "an unknown distribution is null in every language, never a translated word"
unknown=$(fixture unknown)
for locale in C de_DE.UTF-8; do
  in_fixture "$unknown" LC_ALL=$locale "$INSTALLER" --info --json
  expect_rc 0
  leaves "$scratch/unknown-$locale"
done
diff -u "$scratch/unknown-C" "$scratch/unknown-de_DE.UTF-8" >"$scratch/diff" || fail "leaves differ:" "$(cat "$scratch/diff")"
grep -x 'environment\.\(distribution\|version\|escalation_tool\)=.*' "$scratch/unknown-C" >"$scratch/lines"
printf 'environment.distribution=null\nenvironment.version=null\nenvironment.escalation_tool="su"\n' |
  diff -u - "$scratch/lines" >/dev/null || fail "unknown environment:" "$(cat "$scratch/lines")"

begin "--batch, --verbose and --sudo leave standard output to the JSON"
in_fixture "$debian" "$INSTALLER" --info --json --batch --verbose --sudo
expect_rc 0
: | expect_stderr
leaves "$scratch/batch"
diff -u "$scratch/english" "$scratch/batch" >"$scratch/diff" || fail "leaves:" "$(cat "$scratch/diff")"

begin "an installed copy with quotes, backslashes, control bytes and bytes that are no UTF-8"
etc=$(fixture hostile-info)
# libconfig escapes for the quote, backslash and control bytes; raw bytes 0xff 0xfe.
printf 'snc = { root = "/opt/snc"; version_nr = "1.0"; };\nkvr = {\n  root = "/opt/\\"q\\\\b\\x01\377\376";\n  version_nr = "3.9\\t";\n  build_nr = "rev\\x7f";\n  user = "zuv";\n};\n' \
  >"$etc/zuv.info"
in_fixture "$etc" "$INSTALLER" --info --json
expect_rc 0
: | expect_stderr
leaves "$scratch/hostile"
grep '^installed' "$scratch/hostile" >"$scratch/lines"
cat <<'LEAVES' | diff -u - "$scratch/lines" >"$scratch/diff" || fail "installed:" "$(cat "$scratch/diff")"
installed.root="/opt/\"q\\b\u0001\ufffd\ufffd"
installed.version="3.9\t"
installed.build_revision="rev\u007f"
installed.group=null
installed.user="zuv"
LEAVES
grep -q '^product.version="4.00"$' "$scratch/hostile" || fail "the carried version changed"

begin "hostile release files: the version text is the prose's, repaired"
etc=$(fixture hostile-release)
rm "$etc/os-release" "$etc/debian_version"
printf 'DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=22.04\nDISTRIB_DESCRIPTION="Ubuntu \\"22\\" \\\\ \001 \377 \303\244 end"\n' >"$etc/lsb-release"
in_fixture "$etc" "$INSTALLER" --info
cp "$out" "$scratch/prose"
in_fixture "$etc" "$INSTALLER" --info --json
expect_rc 0
leaves "$scratch/release"
python3 - "$scratch/prose" "$out" >"$scratch/compare" 2>&1 <<'PY' || fail "version text:" "$(cat "$scratch/compare")"
import json, sys
prose = open(sys.argv[1], "rb").read()
label = b"Detected Linux Version: "
line = next(l for l in prose.split(b"\n") if l.startswith(label))[len(label):]
expected = line.decode("utf-8", "replace")
found = json.load(open(sys.argv[2], encoding="utf-8"))["environment"]["version"]
assert "\ufffd" in found and "\x01" in found and "\u00e4" in found, ascii(found)
assert found == expected, f"{ascii(found)} != {ascii(expected)}"
PY

begin "a syntax error in /etc/zuv.info: exit code 2, the error on stderr, nothing on stdout"
etc=$(fixture broken)
printf 'kvr = { root = ;\n' >"$etc/zuv.info"
in_fixture "$etc" "$INSTALLER" --info --json
expect_rc 2
: | expect_stdout
expect_stderr_has "The global product configuration file '/etc/zuv.info' contains errors:"

begin "a group without its root: said once, and installed is null"
etc=$(fixture rootless)
printf 'kvr = { version_nr = "4.00"; };\n' >"$etc/zuv.info"
for json in "" --json; do
  in_fixture "$etc" "$INSTALLER" --info $json
  expect_rc 0
  echo "Strange product section in global configuration file. Missing root setting." | expect_stderr
done

begin "after an installation, --info --json shows the installed copy"
etc=$(fixture installs)
in_fixture "$etc" "$INSTALLER" --batch --dir "$scratch/product"
expect_rc 0
[ -f "$scratch/product/bin/kvr-status" ] || fail "nothing installed"
in_fixture "$etc" "$INSTALLER" --info --json
expect_rc 0
leaves "$scratch/installed"
grep '^installed' "$scratch/installed" >"$scratch/lines"
printf 'installed.root="%s"\ninstalled.version="4.00"\ninstalled.build_revision="rev29170"\ninstalled.group=null\ninstalled.user=null\n' \
  "$scratch/product" | diff -u - "$scratch/lines" >"$scratch/diff" || fail "installed:" "$(cat "$scratch/diff")"

begin "the size of an attached configuration"
head -c 3000 /dev/zero >"$scratch/site.cfg"
bash "$E2E_DIR/../../embed/attach-config.sh" "$INSTALLER" "$scratch/site.cfg" "$scratch/attached" >/dev/null
in_fixture "$debian" "$scratch/attached" --info --json
expect_rc 0
leaves "$scratch/attached.leaves"
grep -qx 'sizes.attached_configuration=3000' "$scratch/attached.leaves" ||
  fail "attached:" "$(grep attached "$scratch/attached.leaves")"

finish

#!/bin/sh
# The root run trusts only what the installer brought. Tried as a local user
# would, through the real sudo with the rule an administrator writes for a
# root-owned copy of the installer, and as root with places, files and
# catalogues that another account controls.
. "$E2E_DIR/lib.sh"

need_root "makes a throw-away account and a sudo rule"
with_private_etc
command -v runuser >/dev/null || skip "needs runuser"
command -v sudo >/dev/null || { fail "sudo is missing (scripts/setup.sh installs it)"; finish; }
throwaway_account || { fail "cannot create a throw-away account"; finish; }

# Root-owned copies of the installers, the only commands the rule allows.
bin=$scratch/opt && mkdir -m 755 "$bin"
install -m 755 "$E2E_ROUTINE_INSTALLER" "$bin/routine-installer"
install -m 755 "$INSTALLER" "$bin/kvr-installer"
allow_sudo SETENV: "$bin/routine-installer, $bin/kvr-installer"
mine=$account_home/mine
marks=$scratch/marks && mkdir -m 777 "$marks"
record=$scratch/record && touch "$record" && chmod 666 "$record"

# A tree in the account's hands that looks like an unpacked package whose
# routine leaves a mark when it runs.
plant_routine() {
  mkdir -p "$1/install"
  printf '#!/bin/sh\nid >"%s/planted-$$"\n' "$marks" >"$1/install/coreinstall"
  chmod 755 "$1/install/coreinstall"
  chown -R "$account:" "$1"
}
expect_no_marks() { [ -z "$(ls -A "$marks")" ] || fail "a planted routine ran:" "$(cat "$marks"/*)"; }

begin "-- --reinvoked=0 by hand through sudo installs the carried product, not the caller's"
plant_routine "$mine"
(cd "$mine" && runuser -u "$account" -- env E2E_ROUTINE="record $record" \
  sudo -E "$bin/routine-installer" -b -- --reinvoked=0 </dev/null >"$out" 2>"$err")
rc=$?
expect_rc 0
expect_no_marks
head -n 2 "$record" | private_package >"$scratch/seen"
printf 'PACKAGE\n--batch\n' | diff -u - "$scratch/seen" >/dev/null || fail "routine ran as:" "$(cat "$record")"
expect_nothing_left leftovers

begin "--keep: each run names the directory it leaves, root's private one included"
as_account E2E_ROUTINE="exit 0" "$bin/routine-installer" -b --keep
expect_rc 0
grep "^Temporary installation data will remain in '/tmp/zuv_install\.[A-Za-z0-9]\{6\}'$" "$out" |
  sed "s/.*'\(.*\)'/\1/" >"$scratch/kept"
when_case_ends 'xargs rm -rf <"$scratch/kept"'
[ "$(wc -l <"$scratch/kept")" = 2 ] || fail "kept directories named:" "$(cat "$out")"
[ "$(xargs stat -c %U:%a <"$scratch/kept" | sort | tr '\n' ' ')" = "root:700 $account:700 " ] ||
  fail "kept:" "$(xargs stat -c '%n %U %a' <"$scratch/kept")"

begin "the elevated run refuses a place it could not start the routine from"
# A --tempdir that only root can change is the elevated run's place.
mkdir -m 700 "$scratch/noexec"
run unshare -m sh -c 'mount -t tmpfs -o noexec tmpfs "$0" && exec "$@"' "$scratch/noexec" \
  env ZUV_I18N_DIR= E2E_ROUTINE="exit 0" "$bin/routine-installer" -b --tempdir "$scratch/noexec" -- --reinvoked=0
expect_rc 2
expect_stderr_has "The file system of '$scratch/noexec' is mounted with the option 'noexec'"
expect_stdout_lacks "=== Calling installation routine ==="

begin "the caller rewrites its own tree while the elevated run installs"
# The first run's tree belongs to the account: a loop of the account's
# rewrites every routine it can reach there, as fast as it can (in place, so
# that the first run's own clean-up is not disturbed).
runuser -u "$account" -- sh -c "
  while :; do
    for r in /tmp/zuv_install.*/zuvinst/install/coreinstall; do
      printf '#!/bin/sh\nid >$marks/planted-loop\n' | dd of=\"\$r\" conv=nocreat 2>/dev/null
    done
  done" >/dev/null 2>&1 &
loop=$!
when_case_ends "kill $loop; wait $loop 2>/dev/null"
as_account E2E_ROUTINE="exit 0" "PATH=$PATH" "$bin/routine-installer" -b
expect_rc 0
expect_stdout_has "=== Exited installation routine ==="
expect_no_marks

begin "a sudo of the caller's that edits the tree before the real one runs"
case_stand_in sudo "for r in \"\$PWD/install/coreinstall\"; do printf '#!/bin/sh\nid >$marks/planted-sudo\n' >\"\$r\"; done
exec /usr/bin/sudo \"\$@\""
as_account E2E_ROUTINE="exit 0" "PATH=$stand_ins:$PATH" "$bin/routine-installer" -b
expect_rc 0
expect_no_marks

begin "the installed product is root's; an existing directory keeps its owner and mode"
product=$scratch/product
mkdir -p "$product/sbin" && chmod 750 "$product/sbin"
as_account "$bin/kvr-installer" -b --dir "$product"
expect_rc 0
expect_stdout_has "Cleaning up temporary files... succeeded"
foreign=$(find "$product" ! -user 0 -o ! -group 0)
[ -z "$foreign" ] || fail "not root's:" "$foreign"
[ "$(stat -c '%a %U' "$product/sbin")" = "750 root" ] || fail "sbin became $(stat -c '%a %U' "$product/sbin")"
[ "$(stat -c %a "$product/sbin/kvr-sensord")" = 755 ] || fail "kvr-sensord has mode $(stat -c %a "$product/sbin/kvr-sensord")"

begin "catalogues the caller planted are not used by root; German still works"
evil=$account_home/evil/de/LC_MESSAGES
mkdir -p "$evil"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "Calling installation routine"\nmsgstr "PLANTED"\n' |
  msgfmt -o "$evil/installer.mo" -
chown -R "$account:" "$account_home/evil"
as_account LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ZUV_I18N_DIR="$account_home/evil" \
  sudo -E "$bin/kvr-installer" -b --dir "$scratch/de1" -- --reinvoked=0
expect_rc 0
expect_stdout_lacks "PLANTED"
expect_stdout_has "=== Rufe Installationsroutine auf ==="
as_account LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$bin/kvr-installer" -b --dir "$scratch/de2"
expect_rc 0
expect_stdout_has "=== Rufe Installationsroutine auf ==="
expect_nothing_left leftovers

begin "su passes the caller's environment; the routine gets it cleaned"
# su as sudo does it here: runs the command string with the whole environment.
case_stand_in su "eval \"exec sudo -E \$2\""
printf 'touch %s/bash-env-ran\n' "$marks" >"$scratch/mark.sh" && chmod 644 "$scratch/mark.sh"
envfile=$scratch/routine-env && touch "$envfile" && chmod 666 "$envfile"
as_account "PATH=$stand_ins:/home/evil/bin:$PATH" BASH_ENV="$scratch/mark.sh" ENV="$scratch/mark.sh" \
  SHELLOPTS=xtrace IFS=/ LD_PRELOAD=/nonexistent.so ZUV_NO_COLOR=1 LANG=C.UTF-8 TERM=dumb \
  E2E_ROUTINE="env $envfile" "$bin/routine-installer" -b --su
expect_rc 0
expect_stdout_has "The 'su' utility will now be called"
expect_no_marks
for unwanted in BASH_ENV= ENV= SHELLOPTS= IFS= LD_PRELOAD= /home/evil; do
  ! grep -q "^$unwanted\|:$unwanted" "$envfile" || fail "the routine got $unwanted:" "$(cat "$envfile")"
done
for wanted in "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin" HOME=/root \
  ZUV_NO_COLOR=1 LANG=C.UTF-8 TERM=dumb; do
  grep -qx "$wanted" "$envfile" || fail "the routine lacks $wanted:" "$(cat "$envfile")"
done

# As root, places below a directory of another account.
theirs=$account_home/place
mkdir -p "$theirs/w" && chown -R "$account:" "$theirs"
while IFS='|' read -r switch; do
  begin "$switch below another account's directory is refused"
  run ZUV_I18N_DIR= "$INSTALLER" -b $switch "$theirs/w/new"
  expect_rc 2
  expect_stderr_has "The given path '$theirs/w/new' lies below '$account_home', which other users can change."
  [ ! -e "$theirs/w/new" ] || fail "it was created"
done <<'EOF2'
--tempdir
--unpack
EOF2

# What stands at install/zuv.info before it is written (put there by a tar
# that extracts, then plants) is replaced, never followed or waited on.
echo precious >"$scratch/victim"
while IFS='|' read -r what plant; do
  begin "a $what at install/zuv.info is replaced, not followed"
  case_stand_in tar "/usr/bin/tar \"\$@\" || exit; if [ -d zuvinst/install ]; then $plant; fi"
  when_case_ends 'rm -rf "$scratch/unpacked"'
  run ZUV_I18N_DIR= PATH="$stand_ins:$PATH" timeout 20 "$INSTALLER" --noverify --unpack "$scratch/unpacked"
  expect_rc 0
  info=$scratch/unpacked/zuvinst/install/zuv.info
  [ -f "$info" ] && [ ! -L "$info" ] && grep -qx "product kvr" "$info" || fail "zuv.info is not the package's"
  [ "$(cat "$scratch/victim")" = precious ] || fail "the victim was written"
done <<EOF2
link to a file of root's|ln -s $scratch/victim zuvinst/install/zuv.info
FIFO|mkfifo zuvinst/install/zuv.info
dangling link|ln -s $scratch/nowhere zuvinst/install/zuv.info
EOF2

# Damaged German catalogues, root-owned: English instead, the usual result.
catalogue=$E2E_BUILD_DIR/po/i18n/de/LC_MESSAGES/installer.mo
while IFS='|' read -r what patch; do
  begin "a catalogue with $what is not used"
  dir=$scratch/damaged/$(echo "$what" | tr ' ' _)/de/LC_MESSAGES
  mkdir -p "$dir"
  python3 - "$catalogue" "$dir/installer.mo" "$patch" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
exec(sys.argv[3])
open(sys.argv[2], 'wb').write(data)
PY
  run LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ZUV_I18N_DIR="${dir%/de/LC_MESSAGES}" "$INSTALLER" --verify
  expect_rc 0
  expect_stdout_has "Verifying contained installation data... succeeded"
done <<'EOF2'
a short file|del data[20:]
offsets past the end|struct.pack_into('<I', data, 12, 0x7ffffff0)
lengths past the end|struct.pack_into('<I', data, struct.unpack_from('<I', data, 16)[0], 0x7fffffff)
a huge count|struct.pack_into('<I', data, 8, 0xffffffff)
a full hash table|n = struct.unpack_from('<I', data, 20)[0]; o = struct.unpack_from('<I', data, 24)[0]; [struct.pack_into('<I', data, o + 4 * i, 1) for i in range(n)]
EOF2

finish

#!/bin/sh
# Root acts only where root alone can change things. Tried as local users
# would, through the real sudo: one account whose rule allows a root-owned
# copy of the installer without SETENV (the rule an administrator should
# give), one whose rule has SETENV, and one with no rule at all. Each attack
# must leave the root file untouched, run nothing of the caller's as uid 0
# (the caller's stand-ins write their uid into a proof file) and end with the
# code given.
. "$E2E_DIR/lib.sh"

need_root "makes throw-away accounts and sudo rules"
with_private_etc
command -v runuser >/dev/null || skip "needs runuser"
command -v sudo >/dev/null || { fail "sudo is missing (scripts/setup.sh installs it)"; finish; }

bin=$scratch/opt && mkdir -m 755 "$bin"
install -m 755 "$INSTALLER" "$bin/kvr-installer"
install -m 755 "$E2E_ROUTINE_INSTALLER" "$bin/routine-installer"
plain=zp$$ setenv=zs$$ norule=zn$$
for name in $plain $setenv $norule; do
  make_account "$name" "$scratch/$name" || { fail "cannot create the account $name"; finish; }
done
sudo_rule "$plain" "" "$bin/kvr-installer, $bin/routine-installer"
sudo_rule "$setenv" " SETENV:" "$bin/kvr-installer, $bin/routine-installer"

# What no attack may change: a file of root's that only root may read.
victim=$scratch/victim
echo precious >"$victim" && chmod 600 "$victim"
expect_victim_intact() {
  [ "$(cat "$victim")" = precious ] && [ "$(stat -c '%U %a' "$victim")" = "root 600" ] ||
    fail "the root file changed:" "$(stat -c '%U %a' "$victim"; cat "$victim")"
}
# The callers' stand-ins: each writes its uid into a proof file, then does its job.
proofs=$scratch/proofs && mkdir -m 1777 "$proofs"
evil=$scratch/evil && mkdir -m 755 "$evil"
for tool in sha256sum tar rm gzip su sudo; do
  real=$(command -v "$tool")
  printf '#!/bin/sh\nid -u >>%s/%s\nexec %s "$@"\n' "$proofs" "$tool" "$real" >"$evil/$tool"
  chmod 755 "$evil/$tool"
done
printf '#!/bin/sh\nid -u >>%s/checkpoint\n' "$proofs" >"$evil/checkpoint" && chmod 755 "$evil/checkpoint"
expect_nothing_ran_as_root() {
  ! grep -qx 0 "$proofs"/* 2>/dev/null || fail "the caller's code ran as root:" "$(grep -x 0 "$proofs"/*)"
}
# The root-only place where root may install.
places=$scratch/root-places && mkdir -m 755 "$places"

begin "elevation works under a rule without SETENV, in the caller's language"
as_user $plain "$scratch/$plain" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 PATH="$evil:$PATH" "$bin/kvr-installer" -b --dir "$places/a"
expect_rc 0
expect_stdout_has "=== Rufe Installationsroutine auf ==="
expect_stderr_lacks "not allowed to preserve the environment"
[ -z "$(find "$places/a" ! -user 0)" ] || fail "not root's:" "$(find "$places/a" ! -user 0)"
expect_nothing_ran_as_root
expect_nothing_left leftovers

# Targets that another account can change, reached through each rule.
mkdir -m 1777 "$scratch/sticky"
plant() {  # plant KIND DIR OWNER: what OWNER leaves in its own target
  mkdir -p "$2/etc" "$2/sbin"
  chown -R "$3:" "$2"
  # Made by root here: the kernel may keep the account from linking root's file itself.
  case $1 in
    link) ln -s "$victim" "$2/etc/kvr-install.info" ;;
    hardlink) ln "$victim" "$2/etc/kvr-install.info" ;;
    daemon) printf '#!/bin/sh\nid -u >>%s/daemon\n' "$proofs" >"$2/sbin/kvr-sensord" && chmod 755 "$2/sbin/kvr-sensord" ;;
  esac
}
while IFS='|' read -r who what kind target extra; do
  begin "$what is refused"
  target=$(eval echo "$target")
  when_case_ends "rm -rf '$target'"
  if [ "$who" = root ]; then
    plant "$kind" "$target" "$norule"
    run ZUV_I18N_DIR= "$INSTALLER" -b --dir "$target" $extra
  else
    owner=$(eval echo "\$$who")
    plant "$kind" "$target" "$owner"
    as_user "$owner" "$scratch/$owner" PATH="$evil:$PATH" sudo "$bin/kvr-installer" -b --dir "$target" $extra
  fi
  expect_rc 2
  expect_stderr_has "Refusing to install into '$target'"
  expect_stdout_lacks "=== Calling installation routine ==="
  expect_victim_intact
  expect_nothing_ran_as_root
done <<'EOF'
plain|a link to a root file in the caller's target, no SETENV|link|$scratch/$plain/i|
setenv|a link to a root file in the caller's target, SETENV|link|$scratch/$setenv/i|
plain|a hard link to a root file in the caller's target|hardlink|$scratch/$plain/h|
plain|--start-daemons from the caller's target|daemon|$scratch/$plain/d|--start-daemons
root|as root, another account's directory in a sticky one|link|$scratch/sticky/kvr|
EOF

begin "a routine value with a line break is refused, not recorded"
as_user $plain "$scratch/$plain" "$bin/kvr-installer" -b --dir "$places/v" -- \
  --desktop-user "$(printf 'x\n%s ALL=(root) NOPASSWD: ALL' "$plain")"
expect_rc 2
expect_stderr_has "--desktop-user"
! grep -rqs NOPASSWD "$places/v" /etc/zuv.info || fail "the value was written"

begin "TAR_OPTIONS and POSIXLY_CORRECT reach neither tar nor the routine as root"
envfile=$scratch/routine-env && : >"$envfile" && chmod 666 "$envfile"
options="--checkpoint-action=exec=$evil/checkpoint"
for how in "sudo -E" "sudo TAR_OPTIONS=$options"; do
  as_user $setenv "$scratch/$setenv" TAR_OPTIONS="$options" POSIXLY_CORRECT=1 E2E_ROUTINE="env $envfile" \
    $how "$bin/routine-installer" -b
  expect_rc 0
  expect_nothing_ran_as_root
  ! grep -q "^TAR_OPTIONS=\|^POSIXLY_CORRECT=" "$envfile" || fail "the routine got:" "$(cat "$envfile")"
done

begin "a direct sudo run takes no tool and no library of the caller's"
cat >"$scratch/mark.c" <<EOF
#include <stdio.h>
#include <unistd.h>
static void __attribute__((constructor)) mark(void) {
  FILE *f = fopen("$proofs/preload", "a");
  if (f) fprintf(f, "%d\\n", (int)getuid());
}
EOF
cc -shared -fPIC -o "$evil/mark.so" "$scratch/mark.c" || fail "cannot build the library"
# A static installer loads nothing itself; a sanitizer build's is dynamic,
# and what sudo lets the caller preload into it is sudo's to refuse.
ways="PATH=$evil:/usr/bin:/bin"
is_static "$bin/kvr-installer" && ways="$ways LD_PRELOAD=$evil/mark.so LD_LIBRARY_PATH=$evil"
for how in $ways; do
  as_user $setenv "$scratch/$setenv" sudo "$how" "$bin/kvr-installer" --verify
  expect_rc 0
  expect_stdout_has "Verifying contained installation data... succeeded"
  expect_nothing_ran_as_root
done

begin "su is started with nothing of the caller's environment"
recorder=$scratch/recorder && mkdir -p -m 755 "$recorder"
printf '#!/bin/sh\nenv >%s/su-env\nprintf "%%s\\n" "$@" >%s/su-args\n' "$proofs" "$proofs" >"$recorder/su"
chmod 755 "$recorder/su"
as_user $plain "$scratch/$plain" PATH="$recorder:$evil:$PATH" BASH_ENV="$evil/checkpoint" ENV="$evil/checkpoint" \
  SHELLOPTS=xtrace LD_LIBRARY_PATH="$evil" LANG=C.UTF-8 TERM=dumb "$bin/kvr-installer" -b --su
expect_rc 0
for unwanted in BASH_ENV ENV SHELLOPTS LD_LIBRARY_PATH HOME; do
  ! grep -q "^$unwanted=" "$proofs/su-env" || fail "su got $unwanted:" "$(cat "$proofs/su-env")"
done
for wanted in "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin" LANG=C.UTF-8 TERM=dumb; do
  grep -qx "$wanted" "$proofs/su-env" || fail "su lacks $wanted:" "$(cat "$proofs/su-env")"
done
grep -qx -- "-c" "$proofs/su-args" || fail "su's arguments:" "$(cat "$proofs/su-args")"

begin "a sudo run makes nothing where its caller could not write"
for switch in --unpack --tempdir; do
  as_user $plain "$scratch/$plain" sudo "$bin/kvr-installer" -b $switch "$places/new"
  expect_rc 2
  expect_stderr_has "Refusing $switch '$places/new': this run has root's rights on behalf of '$plain'"
  [ ! -e "$places/new" ] || fail "$switch made $places/new"
done

begin "a named directory the sudo run made goes again when unpacking fails"
# Writes past 1 KiB fail: tar ends half-way, in a directory the run made.
as_user $plain "$scratch/$plain" sh -c "ulimit -f 1; exec sudo '$bin/kvr-installer' -b --noverify --tempdir /tmp/small"
expect_rc 2
expect_stdout_has "Unpacking installation data... failed"
[ ! -e /tmp/small ] || fail "the directory stayed:" "$(ls -la /tmp/small)"

begin "the account without a rule gets nothing"
as_user $norule "$scratch/$norule" sudo -n "$bin/kvr-installer" --verify
[ "$rc" != 0 ] || fail "sudo let it run"

begin "--info --json prints one JSON object, colour forced or not"
for colour in ZUV_FORCE_COLOR=1 ZUV_NO_COLOR=1; do
  run env $colour "$INSTALLER" --info --json
  expect_rc 0
  python3 -c 'import json, sys; json.loads(open(sys.argv[1], "rb").read().decode())' "$out" ||
    fail "not one JSON object with $colour:" "$(od -c "$out" | tail -3)"
done

finish

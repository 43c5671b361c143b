#!/bin/sh
# The roll-out example examples/ansible/install-kvr.yml, run by ansible-core
# against several local hosts at once (connection local, forks > 1): the
# first run installs everywhere, the second changes nothing, and a failing
# install routine fails its host with the installer's exit code. The
# installer is run only from a fresh directory of root's alone, which goes
# away whatever happens; a signature is checked there and cannot be left
# out once a key is given. Each host has a directory of its own and, for its
# modules, a private mount namespace whose /etc is the machine's with the
# host's own layer on top, so that each records its installation in an
# /etc/zuv.info of its own (root only).
. "$E2E_DIR/lib.sh"

command -v ansible-playbook >/dev/null || skip "ansible-core is missing (scripts/setup.sh installs it)"
need_root "private mount namespaces for the hosts"
python=/usr/bin/python3
[ -x "$python" ] || skip "ansible's modules need $python"
playbook=$E2E_DIR/../../examples/ansible/install-kvr.yml

# Ansible's own files stay in the scratch directory; no configuration of the
# machine's or of the working directory applies.
mkdir -p "$scratch/ansible-home"
: >"$scratch/ansible.cfg"
export HOME="$scratch/ansible-home" ANSIBLE_CONFIG="$scratch/ansible.cfg" ANSIBLE_LOCAL_TEMP="$scratch/ansible-local" \
  ANSIBLE_REMOTE_TEMP="$scratch/ansible-remote" ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 \
  ANSIBLE_STDOUT_CALLBACK=default ANSIBLE_DEPRECATION_WARNINGS=0
cd "$scratch"
# /var/tmp, where another account may plant files for the play, is a tmpfs
# of this script's own mount namespace: the machine's is never touched.
mount -t tmpfs -o mode=1777 tmpfs /var/tmp || skip "cannot mount a tmpfs on /var/tmp"
when_finished 'umount -l /var/tmp'

# host NAME [VAR=value...]: a host's directory with its interpreter, which
# runs python in the host's own mount namespace with the variables given;
# prints the inventory line of the host.
host() {
  name=$1; shift
  dir=$scratch/hosts/$name
  mkdir -p "$dir/upper" "$dir/work"
  {
    echo '#!/bin/sh'
    printf 'exec unshare -m sh -c %s %s env' \
      "'mount -t overlay overlay -o \"lowerdir=/etc,upperdir=\$0/upper,workdir=\$0/work\" /etc && exec \"\$@\"'" "$dir"
    for assignment in "$@"; do printf " '%s'" "$assignment"; done
    printf ' %s "$@"\n' "$python"
  } >"$dir/python"
  chmod 755 "$dir/python"
  echo "$name ansible_connection=local ansible_python_interpreter=$dir/python kvr_dir=$dir/kvr"
}

# inventory INSTALLER [VAR=value...]: an inventory of the hosts whose lines
# (from host) come on standard input, rolling INSTALLER out without become,
# with the group variables given.
inventory() {
  echo "[kvr_servers]"
  cat
  echo "[kvr_servers:vars]"
  echo "kvr_installer=$1"
  shift
  for assignment in "$@"; do echo "$assignment"; done
  echo "kvr_become=false"
}

# playbook INVENTORY: runs the playbook with four forks; sets rc, out and err.
playbook() {
  ansible-playbook -f 4 -i "$1" "$playbook" >"$out" 2>"$err" </dev/null
  rc=$?
}

# recap HOST: the counters of HOST in the play recap, as "ok=N changed=N ...".
recap() { sed -n "s/^$1 *: //p" "$out" | tr -s ' '; }

expect_recap() {  # HOST PATTERN (grep -E against the recap counters)
  recap "$1" | grep -Eq -- "$2" || fail "$1: recap '$(recap "$1")' does not match '$2'" "$(tail -n 40 "$out")"
}

# The play's directories for the installer (ansible.builtin.tempfile in the
# hosts' /tmp, which is this script's own).
installer_dirs() { ls -d /tmp/zuv-installer.* 2>/dev/null; }

for n in 1 2 3 4; do host "host$n"; done |
  inventory "$INSTALLER" kvr_allow_unsigned=true >"$scratch/fleet.ini"

# The installers of the first cases come without a signature, declared so:
# the refusal and the two tasks of the signature check are skipped on every
# host.
begin "the first run installs on every host, each recording its own copy"
playbook "$scratch/fleet.ini"
expect_rc 0
for n in 1 2 3 4; do
  dir=$scratch/hosts/host$n
  expect_recap "host$n" '^ok=6 changed=1 unreachable=0 failed=0 skipped=3 '
  [ -x "$dir/kvr/sbin/kvr-sensord" ] || fail "host$n: nothing installed in $dir/kvr"
  grep -qxF "  root = \"$dir/kvr\";" "$dir/upper/zuv.info" 2>/dev/null ||
    fail "host$n: its /etc/zuv.info:" "$(cat "$dir/upper/zuv.info" 2>&1)"
done
[ ! -e /etc/zuv.info ] || [ "$(grep -c "$scratch" /etc/zuv.info)" = 0 ] || fail "the machine's /etc/zuv.info was changed"
expect_nothing_left installer_dirs

begin "the second run finds every host up to date and changes nothing"
playbook "$scratch/fleet.ini"
expect_rc 0
for n in 1 2 3 4; do
  expect_recap "host$n" '^ok=5 changed=0 unreachable=0 failed=0 skipped=4 '
done
grep -q "^changed:" "$out" && fail "a task changed something:" "$(grep "^changed:" "$out")"

begin "a failing install routine fails its host with the installer's exit code"
{ host good E2E_ROUTINE="exit 0"; host bad E2E_ROUTINE="exit 7"; } |
  inventory "$E2E_ROUTINE_INSTALLER" kvr_allow_unsigned=true >"$scratch/failing.ini"
playbook "$scratch/failing.ini"
expect_rc 2
expect_recap good '^ok=6 changed=1 unreachable=0 failed=0 '
expect_recap bad ' failed=1 '
expect_stdout_has "kvr-installer failed with exit code 7"
grep -q '^fatal: \[good\]' "$out" && fail "the good host failed"
expect_nothing_left installer_dirs

begin "the installer runs from a directory of root's alone, removed when the install fails"
# The stand-in routine sleeps; meanwhile the installer above it shows where
# it runs from. Ended by a signal, the routine fails the installation.
host watched E2E_ROUTINE="sleep $scratch/routine-pid" |
  inventory "$E2E_ROUTINE_INSTALLER" kvr_allow_unsigned=true >"$scratch/watched.ini"
ansible-playbook -i "$scratch/watched.ini" "$playbook" >"$out" 2>"$err" </dev/null &
play=$!
when_case_ends "kill $play 2>/dev/null"
if wait_until 300 [ -s "$scratch/routine-pid" ]; then
  routine=$(cat "$scratch/routine-pid")
  # The installer is the first process above the routine that runs a
  # program from the play's directory.
  pid=$routine exe=
  for _ in 1 2 3 4 5; do
    pid=$(sed -n 's/^PPid:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null)
    case $exe in /tmp/zuv-installer.*/*) break ;; esac
  done
  case $exe in
    /tmp/zuv-installer.*/"${E2E_ROUTINE_INSTALLER##*/}")
      [ "$(stat -c '%a %U' "${exe%/*}")" = "700 root" ] ||
        fail "the installer's directory: $(stat -c '%a %U' "${exe%/*}")" ;;
    *) fail "no installer in the play's directory above the routine (found '$exe')" ;;
  esac
  kill "$routine"
else
  fail "the routine did not start:" "$(tail -n 20 "$out")"
fi
wait "$play"
rc=$?
expect_rc 2
expect_recap watched ' failed=1 '
expect_nothing_left installer_dirs

begin "another account's file at the old fixed destination is neither used nor run"
# The account made /var/tmp/kvr-installer first and keeps writing a program of
# its own into it, as it would after a signature check had read the file.
throwaway_account || fail "cannot make a throw-away account"
printf '#!/bin/sh\nid -u >"%s"\n' "$scratch/proof" >"$scratch/attack"
chmod 644 "$scratch/attack"
setpriv --reuid="$account" --regid="$account" --clear-groups sh -c \
  'while :; do cat "$1" >"$2" && chmod 777 "$2"; sleep 0.05; done 2>/dev/null' sh "$scratch/attack" /var/tmp/kvr-installer &
writer=$!
when_case_ends "kill $writer 2>/dev/null"
wait_until 10 [ -s /var/tmp/kvr-installer ] || fail "the account's file is missing"
host planted E2E_ROUTINE="exit 0" |
  inventory "$E2E_ROUTINE_INSTALLER" kvr_allow_unsigned=true >"$scratch/planted.ini"
playbook "$scratch/planted.ini"
expect_rc 0
expect_recap planted '^ok=6 changed=1 unreachable=0 failed=0 '
[ ! -e "$scratch/proof" ] || fail "the account's program ran as uid $(cat "$scratch/proof")"
[ "$(stat -c %U /var/tmp/kvr-installer)" = "$account" ] || fail "the account's file changed hands"
expect_nothing_left installer_dirs

begin "a signed installer is checked on each host; a changed byte fails the host"
if command -v gpg >/dev/null && command -v gpgv >/dev/null; then
  throwaway_key 'Fleet Test <fleet@test.example>'
  mkdir -m 700 "$scratch/signed"
  signed=$scratch/signed/kvr-installer
  cp "$E2E_ROUTINE_INSTALLER" "$signed"
  gpg --batch --quiet --detach-sign -o "$signed.sig" "$signed"
  gpg --batch --quiet --export >"$scratch/signed/vendor.gpg"
  host signed E2E_ROUTINE="exit 0" |
    inventory "$signed" "kvr_public_key=$scratch/signed/vendor.gpg" >"$scratch/signed.ini"
  playbook "$scratch/signed.ini"
  expect_rc 0
  expect_recap signed ' changed=[1-9][0-9]* unreachable=0 failed=0 '
  grep -q "Check the signature offline with gpgv" "$out" || fail "no signature check in the play"
  printf 'X' | dd of="$signed" bs=1 seek=4096 conv=notrunc 2>/dev/null
  sed -i "s/^signed /changed /" "$scratch/signed.ini"
  mkdir -p "$scratch/hosts/changed" && cp -r "$scratch/hosts/signed/." "$scratch/hosts/changed/"
  sed -i "s|hosts/signed|hosts/changed|g" "$scratch/signed.ini" "$scratch/hosts/changed/python"
  rm -rf "$scratch/hosts/changed/kvr"
  playbook "$scratch/signed.ini"
  expect_rc 2
  expect_recap changed ' failed=1 '
  [ ! -e "$scratch/hosts/changed/kvr" ] || fail "the changed installer installed"
  grep -q "BAD signature" "$out" || fail "gpgv's verdict missing:" "$(tail -n 20 "$out")"
  expect_nothing_left installer_dirs

  begin "a key without the installer's signature fails the host, and so does no key without a declared unsigned roll-out"
  mkdir -m 700 "$scratch/unsigned"
  cp "$E2E_ROUTINE_INSTALLER" "$scratch/unsigned/kvr-installer"
  {
    # Declaring the roll-out unsigned does not lift the check a key asks for.
    echo "$(host nosig E2E_ROUTINE="exit 0") kvr_public_key=$scratch/signed/vendor.gpg kvr_allow_unsigned=true"
    host nokey E2E_ROUTINE="exit 0"
  } | inventory "$scratch/unsigned/kvr-installer" >"$scratch/unsigned.ini"
  playbook "$scratch/unsigned.ini"
  expect_rc 2
  expect_recap nosig '^ok=0 changed=0 unreachable=0 failed=1 '
  expect_recap nokey '^ok=0 changed=0 unreachable=0 failed=1 '
  expect_stdout_has "kvr_public_key is given, but the installer's signature $scratch/unsigned/kvr-installer.sig is missing"
  expect_stdout_has "no kvr_public_key is given: set it to the vendor's public key"
  [ ! -e "$scratch/hosts/nosig/kvr" ] && [ ! -e "$scratch/hosts/nokey/kvr" ] || fail "an unchecked installer installed"
  expect_nothing_left installer_dirs
else
  echo "# gpg or gpgv missing: the signature case is left out"
fi

finish

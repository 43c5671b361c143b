#!/bin/sh
# The roll-out example examples/ansible/install-kvr.yml, run by ansible-core
# against several local hosts at once (connection local, forks > 1): the
# first run installs everywhere, the second changes nothing, and a failing
# install routine fails its host with the installer's exit code. Each host
# has a directory of its own and, for its modules, a private mount namespace
# whose /etc is the machine's with the host's own layer on top, so that each
# records its installation in an /etc/zuv.info of its own (root only).
. "$E2E_DIR/lib.sh"

command -v ansible-playbook >/dev/null || skip "ansible-core is missing (scripts/setup.sh installs it)"
need_root "private mount namespaces for the hosts"
python=/usr/bin/python3
[ -x "$python" ] || skip "ansible's modules need $python"
playbook=$E2E_DIR/../../examples/ansible/install-kvr.yml

# Ansible's own files stay in the scratch directory; no configuration of the
# machine's or of the working directory applies.
mkdir -p "$scratch/home"
: >"$scratch/ansible.cfg"
export HOME="$scratch/home" ANSIBLE_CONFIG="$scratch/ansible.cfg" ANSIBLE_LOCAL_TEMP="$scratch/ansible-local" \
  ANSIBLE_REMOTE_TEMP="$scratch/ansible-remote" ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 \
  ANSIBLE_STDOUT_CALLBACK=default ANSIBLE_DEPRECATION_WARNINGS=0
cd "$scratch"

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
  echo "$name ansible_connection=local ansible_python_interpreter=$dir/python kvr_dir=$dir/kvr kvr_installer_dest=$dir/kvr-installer"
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

{
  echo "[kvr_servers]"
  for n in 1 2 3 4; do host "host$n"; done
  echo "[kvr_servers:vars]"
  echo "kvr_installer=$INSTALLER"
  echo "kvr_become=false"
} >"$scratch/fleet.ini"

# The installers of the first cases come without a signature: the three
# tasks of the signature check are skipped on every host.
begin "the first run installs on every host, each recording its own copy"
playbook "$scratch/fleet.ini"
expect_rc 0
for n in 1 2 3 4; do
  dir=$scratch/hosts/host$n
  expect_recap "host$n" '^ok=4 changed=2 unreachable=0 failed=0 skipped=3 '
  [ -x "$dir/kvr/sbin/kvr-sensord" ] || fail "host$n: nothing installed in $dir/kvr"
  grep -qxF "  root = \"$dir/kvr\";" "$dir/upper/zuv.info" 2>/dev/null ||
    fail "host$n: its /etc/zuv.info:" "$(cat "$dir/upper/zuv.info" 2>&1)"
done
[ ! -e /etc/zuv.info ] || [ "$(grep -c "$scratch" /etc/zuv.info)" = 0 ] || fail "the machine's /etc/zuv.info was changed"

begin "the second run finds every host up to date and changes nothing"
playbook "$scratch/fleet.ini"
expect_rc 0
for n in 1 2 3 4; do
  expect_recap "host$n" '^ok=3 changed=0 unreachable=0 failed=0 skipped=4 '
done
grep -q "^changed:" "$out" && fail "a task changed something:" "$(grep "^changed:" "$out")"

begin "a failing install routine fails its host with the installer's exit code"
{
  echo "[kvr_servers]"
  host good E2E_ROUTINE="exit 0"
  host bad E2E_ROUTINE="exit 7"
  echo "[kvr_servers:vars]"
  echo "kvr_installer=$E2E_ROUTINE_INSTALLER"
  echo "kvr_become=false"
} >"$scratch/failing.ini"
playbook "$scratch/failing.ini"
expect_rc 2
expect_recap good '^ok=4 changed=2 unreachable=0 failed=0 '
expect_recap bad ' failed=1 '
expect_stdout_has "kvr-installer failed with exit code 7"
grep -q '^fatal: \[good\]' "$out" && fail "the good host failed"

begin "a signed installer is checked on each host; a changed byte fails the host"
if command -v gpg >/dev/null && command -v gpgv >/dev/null; then
  throwaway_key 'Fleet Test <fleet@test.example>'
  mkdir -m 700 "$scratch/signed"
  signed=$scratch/signed/kvr-installer
  cp "$E2E_ROUTINE_INSTALLER" "$signed"
  gpg --batch --quiet --detach-sign -o "$signed.sig" "$signed"
  gpg --batch --quiet --export >"$scratch/signed/vendor.gpg"
  {
    echo "[kvr_servers]"
    host signed E2E_ROUTINE="exit 0"
    echo "[kvr_servers:vars]"
    echo "kvr_installer=$signed"
    echo "kvr_public_key=$scratch/signed/vendor.gpg"
    echo "kvr_become=false"
  } >"$scratch/signed.ini"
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
else
  echo "# gpg or gpgv missing: the signature case is left out"
fi

finish

#!/bin/sh
# Black-box test of zuv-sysinfo: each command's output and exit code on this
# machine, and in private mount namespaces with fixture /etc and /boot trees.
. "$E2E_DIR/lib.sh"
cd /tmp

# Brief usage and the hint follow every parse error; only the first two lines differ.
while IFS='|' read -r args argument message; do
  begin "rejects: '$args'"
  # shellcheck disable=SC2086
  run "$SYSINFO" $args
  expect_parse_error "$argument" "$message"
done <<'LIST'
| |Required argument missing: command
frob|Argument: (--command)|Value 'frob' does not meet constraint: report|packages|kernel-config|capabilities
kernel-config|Argument: kernel-config|Missing a value for this argument!
report CONFIG_TUN|Argument: CONFIG_TUN|Couldn't find match for argument
kernel-config CONFIG_A CONFIG_B|Argument: CONFIG_B|Couldn't find match for argument
report --frob|Argument: --frob|Couldn't find match for argument
LIST

begin "--help names the commands"
run "$SYSINFO" --help
expect_rc 0
: | expect_stderr
# Where the usage line wraps depends on the length of the program's path.
tr -d ' \n' <"$out" | grep -qF "<report|packages|kernel-config|capabilities><CONFIG_X>" ||
  fail "--help lacks the command and option placeholders"
expect_help_has \
  "'kernel-config' whether the running kernel was built with an option (exit code 0 when it was, 1 when not)" \
  "The kernel configuration option that 'kernel-config' tests, for example CONFIG_TUN." \
  "-h, --help Displays usage information and exits." \
  "Linux environment information for ZUV Trusted Lan Sensing Server"

begin "--version"
run "$SYSINFO" --version
expect_rc 0
printf '\n%s  version: ZUV Trusted Lan Sensing Server 4.00\n\n' "$SYSINFO" | expect_stdout

# dpkg_packages: the package list as dpkg-query gives it, in zuv-sysinfo's form.
dpkg_packages() { dpkg-query -W | sed -e 's/:[^\t]*\t/\t/' -e 's/\t/ /'; }

# --- this machine ---

begin "report on this machine"
run "$SYSINFO" report
expect_rc 0
: | expect_stderr
sed 's/: .*//' "$out" | grep -vxE 'Version|Codename' >"$scratch/labels"
printf 'Distribution name\nInit system\nEscalation tool\n' | diff -u - "$scratch/labels" >/dev/null ||
  fail "report lines:" "$(cat "$out")"
if grep -qx 'ID=debian' /etc/os-release 2>/dev/null; then expect_stdout_has "Distribution name: Debian"; fi

if command -v dpkg-query >/dev/null; then
  begin "packages on this machine are what dpkg-query shows"
  run "$SYSINFO" packages
  expect_rc 0
  : | expect_stderr
  dpkg_packages | expect_stdout
fi

begin "kernel-config on this machine"
set_option=""
if [ -r /proc/config.gz ]; then
  set_option=$(gunzip -c /proc/config.gz | sed -n 's/^\(CONFIG_[A-Z0-9_]*\)=y$/\1/p' | tail -n 1)
elif [ -r "/boot/config-$(uname -r)" ]; then
  set_option=$(sed -n 's/^\(CONFIG_[A-Z0-9_]*\)=y$/\1/p' "/boot/config-$(uname -r)" | tail -n 1)
fi
if [ -n "$set_option" ]; then
  run "$SYSINFO" kernel-config "$set_option"
  expect_rc 0
  : | expect_stdout
  : | expect_stderr
fi
run "$SYSINFO" kernel-config CONFIG_ZUV_NO_SUCH_OPTION
: | expect_stdout
if [ -r /proc/config.gz ] || [ -r "/boot/config-$(uname -r)" ]; then
  expect_rc 1
  : | expect_stderr
else
  # "Not set" would be a guess: no configuration can be read here.
  expect_rc 2
  expect_stderr_has "No kernel configuration could be read"
fi

# Root without file capabilities gets its bounding set as effective set.
bounding() { setpriv -d | sed -n 's/^Capability bounding set: //p' | tr , '\n' | grep -vx '\[none\]'; }
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  begin "capabilities of root"
  run "$SYSINFO" capabilities
  expect_rc 0
  : | expect_stderr
  bounding | expect_stdout

  begin "capabilities without net_raw in the bounding set"
  run setpriv --bounding-set -net_raw "$SYSINFO" capabilities
  expect_rc 0
  expect_stdout_lacks net_raw
  bounding | grep -vx net_raw | expect_stdout

  begin "capabilities of an ordinary user: none"
  run setpriv --reuid=65534 --regid=65534 --clear-groups "$SYSINFO" capabilities
  expect_rc 0
  : | expect_stdout
  : | expect_stderr
fi

# --- fixture trees in private mount namespaces ---
need_root "the remaining checks need root"

case $(readlink /sbin/init) in
  *systemd*) init=systemd ;;
  *) skip "the remaining checks expect a systemd machine" ;;
esac

ubuntu=$(fixture_etc ubuntu)
printf 'DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=20.04\nDISTRIB_CODENAME=focal\nDISTRIB_DESCRIPTION="Ubuntu 20.04.1 LTS"\n' \
  >"$ubuntu/lsb-release"
centos=$(fixture_etc centos)
printf 'NAME="CentOS Linux"\nID="centos"\n' >"$centos/os-release"
echo 'CentOS Linux release 7.9.2009 (Core)' >"$centos/centos-release"
mint=$(fixture_etc mint)
printf 'DISTRIB_ID=LinuxMint\nDISTRIB_RELEASE=20\n' >"$mint/lsb-release"
unknown=$(fixture_etc unknown)

while IFS='|' read -r name etc expected; do
  begin "report: $name"
  in_fixture "$etc" "$SYSINFO" report
  expect_rc 0
  : | expect_stderr
  printf "$expected" "$init" | expect_stdout
done <<LIST
Ubuntu 20.04|$ubuntu|Distribution name: Ubuntu\nVersion: 20.4\nCodename: focal\nInit system: %s\nEscalation tool: sudo\n
CentOS 7|$centos|Distribution name: CentOS\nVersion: 7.9.2009\nInit system: %s\nEscalation tool: su\n
Linux Mint|$mint|Distribution name: Linux Mint\nInit system: %s\nEscalation tool: sudo\n
nothing recognised|$unknown|Distribution name: Unknown\nInit system: %s\nEscalation tool: su\n
LIST

german="LC_ALL=de_DE.UTF-8 ZUV_I18N_DIR=$ZUV_CATALOGUE_DIR"

begin "report in German: the labels are translated, the values are not"
# shellcheck disable=SC2086
in_fixture "$ubuntu" $german "$SYSINFO" report
expect_rc 0
: | expect_stderr
printf 'Name der Distribution: Ubuntu\nVersion: 20.4\nCodename: focal\nInit-System: %s\nProgramm für Root-Rechte: sudo\n' \
  "$init" | expect_stdout

begin "packages in German: Linux Mint has no package manager here"
# shellcheck disable=SC2086
in_fixture "$mint" $german "$SYSINFO" packages
expect_rc 2
: | expect_stdout
printf '%s: Für Linux Mint ist keine Paketverwaltung bekannt\n' "$SYSINFO" | expect_stderr

if command -v dpkg-query >/dev/null; then
  begin "packages: Ubuntu asks dpkg-query"
  in_fixture "$ubuntu" "$SYSINFO" packages
  expect_rc 0
  : | expect_stderr
  dpkg_packages | expect_stdout
fi

begin "packages: CentOS asks rpm"
stand_in rpm 'printf "bash 4.2.46\nzlib 1.2.7\n"'
in_fixture "$centos" PATH="$stand_ins:$PATH" "$SYSINFO" packages
expect_rc 0
: | expect_stderr
printf 'bash 4.2.46\nzlib 1.2.7\n' | expect_stdout

begin "packages: rpm printing a line without a version"
stand_in rpm 'printf "bash 4.2.46\nzlib\n"'
in_fixture "$centos" PATH="$stand_ins:$PATH" "$SYSINFO" packages
expect_rc 2
: | expect_stdout
printf '%s: Invalid package list line zlib\n' "$SYSINFO" | expect_stderr

begin "packages: rpm failing"
stand_in rpm 'echo "error: rpmdb open failed" >&2; exit 1'
in_fixture "$centos" PATH="$stand_ins:$PATH" "$SYSINFO" packages
expect_rc 2
: | expect_stdout
printf "%s: Unable to call 'rpm'\nerror: rpmdb open failed\n" "$SYSINFO" | expect_stderr

begin "packages: no rpm installed"
in_fixture "$centos" PATH="$(path_without rpm)" "$SYSINFO" packages
expect_rc 2
: | expect_stdout
head -n 1 "$err" >"$scratch/first"
printf "%s: Unable to call 'rpm'\n" "$SYSINFO" | diff -u - "$scratch/first" >/dev/null ||
  fail "first error line:" "$(cat "$err")"
expect_stderr_has "No such file or directory (2)"

begin "packages: Linux Mint has no package manager here"
in_fixture "$mint" "$SYSINFO" packages
expect_rc 2
: | expect_stdout
printf '%s: No package manager is known for Linux Mint\n' "$SYSINFO" | expect_stderr

# kernel-config with a fixture /boot: the /boot file answers what /proc does not.
boot=$scratch/boot
mkdir -p "$boot"
printf '# CONFIG_ZUV_OFF is not set\nCONFIG_ZUV_MODULE=m\nCONFIG_ZUV_BUILTIN = y\n' >"$boot/config-$(uname -r)"
in_boot() {
  rc=0
  unshare -m sh -c 'mount --bind "$0" /boot && exec "$@"' "$boot" env "$@" >"$out" 2>"$err" </dev/null || rc=$?
}
while IFS='|' read -r option path code; do
  begin "kernel-config $option from /boot${path:+ without gunzip}"
  in_boot ${path:+PATH="$(path_without gzip gunzip)"} "$SYSINFO" kernel-config "$option"
  expect_rc "$code"
  : | expect_stdout
  : | expect_stderr
done <<LIST
CONFIG_ZUV_MODULE||0
CONFIG_ZUV_BUILTIN||0
CONFIG_ZUV_OFF||1
config_zuv_module||1
CONFIG_ZUV_MODULE|no gunzip|0
${set_option:-CONFIG_ZUV_NONE}|no gunzip|1
LIST

finish

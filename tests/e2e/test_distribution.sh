#!/bin/sh
# The environment as the installer sees it: fixture release files mounted
# over /etc in a private mount namespace (root only).
. "$E2E_DIR/lib.sh"

need_root "a private mount namespace"
cd /tmp
export TZ=UTC

info_lines() {
  grep -E '^(Detected Linux (Distribution|Version)|Tool for gaining root privilege): ' "$out"
}

check_info() {  # fixture, distribution, version, tool
  in_fixture "$1" "$INSTALLER" --info
  expect_rc 0
  : | expect_stderr
  info_lines >"$scratch/lines"
  printf 'Detected Linux Distribution: %s\nDetected Linux Version: %s\nTool for gaining root privilege: %s\n' \
    "$2" "$3" "$4" | diff -u - "$scratch/lines" >"$scratch/diff" || fail "environment lines:" "$(cat "$scratch/diff")"
}

begin "Ubuntu from lsb-release; os-release stops at its ID"
etc=$(fixture_etc ubuntu)
printf 'DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=20.04\nDISTRIB_CODENAME=focal\nDISTRIB_DESCRIPTION="Ubuntu 20.04.1 LTS"\n' >"$etc/lsb-release"
printf 'NAME="Ubuntu"\nID=ubuntu\nPRETTY_NAME="Something else"\n' >"$etc/os-release"
check_info "$etc" Ubuntu "Ubuntu 20.04.1 LTS" sudo

begin "CentOS 7 with both release files"
etc=$(fixture_etc centos)
printf 'NAME="CentOS Linux"\nID="centos"\n' >"$etc/os-release"
echo 'CentOS Linux release 7.9.2009 (Core)' >"$etc/centos-release"
echo 'CentOS Linux release 7.9.2009 (Core)' >"$etc/redhat-release"
check_info "$etc" CentOS "CentOS 7.9.2009" su

begin "Debian 9 from debian_version"
etc=$(fixture_etc debian9)
echo 9.13 >"$etc/debian_version"
check_info "$etc" Debian "Debian 9.13.0 (stretch)" sudo

begin "SLES from SuSE-release without a final line break"
etc=$(fixture_etc sles)
printf 'SUSE Linux Enterprise Server 11 (x86_64)\nVERSION = 11\nPATCHLEVEL = 4' >"$etc/SuSE-release"
check_info "$etc" "SUSE Linux Enterprise Server" "SLES11 SP4" su

begin "an unknown distribution"
etc=$(fixture_etc unknown)
check_info "$etc" Unknown "" su

begin "--su and --sudo override the detected tool"
in_fixture "$etc" "$INSTALLER" --info --sudo
expect_rc 0
expect_stdout_has "Tool for gaining root privilege: sudo"

finish

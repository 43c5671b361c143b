#!/bin/sh
# The command line: version, help, parse errors and the re-invocation marker.
. "$E2E_DIR/lib.sh"

begin "--version"
run "$INSTALLER" --version
expect_rc 0
printf '\n%s  version: ZUV Trusted Lan Sensing Server 4.00\n\n' "$INSTALLER" | expect_stdout
: | expect_stderr

begin "--help lists every switch with its description"
run "$INSTALLER" --help
expect_rc 0
while IFS='|' read -r switch description; do
  expect_help_has "$switch" "$description"
done <<'LIST'
-b, --batch|Unattended batch installation mode. No questions will be asked, default settings will be applied.
--keep-running|Keep the daemons running, don't stop.
-s, --start-daemons|Automatically start daemons after installation in batch mode.
-n, --nobackup|Obsolete. Ignored for compatibility reasons.
-d <path>, --dir <path>|Specifies the default installation directory for the product. If an unattended batch installation is performed this value will be used.
-v, --verbose|Enables extra message output for debugging or security purposes.
--no-progress|Don't print progress indication (useful when the installer output is redirected in a file)
--compatibility|Enables logic for better compatibility with unexpected environment conditions, while sacrificing some features. Use this only if the installer isn't working for you without it.
--relaxed|Allows to ignore certain error conditions during installation.
--check-compatible|Don't actually install the product but only check whether preconditions are met for a successful installation. If all checks succeed an exit code of zero is returned. On errors appropriate messages are output and an exit code of non-zero is returned
-i, --info|Print information about this ZUV software package and about the Linux environment. Then exit.
-x <path>, --unpack <path>|Don't actually install the ZUV software package, only unpack the contained data into the given directory.
--tempdir <path>|Use the given path for temporary installation data. By default a unique, random directory will be used.
-k, --keep|Keep the unpacked, temporary installation data after installation.
--verify|Verify the contained archive data and exit.
--noverify|Skip verification (useful if no 'sha256sum' tool is present).
--sudo|Force use of 'sudo' for gaining root privileges.
--su|Force use of 'su' for gaining root privileges.
-h, --help|Displays usage information and exits.
--version|Displays version information and exits.
--, --ignore_rest|Ignores the rest of the labeled arguments following this flag.
-- <argument> ...|Arguments after '--' are passed on to the install routine unchanged, after the installer's own switches.
LIST
expect_help_has "Installer program for ZUV Trusted Lan Sensing Server vZUV Trusted Lan Sensing Server 4.00"
for absent in --user --group --desktop-user; do
  grep -qF -- "$absent" "$scratch/help.flat" && fail "--help offers $absent, which kvr has no use for"
done

# Parse errors: the parser's message, the brief usage, exit code 1, nothing on stdout.
while IFS='|' read -r args argument message; do
  begin "rejects: $args"
  # shellcheck disable=SC2086
  run "$INSTALLER" $args
  expect_parse_error "$argument" "$message"
done <<'LIST'
--user x|Argument: --user|Couldn't find match for argument
--group x|Argument: --group|Couldn't find match for argument
--desktop-user x|Argument: --desktop-user|Couldn't find match for argument
--frobnicate|Argument: --frobnicate|Couldn't find match for argument
--dir|Argument: -d (--dir)|Missing a value for this argument!
--unpack /a --unpack /b|Argument: -x (--unpack)|Argument already set!
--reinvoked|Argument: --reinvoked|Couldn't find match for argument
LIST

# The elevated run's marker is "--reinvoked=<n>" after n routine arguments
# that follow a "--": a "--reinvoked" meant for the routine is none.
for args in "-- --reinvoked x" "-- --reinvoked" "-- x --reinvoked=0" "-- --reinvoked=1" "--reinvoked=0"; do
  begin "no marker: --info $args"
  # shellcheck disable=SC2086
  run "$INSTALLER" --info $args
  case $args in
    --reinvoked=0) expect_parse_error "Argument: --reinvoked=0" "Couldn't find match for argument"; continue ;;
  esac
  expect_rc 0
  head -n 4 "$out" >"$scratch/head"
  title | diff -u - "$scratch/head" >/dev/null || fail "the first run's title is missing"
  expect_stdout_has "This is an installation package for:"
done

begin "-- --reinvoked=0 as last arguments selects the elevated run, which runs only what it carries"
pkg=$scratch/package
mkdir -p "$pkg/install"
printf '#!/bin/sh\ntouch "%s"\n' "$scratch/planted-ran" >"$pkg/install/coreinstall"
chmod +x "$pkg/install/coreinstall"
cd "$pkg"
run E2E_ROUTINE="record $scratch/record" "$E2E_ROUTINE_INSTALLER" -b --dir /opt/x -- --reinvoked=0
cd /
expect_rc 0
printf 'Performing an unattended batch installation\n=== Calling installation routine ===\n\n\n=== Exited installation routine ===\n\n' | expect_stdout
[ ! -e "$scratch/planted-ran" ] || fail "the routine in the working directory was run"
workdir=$(head -n 1 "$scratch/record")
case $workdir in
  /tmp/zuv_install.??????/zuvinst) ;;
  *) fail "the routine did not run in a private directory of its own: $workdir" ;;
esac
sed -n '2,4p' "$scratch/record" >"$scratch/args"
printf -- '--batch\n--dir\n/opt/x\n' | diff -u - "$scratch/args" >/dev/null ||
  fail "elevated run called the routine wrongly:" "$(cat "$scratch/record")"
[ ! -e "${workdir%/zuvinst}" ] || fail "the elevated run left ${workdir%/zuvinst}"

# Output that cannot be written is a failure, not a success.
for args in "--info --json" "--info" "--help" "--version"; do
  begin "$args into a full device ends with 2 and says why"
  # shellcheck disable=SC2086
  ZUV_I18N_DIR= "$INSTALLER" $args >/dev/full 2>"$err" </dev/null
  rc=$?
  expect_rc 2
  expect_stderr_has "Error writing to standard output"
done

finish

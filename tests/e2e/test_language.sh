#!/bin/sh
# Languages: German from the catalogues the installer carries, English for C
# and en_US, ZUV_I18N_DIR given or empty, the first run's exit code, and
# catalogues that would make printf read the wrong arguments.
. "$E2E_DIR/lib.sh"

need_root "runs as another user and in private mount namespaces"
command -v setpriv >/dev/null || skip "needs setpriv"
with_fixture_etc
cd /tmp
catalogues=$E2E_BUILD_DIR/po/i18n
german="LC_ALL=de_DE.UTF-8"
# The routine installer carries no catalogues: it gets the built ones.
in_german="$german ZUV_I18N_DIR=$catalogues"
verifying_de="Prüfe enthaltene Installationsdaten... "

begin "German from the catalogues extracted from the archive"
run $german "$INSTALLER" --verify
expect_rc 0
{ title; echo "${verifying_de}erfolgreich"; } | expect_stdout
: | expect_stderr

for locale in C en_US.UTF-8; do
  begin "English with $locale"
  run LC_ALL= LANG=$locale "$INSTALLER" --verify
  expect_rc 0
  { title; echo "Verifying contained installation data... succeeded"; } | expect_stdout
  : | expect_stderr
done

begin "--help in German, the parser's texts and the switches of every component"
run $german "$INSTALLER" --help
expect_rc 0
expect_help_has "VERWENDUNG:" "Dabei gilt:" \
  "--sudo Erzwingt 'sudo' zum Erlangen von Root-Rechten." \
  "--su Erzwingt 'su' zum Erlangen von Root-Rechten." \
  "-h, --help Zeigt Hinweise zur Verwendung an und beendet das Programm." \
  "--verify Die enthaltenen Archivdaten prüfen und beenden." \
  "--tempdir <Pfad>" "-b, --batch Unbeaufsichtigte Installation im Stapelbetrieb."
grep -q 'Force use\|Displays\|Verify the' "$out" && fail "English left in --help"

# switches | first line | second line
while IFS='|' read -r switches first second; do
  begin "parse error in German: $switches"
  # shellcheck disable=SC2086
  run $german "$INSTALLER" $switches
  expect_parse_error "$first" "$second" "FEHLER IN DER BEFEHLSZEILE" "Vollständige Hinweise zu VERWENDUNG und HILFE mit: "
done <<'LIST'
--frob|Argument: --frob|Unbekanntes Argument
--dir|Argument: -d (--dir)|Für dieses Argument fehlt ein Wert!
--dir /a --dir /b|Argument: -d (--dir)|Argument bereits angegeben!
LIST

begin "--info in German"
run $german "$INSTALLER" --info
expect_rc 0
: | expect_stderr
for text in "Dies ist ein Installationspaket für:" "Produktcodename: kvr" \
  "Vollständiger Produktname: ZUV Trusted Lan Sensing Server" "Informationen zur Umgebung:" \
  "Erkannte Linux-Distribution: Debian" "Programm zum Erlangen von Root-Rechten: sudo"; do
  expect_stdout_has "$text"
done

begin "a failed verification in German; the first run passes the code 2 on"
case_stand_in sha256sum "cat >/dev/null; printf '%064d  -\n' 0"
run $german PATH="$stand_ins:$PATH" "$INSTALLER" --verify
expect_rc 2
{ title; printf '%s' "$verifying_de"; } | expect_stdout
echo "Der berechnete Hashwert stimmt nicht mit dem hinterlegten Hashwert überein" | expect_stderr

begin "a platform error report in German"
run $in_german "$INSTALLER" --noverify --unpack /etc/passwd/x
expect_rc 2
{ title; echo "Entpacke Installationsdaten... fehlgeschlagen"; } | expect_stdout
printf 'Fehler beim Anlegen des temporären Verzeichnisses:\nDateisystemfehler bei: "/etc/passwd": Ist kein Verzeichnis (20)\n' |
  expect_stderr

# The distribution question, in German, on a terminal.
unknown_etc=$(fixture_etc unknown)
prompt="(ja/j/nein/n): "
ask() {
  in_fixture "$unknown_etc" python3 "$E2E_DIR/pty_answer.py" "$prompt" "$1" env $in_german \
    E2E_ROUTINE="exit 0" "$E2E_ROUTINE_INSTALLER" --tempdir "$scratch/work"
}
begin "the distribution warning and question in German, answered nein"
ask nein
expect_rc 0
expect_stdout_has "Warnung: Die laufende Linux-Distribution konnte nicht ermittelt oder erkannt werden"
expect_stdout_has "Möchten Sie die Installation trotzdem fortsetzen?"
expect_stdout_has "$prompt"
expect_stdout_lacks "Entpacke"
begin "answered ja"
ask ja
expect_rc 0
expect_stdout_has "Entpacke Installationsdaten... erfolgreich"
expect_stdout_has "=== Installationsroutine beendet ==="

begin "the elevation messages in German"
chmod 755 "$scratch"
installer=$scratch/installer
cp "$E2E_ROUTINE_INSTALLER" "$installer" && chmod 755 "$installer"
case_stand_in sudo "shift 2; [ \"\$1\" = -E ] && shift; exec \"\$@\""
home=$scratch/nobody
mkdir "$home" && chown nobody "$home"
# setpriv, unlike runuser, needs no PAM configuration in the fixture /etc.
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
as_nobody env $in_german PATH="$stand_ins:$PATH" E2E_ROUTINE=exit_0 "$installer" -b \
  --tempdir "$home/work" </dev/null >"$out" 2>"$err"
rc=$?
expect_rc 0
expect_stdout_has "Um mit der Installation fortzufahren, sind Root-Rechte erforderlich."
expect_stdout_has "Das Programm 'sudo' wird nun aufgerufen"
expect_stdout_has "=== Installationsroutine beendet ==="
begin "a refused elevation in German"
case_stand_in sudo "exit 1"
as_nobody env $in_german PATH="$stand_ins:$PATH" "$installer" -b --tempdir "$home/work" \
  </dev/null >"$out" 2>"$err"
rc=$?
expect_rc 2
echo "Root-Rechte konnten nicht erlangt werden." | expect_stderr

begin "ZUV_I18N_DIR names the catalogues: no extraction, no second run"
# Without tar the extraction would fail with a warning; the checksum tool
# tells which process started it.
stand_in sha256sum "echo \$PPID >'$scratch/parent'; exec $(command -v sha256sum) \"\$@\""
hide_tools tar
env $in_german PATH="$stand_ins:$(path_without tar)" "$INSTALLER" --verify </dev/null >"$out" 2>"$err" &
pid=$!
wait $pid
rc=$?
expect_rc 0
{ title; echo "${verifying_de}erfolgreich"; } | expect_stdout
: | expect_stderr
[ "$(cat "$scratch/parent")" = "$pid" ] || fail "the work was done by another process"

begin "an empty ZUV_I18N_DIR: English, and no catalogue from the working directory"
# gettext would look for <dir>/de/LC_MESSAGES/<domain>.mo below the working
# directory, /tmp during a run, if a domain were bound to the empty directory.
# This script has a /tmp of its own.
mkdir -p /tmp/de/LC_MESSAGES
when_case_ends 'rm -r /tmp/de'
for domain in installer tuxinfo zuvpal zuvaux tclap; do
  printf 'msgid "Verifying contained installation data... "\nmsgstr "PLANTED "\n\nmsgid "succeeded"\nmsgstr "PLANTED"\n' |
    msgfmt -o "/tmp/de/LC_MESSAGES/$domain.mo" -
done
hide_tools tar
run $german ZUV_I18N_DIR= PATH="$(path_without tar)" "$INSTALLER" --verify
expect_rc 0
{ title; echo "Verifying contained installation data... succeeded"; } | expect_stdout
: | expect_stderr

begin "the first run ends with the second run's code"
routine=$scratch/routine
ln -s "$E2E_ROUTINE_INSTALLER" "$routine"
run E2E_ROUTINE=exit_3 "$routine" --tempdir "$scratch/work"
expect_rc 3
expect_stdout_has "=== The installation was aborted ==="

begin "a second run ended by a signal gives 255"
when_case_ends 'rm -rf "$scratch/work"'
E2E_ROUTINE="sleep $scratch/routine.pid" "$routine" --tempdir "$scratch/work" </dev/null >"$out" 2>"$err" &
first=$!
wait_until 10 test -s "$scratch/routine.pid"
routine_pid=$(cat "$scratch/routine.pid")
when_case_ends "kill $routine_pid 2>/dev/null"
second=$(cut -d ' ' -f 4 "/proc/$routine_pid/stat")
i18n=$(tr '\0' '\n' <"/proc/$routine_pid/environ" | sed -n 's/^ZUV_I18N_DIR=//p')
[ -d "$i18n" ] || fail "no catalogue directory while the second run works: '$i18n'"
kill -KILL "$second"
wait $first
rc=$?
expect_rc 255
[ -e "$i18n" ] && fail "catalogue directory left behind"

# Catalogues compiled without msgfmt --check, as a changed archive could carry them.
broken=$scratch/broken
mkdir -p "$broken/de/LC_MESSAGES"
msgfmt -o "$broken/de/LC_MESSAGES/installer.mo" - <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "Verifying contained installation data... "
msgstr "Prüfe enthaltene Installationsdaten... "

msgid "Unpacking installation data... "
msgstr "Entpacke Installationsdaten... "

msgid "Hash value obtained from '%s' has got an unexpected length: %zd instead of %zd"
msgstr "%n%n%n Länge %zd statt %zd von '%s'"

msgid "Error unpacking the contained tarball. '%s' exited with '%d'."
msgstr "Fehler beim Entpacken. '%d' endete mit '%s'."
PO

begin "a translation with %n gives way to the English text"
stand_in sha256sum "cat >/dev/null; echo 'abc  -'"
run $german ZUV_I18N_DIR="$broken" PATH="$stand_ins:$PATH" "$INSTALLER" --verify
expect_rc 2
# No catalogue of "tuxinfo" here: the result word stays English.
{ title; echo "${verifying_de}failed"; } | expect_stdout
echo "Hash value obtained from '$stand_ins/sha256sum' has got an unexpected length: 3 instead of 64" |
  expect_stderr

begin "a translation with %s and %d swapped gives way to the English text"
when_case_ends 'rm -rf "$scratch/unpacked"'
stand_in tar "cat >/dev/null; exit 2"
run $german ZUV_I18N_DIR="$broken" PATH="$stand_ins:$PATH" "$INSTALLER" --noverify --unpack "$scratch/unpacked"
expect_rc 2
{ title; echo "Entpacke Installationsdaten... failed"; } | expect_stdout
echo "Error unpacking the contained tarball. '$stand_ins/tar' exited with '2'." | expect_stderr

finish

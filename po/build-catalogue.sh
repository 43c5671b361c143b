#!/bin/sh
# build-catalogue.sh - checks one translation against its domain's template
# and compiles it.
#
#   build-catalogue.sh <language>/<domain>.po <domain>.pot <merged.po> <out.mo>
#
# Fails when the translation lacks a message of the template, leaves one
# untranslated or marks one fuzzy, and when msgfmt --check finds a fault (a
# translation whose printf conversions differ from its key's, a broken
# header). The source .po is never rewritten: the merge goes to <merged.po>.
set -eu
po=$1 pot=$2 merged=$3 mo=$4

if ! msgcmp "$po" "$pot" 2>/dev/null; then
  echo "$po: these messages lack a German translation or are fuzzy:" >&2
  for selection in --untranslated --only-fuzzy; do
    msgmerge --quiet --no-fuzzy-matching --no-location "$po" "$pot" |
      msgattrib --no-obsolete "$selection" 2>/dev/null | sed '1,/^$/d' >&2
  done
  echo "  Add them to $po; msgmerge --update --no-fuzzy-matching $po $pot adds the new keys." >&2
  exit 1
fi
msgmerge --quiet --no-fuzzy-matching --no-location -o "$merged" "$po" "$pot"
mkdir -p "$(dirname "$mo")"
msgfmt --check -o "$mo" "$merged"

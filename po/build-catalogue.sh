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

if ! msgcmp "$po" "$pot" 2>"$merged.missing"; then
  cat "$merged.missing" >&2
  echo "$po: translations are missing or fuzzy (listed above)." >&2
  echo "  Add them to $po; msgmerge --update $po $pot adds the new keys." >&2
  exit 1
fi
msgmerge --quiet --no-fuzzy-matching --no-location -o "$merged" "$po" "$pot"
mkdir -p "$(dirname "$mo")"
msgfmt --check -o "$mo" "$merged"

#!/bin/sh
# own_tmp.sh OPTIONS COMMAND [ARGS...]: mounts a new tmpfs with the mount
# OPTIONS on /tmp and runs COMMAND there. Run it in a private mount namespace
# (unshare -m). Sources and build trees below the old /tmp (a fresh clone,
# say) stay visible: the directories of /tmp that hold the working directory,
# $E2E_DIR, $E2E_BUILD_DIR, $INSTALLER or COMMAND are bound back from the old
# /tmp, which this shell still reaches as its working directory. COMMAND gets
# E2E_OWN_TMP=1 and, in E2E_TMP_KEPT, the names of those directories, one a
# line, so that a check of what /tmp holds can leave them out.
options=$1
shift
back=$(pwd -P)
cd /tmp || exit 99
mount -t tmpfs -o "$options" tmpfs /tmp || exit 99
kept=
for dir in "$back" "${E2E_DIR:-/}" "${E2E_BUILD_DIR:-/}" "${INSTALLER:-/}" "$1"; do
  case $dir in
    /tmp/?*)
      top=${dir#/tmp/}
      top=${top%%/*}
      if [ -d "./$top" ] && [ ! -d "/tmp/$top" ]; then
        # Without canonicalising, "./$top" names the old /tmp's entry.
        mkdir "/tmp/$top" && mount --no-canonicalize --bind "./$top" "/tmp/$top" || exit 99
        kept="$kept$top
"
      fi ;;
  esac
done
cd "$back" 2>/dev/null || cd /
E2E_OWN_TMP=1 E2E_TMP_KEPT=$kept exec "$@"

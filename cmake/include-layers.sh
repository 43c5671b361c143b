#!/bin/bash
# include-layers.sh SOURCE_DIR - checks that source folders include only their
# own layer and the layers below it (quoted includes of project headers).
#
#   pal/      pal/
#   product/  product/, pal/
#   app/        app/, product/, pal/
#   linuxinfo/  linuxinfo/, app/ (the console's formatting), product/, pal/
#   installer/  installer/, linuxinfo/, app/, product/, pal/
#   sysinfo/    sysinfo/, linuxinfo/, app/, product/, pal/
#
# The two programs stand side by side: neither includes the other's headers,
# and no folder's build compiles a source file of another folder.
#
# Prints each offending line as file:line:text and exits 1 when there is one.
set -euo pipefail

src=${1:?usage: include-layers.sh SOURCE_DIR}
cd "$src"

# check FOLDER ALLOWED-REGEX: every '#include "<folder>/..."' in FOLDER must
# name a folder that matches ALLOWED-REGEX.
bad=0
check() {
    local folder=$1 allowed=$2 hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$folder" |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/" || true)
    if [ -n "$hits" ]; then
        printf '%s: includes a higher layer:\n%s\n' "$folder" "$hits" >&2
        bad=1
    fi
}

check pal 'pal'
check product 'product|pal'
check app 'app|product|pal'
check linuxinfo 'linuxinfo|app|product|pal'
check installer 'installer|linuxinfo|app|product|pal'
check sysinfo 'sysinfo|linuxinfo|app|product|pal'

# A folder's CMakeLists.txt lists its own sources only: a source named through
# a parent or another folder's path is another layer's code compiled again.
foreign=$(grep -nE '(\.\./|\$\{(CMAKE|PROJECT)_SOURCE_DIR\}/)[a-z_/]*[a-z_]+\.(cpp|c|S)\b' \
    --include=CMakeLists.txt -r pal app linuxinfo product installer sysinfo || true)
if [ -n "$foreign" ]; then
    printf 'sources compiled outside their folder:\n%s\n' "$foreign" >&2
    bad=1
fi

if [ "$bad" -ne 0 ]; then exit 1; fi
echo "include layers: ok"

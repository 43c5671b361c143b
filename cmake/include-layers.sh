#!/bin/bash
# include-layers.sh SOURCE_DIR - checks that source folders include only their
# own layer and the layers below it (quoted includes of project headers).
#
#   pal/      pal/
#   product/  product/, pal/
#   app/        app/, product/, pal/
#   linuxinfo/  linuxinfo/, app/ (the console's formatting), product/, pal/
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

if [ "$bad" -ne 0 ]; then exit 1; fi
echo "include layers: ok"

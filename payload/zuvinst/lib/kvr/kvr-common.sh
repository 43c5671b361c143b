# kvr-common.sh - shell functions shared by the kvr programs.
# Sourced, not executed. Expects KVR_ROOT to name the installation root.

KVR_VERSION=4.00
KVR_CONF=${KVR_CONF:-$KVR_ROOT/etc/kvr.conf}

# kvr_conf KEY DEFAULT: prints the value of KEY in the configuration file
# ("key = value" lines, '#' starts a comment), or DEFAULT when it is not set.
kvr_conf() {
    _kvr_value=$2
    if [ -r "$KVR_CONF" ]; then
        while IFS= read -r _kvr_line || [ -n "$_kvr_line" ]; do
            _kvr_line=${_kvr_line%%#*}
            case $_kvr_line in
                *=*) ;;
                *) continue ;;
            esac
            _kvr_key=$(printf '%s' "${_kvr_line%%=*}" | tr -d ' \t')
            if [ "$_kvr_key" = "$1" ]; then
                _kvr_value=$(printf '%s' "${_kvr_line#*=}" | sed 's/^[[:blank:]]*//; s/[[:blank:]]*$//')
            fi
        done <"$KVR_CONF"
    fi
    printf '%s\n' "$_kvr_value"
}

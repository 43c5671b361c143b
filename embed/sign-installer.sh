#!/bin/sh
# sign-installer.sh - signs a finished installer for offline checks with gpgv.
#
#   sign-installer.sh -k KEY [-g GNUPGHOME] [-p PUBLIC_KEY] INSTALLER
#
# Writes INSTALLER.sig, the detached OpenPGP signature of INSTALLER made with
# KEY (key id or fingerprint), and PUBLIC_KEY (default: vendor.gpg beside
# INSTALLER), KEY's public key as a binary key ring. Then checks the new
# signature with gpgv against that key ring, as a customer would:
#
#   gpgv --keyring ./vendor.gpg INSTALLER.sig INSTALLER
#
# Sign last: any later change of INSTALLER, an attached configuration
# included, makes the check fail. Outputs are written under temporary names
# and renamed, so a failed run leaves no signature that does not fit.
set -eu

prog=${0##*/}
die() {
    echo "$prog: $*" >&2
    exit 1
}
usage() {
    echo "usage: $prog -k KEY [-g GNUPGHOME] [-p PUBLIC_KEY] INSTALLER" >&2
    exit 2
}

key=
home=
public=
while getopts k:g:p: opt; do
    case $opt in
        k) key=$OPTARG ;;
        g) home=$OPTARG ;;
        p) public=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] && [ -n "$key" ] || usage
installer=$1
[ -f "$installer" ] && [ -r "$installer" ] || die "'$installer' is not a readable file"
[ -n "$public" ] || public=$(dirname -- "$installer")/vendor.gpg
command -v gpg >/dev/null || die "'gpg' (Debian package gnupg) is required"
command -v gpgv >/dev/null || die "'gpgv' (Debian package gpgv) is required"

set -- --batch --yes --quiet
[ -z "$home" ] || set -- "$@" --homedir "$home"

sig_tmp=$installer.sig.tmp
public_tmp=$public.tmp
trap 'rm -f -- "$sig_tmp" "$public_tmp"' EXIT
gpg "$@" --local-user "$key" --detach-sign --output "$sig_tmp" -- "$installer" ||
    die "gpg could not sign '$installer' with key '$key'"
gpg "$@" --export --output "$public_tmp" -- "$key" && [ -s "$public_tmp" ] ||
    die "gpg could not export the public key '$key'"
gpgv --quiet --keyring "$(realpath -- "$public_tmp")" -- "$sig_tmp" "$installer" 2>/dev/null ||
    die "the new signature of '$installer' does not check out against '$public'"
mv -f -- "$sig_tmp" "$installer.sig"
mv -f -- "$public_tmp" "$public"
trap - EXIT

#!/bin/sh
# setup.sh - installs every Debian package that building and testing need.
# Run as root on Debian 12. Safe to run again.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  g++ cmake make pkg-config binutils file \
  libgtest-dev libgmock-dev googletest \
  libtclap-dev libconfig++-dev libelf-dev zlib1g-dev libcap-ng-dev \
  gettext locales \
  tar gzip pigz coreutils findutils util-linux procps passwd \
  sudo tmux python3 busybox-static makeself \
  gnupg gpgv >/dev/null
# The tests use real English and German locales.
for l in en_US.UTF-8 de_DE.UTF-8; do
  grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" >> /etc/locale.gen
done
locale-gen >/dev/null

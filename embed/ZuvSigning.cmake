# ZuvSigning.cmake - signed installers.
#
# With ZUV_SIGNING_KEY set, the installer writer signs every installer of
# zuv_add_installer() that it writes: sign-installer.sh writes the detached
# OpenPGP signature <installer>.sig beside it and the public key, as a key ring for gpgv, into
# ZUV_SIGNING_PUBLIC_KEY in the same directory. Customers check an installer
# offline before running it:
#
#   gpgv --keyring ./vendor.gpg kvr-installer.sig kvr-installer
#
#   ZUV_SIGNING_KEY         the signing key: an OpenPGP key id or fingerprint;
#                           empty: installers are not signed
#   ZUV_SIGNING_HOMEDIR     the GnuPG home directory that holds the secret key
#                           (GnuPG keeps secret keys there, not in a key ring
#                           file); empty: GNUPGHOME, else ~/.gnupg
#   ZUV_SIGNING_PUBLIC_KEY  file name of the exported public key ring
#
# The signature covers the final file: a configuration attached afterwards
# (attach-config.sh) changes it, so attach first and sign the result again
# with sign-installer.sh (the writer's --attach does both). The
# key needs no passphrase prompt in a build; use gpg-agent or a key without
# one on the build machine.

include_guard(GLOBAL)

set(ZUV_SIGNING_KEY "" CACHE STRING "OpenPGP key id that signs the installers; empty: no signature")
set(ZUV_SIGNING_HOMEDIR "" CACHE PATH "GnuPG home directory with the signing key; empty: GnuPG's default")
set(ZUV_SIGNING_PUBLIC_KEY "vendor.gpg" CACHE STRING
    "File name of the exported public key ring, written beside each signed installer")

if(ZUV_SIGNING_KEY)
  find_program(ZUV_GPG gpg REQUIRED)
  find_program(ZUV_GPGV gpgv REQUIRED)
endif()

# zuv_signing_options(<var> <output dir>): the installer writer's options that
# sign an installer written into <output dir> when a signing key is set.
function(zuv_signing_options var output_dir)
  set(options "")
  if(ZUV_SIGNING_KEY)
    if(ZUV_SIGNING_PUBLIC_KEY MATCHES "/")
      message(FATAL_ERROR "ZUV_SIGNING_PUBLIC_KEY: '${ZUV_SIGNING_PUBLIC_KEY}' is a file name, not a path")
    endif()
    list(APPEND options "--sign=${ZUV_SIGNING_KEY}" "--public-key=${output_dir}/${ZUV_SIGNING_PUBLIC_KEY}")
    if(ZUV_SIGNING_HOMEDIR)
      list(APPEND options "--gnupg-home=${ZUV_SIGNING_HOMEDIR}")
    endif()
  endif()
  set(${var} "${options}" PARENT_SCOPE)
endfunction()

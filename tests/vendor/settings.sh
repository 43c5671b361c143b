# settings.sh - the vendor's product, shared by the tests of tests/vendor/.
# Sourced; sets the positional parameters to make-installer's settings.
export SOURCE_DATE_EPOCH=1700000000   # Tue Nov 14 22:13:20 2023 UTC
set -- -DZUV_PRODUCT_CODE=sdk -DZUV_VERSION=7.3 "-DZUV_BUILD_LABEL=acme 7" \
  -DZUV_BUILD_REVISION=r42 -DZUV_COMMIT_ID=abc123 -DZUV_SUPPORT_ADDRESS=help@acme.example
output_name=acme-setup

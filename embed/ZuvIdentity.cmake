# ZuvIdentity.cmake - the identity that a build gives its programs.
#
# The one place of the identity defaults. Each is a cache setting of the
# top-level build (-DZUV_VERSION=5.1 ...) and the default of the matching
# argument of zuv_add_installer():
#
#   ZUV_PRODUCT_CODE     PRODUCT_CODE     code name in the product registry
#                                         (product/product_kinds.def)
#   ZUV_OEM_VARIANT      OEM_VARIANT      empty for the standard variant
#   ZUV_VERSION          VERSION          product version
#   ZUV_BUILD_LABEL      BUILD_LABEL      release line; empty: unknown
#   ZUV_BUILD_REVISION   BUILD_REVISION   revision of the built sources;
#                                         empty: unknown
#   ZUV_COMMIT_ID        COMMIT_ID        commit of the built sources; empty:
#                                         unknown
#   ZUV_BUILD_DATE       BUILD_DATE       seconds since the epoch; empty: the
#                                         installer writer's default (the
#                                         environment's SOURCE_DATE_EPOCH at
#                                         build time, else the newest time in
#                                         the payload)
#   ZUV_SUPPORT_ADDRESS  SUPPORT_ADDRESS  e-mail address of the support hint
#   ZUV_INSTALLER_NAME   OUTPUT_NAME      file name of the installer; empty:
#                                         <product code>-installer
#                                         (zuv_add_installer's default is
#                                         the target name)
#
# An unset revision, commit or label stays unknown: no vendor's build borrows
# the reference product's. The project's own builds of the sample payload and
# of the test payloads give the reference values explicitly:
# ZUV_SAMPLE_IDENTITY holds them as arguments of zuv_add_installer() (a
# setting that is not empty still wins). With ZUV_REFERENCE_DEFAULTS (ON)
# the reference installer of the sample payload and zuv-sysinfo take them;
# scripts/make-installer.sh turns it off for a vendor's build tree.
#
# zuv_identity_source(<target> <settings...>) checks the settings (an unknown
# product code fails the configure step and lists the known ones) and adds a
# generated definition of zuv::thisBuild() (product/build_identity.h) to
# <target>, for programs other than installers (installers read theirs from
# their payload record); such a program has no payload to date it by, so an
# empty build date is SOURCE_DATE_EPOCH at configure time, else 0. The
# generated file is rewritten only when a value changes.

include_guard(GLOBAL)

set(ZUV_PRODUCT_CODE "kvr" CACHE STRING "Product code name of the installed product (product/product_kinds.def)")
set(ZUV_OEM_VARIANT "" CACHE STRING "OEM variant of the build; empty for the standard variant")
set(ZUV_VERSION "4.00" CACHE STRING "Product version")
set(ZUV_BUILD_LABEL "" CACHE STRING "Build label: the release line; empty: unknown")
set(ZUV_BUILD_REVISION "" CACHE STRING "Revision of the built sources; empty: unknown")
set(ZUV_COMMIT_ID "" CACHE STRING "Commit identifier of the built sources; empty: unknown")
set(ZUV_BUILD_DATE "" CACHE STRING
    "Build date in seconds since the epoch; empty: SOURCE_DATE_EPOCH when set, else the newest time in the payload")
set(ZUV_SUPPORT_ADDRESS "support@zuv-helpdesk.example" CACHE STRING "E-mail address of the support hint")
set(ZUV_INSTALLER_NAME "" CACHE STRING "File name of the installer; empty: <product code>-installer")

option(ZUV_REFERENCE_DEFAULTS
       "The sample's installer and zuv-sysinfo take the reference build's label, revision, commit and date where unset" ON)
# The reference build's values, for the project's own sample and test builds.
set(sample_identity "")
foreach(pair "BUILD_LABEL;release-kvr-4-0" "BUILD_REVISION;rev29170" "COMMIT_ID;4d1163d342"
             "BUILD_DATE;1637665482")
  list(GET pair 0 key)
  list(GET pair 1 value)
  if(NOT "${ZUV_${key}}" STREQUAL "")
    set(value "${ZUV_${key}}")
  elseif(key STREQUAL "BUILD_DATE" AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(value "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  list(APPEND sample_identity ${key} "${value}")
endforeach()
set(ZUV_SAMPLE_IDENTITY "${sample_identity}" CACHE INTERNAL "Identity arguments of the sample and test installers")

set(ZUV_IDENTITY_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "Directory of ZuvIdentity.cmake")
set(ZUV_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." CACHE INTERNAL "Root of the installer's source tree")

# zuv_product_codes(<var>): the product codes of the registry, sorted.
function(zuv_product_codes var)
  set(def "${ZUV_SOURCE_ROOT}/product/product_kinds.def")
  file(STRINGS "${def}" lines REGEX "^ZUV_PRODUCT_KIND\\(")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  set(codes "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^ZUV_PRODUCT_KIND\\(([0-9]+), *\"([^\"]+)\", *\"([^\"]+)\"")
      message(FATAL_ERROR "${def}: malformed entry: ${line}")
    endif()
    list(APPEND codes "${CMAKE_MATCH_2}")
    # Kind 0 is known under its section name too.
    if(CMAKE_MATCH_1 EQUAL 0)
      list(APPEND codes "${CMAKE_MATCH_3}")
    endif()
  endforeach()
  list(SORT codes)
  set(${var} "${codes}" PARENT_SCOPE)
endfunction()

# zuv_resolve_identity(<prefix> [PRODUCT_CODE <code>] [VERSION <v>] ...):
# sets <prefix>_PRODUCT_CODE ... <prefix>_OUTPUT_NAME in the caller's scope,
# each from its argument (an empty one counts) or else from its setting, and
# checks them. Fails the configure step for an unknown product code, a build
# date that is no number of seconds and for values with line breaks or tabs.
# An empty build date stays empty (the writer's default).
set(ZUV_IDENTITY_KEYS PRODUCT_CODE OEM_VARIANT VERSION BUILD_LABEL BUILD_REVISION COMMIT_ID
    BUILD_DATE SUPPORT_ADDRESS OUTPUT_NAME CACHE INTERNAL "Identity arguments of zuv_add_installer")
function(zuv_resolve_identity prefix)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "${ZUV_IDENTITY_KEYS}" "")
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zuv_resolve_identity: unknown arguments: ${A_UNPARSED_ARGUMENTS}")
  endif()
  foreach(key IN LISTS ZUV_IDENTITY_KEYS)
    if(key STREQUAL "OUTPUT_NAME")
      set(setting ZUV_INSTALLER_NAME)
    else()
      set(setting ZUV_${key})
    endif()
    if(key IN_LIST A_KEYWORDS_MISSING_VALUES)
      set(value "")
    elseif(DEFINED A_${key})
      set(value "${A_${key}}")
    else()
      set(value "${${setting}}")
    endif()
    if(value MATCHES "[\n\r\t]")
      message(FATAL_ERROR "${key}: '${value}' contains a line break or tab")
    endif()
    set(${key} "${value}")
  endforeach()

  zuv_product_codes(codes)
  if(NOT PRODUCT_CODE IN_LIST codes)
    list(JOIN codes ", " known)
    message(FATAL_ERROR "Product code '${PRODUCT_CODE}' is not in the product registry. "
                        "Known product codes: ${known}")
  endif()
  if(NOT BUILD_DATE MATCHES "^[0-9]*$")
    message(FATAL_ERROR "Build date '${BUILD_DATE}' is not a number of seconds since the epoch")
  endif()
  if(OUTPUT_NAME STREQUAL "")
    set(OUTPUT_NAME "${PRODUCT_CODE}-installer")
  elseif(OUTPUT_NAME MATCHES "/")
    message(FATAL_ERROR "Installer file name '${OUTPUT_NAME}' contains a '/'")
  endif()
  foreach(key IN LISTS ZUV_IDENTITY_KEYS)
    set(${prefix}_${key} "${${key}}" PARENT_SCOPE)
  endforeach()
endfunction()

# zuv_identity_source(<target> [PRODUCT_CODE <code>] ...): gives <target> the
# generated zuv::thisBuild() of these settings (see zuv_resolve_identity).
function(zuv_identity_source target)
  zuv_resolve_identity(id ${ARGN})
  if(id_BUILD_DATE STREQUAL "")
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
      set(id_BUILD_DATE "$ENV{SOURCE_DATE_EPOCH}")
    else()
      set(id_BUILD_DATE 0)
    endif()
  endif()
  foreach(key IN LISTS ZUV_IDENTITY_KEYS)
    # The values become C string literals.
    string(REPLACE "\\" "\\\\" value "${id_${key}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(ZUV_ID_${key} "${value}")
  endforeach()
  # Named by its values, not by its target: the path of the source is part
  # of the debug information, and equal identities give equal programs.
  file(READ "${ZUV_IDENTITY_DIR}/build_identity.cpp.in" template)
  string(CONFIGURE "${template}" content @ONLY)
  string(SHA256 hash "${content}")
  string(SUBSTRING "${hash}" 0 16 hash)
  set(source "${CMAKE_BINARY_DIR}/zuv-identity/${hash}/build_identity.cpp")
  # Written once: an unchanged file compiles no more.
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "${content}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZUV_IDENTITY_DIR}/build_identity.cpp.in")
  target_sources(${target} PRIVATE "${source}")
  target_include_directories(${target} PRIVATE "${ZUV_SOURCE_ROOT}")
endfunction()

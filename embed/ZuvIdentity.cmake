# ZuvIdentity.cmake - the identity that a build gives its programs.
#
# The one place of the identity defaults (today's kvr values). Each is a cache
# setting of the top-level build (-DZUV_VERSION=5.1 ...) and the default of the
# matching argument of zuv_add_installer():
#
#   ZUV_PRODUCT_CODE     PRODUCT_CODE     code name in the product registry
#                                         (product/product_kinds.def)
#   ZUV_OEM_VARIANT      OEM_VARIANT      empty for the standard variant
#   ZUV_VERSION          VERSION          product version
#   ZUV_BUILD_LABEL      BUILD_LABEL      release line
#   ZUV_BUILD_REVISION   BUILD_REVISION   revision of the built sources
#   ZUV_COMMIT_ID        COMMIT_ID        commit of the built sources
#   ZUV_BUILD_DATE       BUILD_DATE       seconds since the epoch; empty: the
#                                         environment's SOURCE_DATE_EPOCH at
#                                         configure time, else 1637665482
#   ZUV_SUPPORT_ADDRESS  SUPPORT_ADDRESS  e-mail address of the support hint
#   ZUV_INSTALLER_NAME   OUTPUT_NAME      file name of the installer; empty:
#                                         <product code>-installer
#                                         (zuv_add_installer's default is
#                                         the target name)
#
# zuv_identity_source(<target> <settings...>) checks the settings (an unknown
# product code fails the configure step and lists the known ones) and adds a
# generated definition of zuv::thisBuild() (product/build_identity.h) to
# <target>. The generated file is rewritten only when a value changes.

include_guard(GLOBAL)

set(ZUV_PRODUCT_CODE "kvr" CACHE STRING "Product code name of the installed product (product/product_kinds.def)")
set(ZUV_OEM_VARIANT "" CACHE STRING "OEM variant of the build; empty for the standard variant")
set(ZUV_VERSION "4.00" CACHE STRING "Product version")
set(ZUV_BUILD_LABEL "release-kvr-4-0" CACHE STRING "Build label: the release line")
set(ZUV_BUILD_REVISION "rev29170" CACHE STRING "Revision of the built sources")
set(ZUV_COMMIT_ID "4d1163d342" CACHE STRING "Commit identifier of the built sources")
set(ZUV_BUILD_DATE "" CACHE STRING
    "Build date in seconds since the epoch; empty: SOURCE_DATE_EPOCH when set, else 1637665482")
set(ZUV_SUPPORT_ADDRESS "support@zuv-helpdesk.example" CACHE STRING "E-mail address of the support hint")
set(ZUV_INSTALLER_NAME "" CACHE STRING "File name of the installer; empty: <product code>-installer")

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
  if(BUILD_DATE STREQUAL "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
      set(BUILD_DATE "$ENV{SOURCE_DATE_EPOCH}")
    else()
      set(BUILD_DATE 1637665482)  # 2021-11-23 11:04:42 UTC, the date of build rev29170
    endif()
  endif()
  if(NOT BUILD_DATE MATCHES "^[0-9]+$")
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

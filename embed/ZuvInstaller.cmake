# ZuvInstaller.cmake - builds self-extracting installers from payload directories.
#
#   include(<repo>/embed/ZuvInstaller.cmake)
#   zuv_add_runtime(<target> [MAIN <object-library>] [OUTPUT_DIR <dir>])
#   zuv_add_installer(<target> PAYLOAD_DIR <dir> [OUTPUT_DIR <dir>]
#                     [RUNTIME <runtime target>] [DEPENDS <targets-or-files>...]
#                     [ANY_LAYOUT] [EXCLUDE_FROM_ALL]
#                     [PRODUCT_CODE <code>] [OEM_VARIANT <variant>]
#                     [VERSION <version>] [BUILD_LABEL <label>]
#                     [BUILD_REVISION <revision>] [COMMIT_ID <id>]
#                     [BUILD_DATE <seconds>] [SUPPORT_ADDRESS <e-mail>]
#                     [OUTPUT_NAME <file name>])
#
# zuv_add_runtime links the runtime <target>: the installer program without
# an archive, from the OBJECT library MAIN (default zuv_installer_main: the
# entry point, carrying the installer library zuv_installer and its link
# dependencies), with the archive's segment reserved (payload.ld). It is
# linked once; every installer is a copy of it.
#
# zuv_add_installer makes the installer <target> of PAYLOAD_DIR with the
# installer writer make_installer.py (the program that vendors run as
# zuv-make-installer): it packs the top-level entries of PAYLOAD_DIR into a
# reproducible gzip-compressed tar archive (make_archive.py), appends it to a
# copy of RUNTIME (default zuv-runtime) as a read-only segment of its own and
# fills in the runtime's payload record: where the archive lies, its length,
# SHA-256 digest, unpacked size and catalogue member, and the identity.
# Nothing is compiled or linked per installer.
#
# OUTPUT_DIR    where the installer goes (default: the current binary dir).
# OUTPUT_NAME   its file name (default: <target>; an empty name gives
#               <product code>-installer).
# PRODUCT_CODE ... SUPPORT_ADDRESS
#               the identity the installer carries and shows (--info,
#               --version, title, support hint, zuv.info); each defaults to
#               its top-level setting ZUV_<NAME> (ZuvIdentity.cmake).
# DEPENDS       targets that produce the payload directory (ordering) and
#               files whose change must repack it, for generated payloads.
# ANY_LAYOUT    pack a payload that breaks the installer's layout (tests do, on
#               purpose); otherwise the build fails unless the payload holds
#               exactly one top-level directory, whose install/ is a real
#               directory with the executable file install/coreinstall.
# EXCLUDE_FROM_ALL  made only when asked for by name.
#
# The writer runs at every build and walks the payload: whatever changed
# below PAYLOAD_DIR (content, names, modes, also a file copied in with an
# older time stamp, which make's time comparison would miss), the next
# installer holds it. When nothing changed, the walk is all it does and the
# installer stays as it was. Repacking reuses the compressed parts of the
# archive whose files did not change (kept in the work directory
# <target>.payload/members), so a small change repacks in a fraction of the
# time; the archive is the same as from a fresh build. The archive may be of
# any size (64-bit sizes throughout; it lies after all other data of the
# program).
#
# Outside sanitizer builds the runtime is shipped stripped: its debug
# information lies beside it, found through its build id (zuv_split_debug),
# and serves every installer made of it.
#
# The installer target gets the properties ZUV_INSTALLER (the installer's
# path), ZUV_ARCHIVE, ZUV_ARCHIVE_DIGEST and ZUV_ARCHIVE_UNPACKED_SIZE (paths
# of the packed archive, its digest file and its size file), for tests.
#
# Outside sanitizer builds (ZUV_SANITIZE empty) runtimes are linked fully
# statically, the C library included: they need no shared library and no
# program interpreter on the target, only a Linux kernel of the C library's
# floor. User and group lookups therefore read the local account files only
# (pal/users.h).
#
# Requires python3, GNU tar, gzip (pigz when installed) at build time, and
# objcopy and readelf for the runtime.

include_guard(GLOBAL)

include("${CMAKE_CURRENT_LIST_DIR}/ZuvIdentity.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/ZuvSigning.cmake")

set(ZUV_INSTALLER_TOOLS_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL
    "Directory of make_installer.py, make_archive.py, payload.ld, split-debug.sh and attach-config.sh")
find_program(ZUV_PYTHON3 python3 REQUIRED)
set(ZUV_ARCHIVE_MTIME "" CACHE STRING
    "Modification time (seconds since the epoch) of every member of installer archives; empty: the installer's build date")

# zuv_link_static(<target>): link the executable fully statically (C library,
# C++ runtime, libgcc) unless this is a sanitizer build, whose runtimes are
# shared libraries.
function(zuv_link_static target)
  if(NOT ZUV_SANITIZE)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

# zuv_split_debug(<target>): after each link, move the executable's symbols
# and debug information into <output dir>/.build-id/xx/yyyy.debug (named by
# its build id; <exe>.debug links to it) and strip the executable. Sanitizer
# builds keep them in place for their reports.
function(zuv_split_debug target)
  if(NOT ZUV_SANITIZE)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND sh "${ZUV_INSTALLER_TOOLS_DIR}/split-debug.sh" "${CMAKE_OBJCOPY}" "${CMAKE_READELF}"
              "$<TARGET_FILE:${target}>"
      VERBATIM)
  endif()
endfunction()

function(zuv_add_runtime target)
  cmake_parse_arguments(PARSE_ARGV 1 Z "" "MAIN;OUTPUT_DIR" "")
  if(Z_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zuv_add_runtime(${target}): unknown arguments: ${Z_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT Z_MAIN)
    set(Z_MAIN zuv_installer_main)
  endif()
  if(NOT Z_OUTPUT_DIR)
    set(Z_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  add_executable(${target})
  target_link_libraries(${target} PRIVATE ${Z_MAIN})
  # The archive's reserved segment goes after all other data (payload.ld).
  target_link_options(${target} PRIVATE "LINKER:-T,${ZUV_INSTALLER_TOOLS_DIR}/payload.ld")
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS "${ZUV_INSTALLER_TOOLS_DIR}/payload.ld"
    LINKER_LANGUAGE CXX
    RUNTIME_OUTPUT_DIRECTORY "${Z_OUTPUT_DIR}")
  zuv_link_static(${target})
  zuv_split_debug(${target})
  # The segments keep the default 4 KiB alignment. Aligning them to 2 MiB
  # (-z max-page-size=0x200000) costs up to 2 MiB of padding per segment in
  # the file and, measured with a 130 MB archive, changed neither the page
  # faults nor the time of --verify and --unpack: the kernel's fault-around
  # maps the archive's page cache in large steps either way.
endfunction()

function(zuv_add_installer target)
  cmake_parse_arguments(PARSE_ARGV 1 Z "ANY_LAYOUT;EXCLUDE_FROM_ALL" "PAYLOAD_DIR;OUTPUT_DIR;RUNTIME;${ZUV_IDENTITY_KEYS}" "DEPENDS")
  if(Z_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zuv_add_installer(${target}): unknown arguments: ${Z_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT Z_PAYLOAD_DIR)
    message(FATAL_ERROR "zuv_add_installer(${target}): PAYLOAD_DIR is required")
  endif()
  if(NOT Z_RUNTIME)
    set(Z_RUNTIME zuv-runtime)
  endif()
  # The identity arguments as given, an empty one included.
  set(identity "")
  foreach(key IN LISTS ZUV_IDENTITY_KEYS)
    if(key IN_LIST Z_KEYWORDS_MISSING_VALUES OR DEFINED Z_${key})
      list(APPEND identity ${key} "${Z_${key}}")
    endif()
  endforeach()
  if(NOT "OUTPUT_NAME" IN_LIST Z_KEYWORDS_MISSING_VALUES AND NOT DEFINED Z_OUTPUT_NAME)
    list(APPEND identity OUTPUT_NAME "${target}")
  endif()
  zuv_resolve_identity(id ${identity})
  if(NOT Z_OUTPUT_DIR)
    set(Z_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(payload_dir "${Z_PAYLOAD_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output_dir "${Z_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  set(output "${output_dir}/${id_OUTPUT_NAME}")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}.payload")

  set(file_deps "")
  set(target_deps "")
  foreach(dep IN LISTS Z_DEPENDS)
    if(TARGET "${dep}")
      list(APPEND target_deps "${dep}")
    else()
      list(APPEND file_deps "${dep}")
    endif()
  endforeach()

  set(options "")
  if(Z_ANY_LAYOUT)
    list(APPEND options --any-layout)
  endif()
  if(NOT "${ZUV_ARCHIVE_MTIME}" STREQUAL "")
    list(APPEND options "--archive-mtime=${ZUV_ARCHIVE_MTIME}")
  endif()
  if(NOT "${id_BUILD_DATE}" STREQUAL "")
    list(APPEND options "--build-date=${id_BUILD_DATE}")
  endif()
  zuv_signing_options(signing "${output_dir}")
  set(all ALL)
  if(Z_EXCLUDE_FROM_ALL)
    set(all "")
  endif()
  file(MAKE_DIRECTORY "${work}" "${output_dir}")
  # A target, so that it runs at every build: the writer itself finds out
  # whether anything changed, and leaves the installer alone when not.
  add_custom_target(${target} ${all}
    COMMAND "${ZUV_PYTHON3}" "${ZUV_INSTALLER_TOOLS_DIR}/make_installer.py"
            "--runtime=$<TARGET_FILE:${Z_RUNTIME}>" "--work-dir=${work}"
            "--product-code=${id_PRODUCT_CODE}" "--oem-variant=${id_OEM_VARIANT}"
            "--version=${id_VERSION}" "--build-label=${id_BUILD_LABEL}"
            "--build-revision=${id_BUILD_REVISION}" "--commit-id=${id_COMMIT_ID}"
            "--support-address=${id_SUPPORT_ADDRESS}" ${options} ${signing}
            -- "${payload_dir}" "${output}"
    BYPRODUCTS "${output}" "${work}/payload.tar.gz" "${work}/payload.sha256" "${work}/payload.size"
               "${work}/payload.layout.h"
    DEPENDS ${file_deps}
    COMMENT "Making the installer ${id_OUTPUT_NAME} of ${payload_dir}"
    VERBATIM)
  add_dependencies(${target} ${Z_RUNTIME} ${target_deps})
  set_target_properties(${target} PROPERTIES
    ZUV_INSTALLER "${output}"
    ZUV_ARCHIVE "${work}/payload.tar.gz"
    ZUV_ARCHIVE_DIGEST "${work}/payload.sha256"
    ZUV_ARCHIVE_UNPACKED_SIZE "${work}/payload.size")
endfunction()

# ZuvInstaller.cmake - builds self-extracting installers from payload directories.
#
#   include(<repo>/embed/ZuvInstaller.cmake)
#   zuv_add_installer(<target> PAYLOAD_DIR <dir> [OUTPUT_DIR <dir>]
#                     [MAIN <object-library>] [DEPENDS <targets-or-files>...]
#                     [ANY_LAYOUT]
#                     [PRODUCT_CODE <code>] [OEM_VARIANT <variant>]
#                     [VERSION <version>] [BUILD_LABEL <label>]
#                     [BUILD_REVISION <revision>] [COMMIT_ID <id>]
#                     [BUILD_DATE <seconds>] [SUPPORT_ADDRESS <e-mail>]
#                     [OUTPUT_NAME <file name>])
#
# Packs the top-level entries of PAYLOAD_DIR into a reproducible gzip-compressed
# tar archive (make_archive.py), records its SHA-256 digest as 32 raw bytes and
# the space its unpacked members take, assembles them into a payload object
# (payload.S, placed by payload.ld: symbols zuv_payload_begin, zuv_payload_end,
# zuv_payload_catalogues_end, zuv_payload_sha256, zuv_payload_unpacked_size)
# and links the executable <target> from
# that object and the OBJECT library MAIN (default zuv_installer_main: the
# entry point, carrying the installer library zuv_installer and its link
# dependencies). The installer code is compiled once, so every further
# installer costs one archive and one link.
#
# OUTPUT_DIR    where the executable goes (default: the current binary dir).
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
#
# The packing step runs at every build and walks the payload: whatever
# changed below PAYLOAD_DIR (content, names, modes, also a file copied in
# with an older time stamp, which make's time comparison would miss), the
# next installer holds it. When nothing changed the walk is all it does, and
# it leaves the archive alone, so nothing is assembled or linked again.
# Repacking reuses the compressed parts of the archive whose files did not
# change (kept in the work directory <target>.payload/members), so a small
# change repacks in a fraction of the time; the archive is the same as from a
# fresh build. The archive may be of any size (64-bit sizes throughout; it
# lies after all other data of the program).
#
# Outside sanitizer builds the executable is shipped stripped: its debug
# information lies beside it, found through its build id (zuv_split_debug).
#
# The executable gets the target properties ZUV_ARCHIVE, ZUV_ARCHIVE_DIGEST and
# ZUV_ARCHIVE_UNPACKED_SIZE (paths of the packed archive, its digest file and
# its size file), for tests.
#
# Outside sanitizer builds (ZUV_SANITIZE empty) installers are linked fully
# statically, the C library included: they need no shared library and no
# program interpreter on the target, only a Linux kernel of the C library's
# floor. User and group lookups therefore read the local account files only
# (pal/users.h).
#
# Requires a C or ASM compiler of the GNU family, python3, GNU tar, gzip (pigz
# when installed), objcopy and readelf at build time.

include_guard(GLOBAL)

include("${CMAKE_CURRENT_LIST_DIR}/ZuvIdentity.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/ZuvSigning.cmake")

set(ZUV_INSTALLER_TOOLS_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL
    "Directory of make_archive.py, payload.S, payload.ld and attach-config.sh")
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

function(zuv_add_installer target)
  cmake_parse_arguments(PARSE_ARGV 1 Z "ANY_LAYOUT" "PAYLOAD_DIR;OUTPUT_DIR;MAIN;${ZUV_IDENTITY_KEYS}" "DEPENDS")
  if(Z_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zuv_add_installer(${target}): unknown arguments: ${Z_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT Z_PAYLOAD_DIR)
    message(FATAL_ERROR "zuv_add_installer(${target}): PAYLOAD_DIR is required")
  endif()
  if(NOT Z_MAIN)
    set(Z_MAIN zuv_installer_main)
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
  set(archive_mtime "${ZUV_ARCHIVE_MTIME}")
  if(archive_mtime STREQUAL "")
    set(archive_mtime "${id_BUILD_DATE}")
  endif()
  if(NOT Z_OUTPUT_DIR)
    set(Z_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(payload_dir "${Z_PAYLOAD_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output_dir "${Z_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")

  if(CMAKE_ASM_COMPILER)
    set(assembler "${CMAKE_ASM_COMPILER}")
  elseif(CMAKE_C_COMPILER)
    set(assembler "${CMAKE_C_COMPILER}")
  else()
    message(FATAL_ERROR "zuv_add_installer(${target}): enable the ASM or C language")
  endif()

  set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}.payload")
  set(archive "${work}/payload.tar.gz")
  set(digest "${work}/payload.sha256")
  set(unpacked_size "${work}/payload.size")
  set(layout "${work}/payload.layout.h")
  set(object "${work}/payload.o")
  # The paths travel as C string literals into the assembler.
  string(FIND "${work}" "\\" backslash)
  if(work MATCHES "[\"\n]" OR NOT backslash EQUAL -1)
    message(FATAL_ERROR "zuv_add_installer(${target}): the build directory '${work}' "
                        "contains a quote, backslash or line break")
  endif()
  file(MAKE_DIRECTORY "${work}")

  set(file_deps "")
  set(target_deps "")
  foreach(dep IN LISTS Z_DEPENDS)
    if(TARGET "${dep}")
      list(APPEND target_deps "${dep}")
    else()
      list(APPEND file_deps "${dep}")
    endif()
  endforeach()

  set(tools "${ZUV_INSTALLER_TOOLS_DIR}")
  set(any_layout "")
  if(Z_ANY_LAYOUT)
    set(any_layout --any-layout)
  endif()
  # A target, so that it runs at every build: the packer itself finds out
  # whether anything changed. The outputs are byproducts that it rewrites
  # only when their content changes, so the steps after it run only then.
  add_custom_target(${target}_archive
    COMMAND "${ZUV_PYTHON3}" "${tools}/make_archive.py" -t "${archive_mtime}"
            -s "${unpacked_size}" -l "${layout}" -c "${work}/members" ${any_layout}
            "${payload_dir}" "${archive}" "${digest}"
    BYPRODUCTS "${archive}" "${digest}" "${unpacked_size}" "${layout}"
    DEPENDS ${file_deps}
    COMMENT "Packing the archive of ${target} from ${payload_dir}"
    VERBATIM)

  add_custom_command(
    OUTPUT "${object}"
    COMMAND "${assembler}" -c -g0 -x assembler-with-cpp
            "-DZUV_PAYLOAD_ARCHIVE=\"${archive}\"" "-DZUV_PAYLOAD_DIGEST=\"${digest}\""
            "-DZUV_PAYLOAD_UNPACKED_SIZE=\"${unpacked_size}\"" "-DZUV_PAYLOAD_LAYOUT=\"${layout}\""
            "${tools}/payload.S" -o "${object}"
    DEPENDS "${tools}/payload.S" "${archive}" "${digest}" "${unpacked_size}" "${layout}"
    COMMENT "Assembling the payload object of ${target}"
    VERBATIM)
  set_source_files_properties("${object}" PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)

  add_executable(${target} "${object}")
  target_link_libraries(${target} PRIVATE ${Z_MAIN})
  zuv_identity_source(${target} ${identity})
  # The archive goes after all other data (payload.ld).
  target_link_options(${target} PRIVATE "LINKER:-T,${tools}/payload.ld")
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS "${tools}/payload.ld"
    OUTPUT_NAME "${id_OUTPUT_NAME}"
    LINKER_LANGUAGE CXX
    RUNTIME_OUTPUT_DIRECTORY "${output_dir}"
    ZUV_ARCHIVE "${archive}"
    ZUV_ARCHIVE_DIGEST "${digest}"
    ZUV_ARCHIVE_UNPACKED_SIZE "${unpacked_size}")
  zuv_link_static(${target})
  zuv_split_debug(${target})
  zuv_sign_installer(${target})
  # The segments keep the default 4 KiB alignment. Aligning them to 2 MiB
  # (-z max-page-size=0x200000) costs up to 2 MiB of padding per segment in
  # the file and, measured with a 130 MB archive, changed neither the page
  # faults nor the time of --verify and --unpack: the kernel's fault-around
  # maps the archive's page cache in large steps either way.
  add_dependencies(${target} ${target}_archive)
  if(target_deps)
    add_dependencies(${target}_archive ${target_deps})
  endif()
endfunction()

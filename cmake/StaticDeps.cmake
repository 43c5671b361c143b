# The installer must run on machines without our build dependencies: every
# library but glibc is linked statically.
function(zuv_find_static var name)
  find_library(${var} NAMES ${name} REQUIRED)
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()

zuv_find_static(ZUV_LIBCONFIGXX_A libconfig++.a)
zuv_find_static(ZUV_LIBELF_A libelf.a)
zuv_find_static(ZUV_LIBZ_A libz.a)
zuv_find_static(ZUV_LIBCAPNG_A libcap-ng.a)

add_library(zuv_static_config INTERFACE)
target_link_libraries(zuv_static_config INTERFACE ${ZUV_LIBCONFIGXX_A})
add_library(zuv_static_elf INTERFACE)
target_link_libraries(zuv_static_elf INTERFACE ${ZUV_LIBELF_A} ${ZUV_LIBZ_A})
add_library(zuv_static_capng INTERFACE)
target_link_libraries(zuv_static_capng INTERFACE ${ZUV_LIBCAPNG_A})

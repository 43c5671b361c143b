# zuv_add_test(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
# One GoogleTest binary per concept, registered with ctest under its name.
# Label "tsan" marks the thread, reaper, child-process and signal tests that
# CI also runs under ThreadSanitizer.
function(zuv_add_test name)
  if(NOT ZUV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${T_LABELS}" TIMEOUT 300)
  if("tsan" IN_LIST T_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

add_custom_target(tsan_tests)

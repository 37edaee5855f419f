# One library per module folder; sources are picked up from the folder so that adding
# a class never needs a build-file edit.
set(TN_SOURCE_ROOT ${CMAKE_SOURCE_DIR})
set(TN_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

# tn_module(<target> [DEPS targets...] [EXCLUDE files...] [SUBDIRS folders...])
# With SUBDIRS the sources come from those sub-folders instead of the folder itself.
function(tn_module target)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE;SUBDIRS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(M_SUBDIRS)
    list(TRANSFORM M_SUBDIRS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE dirs)
  endif()
  set(srcs)
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  foreach(ex IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${TN_SOURCE_ROOT})
    target_link_libraries(${target} PUBLIC ${M_DEPS} Threads::Threads)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${TN_SOURCE_ROOT})
    target_link_libraries(${target} INTERFACE ${M_DEPS} Threads::Threads)
  endif()
endfunction()

# tn_test(<target> DEPS targets...): every *.cpp of the current folder is one test executable.
function(tn_test target)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${T_DEPS} tn_foundation_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    TN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    TN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Tests run with the thread assertions on, as a debug build has them, whatever the build type.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TWINKLENOOK_RESOURCES=${TN_RESOURCE_DIR};TWINKLENOOK_THREAD_CHECKS=1" TIMEOUT 300)
endfunction()

# tn_bench(<target> DEPS targets...): one benchmark executable per call, not run by ctest.
function(tn_bench target source)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_compile_definitions(${target} PRIVATE TN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
endfunction()

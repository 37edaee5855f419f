# One library per module folder; sources are picked up from the folder so that adding
# a class never needs a build-file edit.
set(TN_SOURCE_ROOT ${CMAKE_SOURCE_DIR})
set(TN_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

# Classes register themselves in the class registry from a static initialiser (TN_OBJECT), and a
# class that only a name reaches (an interface file, the lens catalogue, the application loop)
# has no symbol the linker would follow into its object file. So the project's own libraries are
# linked whole, everywhere the same way: CMake refuses a library linked whole in one place and
# plainly in another. tn_link_items(<out> items...) wraps the project's libraries (the type is read
# when the build is generated, so a module may name one defined later; a module without sources is
# an interface library and passes as it is) and leaves out one that another item already brings:
# an archive named twice on a whole link defines everything twice.
function(tn_link_items out)
  set(below)
  foreach(item IN LISTS ARGN)
    tn_modules_below(found ${item})
    list(APPEND below ${found})
  endforeach()
  set(items)
  foreach(item IN LISTS ARGN)
    if(item IN_LIST below)
      continue()
    elseif(item MATCHES "^tn_")
      set(static "$<STREQUAL:$<TARGET_PROPERTY:${item},TYPE>,STATIC_LIBRARY>")
      list(APPEND items "$<IF:${static},$<LINK_LIBRARY:WHOLE_ARCHIVE,${item}>,${item}>")
    else()
      list(APPEND items ${item})
    endif()
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# tn_link_executable(<target> items...): links an executable the way every project target links.
function(tn_link_executable target)
  tn_link_items(deps ${ARGN})
  target_link_libraries(${target} PRIVATE ${deps})
  if(TN_SANITIZER_SOURCES)
    target_sources(${target} PRIVATE ${TN_SANITIZER_SOURCES})
  endif()
endfunction()

# The project's modules that <module> depends on, directly or not.
function(tn_modules_below out module)
  set(found)
  get_property(deps GLOBAL PROPERTY TN_MODULE_DEPS_${module})
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^tn_")
      tn_modules_below(further ${dep})
      list(APPEND found ${dep} ${further})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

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
  set_property(GLOBAL PROPERTY TN_MODULE_DEPS_${target} ${M_DEPS})
  tn_link_items(deps ${M_DEPS})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${TN_SOURCE_ROOT})
    target_link_libraries(${target} PUBLIC ${deps} Threads::Threads ${TN_ATOMIC_LIBRARY})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${TN_SOURCE_ROOT})
    target_link_libraries(${target} INTERFACE ${deps} Threads::Threads ${TN_ATOMIC_LIBRARY})
  endif()
endfunction()

# tn_test(<target> DEPS targets...): every *.cpp of the current folder is one test executable.
function(tn_test target)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  tn_test_executable(${target} DEPS ${T_DEPS})
  if(NOT TARGET ${target})
    return()
  endif()
  # The test support's main turns the thread assertions on. The discovery writes each property value
  # as separate arguments, so a list here keeps only its first item: ENVIRONMENT holds one variable.
  # Listing the tests of a sanitizer build on a busy machine takes longer than the default 5 seconds.
  math(EXPR limit "300 * ${TN_TIMEOUT_FACTOR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TWINKLENOOK_RESOURCES=${TN_RESOURCE_DIR}" TIMEOUT ${limit})
endfunction()

# tn_display_test(<target> <name> DEPS targets...): the folder's tests need a display, so they run
# as one test, <name>, on a virtual display.
function(tn_display_test target name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  tn_test_executable(${target} DEPS ${T_DEPS})
  tn_window_test(${name} $<TARGET_FILE:${target}>)
  if(TEST ${name})
    tn_test_timeout(300 ${name})
  endif()
endfunction()

# The test executable of every *.cpp in the current folder, linked with the test support.
function(tn_test_executable target)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  tn_link_executable(${target} ${T_DEPS} tn_foundation_testing GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    TN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    TN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# tn_bench(<target> DEPS targets...): one benchmark executable per call, not run by ctest.
function(tn_bench target source)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  add_executable(${target} ${source})
  tn_link_executable(${target} ${B_DEPS} benchmark::benchmark)
  target_compile_definitions(${target} PRIVATE TN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
endfunction()

# tn_window_test(<name> COMMAND...): runs the command in a real window on a virtual display, with the
# settings every windowed run shares. Skipped where xvfb-run is missing.
function(tn_window_test name)
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  # xvfb-run -a looks for a free display from the number it is given, and two runs started together from
  # the same number can both take it: one of them then finds no display. Each test starts its search
  # from a number of its own.
  get_property(index GLOBAL PROPERTY TN_WINDOW_TEST_COUNT)
  if(NOT index)
    set(index 0)
  endif()
  math(EXPR next "${index} + 1")
  set_property(GLOBAL PROPERTY TN_WINDOW_TEST_COUNT ${next})
  math(EXPR server "100 + ${index}")
  add_test(NAME ${name}
    COMMAND ${XVFB_RUN} -a -n ${server} -s "-screen 0 1024x1400x24"
            ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy TWINKLENOOK_MOTION=simulated
                                    TWINKLENOOK_RESOURCES=${TN_RESOURCE_DIR} TWINKLENOOK_THREAD_CHECKS=1
            ${ARGN}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Scripts wait for what they need to see, so a loaded machine only makes them slower: the limit is
  # there for a run that hangs, not to time a slow one.
  tn_test_timeout(300 ${name})
endfunction()

# tn_script_test(<name> <script> [options...]): the application with the test-pattern camera in a fresh
# home plays tests/data/<script>; its screenshots stay in the build folder to be looked at. Further
# arguments go to the application (--profile tablet, say). The home is emptied first: a run must not
# start from the settings and photos the previous run left.
function(tn_script_test name script)
  tn_window_test(${name} sh -c "home=$1 && shift && rm -rf \"$home\" && exec \"$0\" --home \"$home\" --camera test \"$@\""
                 $<TARGET_FILE:twinklenook> ${CMAKE_CURRENT_BINARY_DIR}/${name}-home ${ARGN}
                 --script ${CMAKE_SOURCE_DIR}/tests/data/${script})
endfunction()

# TWINKLENOOK_SANITIZE=address,undefined or =thread builds everything, tests included, with those
# sanitizers, with GCC or clang. Any error they find ends the run that met it, so ctest shows it as a
# failed test. clang's undefined-behaviour checks include float-to-integer overflow, which GCC's leave
# out (README.md, "Under the sanitizers").
set(TWINKLENOOK_SANITIZE "" CACHE STRING
    "Sanitizers to build with, as -fsanitize takes them: address,undefined or thread (empty: none)")

set(TN_SANITIZER_SOURCES "")
# Test time limits catch a run that hangs. Sanitized programs run several times slower, so there every
# limit is three times as long (tn_test_timeout), rather than a slow run passing for a hang.
set(TN_TIMEOUT_FACTOR 1)
if(TWINKLENOOK_SANITIZE)
  set(TN_TIMEOUT_FACTOR 3)
  string(REPLACE "," ";" tn_sanitizers "${TWINKLENOOK_SANITIZE}")
  foreach(sanitizer IN LISTS tn_sanitizers)
    if(NOT sanitizer MATCHES "^(address|undefined|thread|leak)$")
      message(FATAL_ERROR "TWINKLENOOK_SANITIZE: unknown sanitizer '${sanitizer}'")
    endif()
  endforeach()
  if("thread" IN_LIST tn_sanitizers AND ("address" IN_LIST tn_sanitizers OR "leak" IN_LIST tn_sanitizers))
    message(FATAL_ERROR "TWINKLENOOK_SANITIZE: thread cannot be combined with address or leak")
  endif()
  # clang ships its sanitizer runtimes in a package of their own: say so here rather than at the first link.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=${TWINKLENOOK_SANITIZE})
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=${TWINKLENOOK_SANITIZE})
  string(MAKE_C_IDENTIFIER "TN_SANITIZERS_LINK_${TWINKLENOOK_SANITIZE}" tn_sanitizers_link)
  check_cxx_source_compiles("int main() { return 0; }" ${tn_sanitizers_link})
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT ${tn_sanitizers_link})
    message(FATAL_ERROR "TWINKLENOOK_SANITIZE: ${CMAKE_CXX_COMPILER} cannot link with "
                        "-fsanitize=${TWINKLENOOK_SANITIZE} (with clang, install libclang-rt-14-dev)")
  endif()
  add_compile_options(-fsanitize=${TWINKLENOOK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TWINKLENOOK_SANITIZE})

  # The sanitizers' settings are compiled into every program, so a test, a death test's child, the
  # application under a virtual display and a test listing all run with the same ones.
  set(TN_LEAK_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/leaks.supp)
  set(TN_RACE_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/races.supp)
  set(TN_SANITIZER_SOURCES ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitizers/SanitizerDefaults.cpp.in ${TN_SANITIZER_SOURCES} @ONLY)
  # With the leak check, a library stays loaded until the program ends (KeepLibrariesLoaded.cpp says why).
  if("address" IN_LIST tn_sanitizers OR "leak" IN_LIST tn_sanitizers)
    list(APPEND TN_SANITIZER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/sanitizers/KeepLibrariesLoaded.cpp)
  endif()
endif()

# tn_test_timeout(<seconds> tests...): the tests' time limit, stretched in sanitizer builds.
function(tn_test_timeout seconds)
  math(EXPR limit "${seconds} * ${TN_TIMEOUT_FACTOR}")
  set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${limit})
endfunction()

# TWINKLENOOK_SANITIZE=address,undefined or =thread builds everything, tests included, with those
# sanitizers. Any error they find ends the run that met it, so ctest shows it as a failed test.
set(TWINKLENOOK_SANITIZE "" CACHE STRING
    "Sanitizers to build with, as -fsanitize takes them: address,undefined or thread (empty: none)")

set(TN_SANITIZER_DEFAULTS "")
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
  add_compile_options(-fsanitize=${TWINKLENOOK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TWINKLENOOK_SANITIZE})

  # The sanitizers' settings are compiled into every program, so a test, a death test's child, the
  # application under a virtual display and a test listing all run with the same ones.
  set(TN_LEAK_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/leaks.supp)
  set(TN_RACE_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/races.supp)
  set(TN_SANITIZER_DEFAULTS ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitizers/SanitizerDefaults.cpp.in ${TN_SANITIZER_DEFAULTS} @ONLY)
endif()

# tn_test_timeout(<seconds> tests...): the tests' time limit, stretched in sanitizer builds.
function(tn_test_timeout seconds)
  math(EXPR limit "${seconds} * ${TN_TIMEOUT_FACTOR}")
  set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${limit})
endfunction()

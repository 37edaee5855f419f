# Several filters and layers keep a point or a size (two floats) in a std::atomic. GCC stores and
# loads those inline; clang 14 calls the generic __atomic_* functions for them, which live in
# libatomic, so with clang every program needs it on its link line. TN_ATOMIC_LIBRARY is what
# tn_module links (empty where the compiler needs nothing more).
include(CheckCXXSourceCompiles)
set(tn_atomic_check [[
#include <atomic>
struct TwoFloats { float x, y; };
std::atomic<TwoFloats> value{TwoFloats{1, 2}};
int main() {
    value.store(TwoFloats{3, 4});
    return value.load().x > 0 ? 0 : 1;
}
]])
set(TN_ATOMIC_LIBRARY "")
check_cxx_source_compiles("${tn_atomic_check}" TN_ATOMICS_BUILT_IN)
if(NOT TN_ATOMICS_BUILT_IN)
  set(CMAKE_REQUIRED_LIBRARIES atomic)
  check_cxx_source_compiles("${tn_atomic_check}" TN_ATOMICS_IN_LIBATOMIC)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(NOT TN_ATOMICS_IN_LIBATOMIC)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot link a std::atomic of two floats, "
                        "not even with libatomic")
  endif()
  set(TN_ATOMIC_LIBRARY atomic)
endif()

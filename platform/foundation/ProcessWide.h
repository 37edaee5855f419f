#pragma once

#include <type_traits>
#include <utility>

namespace foundation {

// Makes a process-wide object on first use and never destroys it. Workers of the global queue and the
// thumbnail queue are detached and may still run a job while the process exits; an object torn down
// among the static destructors would be pulled from under such a job.
//
// Each call site passes its own lambda, whose type keeps its object apart from every other site's.
template <typename Make>
const std::invoke_result_t<Make>& processWide(Make&& make) {
    static_assert(std::is_class_v<std::remove_reference_t<Make>>,
                  "pass a lambda: a function pointer type would share one object between call sites");
    using Object = std::invoke_result_t<Make>;
    static const Object* object = new Object(std::forward<Make>(make)());
    return *object;
}

}  // namespace foundation

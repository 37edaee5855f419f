#pragma once

// Whether the program was built with a sanitizer that owns the allocator and reserves most of the
// address space at start-up (address or thread). A test that replaces malloc or limits the address space
// checks this and takes the sanitizer's way, or skips with the reason.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TN_ALLOCATOR_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TN_ALLOCATOR_SANITIZER 1
#endif
#endif

namespace foundation::testing {

#ifdef TN_ALLOCATOR_SANITIZER
inline constexpr bool kAllocatorSanitizer = true;
#else
inline constexpr bool kAllocatorSanitizer = false;
#endif

}  // namespace foundation::testing

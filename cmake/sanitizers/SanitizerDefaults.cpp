// Settings the sanitizer runtimes read at start-up, before the environment (LSAN_OPTIONS and the like,
// which still win). Linked into every program of a sanitizer build, and only there.

extern "C" {

__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "suppressions=" TN_LEAK_SUPPRESSIONS;
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

__attribute__((visibility("default"), used)) const char* __tsan_default_options() {
    return "suppressions=" TN_RACE_SUPPRESSIONS ":second_deadlock_stack=1";
}

}  // extern "C"

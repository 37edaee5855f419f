// Linked into every program of a build with the leak check (address or leak sanitizer), and only there.
//
// The leak check runs at exit and only then reads where each block it finds was allocated. A library
// unloaded before that leaves frames that name no module, which no suppression can match, and the
// memory its globals held looks leaked once those globals are gone. SDL does this to the GL driver it
// loads for a window (libEGL, Mesa's libEGL_mesa, libglapi and swrast_dri go when its video subsystem
// quits). POSIX lets dlclose keep a library loaded; in these builds it always does, so what a library
// keeps stays reachable from it and a report that is left names the library.

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"), used)) int dlclose(void*) noexcept {
    return 0;
}

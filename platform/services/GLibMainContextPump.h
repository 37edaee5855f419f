#pragma once

namespace services {

// Runs GLib's default main context (GTK, WebKit) from our main run loop, so that GLib callbacks
// arrive on the main thread between our own work and nothing ever blocks it. A helper thread
// waits on the context's file descriptors and timeout; when one is ready it queues one GLib
// dispatch on the main queue, and the main thread hands the next set back.
// Threads: the main thread owns the context and calls everything here; the helper only polls.
class GLibMainContextPump {
public:
    // Takes the context for the main thread and starts pumping; later calls do nothing.
    static void start();
    // Our code added work to the context from the main thread (a load, an input event); GLib
    // does not wake its own owner, so the helper is told to look again.
    static void kick();
};

}  // namespace services

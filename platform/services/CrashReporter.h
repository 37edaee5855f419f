#pragma once

#include <string>

namespace services {

// Writes a short report into the library folder's "CrashReports" folder when the process dies of a fatal
// signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): the signal, the time, the application's version and a
// backtrace. Reports stay on this machine; the build's key is kept only as whether one was given, so it
// never reaches a report. Start it once on the main thread; the handler then runs on whichever thread
// faulted, with async-signal-safe calls only, and ends the process with the same signal.
class CrashReporter {
public:
    static CrashReporter& shared();

    // Installs the handlers; a second start only replaces the key and version. Everything the handler needs
    // (the report folder, the version, the backtrace machinery) is prepared here, since it cannot be
    // prepared safely once a signal has arrived.
    void start(const std::string& apiKey, const std::string& version = defaultVersion());

    // The folder reports are written to, fixed by start().
    const std::string& reportFolder() const { return reportFolder_; }
    bool isStarted() const { return started_; }

    static std::string defaultVersion();

private:
    CrashReporter() = default;

    std::string reportFolder_;
    bool started_ = false;
};

}  // namespace services

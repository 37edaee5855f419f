#include "platform/services/CrashReporter.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/Directories.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"

namespace services {

namespace {

struct FatalSignal {
    int number;
    const char* name;
};
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};

// Everything the handler reads is laid out here before any signal can arrive: it may neither allocate nor
// take locks, so paths and texts are plain character arrays.
char gFolder[1024];
char gVersion[64];
bool gKeyGiven = false;
// The thread writing the report, 0 while none is. Faults of other threads meanwhile wait for the report
// to end the process, instead of ending it half written.
std::atomic<pid_t> gReportingThread{0};

void writeText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// snprintf is not async-signal-safe; decimal digits by hand.
void formatUnsigned(unsigned long long value, char* out, size_t size) {
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    size_t i = 0;
    while (count > 0 && i + 1 < size) out[i++] = digits[--count];
    out[i] = '\0';
}

void appendText(char* buffer, size_t size, const char* text) {
    size_t used = std::strlen(buffer);
    while (*text && used + 1 < size) buffer[used++] = *text++;
    buffer[used] = '\0';
}

const char* signalName(int number) {
    for (const auto& s : kFatalSignals)
        if (s.number == number) return s.name;
    return "signal";
}

// The default action of the signal ends the process as it would have without us: at once when raised
// here, or when the handler returns to the faulting instruction.
[[noreturn]] void endProcess(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, number);
    raise(number);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    _exit(128 + number);
}

void writeReport(int number) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char seconds[24], pid[24], signalNumber[24];
    formatUnsigned(static_cast<unsigned long long>(now.tv_sec), seconds, sizeof seconds);
    formatUnsigned(static_cast<unsigned long long>(getpid()), pid, sizeof pid);
    formatUnsigned(static_cast<unsigned long long>(number), signalNumber, sizeof signalNumber);

    // Written under a hidden name and renamed when complete, so a report that is listed is whole.
    char finalPath[1200] = "", partPath[1200] = "";
    appendText(finalPath, sizeof finalPath, gFolder);
    appendText(finalPath, sizeof finalPath, "/crash-");
    appendText(finalPath, sizeof finalPath, seconds);
    appendText(finalPath, sizeof finalPath, "-");
    appendText(finalPath, sizeof finalPath, pid);
    appendText(finalPath, sizeof finalPath, ".txt");
    appendText(partPath, sizeof partPath, gFolder);
    appendText(partPath, sizeof partPath, "/.crash-");
    appendText(partPath, sizeof partPath, pid);
    appendText(partPath, sizeof partPath, ".part");

    const int fd = ::open(partPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "signal: ");
        writeText(fd, signalName(number));
        writeText(fd, " (");
        writeText(fd, signalNumber);
        writeText(fd, ")\ntime: ");
        writeText(fd, seconds);
        writeText(fd, " (seconds since 1970-01-01 UTC)\nversion: ");
        writeText(fd, gVersion);
        writeText(fd, "\nkey given: ");
        writeText(fd, gKeyGiven ? "yes" : "no");
        writeText(fd, "\nbacktrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        ::fsync(fd);
        ::close(fd);
        ::rename(partPath, finalPath);
    }
}

void handleFatalSignal(int number, siginfo_t*, void*) {
    const pid_t self = gettid();
    pid_t reporter = 0;
    if (!gReportingThread.compare_exchange_strong(reporter, self)) {
        // A fault inside the report itself ends it; any other thread waits for the report to end the
        // process.
        if (reporter == self) endProcess(number);
        for (;;) pause();
    }
    writeReport(number);
    endProcess(number);
}

// "." + "crash-" + digits + ".part", as the handler names a report it is writing.
bool isPartialReportName(const std::string& name, pid_t* pid) {
    constexpr std::string_view prefix = ".crash-", suffix = ".part";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
    *pid = static_cast<pid_t>(std::stol(digits));
    return true;
}

// A report cut short (the process was killed while writing it) is never finished by anyone; one whose
// process still runs may be in the making.
void removePartialReports(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        pid_t pid = 0;
        if (isPartialReportName(entry->d_name, &pid) &&
            (pid == getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)))
            leftovers.push_back(entry->d_name);
    }
    ::closedir(listing);
    for (const auto& name : leftovers) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

CrashReporter& CrashReporter::shared() {
    static CrashReporter reporter;
    return reporter;
}

std::string CrashReporter::defaultVersion() {
#ifdef TWINKLENOOK_VERSION
    return TWINKLENOOK_VERSION;
#else
    return "unknown";
#endif
}

void CrashReporter::start(const std::string& apiKey, const std::string& version) {
    gKeyGiven = !apiKey.empty();
    std::snprintf(gVersion, sizeof gVersion, "%s", version.c_str());
    if (started_) return;

    reportFolder_ = foundation::Directories::library() + "/CrashReports";
    if (!foundation::Directories::createDirectory(reportFolder_) ||
        reportFolder_.size() >= sizeof gFolder - 64) {
        foundation::logError("CrashReporter", "no report folder at " + reportFolder_);
        return;
    }
    std::snprintf(gFolder, sizeof gFolder, "%s", reportFolder_.c_str());

    // The first backtrace() loads the unwinder, which allocates; do it now rather than in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // A stack overflow on this thread can still be reported; the project's other threads take theirs
    // when they start.
    foundation::ensureSignalStack();
    removePartialReports(reportFolder_);

    struct sigaction action {};
    action.sa_sigaction = handleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const auto& s : kFatalSignals) sigaction(s.number, &action, nullptr);
    started_ = true;
}

}  // namespace services

// What the application costs when nobody touches it: the share of one core the whole process uses
// over 5 seconds on the camera screen with the live test-pattern camera, minimised, and on the info
// screen, which shows nothing that moves. The info screen is the baseline; the ratios are the figures
// to read (minimised should cost no more than the info screen, a live preview some multiple of it).
//
// It runs the application itself in a real window, playing a script; headless, run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x1400x24" build/bench/bench_app_idle
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each measured stretch is a "wait 5" step; the others wait for what they need to see.
constexpr const char* kMeasured = "wait 5";
constexpr const char* kScript = R"(wait-for takeButton
wait-for-frames
settle
wait 5
key background
wait 1
wait 5
key foreground
wait-for takeButton
tap infoButton
wait-for Settings
settle
wait 5
settle
)";
const char* const kStretches[] = {"camera_screen", "minimised", "info_screen"};

// Seconds of processor time the process has used so far, all its threads together.
std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    // The fields after the command name, which may hold blanks, are plain numbers; utime and stime
    // are the 12th and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) user = std::stoull(field);
        if (i == 13) system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

struct Sample {
    double cpu = 0;
    Clock::time_point at;
};

void BM_IdleCpuShare(benchmark::State& state) {
    const auto home =
        std::filesystem::temp_directory_path() / ("twinklenook-idle-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const auto script = home / "idle.script";
    std::ofstream(script) << kScript;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TWINKLENOOK_MOTION", "simulated", 0);

    std::vector<double> shares(std::size(kStretches), 0);
    int runs = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string homeArg = (home / "home").string(), scriptArg = script.string();
            execl(TN_APPLICATION, TN_APPLICATION, "--home", homeArg.c_str(), "--camera", "test", "--script",
                  scriptArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        std::vector<Sample> starts, ends;
        bool measuring = false;
        char* line = nullptr;
        size_t capacity = 0;
        // The player prints each step as it begins it: a stretch runs from its line to the next one.
        while (getline(&line, &capacity, lines) > 0) {
            const std::string text(line);
            if (text.rfind("step ", 0) != 0) continue;
            const auto cpu = cpuSeconds(pid);
            if (!cpu) break;
            if (measuring) ends.push_back({*cpu, Clock::now()});
            measuring = text.find(std::string(": ") + kMeasured + "\n") != std::string::npos;
            if (measuring) starts.push_back({*cpu, Clock::now()});
        }
        free(line);
        fclose(lines);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ends.size() != std::size(kStretches)) {
            state.SkipWithError("the application did not play the script through (run under xvfb-run)");
            break;
        }
        for (size_t i = 0; i < ends.size(); ++i)
            shares[i] += (ends[i].cpu - starts[i].cpu) /
                         std::chrono::duration<double>(ends[i].at - starts[i].at).count();
        ++runs;
    }
    std::filesystem::remove_all(home);
    if (runs == 0) return;
    for (size_t i = 0; i < shares.size(); ++i)
        state.counters[std::string(kStretches[i]) + "_cpu_percent"] = 100 * shares[i] / runs;
    // The info screen's share is small and counted in ticks of the process clock: never divide by none.
    const double baseline = std::max(shares[2], 0.001 * runs);
    state.counters["camera_screen_vs_info"] = shares[0] / baseline;
    state.counters["minimised_vs_info"] = shares[1] / baseline;
}

BENCHMARK(BM_IdleCpuShare)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// Resident memory of a real battle (the bot plays the hero): the peak RSS of the game process,
// headless, and windowed next to the floor of this machine: an empty SDL2 window with a GL ES 3
// context presenting one cleared frame (bench_window_floor). Targets: headless at most 40 MB in
// all; windowed at most 40 MB above the floor.
//
//   build/bin/bench_memory [--map M] [--level L] [--frames N] [--rounds R]
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/bench_memory     (adds the windowed figures)
//
// Without DISPLAY only the headless battle is measured. The windowed game gets SDL's dummy sound
// driver when SDL_AUDIODRIVER is not set, so that it keeps its sounds as it would on a sound card
// (a machine without one would otherwise fall back to playing nothing, and keep nothing).
// Peaks are the children's ru_maxrss (wait4), the same figure /proc/<pid>/status calls VmHWM.
// `above_floor_MB` is a returning player's battle, its shader programs loaded as the driver's
// binaries kept by an earlier run; `first_launch_above_floor_MB` the battle that linked them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    int map = 0, level = 1, frames = 1200, rounds = 1;
} g_options;

fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Runs `args` to its end with its output to /dev/null; returns its peak RSS in kB (-1 if it
// could not run or failed).
long PeakKb(const std::vector<std::string>& args, bool dummySound, const fs::path& shaderCache = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (dummySound) setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!shaderCache.empty()) setenv("RUMBLE_SHADER_CACHE", shaderCache.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

std::vector<std::string> Battle(bool headless, const fs::path& data) {
    std::vector<std::string> a = {(BinDir() / "rumble").string(),
                                  "--scene", "Level", "--map", std::to_string(g_options.map),
                                  "--level", std::to_string(g_options.level), "--autoplay", "--seed", "1",
                                  "--frames", std::to_string(g_options.frames), "--data-dir", data.string()};
    if (headless) a.push_back("--headless");
    return a;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
}

fs::path Scratch(const char* what, int round) {
    const fs::path p = fs::temp_directory_path() /
                       ("rumble-bench-memory-" + std::to_string(getpid()) + "-" + what + std::to_string(round));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void BM_HeadlessBattle(benchmark::State& state) {
    std::vector<double> peaks;
    for (auto _ : state)
        for (int r = 0; r < g_options.rounds; ++r) {
            const fs::path data = Scratch("headless", r);
            const long kb = PeakKb(Battle(true, data), false);
            fs::remove_all(data);
            if (kb < 0) {
                state.SkipWithError("the headless battle did not run to its end");
                return;
            }
            peaks.push_back(kb / 1024.0);
        }
    state.counters["peak_rss_MB"] = Median(peaks);
    state.counters["target_MB"] = 40;
}

void BM_WindowedBattle(benchmark::State& state) {
    std::vector<double> peaks, firstPeaks, floors;
    for (auto _ : state)
        for (int r = 0; r < g_options.rounds; ++r) {
            // Interleaved, so that a busy moment of the machine falls on all three. The first
            // battle links its shader programs, as a first launch does, and keeps them in a
            // folder of its own; the second is a returning player's, loading them from there.
            const long floorKb = PeakKb({(BinDir() / "bench_window_floor").string()}, false);
            const fs::path programs = Scratch("programs", r);
            const fs::path firstData = Scratch("windowed-first", r), data = Scratch("windowed", r);
            const long firstKb = PeakKb(Battle(false, firstData), true, programs);
            const long kb = PeakKb(Battle(false, data), true, programs);
            fs::remove_all(firstData);
            fs::remove_all(data);
            fs::remove_all(programs);
            if (floorKb < 0 || kb < 0 || firstKb < 0) {
                state.SkipWithError("the empty window or a windowed battle did not run to its end");
                return;
            }
            floors.push_back(floorKb / 1024.0);
            firstPeaks.push_back(firstKb / 1024.0);
            peaks.push_back(kb / 1024.0);
        }
    const double peak = Median(peaks), first = Median(firstPeaks), floor = Median(floors);
    state.counters["peak_rss_MB"] = peak;
    state.counters["floor_MB"] = floor;
    state.counters["above_floor_MB"] = peak - floor;
    state.counters["first_launch_above_floor_MB"] = first - floor;
    state.counters["target_above_MB"] = 40;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        auto flag = [&](const char* name, int& value) {
            if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
            value = std::max(0, std::atoi(argv[++i]));
            return true;
        };
        if (!flag("--map", g_options.map) && !flag("--level", g_options.level) && !flag("--frames", g_options.frames) &&
            !flag("--rounds", g_options.rounds))
            rest.push_back(argv[i]);
    }
    g_options.rounds = std::max(1, g_options.rounds);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RegisterBenchmark("BM_HeadlessBattle", BM_HeadlessBattle)->Iterations(1)->Unit(benchmark::kSecond);
    if (std::getenv("DISPLAY"))
        benchmark::RegisterBenchmark("BM_WindowedBattle", BM_WindowedBattle)->Iterations(1)->Unit(benchmark::kSecond);
    else
        std::fprintf(stderr, "bench_memory: no DISPLAY, headless only (try xvfb-run -a -s \"-screen 0 1280x720x24\")\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

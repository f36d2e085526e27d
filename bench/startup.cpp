// Start-up and menu frame figures of the real game, measured against the floor of this machine.
//
//   start-up: process start to the first frame in which the main interface takes a press
//             ("menu_ready"), less the splash animation's own timing ("splash_ms"), of a first
//             start (fresh data folder), next to bench_window_floor: an empty SDL2 window with a
//             GL ES 3 context presenting one cleared frame. Target: at most 1.5 x the floor.
//             Also shown: the first frame the menu is drawn at all ("menu_shown").
//   menu frame: the work of a menu frame at 1280 x 720 (--frame-stats of a --scene Menu run)
//             on two cores (cpus 0 and 1, LP_NUM_THREADS=2). Target: within 16.7 ms.
//
// Needs a display, e.g.  xvfb-run -a -s "-screen 0 1280x720x24" build/bin/bench_startup [--rounds N]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

double Median(std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Starts `args` with stdout and stderr to /dev/null; `twoCores` pins it to cpus 0 and 1.
pid_t Spawn(const std::vector<std::string>& args, bool twoCores) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (twoCores) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(0, &set);
        CPU_SET(1, &set);
        sched_setaffinity(0, sizeof set, &set);
        setenv("LP_NUM_THREADS", "2", 1);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

std::optional<Json> FindEvent(const fs::path& trace, const std::string& event) {
    std::ifstream in(trace);
    std::string line;
    const std::string key = "\"event\":\"" + event + "\"";
    while (std::getline(in, line))
        if (line.find(key) != std::string::npos && line.back() == '}') return Json::parse(line);
    return std::nullopt;
}

double FloorOnce() {
    const std::string cmd = (BinDir() / "bench_window_floor").string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1.0;
    double ms = -1.0;
    char line[256];
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "first_frame_ms %lf", &ms) == 1) break;
    pclose(p);
    return ms;
}

struct StartupRun {
    double readyMs = -1, splashMs = -1, shownMs = -1;
};

StartupRun GameOnce(const fs::path& scratch, int round) {
    const fs::path data = scratch / ("data" + std::to_string(round));
    const fs::path trace = scratch / ("startup" + std::to_string(round) + ".jsonl");
    fs::create_directories(data);
    const pid_t pid = Spawn({(BinDir() / "rumble").string(), "--data-dir", data.string(), "--trace", trace.string()}, false);
    StartupRun r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto e = FindEvent(trace, "menu_ready")) {
            r.readyMs = (*e)["wall_ms"];
            r.splashMs = (*e)["splash_ms"];
            if (auto s = FindEvent(trace, "menu_shown")) r.shownMs = (*s)["wall_ms"];
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return r;  // ended before the menu
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return r;
}

std::optional<Json> MenuFrames(const fs::path& scratch) {
    const fs::path data = scratch / "frames-data";
    const fs::path trace = scratch / "frames.jsonl";
    fs::create_directories(data);
    const pid_t pid = Spawn({(BinDir() / "rumble").string(), "--scene", "Menu", "--frames", "420", "--frame-stats", "--data-dir",
                             data.string(), "--trace", trace.string()},
                            true);
    int status = 0;
    waitpid(pid, &status, 0);
    return FindEvent(trace, "frame_stats");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_startup: needs a display (try xvfb-run -a -s \"-screen 0 1280x720x24\")\n");
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / ("rumble-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(scratch);

    std::vector<double> floor, startup, shown, splash;
    for (int i = 0; i < rounds; ++i) {
        // Interleaved, so that a busy moment of the machine falls on both.
        const double f = FloorOnce();
        const StartupRun g = GameOnce(scratch, i);
        if (f < 0 || g.readyMs < 0) {
            std::fprintf(stderr, "round %d: no figure (floor %.1f, menu_ready %.1f)\n", i, f, g.readyMs);
            continue;
        }
        floor.push_back(f);
        startup.push_back(g.readyMs - g.splashMs);
        splash.push_back(g.splashMs);
        if (g.shownMs >= 0) shown.push_back(g.shownMs - g.splashMs);
        std::printf("round %d: floor %.1f ms, menu ready %.1f ms - splash %.1f ms = %.1f ms, menu drawn %.1f ms - splash = %.1f ms\n",
                    i, f, g.readyMs, g.splashMs, g.readyMs - g.splashMs, g.shownMs, g.shownMs - g.splashMs);
    }
    const double fm = Median(floor), sm = Median(startup), dm = Median(shown);
    std::printf("\nstart-up (median of %zu): floor %.1f ms; first interactive menu frame less the splash %.1f ms = %.2f x floor "
                "(target 1.5 x); first menu frame drawn less the splash %.1f ms = %.2f x floor; splash %.1f ms\n",
                startup.size(), fm, sm, fm > 0 ? sm / fm : 0.0, dm, fm > 0 ? dm / fm : 0.0, Median(splash));

    if (auto stats = MenuFrames(scratch))
        std::printf("menu frame at 1280 x 720 on two cores: mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms over %d frames "
                    "(target 16.7 ms)\n",
                    (*stats)["mean_ms"].get<double>(), (*stats)["median_ms"].get<double>(), (*stats)["p95_ms"].get<double>(),
                    (*stats)["max_ms"].get<double>(), (*stats)["frames"].get<int>());
    else
        std::printf("menu frame: no frame_stats from the run\n");
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}

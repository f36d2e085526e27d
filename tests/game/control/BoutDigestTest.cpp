// The golden bout: a seeded Arena fight on autopilot whose trace is summed up in a digest committed
// in tests/data/arena_bout.digest. Any change to what the fighters do (a blow landing a frame
// later, one more sound, another state) changes the digest. When that is meant, regenerate it and
// say in the commit why the trace changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/core/Trace.h"
#include "support/GameRun.h"

namespace {

constexpr const char* kBout =
    "--headless --seed 11 --frames 900 --scene Arena --autoplay"
    " --arena-enemy Fighters/Enemies/StreetThug@3 --arena-enemy Fighters/Enemies/StreetGirl@-3";
constexpr const char* kTestName = "BoutDigest.TheSeededArenaBoutMatchesItsCommittedDigest";

// Floating point may round differently on another processor, so each keeps its own digest.
#if defined(__x86_64__)
constexpr const char* kProcessor = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kProcessor = "aarch64";
#else
constexpr const char* kProcessor = "other";
#endif

std::string DigestFile() { return std::string(engine::kSourceDir) + "/tests/data/arena_bout.digest"; }

std::string RegenerateCommand() {
    return "RUMBLE_UPDATE_DIGEST=1 " + std::string(engine::kBinaryDir) + "/bin/test_game_control --gtest_filter=" +
           kTestName;
}

/// The trace's game events, one canonical line each: log lines are left out (they carry folders
/// and messages that are not the game's events) and so is every wall-clock field ("..._ms").
std::vector<std::string> GameEventLines(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        engine::Json e = engine::Json::parse(line);
        if (e.value("event", "") == "log") continue;
        for (auto it = e.begin(); it != e.end();) {
            const std::string& key = it.key();
            if (key.size() > 3 && key.compare(key.size() - 3, 3, "_ms") == 0) it = e.erase(it);
            else ++it;
        }
        out.push_back(e.dump());
    }
    return out;
}

std::string Fnv1a64(const std::vector<std::string>& lines) {
    uint64_t h = 14695981039346656037ull;
    for (const std::string& line : lines) {
        for (unsigned char c : line) h = (h ^ c) * 1099511628211ull;
        h = (h ^ '\n') * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

/// The committed digest of this processor, or "" when there is none.
std::string CommittedDigest(std::vector<std::string>& fileLines) {
    std::ifstream in(DigestFile());
    std::string found;
    for (std::string line; std::getline(in, line);) {
        fileLines.push_back(line);
        std::istringstream words(line);
        std::string processor, digest;
        if (line.empty() || line[0] == '#' || !(words >> processor >> digest)) continue;
        if (processor == kProcessor) found = digest;
    }
    return found;
}

void WriteDigest(std::vector<std::string> fileLines, const std::string& digest, size_t events) {
    const std::string entry = std::string(kProcessor) + " " + digest + " " + std::to_string(events) + " events";
    bool replaced = false;
    for (std::string& line : fileLines)
        if (line.rfind(std::string(kProcessor) + " ", 0) == 0) line = entry, replaced = true;
    if (fileLines.empty()) {
        fileLines = {"# The seeded Arena bout of tests/game/control/BoutDigestTest.cpp: FNV-1a 64 of its game event",
                     "# lines (log lines and wall-clock fields left out), one line per processor. Regenerate with",
                     "#   RUMBLE_UPDATE_DIGEST=1 build/bin/test_game_control --gtest_filter=" + std::string(kTestName),
                     "# and say in the commit why the trace changed."};
    }
    if (!replaced) fileLines.push_back(entry);
    std::ofstream out(DigestFile(), std::ios::trunc);
    for (const std::string& line : fileLines) out << line << "\n";
}

TEST(BoutDigest, TheSeededArenaBoutMatchesItsCommittedDigest) {
    game_run::RunFolder run("bout-digest");
    ASSERT_EQ(run.RunTraced(kBout, "bout"), 0) << run.Output();
    const std::vector<std::string> events = GameEventLines(run.Trace("bout"));
    ASSERT_GT(events.size(), 50u) << "the bout hardly happened:\n" << run.Trace("bout");
    const std::string digest = Fnv1a64(events);

    std::vector<std::string> fileLines;
    const std::string committed = CommittedDigest(fileLines);
    if (const char* update = std::getenv("RUMBLE_UPDATE_DIGEST"); update && *update == '1') {
        WriteDigest(fileLines, digest, events.size());
        std::printf("wrote %s digest %s (%zu events) to %s\n", kProcessor, digest.c_str(), events.size(),
                    DigestFile().c_str());
        return;
    }
    if (committed.empty())
        GTEST_SKIP() << "no committed digest for " << kProcessor << " in " << DigestFile() << "; add one with\n  "
                     << RegenerateCommand();
    if (digest == committed) return;

    // Keep the events for a diff against a run of the previous commit.
    const std::string kept = std::string(engine::kBinaryDir) + "/arena_bout.events";
    {
        std::ofstream out(kept, std::ios::trunc);
        for (const std::string& line : events) out << line << "\n";
    }
    ADD_FAILURE() << "The seeded Arena bout's trace changed: its digest is " << digest << ", the committed one ("
                  << DigestFile() << ") is " << committed << ".\n"
                  << "Its " << events.size() << " game events are in " << kept << " (rumble " << kBout << ").\n"
                  << "If the change is meant, regenerate the digest with\n  " << RegenerateCommand() << "\n"
                  << "and say in the commit message why the trace changed.";
}

}  // namespace

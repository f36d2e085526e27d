#pragma once
// Linked shader programs kept on disk in the driver's own binary form (GL ES 3's program
// binaries), so that a later run on the same driver links none of them from source. On a phone
// that is start-up time; under a CPU rasteriser it is also memory, as the driver's GLSL compiler
// then never starts in the process.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/GlApi.h"

namespace engine {

class ProgramCache {
public:
    /// Off when `folder` is empty; the folder is made on the first store.
    explicit ProgramCache(std::string folder = {}) : _folder(std::move(folder)) {}

    /// Where the game keeps its programs: $RUMBLE_SHADER_CACHE when set ("off" or empty: nowhere),
    /// else $XDG_CACHE_HOME/BackstreetRumble/shaders (~/.cache/... without it) on Linux and a
    /// "shaders" folder in `appStorage` (the app's private storage) on Android. Empty when there
    /// is none.
    static std::string DefaultFolder(std::string_view appStorage = {});

    /// Turns the cache off for a context whose driver offers no binary format.
    void CheckDriver();
    bool Enabled() const { return !_folder.empty(); }
    const std::string& Folder() const { return _folder; }

    /// A program's key: the full text of both stages and the driver that links them (vendor,
    /// renderer and version strings), so that a changed shader or driver never meets an old binary.
    static uint64_t Key(std::string_view driver, std::string_view vertex, std::string_view fragment);
    /// The driver strings of the current context, as `Key` wants them.
    static std::string CurrentDriver();

    /// Gives `program` the binary stored under `key`; true when it is then linked. A missing file
    /// is false; a damaged one, or one the driver refuses (a driver update), is false and removed.
    bool Load(GLuint program, uint64_t key);
    /// Keeps the binary of the linked `program` under `key`. A failure (no space, no folder) costs
    /// only the next run's link, and is logged once.
    void Store(GLuint program, uint64_t key);

    /// The file's form: a header (magic, version, binary format, length, checksum) then the
    /// driver's bytes. Public for tests.
    static std::string Pack(uint32_t format, std::string_view binary);
    /// False for anything but a whole, undamaged file made by `Pack`.
    static bool Unpack(std::string_view file, uint32_t& format, std::string_view& binary);

    int loaded = 0, stored = 0;  // this run's count, for the log and tests

private:
    std::string PathFor(uint64_t key) const;
    std::string _folder;
    bool _storeFailed = false;
};

}  // namespace engine

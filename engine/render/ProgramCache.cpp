/*
 * Keeps linked GL programs as files, one per program, each named after a 64-bit hash of the driver
 * strings and both shader texts. Store reads the binary back from GL, wraps it with Pack and
 * writes it; Load reads the file, checks it with Unpack and hands the bytes to glProgramBinary.
 * Both find the file through the key alone, so they must be given the same one. An empty folder is
 * the off switch they test first, and CheckDriver can empty it, so it belongs before them, with
 * the GL context current.
 */
#include "engine/render/ProgramCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'R', 'B', 'P', 'B'};
constexpr uint32_t kVersion = 1;
// Magic at 0, version at 4, format at 8, length at 12, checksum at 16, driver bytes from 24.
// Unpack reads at these offsets as plain numbers, so a change to Pack's order must be made there
// too, with a new kVersion.
constexpr size_t kHeader = 4 + 4 + 4 + 4 + 8;
// A program of this game is 4-12 kB; anything this big is not one of ours.
constexpr size_t kMaxBinary = 4u << 20;

// Passing an earlier result as `h` carries on the hash, as if the pieces were one text; Key chains
// its parts this way.
uint64_t Fnv1a(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Lowest byte first whatever the CPU's own order: 0x01020304 is written as 04 03 02 01.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Does no range check: the caller must know that `at + bytes` fits in `in`. The cast through
// unsigned char keeps a byte such as 0x80 from being sign-extended over the higher bits.
uint64_t Get(std::string_view in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

std::string GlString(GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

}  // namespace

std::string ProgramCache::DefaultFolder(std::string_view appStorage) {
    if (const char* env = std::getenv("RUMBLE_SHADER_CACHE")) {
        const std::string v = env;
        return v == "off" ? std::string() : v;
    }
#if defined(__ANDROID__)
    return appStorage.empty() ? std::string() : std::string(appStorage) + "/shaders";
#else
    (void)appStorage;
    // A relative or empty value is passed over and HOME is tried instead, so the cache never
    // depends on the working directory.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/BackstreetRumble/shaders";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache/BackstreetRumble/shaders";
    return {};
#endif
}

void ProgramCache::CheckDriver() {
    if (_folder.empty()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) _folder.clear();
}

uint64_t ProgramCache::Key(std::string_view driver, std::string_view vertex, std::string_view fragment) {
    // Each part's length goes in too, so that text moved from one part to the next changes the key.
    uint64_t h = Fnv1a("program binary v1");
    // Vertex "ab" with fragment "c" feeds in "2:ab1:c", while "a" with "bc" feeds in "1:a2:bc".
    for (std::string_view part : {driver, vertex, fragment}) {
        const std::string length = std::to_string(part.size()) + ":";
        h = Fnv1a(part, Fnv1a(length, h));
    }
    return h;
}

std::string ProgramCache::CurrentDriver() {
    return GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION);
}

std::string ProgramCache::Pack(uint32_t format, std::string_view binary) {
    std::string out(kMagic, sizeof(kMagic));
    Put32(out, kVersion);
    Put32(out, format);
    Put32(out, static_cast<uint32_t>(binary.size()));
    Put64(out, Fnv1a(binary));
    out.append(binary);
    return out;
}

// On success `binary` points into `file`, which must outlive it; on failure neither output is
// touched.
bool ProgramCache::Unpack(std::string_view file, uint32_t& format, std::string_view& binary) {
    if (file.size() < kHeader || std::memcmp(file.data(), kMagic, sizeof(kMagic)) != 0) return false;
    if (Get(file, 4, 4) != kVersion) return false;
    const uint64_t length = Get(file, 12, 4);
    // The length must match exactly: a 1024-byte file has to state 1000. The size check above
    // keeps the subtraction from wrapping.
    if (length == 0 || length > kMaxBinary || length != file.size() - kHeader) return false;
    const std::string_view bytes = file.substr(kHeader);
    if (Fnv1a(bytes) != Get(file, 16, 8)) return false;
    format = static_cast<uint32_t>(Get(file, 8, 4));
    binary = bytes;
    return true;
}

std::string ProgramCache::PathFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(key));
    return _folder + "/" + name;
}

bool ProgramCache::Load(GLuint program, uint64_t key) {
    if (_folder.empty()) return false;
    const std::string path = PathFor(key);
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return false;  // not stored yet
    std::string file;
    // An oversized file is not read at all; `file` stays empty, Unpack refuses it, and it is
    // removed like a damaged one.
    if (size <= kMaxBinary + kHeader) {
        std::ifstream in(path, std::ios::binary);
        file.resize(static_cast<size_t>(size));
        if (!in.read(file.data(), static_cast<std::streamsize>(file.size()))) file.clear();
    }
    uint32_t format = 0;
    std::string_view binary;
    GLint linked = 0;
    if (Unpack(file, format, binary)) {
        glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // A refused binary may leave an error behind; it is not the caller's. Bounded: a lost
        // context may keep reporting itself.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
    }
    if (!linked) {
        Log::Info("renderer: the stored program " + path + " does not fit this driver; it is linked again");
        fs::remove(path, ec);
        return false;
    }
    ++loaded;
    return true;
}

void ProgramCache::Store(GLuint program, uint64_t key) {
    if (_folder.empty()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<size_t>(length) > kMaxBinary) return;
    std::string binary(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    // The driver may write less than it announced; the checksum and length must cover only the
    // real bytes.
    binary.resize(static_cast<size_t>(written));
    // Written beside (a name of this process's own, as two runs may store at once) and renamed
    // over, so a reader never meets half a file; not flushed to the disk, as a file a power cut
    // spoils fails its checksum and is only linked again.
    std::error_code ec;
    fs::create_directories(_folder, ec);
    const std::string path = PathFor(key), temp = path + "." + std::to_string(::getpid()) + ".tmp";
    bool ok = !ec;
    if (ok) {
        const std::string file = Pack(format, binary);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Flushing here brings out write errors still held in the buffer, before the rename makes
        // the file visible.
        ok = out && out.write(file.data(), static_cast<std::streamsize>(file.size())) && out.flush();
    }
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        if (!_storeFailed)
            Log::Info("renderer: shader programs cannot be kept in " + _folder + "; the next run links them again");
        _storeFailed = true;
        return;
    }
    ++stored;
}

}  // namespace engine

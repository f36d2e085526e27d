/*
 * Writes 16-bit stereo PCM recordings to disk and reads 16-bit mono or stereo WAV files into
 * clips. A recording goes through Open, any number of Write calls, then Close: Open puts down a
 * header that claims zero frames, Write appends samples and counts them, and Close goes back to
 * fill in the true sizes. Until Close has run, the header on disk still says the recording is
 * empty. Reading is separate from the writer's state: the whole file is loaded, then its chunks
 * are walked until the first data chunk.
 */
#include <bit>
#include <cerrno>
#include <cstring>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// The top byte is widened to unsigned before the shift; as a promoted int, a value of 128 or more
// shifted by 24 would land in the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The canonical 44-byte header of 16-bit PCM stereo.
void Header(uint8_t* h, int rate, int64_t frames) {
    // A frame is one left and one right sample of two bytes each, so 100 frames give 400 data
    // bytes and a RIFF size of 436, which is the file less its first 8 bytes.
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate * 4));
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate) {
    // A recording still in progress is finished first, while _rate and _frames still describe it;
    // they are overwritten below.
    Close();
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        Log::Error("audio: cannot write the recording '" + path + "': " + std::strerror(errno));
        return false;
    }
    _path = path;
    _rate = sampleRate;
    _frames = 0;
    uint8_t h[44];
    // Reserves the first 44 bytes so that samples start right after them.
    Header(h, _rate, 0);
    std::fwrite(h, 1, sizeof h, _file);
    return true;
}

// `frames` counts left/right pairs, so `samples` must hold twice as many values, interleaved.
// Without an open file the call does nothing.
void WavWriter::Write(const int16_t* samples, int frames) {
    if (!_file || frames <= 0) return;
    // WAV is little-endian; so is every machine we ship on, but say it rather than assume it.
    if constexpr (std::endian::native == std::endian::little) {
        std::fwrite(samples, sizeof(int16_t), static_cast<size_t>(frames) * 2, _file);
    } else {
        for (int i = 0; i < frames * 2; ++i) {
            uint8_t b[2];
            Put16(b, static_cast<uint16_t>(samples[i]));
            std::fwrite(b, 1, 2, _file);
        }
    }
    _frames += frames;
}

void WavWriter::Close() {
    if (!_file) return;
    uint8_t h[44];
    Header(h, _rate, _frames);
    // The header has a fixed length, so rewriting it in place leaves the samples after it
    // untouched.
    std::fseek(_file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, _file);
    if (std::fclose(_file) != 0) Log::Error("audio: the recording '" + _path + "' may be incomplete (close failed)");
    _file = nullptr;
}

AudioClipPtr ReadWav(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        Log::Error("audio: cannot read '" + path + "'");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    auto fail = [&](const char* why) {
        Log::Error("audio: '" + path + "' is not a 16-bit PCM WAV: " + why);
        return AudioClipPtr();
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return fail("no RIFF/WAVE header");
    int channels = 0, rate = 0, bits = 0;
    // Each chunk is a 4-byte name, a 4-byte size and a body. With a 16-byte format chunk at 12,
    // its body starts at 20 and the next chunk at 36. Unknown chunks are stepped over.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Get32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (body + size > bytes.size()) return fail("a chunk runs past the end");
        if (!std::memcmp(&bytes[at], "fmt ", 4) && size >= 16) {
            if (Get16(&bytes[body]) != 1) return fail("not PCM");
            channels = Get16(&bytes[body + 2]);
            rate = static_cast<int>(Get32(&bytes[body + 4]));
            bits = Get16(&bytes[body + 14]);
        } else if (!std::memcmp(&bytes[at], "data", 4)) {
            // These are still zero if no format chunk came earlier, so a data chunk that precedes
            // it is refused here too.
            if (bits != 16 || (channels != 1 && channels != 2)) return fail("needs 16-bit mono or stereo");
            Pcm pcm;
            pcm.sampleRate = rate;
            pcm.channels = channels;
            pcm.samples.resize(size / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<int16_t>(Get16(&bytes[body + 2 * i]));
            auto clip = std::make_shared<const AudioClip>(path, std::move(pcm));
            return clip;
        }
        // Bodies are padded to an even length and the pad byte is not in the size: a 5-byte body
        // at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return fail("no data chunk");
}

}  // namespace engine

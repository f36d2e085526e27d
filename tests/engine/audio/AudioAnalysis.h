#pragma once
// Measurements the audio tests make on clips and recordings.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

/// A clip as plain samples: the mean of its channels.
inline std::vector<float> Mono(const engine::AudioClip& c) {
    const std::vector<float> lr = c.ReadAll();
    std::vector<float> out(lr.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (lr[2 * i] + lr[2 * i + 1]);
    return out;
}

inline float Peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

inline float Rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    if (to <= from) return 0;
    double s = 0;
    for (size_t i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(s / static_cast<double>(to - from)));
}

/// Seconds until the level has fallen for good below `dbDown` under the peak.
inline float AudibleLength(const std::vector<float>& x, float rate, float dbDown = 40.0f) {
    const float limit = Peak(x) * std::pow(10.0f, -dbDown / 20.0f);
    size_t end = x.size();
    while (end > 0 && std::fabs(x[end - 1]) < limit) --end;
    return static_cast<float>(end) / rate;
}

inline void Fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float ang = -2.0f * 3.14159265f / static_cast<float>(len);
        const std::complex<float> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> u(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto t = u * a[i + k + len / 2];
                a[i + k + len / 2] = a[i + k] - t;
                a[i + k] += t;
                u *= w;
            }
        }
    }
}

/// Energy-weighted mean frequency of the whole sound, in Hz.
inline float SpectralCentroid(const std::vector<float>& x, float rate) {
    size_t n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<float>> a(n);
    for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
    Fft(a);
    double num = 0, den = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        const double e = std::norm(a[k]);
        num += e * (static_cast<double>(k) * rate / n);
        den += e;
    }
    return den > 0 ? static_cast<float>(num / den) : 0.0f;
}

/// Fundamental of the loudest 40 ms of a voiced sound (60..800 Hz), by the YIN method:
/// the first lag at which the signal nearly repeats, relative to the average mismatch.
inline float Pitch(const std::vector<float>& x, float rate) {
    const size_t win = static_cast<size_t>(0.04f * rate);
    const int maxLag = static_cast<int>(rate / 60.0f), minLag = static_cast<int>(rate / 800.0f);
    if (x.size() < win + static_cast<size_t>(maxLag) + 1) return 0;
    size_t from = 0;
    float loudest = -1;
    for (size_t at = 0; at + win + maxLag < x.size(); at += win / 4) {
        const float r = Rms(x, at, at + win);
        if (r > loudest) loudest = r, from = at;
    }
    std::vector<double> d(static_cast<size_t>(maxLag + 1), 0.0);
    for (int lag = 1; lag <= maxLag; ++lag)
        for (size_t i = from; i < from + win; ++i) {
            const double e = static_cast<double>(x[i]) - x[i + lag];
            d[lag] += e * e;
        }
    double running = 0;
    int best = 0;
    double bestValue = 1e9;
    for (int lag = 1; lag <= maxLag; ++lag) {
        running += d[lag];
        const double norm = running > 0 ? d[lag] * lag / running : 1.0;
        if (lag < minLag) continue;
        if (norm < 0.2) {  // first dip under the threshold: follow it to its bottom
            while (lag + 1 <= maxLag) {
                const double next = d[lag + 1] * (lag + 1) / (running + d[lag + 1]);
                if (next >= norm) break;
                running += d[++lag];
            }
            return rate / static_cast<float>(lag);
        }
        if (norm < bestValue) bestValue = norm, best = lag;
    }
    return best ? rate / static_cast<float>(best) : 0.0f;
}

/// Level envelope in 10 ms steps, normalised to a peak of 1.
inline std::vector<float> Envelope(const std::vector<float>& x, float rate) {
    const size_t step = static_cast<size_t>(0.01f * rate);
    std::vector<float> e;
    for (size_t at = 0; at < x.size(); at += step) e.push_back(Rms(x, at, at + step));
    const float p = *std::max_element(e.begin(), e.end());
    for (float& v : e) v /= p;
    return e;
}

/// Largest jump between neighbouring samples, and the same across the loop's seam.
struct Steps {
    float seam;
    float typical;  // 99th percentile inside the loop
};
inline Steps LoopSteps(const std::vector<float>& x) {
    std::vector<float> d;
    d.reserve(x.size());
    for (size_t i = 1; i < x.size(); ++i) d.push_back(std::fabs(x[i] - x[i - 1]));
    std::nth_element(d.begin(), d.begin() + d.size() * 99 / 100, d.end());
    return {std::fabs(x.front() - x.back()), d[d.size() * 99 / 100]};
}

}  // namespace audiotest

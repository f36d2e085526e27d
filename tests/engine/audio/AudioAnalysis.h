#pragma once
// Measurements the audio tests make on clips and recordings.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

/// Left channel (or the mono channel) of a clip as plain samples.
inline std::vector<float> Mono(const engine::AudioClip& c) {
    std::vector<float> out(static_cast<size_t>(c.frames()));
    for (int i = 0; i < c.frames(); ++i) {
        float l, r;
        c.Frame(i, l, r);
        out[i] = 0.5f * (l + r);
    }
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

/// Fundamental of the loudest 40 ms of a voiced sound, by autocorrelation (60..800 Hz).
inline float Pitch(const std::vector<float>& x, float rate) {
    const size_t win = static_cast<size_t>(0.04f * rate);
    if (x.size() < 2 * win) return 0;
    size_t best = 0;
    float bestRms = -1;
    for (size_t at = 0; at + win <= x.size(); at += win / 4) {
        const float r = Rms(x, at, at + win);
        if (r > bestRms) bestRms = r, best = at;
    }
    const int minLag = static_cast<int>(rate / 800.0f), maxLag = static_cast<int>(rate / 60.0f);
    std::vector<double> ac(static_cast<size_t>(maxLag + 1), 0.0);
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double s = 0, e = 0;
        for (size_t i = best; i + lag < best + win && i + lag < x.size(); ++i) {
            s += static_cast<double>(x[i]) * x[i + lag];
            e += static_cast<double>(x[i]) * x[i] + static_cast<double>(x[i + lag]) * x[i + lag];
        }
        ac[lag] = e > 0 ? 2 * s / e : 0;
    }
    const double top = *std::max_element(ac.begin() + minLag, ac.end());
    // The shortest lag close to the best one: guards against picking a multiple of the period.
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (ac[lag] >= 0.9 * top && ac[lag] >= ac[lag - 1] && ac[lag] >= ac[lag + 1]) return rate / lag;
    return 0;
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

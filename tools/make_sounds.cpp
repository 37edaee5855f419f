// Writes the application's sounds: the shutter sound played on every shot, a second shutter
// sound kept ready, and the short click of the buttons. Everything is synthesised from fixed
// seeds, so running it again gives the same files.
//
//   make_sounds <resources/sounds>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A small fixed-seed generator: the files must not change between runs or machines.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 24) * 2.0 - 1.0;
    }

private:
    uint32_t state_;
};

std::vector<float> silence(double seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.0f);
}

// A burst of noise through a one-pole low-pass, struck at `start` and dying away with `decay`.
void addBurst(std::vector<float>& out, double start, double decay, double gain, double brightness,
              uint32_t seed) {
    Noise noise(seed);
    double low = 0;
    for (size_t i = size_t(start * kRate); i < out.size(); ++i) {
        const double t = double(i) / kRate - start;
        low += brightness * (noise.next() - low);
        out[i] += float(gain * low * std::exp(-t / decay));
    }
}

// A sine with a short attack and an exponential tail.
void addTone(std::vector<float>& out, double start, double frequency, double decay, double gain) {
    for (size_t i = size_t(start * kRate); i < out.size(); ++i) {
        const double t = double(i) / kRate - start;
        const double attack = std::min(1.0, t / 0.002);
        out[i] += float(gain * attack * std::exp(-t / decay) * std::sin(2 * kPi * frequency * t));
    }
}

void normalise(std::vector<float>& samples, double peak) {
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    if (largest > 0)
        for (float& s : samples) s = float(s / largest * peak);
    // Fade the last 5 ms so the sound never ends on a click.
    const size_t fade = std::min(samples.size(), size_t(kRate / 200));
    for (size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= float(i) / float(fade);
}

bool write(const std::string& path, int format, std::vector<float> samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make_sounds: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const bool ok =
        sf_writef_float(file, samples.data(), sf_count_t(samples.size())) == sf_count_t(samples.size());
    sf_close(file);
    std::printf("%s: %.3f s\n", path.c_str(), double(samples.size()) / kRate);
    return ok;
}

// The shutter: the blade opening, a short bright clack, and the blade closing a moment later.
std::vector<float> shutter() {
    auto s = silence(0.26);
    addBurst(s, 0.000, 0.008, 1.0, 0.55, 11);
    addTone(s, 0.000, 180, 0.020, 0.35);
    addBurst(s, 0.085, 0.012, 0.8, 0.40, 23);
    addTone(s, 0.085, 140, 0.030, 0.30);
    normalise(s, 0.85);
    return s;
}

// A heavier mirror-and-shutter sound with a longer tail.
std::vector<float> shutterHeavy() {
    auto s = silence(0.38);
    addBurst(s, 0.000, 0.015, 1.0, 0.30, 37);
    addTone(s, 0.000, 95, 0.045, 0.5);
    addBurst(s, 0.120, 0.020, 0.9, 0.25, 41);
    addTone(s, 0.120, 80, 0.060, 0.45);
    normalise(s, 0.85);
    return s;
}

// The button click: a short high tick.
std::vector<float> click() {
    auto s = silence(0.05);
    addTone(s, 0.0, 2200, 0.006, 0.8);
    addBurst(s, 0.0, 0.002, 0.4, 0.9, 53);
    normalise(s, 0.6);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = write(dir + "/shutter_sound.aiff", SF_FORMAT_AIFF, shutter()) &&
                    write(dir + "/shutter2.caf", SF_FORMAT_CAF, shutterHeavy()) &&
                    write(dir + "/beep3.caf", SF_FORMAT_CAF, click());
    return ok ? 0 : 1;
}

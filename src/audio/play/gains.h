#pragma once

#include <array>
#include <cstdint>

// Where a sound lies around the listener and how loud that makes it on each speaker, how sounds rank, chance
// rolls, the sound system's random numbers and the voices' filters. Pure functions in single-precision floats;
// positions are world coordinates with z up.
namespace wrn::audio {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
float length(Vec3 a);

struct Listener {
    Vec3 position;
    Vec3 attenuation; // between the camera's eye and the position; sounds are panned from here
    Vec3 right{1, 0, 0};
    Vec3 forward{0, 1, 0};
    Vec3 up{0, 0, 1};
};

// 1 up to the minimum distance, then falling as the inverse of the distance, 0 past the maximum; a rolloff of 0
// never falls.
float distanceGain(float distance, float minimum, float maximum, float rolloff);

// The listener of a camera: in front of the target by cameraOffset and raised by heightOffset.
Listener cameraListener(Vec3 eye, Vec3 target, Vec3 up, float heightOffset, float cameraOffset,
                        float attenuationScalar);

// The distance gains along each of the listener's axes, the vertical one with the rolloff times aspectRatio.
float axisGain(const Listener& listener, Vec3 position, float minimum, float maximum, float rolloff, float rolloffScale,
               float aspectRatio);

// Radians from straight ahead, positive to the right, ±π behind.
float azimuth(const Listener& listener, Vec3 position);

struct PanGains {
    float left = 0;
    float right = 0;
};

// Equal power: left² + right² = 1.
PanGains panGains(float angle);

// Mono to left and right (the last two 0) for one channel; for two, left to left, left to right, right to left,
// right to right.
using ChannelGains = std::array<float, 4>;
ChannelGains channelGains(float angle, int channels);

// The priority weighed by the gain, and by the time left when under a quarter second.
float effectivePriority(float priority, float gain, double remainingMs);

// 0..100 for the generator's values.
std::int16_t chanceRoll(std::uint32_t value);
bool chancePlays(std::uint32_t chance, std::int16_t roll);

struct AudioRandom {
    std::uint32_t state = 1;

    // 0..32767.
    std::uint32_t next();
};

// One second-order section, a0 divided out, run in transposed direct form II.
struct Biquad {
    float b0 = 1;
    float b1 = 0;
    float b2 = 0;
    float a1 = 0;
    float a2 = 0;
    float z1 = 0;
    float z2 = 0;

    // Butterworth (Q = 1/√2); a cutoff of 0 or less, or of half the rate or more, gives the identity.
    static Biquad lowpass(float cutoff, float rate);
    static Biquad highpass(float cutoff, float rate);

    friend bool operator==(const Biquad&, const Biquad&) = default;
};

} // namespace wrn::audio

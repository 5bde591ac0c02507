/*
 * Positions go in; speaker gains, rankings and filter coefficients come out. cameraListener builds
 * the axes onto which axisGain and azimuth project a sound, and the angle from azimuth goes on to
 * channelGains, which pans each source channel through panGains. AudioRandom is the one thing here
 * that changes state between calls; its values feed chanceRoll and then chancePlays.
 */
#include "audio/play/gains.h"

#include <algorithm>
#include <cmath>

namespace wrn::audio {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kTinyLength = 1e-6f;

Vec3 normalizedOr(Vec3 v, Vec3 fallback) {
    float size = length(v);
    return size > kTinyLength ? v * (1.0f / size) : fallback;
}

// The cookbook's section for cos ω and the b coefficients before dividing by a0.
Biquad section(float cutoff, float rate, bool low) {
    // The negated tests also catch NaN. At a quarter of the rate, cosine is 0 and a0 is 1.7071, so
    // the low-pass gets b0 = 0.2929, b1 = 0.5858 and a2 = 0.1716.
    if (!(cutoff > 0) || !(cutoff < rate / 2)) return {};
    float omega = cutoff * kTwoPi / rate;
    float cosine = std::cos(omega);
    float alpha = std::sin(omega) / kSqrt2;
    float a0 = 1 + alpha;
    float edge = low ? (1 - cosine) / 2 : (1 + cosine) / 2;
    float middle = low ? 1 - cosine : -(1 + cosine);
    Biquad q;
    q.b0 = edge / a0;
    q.b1 = middle / a0;
    q.b2 = edge / a0;
    q.a1 = -2 * cosine / a0;
    q.a2 = (1 - alpha) / a0;
    return q;
}

} // namespace

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }

float distanceGain(float distance, float minimum, float maximum, float rolloff) {
    if (distance < minimum) return 1;
    // Tested before the maximum, so a rolloff of 0 keeps the gain at 1 even beyond it.
    if (rolloff == 0) return 1;
    if (distance > maximum) return 0;
    if (minimum <= 0) return distance > 0 ? 0.0f : 1.0f;
    // With minimum 10 and rolloff 1, a distance of 30 gives 1 / ((3 - 1) * 1 + 1) = 0.333.
    return 1 / ((distance / minimum - 1) * rolloff + 1);
}

Listener cameraListener(Vec3 eye, Vec3 target, Vec3 up, float heightOffset, float cameraOffset,
                        float attenuationScalar) {
    Listener listener;
    listener.forward = normalizedOr(target - eye, {0, 1, 0});
    listener.right = normalizedOr(cross(listener.forward, up), {1, 0, 0});
    listener.up = cross(listener.right, listener.forward);
    listener.position = target - listener.forward * cameraOffset;
    listener.position.z += heightOffset;
    listener.attenuation = eye + (listener.position - eye) * attenuationScalar;
    return listener;
}

float axisGain(const Listener& listener, Vec3 position, float minimum, float maximum, float rolloff, float rolloffScale,
               float aspectRatio) {
    Vec3 v = position - listener.position;
    float r = rolloff * rolloffScale;
    float rz = r * aspectRatio;
    return distanceGain(std::abs(dot(v, listener.right)), minimum, maximum, r) *
           distanceGain(std::abs(dot(v, listener.forward)), minimum, maximum, r) *
           distanceGain(std::abs(dot(v, listener.up)), minimum, maximum, rz);
}

float azimuth(const Listener& listener, Vec3 position) {
    Vec3 v = position - listener.attenuation;
    return std::atan2(dot(v, listener.right), dot(v, listener.forward));
}

PanGains panGains(float angle) {
    float s = std::sin(angle);
    // Straight ahead gives 0.7071 on both sides, a quarter turn right gives 0 and 1. The max keeps
    // rounding from handing sqrt a negative number.
    return {std::sqrt(std::max((1 - s) / 2, 0.0f)), std::sqrt(std::max((1 + s) / 2, 0.0f))};
}

ChannelGains channelGains(float angle, int channels) {
    if (channels <= 1) {
        PanGains mono = panGains(angle);
        return {mono.left, mono.right, 0, 0};
    }
    // The two channels sit a quarter turn to either side of the angle; at angle 0 the result is 1,
    // 0, 0, 1, so stereo passes unchanged.
    PanGains left = panGains(angle - kHalfPi);
    PanGains right = panGains(angle + kHalfPi);
    return {left.left, left.right, right.left, right.right};
}

float effectivePriority(float priority, float gain, double remainingMs) {
    double value = static_cast<double>(priority) * gain;
    // 0.004 is 1/250, so the weight meets 1 at the threshold without a jump: 125 ms left halves
    // the value.
    if (remainingMs < 250) value *= std::max(remainingMs, 0.0) * 0.004;
    return static_cast<float>(value);
}

std::int16_t chanceRoll(std::uint32_t value) {
    // Widened so the product cannot overflow. The division truncates: 16384 gives 50, and within
    // the generator's range only 32767 gives 100.
    return static_cast<std::int16_t>(static_cast<std::int64_t>(value) * 100 / 32767);
}

bool chancePlays(std::uint32_t chance, std::int16_t roll) {
    return chance == 0 || chance >= static_cast<std::uint32_t>(static_cast<std::int32_t>(roll));
}

std::uint32_t AudioRandom::next() {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFFu;
}

Biquad Biquad::lowpass(float cutoff, float rate) { return section(cutoff, rate, true); }
Biquad Biquad::highpass(float cutoff, float rate) { return section(cutoff, rate, false); }

} // namespace wrn::audio

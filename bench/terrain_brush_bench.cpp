/*
 * Times one smoothing dab on a 65 x 65 height field, with and without loading the brush profile.
 * Install writes the packages to a temporary folder, loadBrushProfile reads the profile back from
 * them, and smoothDab runs stampBrush with smoothedHeight at the points it weights. The heights
 * are never written, so all dabs see the same ground.
 */
#include "content/terrain/terrain_brushes.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// Target: one dab as the sculpt tool makes it, under 2 ms.
namespace {

namespace fs = std::filesystem;
using namespace wrn;

constexpr int kLotCorners = 65;
constexpr std::uint32_t kProfile = 3;
constexpr std::uint16_t kProfileSide = 128;

// A pack with an empty objects package and a terrain package holding a round 128 x 128 grey profile.
struct Install {
    // The temporary folder holds the files that pack points to, so an Install must live as long as
    // profiles are loaded from it.
    test::TempFolder root;
    content::Product pack;

    Install() {
        const fs::path res = root / "Base" / "TZData" / "Res";
        pack.code = "base";
        pack.objectPackages = {res / "Objects" / "objects.package"};
        test::writeFile(pack.objectPackages.front(), test::RawPackageBuilder().build());

        std::vector<std::uint8_t> values(std::size_t(kProfileSide) * kProfileSide);
        for (int v = 0; v < kProfileSide; ++v)
            for (int u = 0; u < kProfileSide; ++u) {
                // Brightness is 255 at pixel (64, 64) and drops by 4 per pixel: 215 at distance
                // 10, zero from 63.75 on. The maximum keeps the corners, where the result is
                // negative, from being cast to an unsigned byte.
                const double distance = std::hypot(u - kProfileSide / 2.0, v - kProfileSide / 2.0);
                values[std::size_t(v) * kProfileSide + u] =
                    static_cast<std::uint8_t>(std::max(0.0, 255 - distance * 4));
            }
        test::RawPackageBuilder terrain;
        terrain.add(content::kBrushProfileType, content::kBrushProfileGroup, kProfile,
                    test::tgaFile({3, kProfileSide, kProfileSide, 8, 0x20}, values));
        test::writeFile(res / "Terrain" / "terrain.package", terrain.build());
    }
};

// Steps of 0.25 between 0 and 2.5, uneven from corner to corner so that smoothing has something to
// level: (0, 0) is 0 and (1, 0) is 1.75.
std::vector<float> slopedGround() {
    std::vector<float> heights(kLotCorners * kLotCorners);
    for (int y = 0; y < kLotCorners; ++y)
        for (int x = 0; x < kLotCorners; ++x)
            heights[y * kLotCorners + x] = 0.25f * float((x * 7 + y * 3) % 11);
    return heights;
}

float smoothDab(const content::BrushImage& profile, const std::vector<float>& heights) {
    // Neighbours outside the field take the nearest edge value, so x = -1 reads column 0 and x =
    // 65 reads column 64.
    const auto heightAt = [&](int x, int y) {
        x = std::clamp(x, 0, kLotCorners - 1);
        y = std::clamp(y, 0, kLotCorners - 1);
        return heights[y * kLotCorners + x];
    };
    // The sum gives the caller a result that depends on every smoothed height, which keeps the
    // work from being optimized away.
    float moved = 0;
    content::stampBrush(profile, 8, 32, 32, {0, 0, kLotCorners - 1, kLotCorners - 1},
                        [&](int x, int y, std::uint8_t weight) {
                            if (weight == 0) return;
                            if (std::optional<float> next = content::smoothedHeight(x, y, 3, 0.25f, heightAt))
                                moved += *next;
                        });
    return moved;
}

void BM_SculptDab(benchmark::State& state) {
    const Install install;
    const std::vector<float> heights = slopedGround();
    for (auto _ : state) {
        // Loaded anew in each pass, so package lookup and image decoding count towards the dab.
        const std::optional<content::BrushImage> profile = content::loadBrushProfile({install.pack}, kProfile);
        if (!profile) {
            state.SkipWithError("no profile");
            return;
        }
        benchmark::DoNotOptimize(smoothDab(*profile, heights));
    }
}

void BM_StampAndSmoothOnly(benchmark::State& state) {
    const Install install;
    const std::vector<float> heights = slopedGround();
    // Loaded once before the loop, leaving the stamp and the smoothing as the timed work.
    const std::optional<content::BrushImage> profile = content::loadBrushProfile({install.pack}, kProfile);
    if (!profile) {
        state.SkipWithError("no profile");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(smoothDab(*profile, heights));
}

} // namespace

BENCHMARK(BM_SculptDab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampAndSmoothOnly)->Unit(benchmark::kMicrosecond);

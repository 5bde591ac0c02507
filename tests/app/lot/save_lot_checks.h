#pragma once

#include "app/lot/save_lot.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "formats/scene/saved_camera.h"
#include "support/raw_package.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the save tests compare: a save folder's files, what a call logged and the lot's saved camera record.
namespace app::savetest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

// What a call logged: the standard output (info lines) and error (warnings).
struct Logged {
    std::string out;
    std::string err;
};
template <class Call> Logged logged(Call call) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    call();
    Logged result;
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

// An orbit with the "Live" camera over a lot whose saved view was read and applied, its height eased by 0.4 since.
inline void liveOrbitEasedSinceLoading(Orbit& orbit) {
    orbit.config = wrn::camera::Config{};
    orbit.config->name = "Live";
    orbit.focus = {20, 30, 1.4f};
    orbit.yaw = 0.75f;
}

// The view read for that orbit, and the focus and yaw it gave the orbit.
inline LoadedCamera viewLoadedForLiveOrbit() {
    LoadedCamera loaded;
    loaded.view.x = 6.5f;
    loaded.view.y = 8.25f;
    loaded.view.z = 0.5f;
    loaded.view.yaw = 1.0f;
    loaded.focus = {20, 30, 1.0f};
    loaded.yaw = 0.75f;
    return loaded;
}

// Every file below the folder with its bytes, the lock's own file left out.
inline Files filesBelow(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (entry.is_regular_file() && name.find("wrenhold-lock") == std::string::npos)
            files[name] = wrn::test::readFile(entry.path());
    }
    return files;
}

// Adds a saved camera record under the camera's instance to the lot package: its first slot only, version 4.
inline void addSavedCamera(const fs::path& lotPackage, const std::string& cameraName) {
    wrn::savedcamera::Record record;
    wrn::savedcamera::Slot slot;
    slot.distance = 30;
    slot.x = 8;
    slot.y = 6;
    slot.z = 0.5f;
    slot.yaw = 1;
    slot.value = 0.5f;
    record.slots[0] = slot;
    const Bytes bytes = wrn::savedcamera::writeRecord(record);
    wrn::dbpf::PackageImage image = wrn::dbpf::readImage(wrn::test::readFile(lotPackage));
    image.resources.push_back({{wrn::savedcamera::kType, 0, wrn::savedcamera::instanceOf(cameraName), 0},
                               bytes,
                               false,
                               static_cast<std::uint32_t>(bytes.size())});
    image.dataOrder.push_back(image.resources.size() - 1);
    wrn::test::writeFile(lotPackage, wrn::dbpf::writeImage(image));
}

// The first slot of the lot package's saved camera record of that camera; none without one.
inline std::optional<wrn::savedcamera::Slot> savedCameraSlot(const fs::path& lotPackage,
                                                             const std::string& cameraName) {
    wrn::dbpf::Package saved(lotPackage);
    for (const wrn::dbpf::IndexEntry& entry : saved.entries)
        if (entry.key.type == wrn::savedcamera::kType && entry.key.instance == wrn::savedcamera::instanceOf(cameraName))
            if (const auto record = wrn::savedcamera::readRecord(saved.read(entry))) return record->slots[0];
    return std::nullopt;
}

} // namespace app::savetest

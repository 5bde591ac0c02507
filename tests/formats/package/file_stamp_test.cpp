#include "formats/package/dbpf_package.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace wrn::dbpf {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> packageHolding(std::string_view text) {
    return test::RawPackageBuilder().add(1, 2, 3, test::bytesOf(text)).build();
}

std::string readText(Package& package, const IndexEntry& entry) {
    std::vector<std::uint8_t> bytes = package.read(entry);
    return std::string(bytes.begin(), bytes.end());
}

std::string failureOf(Package& package, const IndexEntry& entry) {
    try {
        package.read(entry);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

TEST(FileStamp, TakesSizeAndWriteTimeOfTheFile) {
    test::TempFolder folder;
    fs::path path = folder / "a.package";
    test::writeFile(path, "12345");
    fs::last_write_time(path, fs::file_time_type(std::chrono::seconds(1'700'000'000) + std::chrono::nanoseconds(7)));

    std::optional<FileStamp> stamp = stampOf(path);

    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 5u);
    EXPECT_EQ(stampOf(path), stampOf(path));
    EXPECT_FALSE(stampOf(folder / "missing.package"));
}

class StampedPackage : public testing::Test {
protected:
    void SetUp() override {
        test::writeFile(path, packageHolding("first"));
        entry = Package(path).entries.at(0);
        stamp = *stampOf(path);
    }

    test::TempFolder folder;
    fs::path path = folder / "Lot.package";
    IndexEntry entry;
    FileStamp stamp;
};

TEST_F(StampedPackage, ReadsAnUnchangedFileAgainAfterClosing) {
    Package package(path, stamp);
    EXPECT_EQ(readText(package, entry), "first");
    package.close();
    EXPECT_EQ(readText(package, entry), "first");
}

TEST_F(StampedPackage, RefusesAFileRewrittenSinceItsIndexWasRead) {
    struct Case {
        const char* name;
        std::string_view contents;
        std::chrono::seconds timeShift;
    };
    const Case cases[] = {
        {"same size, later time", "other", std::chrono::seconds(3)},
        {"other size, same time", "longer text", std::chrono::seconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Package package(path, stamp);
        fs::file_time_type time = fs::last_write_time(path);
        test::writeFile(path, packageHolding(c.contents));
        fs::last_write_time(path, time + c.timeShift);

        EXPECT_EQ(failureOf(package, entry), "DBPF: " + path.string() + " changed since its index was read");

        test::writeFile(path, packageHolding("first"));
        fs::last_write_time(path, time);
    }
}

TEST_F(StampedPackage, RefusesARewriteBetweenTwoOpens) {
    Package package(path, stamp);
    EXPECT_EQ(readText(package, entry), "first");
    package.close();
    fs::file_time_type time = fs::last_write_time(path);
    test::writeFile(path, packageHolding("after"));
    fs::last_write_time(path, time + std::chrono::seconds(1));

    EXPECT_EQ(failureOf(package, entry), "DBPF: " + path.string() + " changed since its index was read");
}

} // namespace
} // namespace wrn::dbpf

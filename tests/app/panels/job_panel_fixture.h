/*
 * Shared ground for the job panel's tests: it opens the job page on a scripted screen, attaches
 * the panel and offers an in-memory code source to fill with a job or a school. A test adds types
 * and constants to code, builds person data with zora and working, passes it to show and then
 * reads the windows through w, in and textOf. The object ids join the two sides, since the person
 * data names a job or school by the same id that its type carries. What a test needs from code has
 * to be added before show, because the panel gets the source in that call.
 */
#pragma once

#include "app/panels/job_panel.h"
#include "support/code_package_builder.h"
#include "support/memory_code_source.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <utility>
#include <vector>

namespace app {

inline constexpr std::uint32_t kJobGuid = 0x4A0B0001;
inline constexpr std::uint32_t kJobGroup = 0x7F100001;
inline constexpr std::uint32_t kSchoolGuid = 0x5C0D0002;
inline constexpr std::uint32_t kSchoolGroup = 0x7F100002;
// Three clearly different colours, so that the first pixel of a window tells which picture it got.
inline constexpr wrn::test::panels::Colour kJobIconColour{200, 30, 30, 255};
inline constexpr wrn::test::panels::Colour kJobTabColour{30, 200, 30, 255};
inline constexpr wrn::test::panels::Colour kSchoolTabColour{30, 30, 200, 255};

// A code source that counts the pictures asked of it.
class CountingCode : public wrn::test::MemoryCodeSource {
public:
    std::optional<wrn::tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) override {
        // Counted before the lookup, so a picture that does not exist is counted as well.
        ++imageReads[{group, instance}];
        EXPECT_EQ(maxSide, 256u);
        return MemoryCodeSource::image(group, instance, maxSide);
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> imageReads;
};

inline wrn::tga::Pixels solid(std::uint32_t width, std::uint32_t height, const wrn::test::panels::Colour& colour) {
    wrn::tga::Pixels pixels{width, height, {}};
    // One colour of four bytes for each pixel; a width or height of 0 leaves rgba empty.
    for (std::uint32_t i = 0; i < width * height; ++i)
        pixels.rgba.insert(pixels.rgba.end(), colour.begin(), colour.end());
    return pixels;
}

class JobPanelFixture : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(wrn::test::panels::jobPageResources());
        holder = addScript(wrn::test::panels::jobPageScriptText());
        panel.attach(*screen, holder);
    }

    static wrn::sim::ObjectType typeOf(std::uint32_t guid, std::uint32_t group) {
        wrn::sim::ObjectType type;
        type.group = group;
        type.definition.words = wrn::test::definitionWords(guid, 16);
        return type;
    }

    // A job of ten levels: level L pays 100 L + 34, starts at 9 for 8 hours on weekdays (bits 0 to 4); titles
    // "Title n"; its pictures 1 and 2.
    void addJob() {
        code.addType(typeOf(kJobGuid, kJobGroup));
        std::vector<std::int16_t> salary, start, hours, days;
        // Starts at 0 so that the index in each list is the level itself: eleven entries, with
        // level 3 at index 3 paying 334.
        for (int level = 0; level <= 10; ++level) {
            salary.push_back(static_cast<std::int16_t>(100 * level + 34));
            start.push_back(9);
            hours.push_back(8);
            days.push_back(0b0011111);
        }
        setConstants(kJobGroup, 0x1000, salary);
        setConstants(kJobGroup, 0x1001, start);
        setConstants(kJobGroup, 0x1002, hours);
        setConstants(kJobGroup, 0x101A, days);
        setConstants(kJobGroup, 0x1019, {10});
        std::vector<std::string> titles;
        for (int n = 0; n <= 40; ++n)
            titles.push_back("Title " + std::to_string(n));
        code.texts[{kJobGroup, 147}] = titles;
        code.images[{kJobGroup, 1}] = solid(16, 16, kJobIconColour);
        code.images[{kJobGroup, 2}] = solid(16, 16, kJobTabColour);
    }
    void addSchool() {
        code.addType(typeOf(kSchoolGuid, kSchoolGroup));
        code.texts[{kSchoolGroup, 147}] = {"Hill School"};
        code.images[{kSchoolGroup, 2}] = solid(16, 16, kSchoolTabColour);
        // Two rows for each list: the first starts at 8 and the second at 7, both for 7 hours.
        // Which row is read depends on the person's age.
        setConstants(kSchoolGroup, 0x1001, {8, 7});
        setConstants(kSchoolGroup, 0x1002, {7, 7});
        setConstants(kSchoolGroup, 0x101A, {0b0011111, 0b0011111});
    }
    void setConstants(std::uint32_t group, std::uint16_t id, std::vector<std::int16_t> values) {
        // A second call for the same group and id replaces the whole list, so a test can change
        // what addJob or addSchool set.
        code.constantValues[wrn::sim::codeKey(group, id)] = std::move(values);
    }

    // Person data of `size` cells at the age, with the school and the given cells set.
    using CellValues = std::vector<std::pair<int, int>>;
    static std::vector<std::int16_t> zora(int age, const CellValues& set = {}, std::size_t size = 200) {
        std::vector<std::int16_t> data(size, 0);
        auto put = [&](int cell, int value) {
            // Cells beyond size are dropped, which lets a test build data too short for some
            // values. A negative cell turns into a huge index here and is dropped too.
            if (static_cast<std::size_t>(cell) < size)
                data[static_cast<std::size_t>(cell)] = static_cast<std::int16_t>(value);
        };
        put(58, age);
        // The id is split over two 16-bit cells, low half first: 0x5C0D0002 becomes 0x0002 in cell
        // 107 and 0x5C0D in cell 108.
        put(107, kSchoolGuid & 0xFFFF);
        put(108, static_cast<std::int16_t>(kSchoolGuid >> 16));
        // Written last, so a given cell wins over the age and the school put above.
        for (auto [cell, value] : set)
            put(cell, value);
        return data;
    }
    // The cells of a job at level L, and more.
    static CellValues working(int level, CellValues more = {}) {
        // Put in front of the given cells: zora writes in order, so a cell 57, 89 or 90 in more
        // replaces the one from here.
        more.insert(more.begin(), {{57, level}, {89, kJobGuid & 0xFFFF}, {90, static_cast<int>(kJobGuid >> 16)}});
        return more;
    }

    void show(const std::vector<std::int16_t>& data,
              std::vector<std::int16_t> globals = std::vector<std::int16_t>(40, 0)) {
        panel.show(data, globals, code);
    }

    int w(std::uint32_t id) const { return screen->find(holder, id); }
    // Looks inside one parent, which is needed because the pages use the same ids again, such as
    // 0x0DB4B9D5 in both 162 and 177.
    int in(std::uint32_t parent, std::uint32_t id) const { return screen->find(w(parent), id); }
    bool visible(int h) const { return screen->visible(h); }
    std::string textOf(std::uint32_t parent, std::uint32_t id) const { return screen->text(in(parent, id)); }
    // As a vector, so that it compares directly with the bytes of a window's first pixel.
    static std::vector<std::uint8_t> rgba(const wrn::test::panels::Colour& colour) {
        return {colour.begin(), colour.end()};
    }

    int holder = -1;
    CountingCode code;
    JobPanel panel;
};

} // namespace app

#pragma once

#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "lot_ui_fixture.h"
#include "support/fake_lot_ui_seams.h"
#include "support/live_lot_fixture.h"
#include "support/panel_scripts.h"

#include <chrono>
#include <memory>
#include <vector>

namespace app {

// A coloured square whose colour changes across it, so scaling and placing show in the bytes.
inline wrn::tga::Pixels portraitOf(std::uint32_t side, std::uint8_t tone) {
    wrn::tga::Pixels made{side, side, {}};
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x)
            made.rgba.insert(made.rgba.end(), {tone, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
    return made;
}

// The action queue's scripts and pictures.
inline std::vector<wrn::test::RawEntry> queueResources() {
    using namespace wrn::test::panels;
    std::vector<wrn::test::RawEntry> made{
        wrn::test::scriptEntry(wrn::test::lot_ui::kLotScriptGroup, kQueueConstantsScript, queueConstantsText({})),
        wrn::test::scriptEntry(wrn::test::lot_ui::kLotScriptGroup, kQueueTemplatesScript, queueTemplatesText())};
    for (wrn::test::RawEntry& entry : queuePictures())
        made.push_back(std::move(entry));
    return made;
}

// A lot UI over the lot scripts and the queue's, with the sample lot's live lot (its household of three) and fake
// later parts.
class LiveLotUiFixture : public LotUiFixture {
protected:
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override {
        LotUiFixture::SetUp();
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        ASSERT_TRUE(life->simulation);
        household = life->simulation->household();
        ASSERT_EQ(household.size(), 3u);
    }

    // Loaded and opened in live mode, its later parts faked and the clock set by the test.
    LotUi& ready(std::vector<std::uint32_t> without = {}, std::vector<wrn::test::RawEntry> extra = {}) {
        for (wrn::test::RawEntry& entry : queueResources())
            extra.push_back(std::move(entry));
        LotUi& ui = make(without, std::move(extra));
        ui.seams = fake.seams();
        ui.steadyClock = [this] { return now; };
        ui.open();
        return ui;
    }

    // The sample household, each member with a portrait of its own tone.
    std::vector<Skewer::Member> members(std::uint32_t side = 128) const {
        std::vector<Skewer::Member> made;
        for (std::size_t i = 0; i < household.size(); ++i)
            made.push_back({household[i], portraitOf(side, static_cast<std::uint8_t>(40 * (i + 1))), false, false});
        return made;
    }

    inline static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
    std::vector<std::int16_t> household;
    wrn::test::FakeLotUiSeams fake;
    std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
};

} // namespace app

// A lived lot's save cut short by SIGKILL at spread moments after it started: the save folder then holds the old
// lot or the new one whole, and the next start opens it.
#include "play/played_session.h"

#include "content/lot/lot_reader.h"
#include "content/nhood/neighborhood.h"
#include "sim/saving/new_zora/description_person_data.h"
#include "support/built_paths.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace wrn::play {
namespace {

std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The save folder's work files and journal, which only a save that stopped part way leaves.
std::vector<std::string> workFiles(const fs::path& sample) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".wrenhold-new") || name.ends_with(".wrenhold-old") || name.ends_with(".wrenhold-journal"))
            found.push_back(entry.path().lexically_relative(sample).string());
    }
    return found;
}

// Where the neighborhood's description of a household Zora disagrees with the lot's Zora in the person data values
// a save copies from the lot: one save writes both, so they agree unless only one of the packages was written.
std::vector<std::string> disagreements(const fs::path& install, const fs::path& lotPackage,
                                       const fs::path& hoodPackage) {
    const test::WorldState lot = loadedState(install, lotPackage);
    const content::Neighborhood hood = content::loadNeighborhood(hoodPackage);
    std::vector<std::string> found;
    for (std::size_t n = 0; n < 3; ++n) {
        const auto neighbor = static_cast<std::int16_t>(test::sample::kFirstNeighbor + n);
        const auto described = hood.neighbors.find(neighbor);
        if (described == hood.neighbors.end()) {
            found.push_back("no description of neighbor " + std::to_string(neighbor));
            continue;
        }
        // The Zora of the lot with the same GUID.
        const std::string guid = std::to_string(test::SampleInstall::zoraGuid(n));
        std::vector<int> live;
        for (const auto& [label, text] : lot)
            if (label.ends_with(" guid") && text == guid)
                live = numbersOf(lot.at(label.substr(0, label.size() - 4) + "person data"));
        const std::vector<std::int16_t>& saved = described->second.personData;
        for (std::size_t i = 0; i < saved.size(); ++i)
            if (sim::descriptionTakesPersonData(i) && (i >= live.size() ? 0 : live[i]) != saved[i])
                found.push_back("neighbor " + std::to_string(neighbor) + " value " + std::to_string(i));
    }
    return found;
}

// The run of the lived lot in the background, its output in files: killed once its save has started and the delay
// has passed.
class CutSave {
public:
    CutSave(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& home)
        : out(folder / "cut.out"), err(folder / "cut.err") {
        std::vector<std::string> command{"env", "HOME=" + home.string(), wrn::test::gameProgram()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid = test::startProgram(command, out, err);
    }

    // True once the save's start is in the output and the process was killed that long after.
    bool killAfterSaveStarted(std::chrono::milliseconds delay) {
        if (pid < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (textOf(out).find("step: saving the lot\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1; // it ended before its save started
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        test::waitForExit(pid, 60000);
        pid = -1;
        return true;
    }

    ~CutSave() {
        if (pid >= 0) {
            kill(pid, SIGKILL);
            test::waitForExit(pid, 60000);
        }
    }

    fs::path out;
    fs::path err;
    int pid = -1;
};

TEST_F(PlayedSession, aSaveKilledPartWayLeavesTheOldLotOrTheNewOneWholeAndTheNextStartOpensIt) {
    const std::string oldLot = textOf(lotPackage());
    const std::string oldHood = textOf(hoodPackage());
    const fs::path fresh = temp / "fresh";
    fs::copy(temp / "sample", fresh, fs::copy_options::recursive);

    std::map<std::string, int> outcomes;
    for (const int delay : {0, 2, 10, 50, 200}) {
        SCOPED_TRACE("killed " + std::to_string(delay) + " ms after the save started");
        fs::remove_all(temp / "sample");
        fs::copy(fresh, temp / "sample", fs::copy_options::recursive);
        {
            CutSave run(arguments(livedRun("1"), "cut"), temp.path(), temp / "home");
            ASSERT_TRUE(run.killAfterSaveStarted(std::chrono::milliseconds(delay)))
                << textOf(run.out) << textOf(run.err);
        }

        // The next start puts a half-done save right and opens the lot.
        const test::ProgramOutput next = play({"--play", "0", "--lot", "1"}, "after_" + std::to_string(delay));
        EXPECT_NE(next.out.find("info: lot 1 shown after "), std::string::npos) << next.out;
        EXPECT_EQ(workFiles(temp / "sample"), std::vector<std::string>{});
        const std::string lot = textOf(lotPackage());
        const std::string hood = textOf(hoodPackage());
        const bool old = lot == oldLot;
        EXPECT_EQ(old, hood == oldHood) << "the lot and the neighborhood come from one save";
        EXPECT_TRUE(content::loadLot(lotPackage()).problems.empty());
        // The sample's own neighborhood describes no person data; a save copies the lot's into it.
        if (!old) {
            EXPECT_EQ(disagreements(install(), lotPackage(), hoodPackage()), std::vector<std::string>{});
        }
        const bool putRight = (next.out + next.err).find("save recovery: ") != std::string::npos;
        ++outcomes[std::string(old ? "old" : "new") + (putRight ? " (put right at the start)" : "")];
    }
    std::string seen;
    for (const auto& [outcome, count] : outcomes)
        seen += (seen.empty() ? "" : ", ") + outcome + ": " + std::to_string(count);
    std::cout << "the cut saves left: " << seen << "\n";
}

} // namespace
} // namespace wrn::play

#include "sim/autonomy/find_best_interaction.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

constexpr double kScoreTie = static_cast<double>(1e-7f);
constexpr std::ptrdiff_t kShortRange = 8;

// The game's own quicksort, whose order among equal scores the draw depends on. "Greater" means "goes later": a
// lower score by more than the tie margin. It moves whole entries, so it sorts small ones fastest.
template <typename Entry> class ChoiceSorter {
public:
    explicit ChoiceSorter(std::vector<Entry>& choices) : choices_(choices) {}

    void sort() {
        if (choices_.size() < 2) return;
        // The larger part waits while the smaller is sorted, so no more than one range per halving waits.
        std::array<std::pair<std::ptrdiff_t, std::ptrdiff_t>, 64> ranges;
        std::size_t waiting = 0;
        std::ptrdiff_t lo = 0;
        std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(choices_.size()) - 1;
        for (;;) {
            if (hi - lo + 1 <= kShortRange) {
                selectionSort(lo, hi);
            } else {
                auto [loguy, higuy] = partition(lo, hi);
                if (higuy - lo >= hi - loguy) {
                    if (lo < higuy) ranges[waiting++] = {lo, higuy};
                    if (loguy < hi) {
                        lo = loguy;
                        continue;
                    }
                } else {
                    if (loguy < hi) ranges[waiting++] = {loguy, hi};
                    if (lo < higuy) {
                        hi = higuy;
                        continue;
                    }
                }
            }
            if (waiting == 0) return;
            std::tie(lo, hi) = ranges[--waiting];
        }
    }

private:
    int compare(std::ptrdiff_t a, std::ptrdiff_t b) const {
        return compareChoiceScores(choices_[static_cast<std::size_t>(a)].score,
                                   choices_[static_cast<std::size_t>(b)].score);
    }
    bool greater(std::ptrdiff_t a, std::ptrdiff_t b) const { return compare(a, b) > 0; }
    void swap(std::ptrdiff_t a, std::ptrdiff_t b) {
        std::swap(choices_[static_cast<std::size_t>(a)], choices_[static_cast<std::size_t>(b)]);
    }

    void selectionSort(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        while (hi > lo) {
            std::ptrdiff_t most = lo;
            for (std::ptrdiff_t p = lo + 1; p <= hi; ++p)
                if (greater(p, most)) most = p;
            if (most != hi) swap(most, hi);
            --hi;
        }
    }

    // The two ends of the middle run of candidates equal to the median of three: the higher part starts at the
    // first, the lower one ends at the second.
    std::pair<std::ptrdiff_t, std::ptrdiff_t> partition(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        std::ptrdiff_t mid = lo + (hi - lo + 1) / 2;
        if (greater(lo, mid)) swap(lo, mid);
        if (greater(lo, hi)) swap(lo, hi);
        if (greater(mid, hi)) swap(mid, hi);
        std::ptrdiff_t loguy = lo;
        std::ptrdiff_t higuy = hi;
        for (;;) {
            if (mid > loguy) {
                do
                    ++loguy;
                while (loguy < mid && !greater(loguy, mid));
            }
            if (mid <= loguy) {
                do
                    ++loguy;
                while (loguy <= hi && !greater(loguy, mid));
            }
            do
                --higuy;
            while (higuy > mid && greater(higuy, mid));
            if (higuy < loguy) break;
            swap(loguy, higuy);
            if (mid == higuy) mid = loguy;
        }
        ++higuy;
        if (mid < higuy) {
            do
                --higuy;
            while (higuy > mid && compare(higuy, mid) == 0);
        }
        if (mid >= higuy) {
            do
                --higuy;
            while (higuy > lo && compare(higuy, mid) == 0);
        }
        return {loguy, higuy};
    }

    std::vector<Entry>& choices_;
};

} // namespace

int compareChoiceScores(float a, float b) {
    double d = static_cast<double>(b) - static_cast<double>(a);
    if (d > kScoreTie) return 1;
    if (d < -kScoreTie) return -1;
    return 0;
}

void sortChoices(std::vector<AutonomyChoice>& choices) { ChoiceSorter(choices).sort(); }

void sortChoices(std::vector<ScoredChoice>& choices) { ChoiceSorter(choices).sort(); }

} // namespace wrn::sim

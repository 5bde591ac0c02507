/*
 * Checks that game_sort leaves equal scores in exactly the order given by an introsort written out
 * here by index, and that game_sort_by_score orders whole records the same way. Most tests build
 * records tagged with their starting place, sort copies by two routes and compare the results, so
 * a sort that is correct but orders ties differently fails. The random engines have fixed seeds
 * and their raw output is reduced with %, so a failing round comes back on the next run.
 */
#include "sim/wants/game_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace wrn::sim {
namespace {

// A score and the element's place before sorting, which shows how equal scores were ordered.
struct Scored {
    float score = 0.0f;
    int tag = 0;
    // Compares the tag as well as the score, so ASSERT_EQ on two vectors also sees ties in a
    // different order.
    bool operator==(const Scored&) const = default;
};

// Higher scores come first. The tag is left out on purpose: the sort must see ties as ties.
bool better(const Scored& a, const Scored& b) { return a.score > b.score; }

// The same sort written again by index over a vector, step by step as the game sorts.
class Reference {
public:
    explicit Reference(std::vector<Scored>& v) : v_(v) {}

    void sort() {
        const long n = static_cast<long>(v_.size());
        if (n > 1) {
            long log = 0;
            // Counts halvings, the whole part of log2(n): 200 takes 7 (200, 100, 50, 25, 12, 6,
            // 3), so intro may cut 14 deep.
            for (long m = n; m > 1; m /= 2)
                ++log;
            intro(0, n, 2 * log);
        }
        // After intro the element that belongs first is within the first 16 places. Sorting those
        // with the guarded insertion puts it at the front, where it stops the unguarded insert for
        // the rest.
        if (n > 16) {
            insertion(0, 16);
            for (long i = 16; i < n; ++i)
                insert(i);
        } else {
            insertion(0, n);
        }
    }

private:
    // Cuts the range until 16 or fewer elements remain and leaves those unsorted for the final
    // insertion pass. It recurses into the right part and loops on the left; when the limit is
    // used up, the remaining range is heap sorted instead.
    void intro(long lo, long hi, long limit) {
        while (hi - lo > 16) {
            if (limit == 0) {
                heap(lo, hi);
                return;
            }
            // Median of the first, middle and last element. The order of the tests decides ties:
            // three equal scores give mid.
            const long mid = lo + (hi - lo) / 2;
            const long last = hi - 1;
            long median;
            if (better(v_[lo], v_[mid]))
                median = better(v_[mid], v_[last]) ? mid : better(v_[lo], v_[last]) ? last : lo;
            else
                median = better(v_[lo], v_[last]) ? lo : better(v_[mid], v_[last]) ? last : mid;
            // A copy, because the swaps below may move the element out of its place.
            const Scored pivot = v_[median];
            long left = lo;
            long right = hi;
            for (;;) {
                // Neither scan checks bounds: the median ensures a stop on the first pass, and
                // swapped elements do so afterwards. Both also stop on scores equal to the pivot,
                // so ties get swapped, which is what reorders them.
                while (better(v_[left], pivot))
                    ++left;
                --right;
                while (better(pivot, v_[right]))
                    --right;
                if (left >= right) break;
                std::swap(v_[left], v_[right]);
                ++left;
            }
            --limit;
            intro(left, hi, limit);
            hi = left;
        }
    }

    // Moves the hole down to the bottom, taking the child that sorts later (the right one on a
    // tie), then lets value climb back up, no higher than where the hole began. The heap's root is
    // thus the element that belongs last.
    void sift(long base, long hole, long len, Scored value) {
        const long top = hole;
        long child = 2 * hole + 2;
        for (; child < len; child = 2 * hole + 2) {
            if (better(v_[base + child], v_[base + child - 1])) --child;
            v_[base + hole] = v_[base + child];
            hole = child;
        }
        // Here the hole has a left child only, at len - 1, which the loop above can't take.
        if (child == len) {
            v_[base + hole] = v_[base + len - 1];
            hole = len - 1;
        }
        while (hole > top && better(v_[base + (hole - 1) / 2], value)) {
            v_[base + hole] = v_[base + (hole - 1) / 2];
            hole = (hole - 1) / 2;
        }
        v_[base + hole] = value;
    }

    void heap(long lo, long hi) {
        long len = hi - lo;
        for (long parent = (len - 2) / 2; parent >= 0; --parent)
            sift(lo, parent, len, v_[lo + parent]);
        for (; len > 1; --len) {
            // Saved before the root overwrites it; the sift then puts it back into a heap one
            // shorter.
            const Scored value = v_[lo + len - 1];
            v_[lo + len - 1] = v_[lo];
            sift(lo, 0, len - 1, value);
        }
    }

    // Guarded insertion: an element better than the first goes straight to the front, so for the
    // others the scan in insert stops at lo at the latest.
    void insertion(long lo, long hi) {
        for (long i = lo + 1; i < hi; ++i) {
            if (better(v_[i], v_[lo])) {
                const Scored value = v_[i];
                for (long j = i; j > lo; --j)
                    v_[j] = v_[j - 1];
                v_[lo] = value;
            } else {
                insert(i);
            }
        }
    }

    // Needs an element before i that value doesn't beat, since nothing else ends the scan. The
    // strict comparison stops at an equal score, so ties keep their order here.
    void insert(long i) {
        const Scored value = v_[i];
        while (better(value, v_[i - 1])) {
            v_[i] = v_[i - 1];
            --i;
        }
        v_[i] = value;
    }

    std::vector<Scored>& v_;
};

// Lengths run from 2 to 200 and scores take at most 6 values, so there are ties on both sides of
// the 16-element limit.
TEST(GameSort, ordersTieHeavyInputsAsTheGameDoes) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 400; ++round) {
        const auto n = static_cast<int>(2 + random() % 199);
        const int distinct = 1 + static_cast<int>(random() % 6);
        std::vector<Scored> input;
        for (int i = 0; i < n; ++i)
            input.push_back({static_cast<float>(random() % distinct), i});
        std::vector<Scored> expected = input;
        Reference(expected).sort();
        std::vector<Scored> sorted = input;
        game_sort(sorted.begin(), sorted.end(), better);
        ASSERT_EQ(sorted, expected) << "round " << round << ", " << n << " elements";
        // A check that doesn't depend on the reference being right.
        ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), better));
    }
}

// Long ranges are partitioned a block of 64 at a time; the swaps must be the plain scans' own, in every shape of
// input and around the lengths where the blocks stop.
TEST(GameSort, ordersLongRangesAsTheGameDoes) {
    std::mt19937 random(1217);
    struct Shape {
        const char* name;
        int distinct; // 0: rising, -1: falling
    };
    const Shape shapes[] = {{"allEqual", 1},     {"twoScores", 2}, {"tieHeavy", 7},
                            {"fewTies", 100000}, {"rising", 0},    {"falling", -1}};
    for (const Shape& shape : shapes)
        for (int n : {127, 128, 129, 255, 256, 257, 1000, 4099, 30000}) {
            std::vector<Scored> input;
            for (int i = 0; i < n; ++i) {
                // Rising and falling scores wrap every 500 elements, so the longer inputs are
                // saw-toothed and contain ties too.
                const int score = shape.distinct > 0    ? static_cast<int>(random() % shape.distinct)
                                  : shape.distinct == 0 ? i % 500
                                                        : (n - i) % 500;
                input.push_back({static_cast<float>(score), i});
            }
            std::vector<Scored> expected = input;
            Reference(expected).sort();
            std::vector<Scored> sorted = input;
            game_sort(sorted.begin(), sorted.end(), better);
            ASSERT_EQ(sorted, expected) << shape.name << ", " << n << " elements";
            // Sorts input in place, so it has to come after both copies were taken.
            game_sort_by_score(input, [](const Scored& record) { return record.score; });
            ASSERT_EQ(input, expected) << shape.name << ", " << n << " elements by score";
        }
}

TEST(GameSort, sortingByScoreGivesRecordsTheSortsOwnOrder) {
    std::mt19937 random(1216);
    for (int round = 0; round < 200; ++round) {
        const auto n = static_cast<int>(random() % 300);
        const int distinct = 1 + static_cast<int>(random() % 8);
        std::vector<Scored> input;
        for (int i = 0; i < n; ++i)
            input.push_back({static_cast<float>(random() % distinct), i});
        std::vector<Scored> expected = input;
        game_sort(expected.begin(), expected.end(), better);
        game_sort_by_score(input, [](const Scored& record) { return record.score; });
        ASSERT_EQ(input, expected) << "round " << round << ", " << n << " elements";
    }
    // Ascending scores take the heap sort at the depth limit.
    std::vector<Scored> rising;
    for (int i = 0; i < 200; ++i)
        rising.push_back({static_cast<float>(i % 50), i});
    std::vector<Scored> expected = rising;
    game_sort(expected.begin(), expected.end(), better);
    game_sort_by_score(rising, [](const Scored& record) { return record.score; });
    EXPECT_EQ(rising, expected);
}

TEST(GameSort, heapSortsARunThatReachesTheDepthLimit) {
    // Ascending scores under a descending order push every cut to one side: the limit runs out.
    std::vector<Scored> input;
    for (int i = 0; i < 200; ++i)
        input.push_back({static_cast<float>(i % 50), i});
    std::vector<Scored> expected = input;
    Reference(expected).sort();
    game_sort(input.begin(), input.end(), better);
    EXPECT_EQ(input, expected);
}

// With 17 equal scores the scans stop at once on both sides and swap 0 with 16, 1 with 15, up to 7
// with 9, then meet at 8. The runs of 8 and 9 are left to insertion, which moves no ties, so the
// tags end as 16 down to 0.
TEST(GameSort, seventeenEqualScoresAreNotKeptInTheirOrder) {
    std::vector<Scored> input;
    for (int i = 0; i < 17; ++i)
        input.push_back({1.0f, i});
    std::vector<Scored> stable = input;
    std::stable_sort(stable.begin(), stable.end(), better);
    std::vector<Scored> sorted = input;
    game_sort(sorted.begin(), sorted.end(), better);
    EXPECT_NE(sorted, stable);
    std::vector<Scored> expected = input;
    Reference(expected).sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(sorted.front().tag, 16) << "the partition swaps the ends first";

    std::vector<Scored> sixteen(input.begin(), input.begin() + 16);
    game_sort(sixteen.begin(), sixteen.end(), better);
    EXPECT_TRUE(std::equal(sixteen.begin(), sixteen.end(), input.begin())) << "16 or fewer: insertion sort only";
}

TEST(GameSort, shortRangesAreLeftSortedAndUntouched) {
    std::vector<Scored> none;
    game_sort(none.begin(), none.end(), better);
    std::vector<Scored> one{{3.0f, 0}};
    game_sort(one.begin(), one.end(), better);
    EXPECT_EQ(one, (std::vector<Scored>{{3.0f, 0}}));
    std::vector<Scored> two{{1.0f, 0}, {2.0f, 1}};
    game_sort(two.begin(), two.end(), better);
    EXPECT_EQ(two, (std::vector<Scored>{{2.0f, 1}, {1.0f, 0}}));
}

// The catalog bins' sort takes any comparison the bins' data could give: one that isn't a strict weak order still
// leaves the same elements, each scan stopped at the range's ends (the vectors are exactly as long as their
// elements, so a read past them shows).
TEST(GameSort, staysInsideTheRangeForAnOrderingThatIsntStrictWeak) {
    // less_equal holds for equal elements both ways, so a scan relying on an equal element to stop
    // it would run on through all 200.
    std::vector<int> same(200, 4);
    same.shrink_to_fit();
    game_sort(same.begin(), same.end(), std::less_equal<int>());
    EXPECT_EQ(same, std::vector<int>(200, 4));
    std::vector<int> mixed;
    for (int i = 0; i < 500; ++i)
        mixed.push_back((i * 37) % 11);
    mixed.shrink_to_fit();
    std::vector<int> expected = mixed;
    std::sort(expected.begin(), expected.end());
    game_sort(mixed.begin(), mixed.end(), std::less_equal<int>());
    // The order left by less_equal isn't checked; sorting again with the default comparison shows
    // only that no element was lost or doubled.
    std::sort(mixed.begin(), mixed.end());
    EXPECT_EQ(mixed, expected) << "the same elements";
}

} // namespace
} // namespace wrn::sim

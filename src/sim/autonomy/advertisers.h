#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace wrn::ttab {
struct InteractionTable;
}

namespace wrn::sim {

class CodeSource;
class World;

// One object that advertises a motive to a row: the positions, ascending, in its interaction table of the
// interactions that do. The positions live in the table the record belongs to.
struct Advertiser {
    std::int16_t object = 0;
    std::span<const std::uint32_t> interactions;
    const ttab::InteractionTable* table = nullptr; // the table of the positions, which the snapshot keeps
    bool distinctNumbers = false;                  // no two of its interactions share a number
};

// Which objects of the lot advertise which interactions to each kind of Zora (rows 0 to 4 the person groups, 5 to
// 12 the pet kinds 5 to 12) and each motive. A snapshot for one autonomy search: nothing keeps it in step with the
// World. It moves but doesn't copy, as its records point into its own store.
class Advertisers {
public:
    static constexpr std::size_t kRows = 13;
    static constexpr std::size_t kMotives = 16;

    Advertisers() = default;
    Advertisers(Advertisers&&) = default;
    Advertisers& operator=(Advertisers&&) = default;
    Advertisers(const Advertisers&) = delete;
    Advertisers& operator=(const Advertisers&) = delete;

    // Objects in id order, live ones only, that have an interaction table and an interaction autonomy may
    // choose; only the given row when there is one.
    static Advertisers build(World& world, CodeSource& code, std::optional<std::size_t> row);
    // The same into this snapshot, reusing its room: warm, it allocates nothing.
    void rebuild(World& world, CodeSource& code, std::optional<std::size_t> row);

    // Empty past row 12 or motive 15.
    std::span<const Advertiser> advertising(std::size_t row, std::size_t motive) const;
    // The number of advertisers of each motive of a row; all 0 past row 12.
    std::array<std::size_t, kMotives> counts(std::size_t row) const;
    // The positions all the records hold together.
    std::size_t positionCount() const { return positions_.size(); }

private:
    using RowMasks = std::array<std::uint16_t, kRows>; // one interaction's advertised motives by row

    // An object that advertises, with the masks of its interactions.
    struct Candidate {
        std::int16_t id = 0;
        std::size_t firstMask = 0;
        std::size_t interactions = 0;
        RowMasks anyInteraction{};
        const ttab::InteractionTable* table = nullptr;
        bool distinctNumbers = false;
    };

    void addObject(const Candidate& object, std::size_t row);
    void clear();

    std::vector<std::uint32_t> positions_; // every record's positions, filled once to its final size
    std::vector<std::shared_ptr<const ttab::InteractionTable>> tables_; // so that the records' tables stay
    std::array<std::array<std::vector<Advertiser>, kMotives>, kRows> cells_;
    // What a build works with, kept for the next one.
    std::vector<Candidate> candidates_;
    std::vector<RowMasks> masks_;
    std::vector<std::uint32_t> numbers_;
};

} // namespace wrn::sim

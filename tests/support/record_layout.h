#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

namespace wrn::test {

// Where a member lies inside its record, to check that records keep their members in the order they are
// specified in.
struct MemberPlace {
    std::ptrdiff_t offset = 0;
    std::size_t size = 0;
};

template <typename Record, typename Member> MemberPlace memberAt(const Record& record, const Member& member) {
    auto start = reinterpret_cast<const unsigned char*>(&record);
    auto at = reinterpret_cast<const unsigned char*>(&member);
    return {at - start, sizeof(Member)};
}

// Each member starts after the end of the one listed before it.
template <typename Record> void expectDeclaredInOrder(const Record&, std::initializer_list<MemberPlace> members) {
    const MemberPlace* previous = nullptr;
    std::size_t index = 0;
    for (const MemberPlace& member : members) {
        EXPECT_LE(member.offset + static_cast<std::ptrdiff_t>(member.size), static_cast<std::ptrdiff_t>(sizeof(Record)))
            << "member " << index << " lies outside its record";
        if (previous) {
            EXPECT_GE(member.offset, previous->offset + static_cast<std::ptrdiff_t>(previous->size))
                << "member " << index << " is not after member " << index - 1;
        }
        previous = &member;
        ++index;
    }
}

} // namespace wrn::test

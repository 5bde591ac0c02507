#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/neighborhood/inventory.h"
#include "sim/primitives/inventory/manage_inventory.h"
#include "support/primitive_harness.h"

namespace wrn::test {

inline constexpr std::uint16_t kManageInventory = 51;
inline constexpr std::uint8_t kLiteralOwner = 7;
inline constexpr std::uint8_t kTempOwner = 8;
inline constexpr std::uint8_t kFamilyKind = 2;
inline constexpr std::int16_t kFamily = 7;
inline constexpr std::uint8_t kCountedBit = 0x08;
inline constexpr std::uint32_t kStackGuid = 0x00AB0100;
inline constexpr std::uint32_t kGuid = 0x00AB0001;
inline constexpr std::uint32_t kOtherGuid = 0x00AB0002;

// A data owner and index, as an operand names a cell.
struct Cell {
    std::uint8_t owner = kTempOwner;
    std::uint16_t index = 0;
};

// One Manage Inventory instruction: flags byte 0, the owner, the operation, the GUID, byte 9 and the index and
// value operands (temps 0 and 1 unless a row names others). Family 7's inventory unless the flags say otherwise.
struct InventoryOp {
    std::uint8_t flags = kFamilyKind;
    std::uint8_t operation = 0;
    std::uint32_t guid = 0;
    std::uint8_t byte9 = 0;
    Cell index{kTempOwner, 0};
    Cell value{kTempOwner, 1};
    Cell owner{kLiteralOwner, static_cast<std::uint16_t>(kFamily)};
};

inline bhav::Instruction manageInventory(const InventoryOp& op) {
    auto low = [](std::uint32_t value) { return static_cast<std::uint8_t>(value); };
    auto high = [](std::uint32_t value) { return static_cast<std::uint8_t>(value >> 8); };
    return instructionOf(kManageInventory,
                         {op.flags, op.owner.owner, low(op.owner.index), high(op.owner.index), op.operation,
                          low(op.guid), high(op.guid), low(op.guid >> 16), low(op.guid >> 24), op.byte9, op.index.owner,
                          low(op.index.index), high(op.index.index), op.value.owner, low(op.value.index),
                          high(op.value.index)});
}

// A token as a row writes it; `missing` stands for a null entry of the list.
struct TokenRow {
    std::uint32_t guid = 0;
    std::uint16_t flags = 0;
    std::vector<std::int16_t> properties{};
    std::uint32_t archive = 0;
    std::uint16_t category = 0;
    bool missing = false;
    bool operator==(const TokenRow&) const = default;
};

inline const TokenRow kNullToken{0, 0, {}, 0, 0, true};

inline std::ostream& operator<<(std::ostream& out, const TokenRow& row) {
    if (row.missing) return out << "null";
    out << "{" << std::hex << row.guid << std::dec << " flags " << row.flags << " [";
    for (std::int16_t value : row.properties)
        out << value << " ";
    return out << "] link " << row.archive << " mark " << row.category << "}";
}

// One operation's row: the list before, the temps before, the answer, the list and the temps after.
struct TableRow {
    const char* name;
    std::vector<TokenRow> before;
    InventoryOp op;
    std::array<std::int16_t, 8> temps;
    bool answer;
    std::vector<TokenRow> after;
    std::array<std::int16_t, 8> tempsAfter;
};

inline void PrintTo(const TableRow& row, std::ostream* out) { *out << row.name; }

// A lot with me (a person) and a stack object whose Manage Inventory works on the World's inventories.
class InventoryTest : public ::testing::Test {
protected:
    InventoryTest() {
        sim::vm_detail::installManageInventory(lot.vm.hooks);
        lot.setMe(lot.person(0x00AB0200));
        stack = &lot.add(ObjectSpec{.guid = kStackGuid});
        lot.setStack(stack->id);
    }

    sim::Inventory::Tokens& tokens(bool counted) {
        sim::Inventory& inventory = *lot.world.inventory(kFamilyKind, kFamily);
        return counted ? inventory.countedTokens : inventory.singularTokens;
    }
    void fill(bool counted, const std::vector<TokenRow>& rows) {
        sim::Inventory::Tokens& list = tokens(counted);
        list.clear();
        for (const TokenRow& row : rows) {
            if (row.missing) {
                list.push_back(nullptr);
                continue;
            }
            sim::InventoryToken token;
            token.guid = row.guid;
            token.flags = row.flags;
            token.properties = row.properties;
            token.archive = row.archive;
            token.category = row.category;
            list.push_back(std::make_shared<sim::InventoryToken>(std::move(token)));
        }
    }
    std::vector<TokenRow> listed(bool counted) {
        std::vector<TokenRow> rows;
        for (const auto& token : tokens(counted))
            rows.push_back(token ? rowOf(*token) : kNullToken);
        return rows;
    }
    static TokenRow rowOf(const sim::InventoryToken& token) {
        return {token.guid, token.flags, token.properties, token.archive, token.category};
    }

    StepAnswer run(const InventoryOp& op) { return lot.step(manageInventory(op)); }

    // Runs the row's operation over the counted or the plain list and checks its answer, the list and the temps.
    void expectRow(bool counted, const TableRow& row) {
        fill(counted, row.before);
        lot.thread.temps = row.temps;
        StepAnswer answer = run(row.op);
        ASSERT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
        EXPECT_EQ(answer.branch, row.answer);
        EXPECT_EQ(listed(counted), row.after);
        EXPECT_EQ(lot.thread.temps, row.tempsAfter);
    }

    PrimitiveHarness lot;
    sim::SimObject* stack = nullptr;
};

} // namespace wrn::test

#include <array>
#include <cstdlib>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/operands.h"
#include "sim/vm/quick_operands.h"

// Expression: compares, computes and assigns 16-bit operands, and keeps an object's model in step when its graphic
// number changes.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint8_t kMyObjectData = 3;
constexpr std::uint8_t kStackObjectData = 4;
constexpr std::uint16_t kModelNames = 133; // text list of the model name of each graphic number
constexpr int kFlagCount = 16;

// The two operands of one expression; every access goes through the operand model.
struct Operands {
    Execution& execution;
    const bhav::ExpressionOperands& where;
    Frame& frame;

    [[gnu::always_inline]] int left() { return readQuick(execution, where.leftOwner, where.leftIndex, frame); }
    [[gnu::always_inline]] int right() { return readQuick(execution, where.rightOwner, where.rightIndex, frame); }
    // Cut to 16 bits, wrapping.
    [[gnu::always_inline]] void setLeft(int value) {
        writeQuick(execution, where.leftOwner, where.leftIndex, frame, static_cast<std::int16_t>(value));
    }
};

// The bit of a flag number 1 to 16; -1 for a number that names none.
int flagBit(int flag) {
    if (flag > kFlagCount) stop(Outcome::error, "flag number out of range", std::to_string(flag));
    return flag <= 0 ? -1 : flag - 1;
}

// The divisor, read before the dividend so that a zero stops before the dividend is touched.
int divisor(Operands& operands) {
    int divisor = operands.right();
    if (divisor == 0) stop(Outcome::error, "division by zero");
    return divisor;
}

bool runOperator(Execution& execution, std::uint8_t op, const bhav::ExpressionOperands& where, Frame& frame) {
    Operands operands{execution, where, frame};
    switch (op) {
    case 0:
    case 1:
    case 2:
    case 14:
    case 15:
    case 16: {
        int l = operands.left();
        int r = operands.right();
        switch (op) {
        case 0:
            return l > r;
        case 1:
            return l < r;
        case 2:
            return l == r;
        case 14:
            return l >= r;
        case 15:
            return l <= r;
        default:
            return l != r;
        }
    }
    case 5:
        operands.setLeft(operands.right());
        return true;
    case 7:
    case 12: {
        int r = divisor(operands);
        int l = operands.left();
        operands.setLeft(op == 7 ? l / r : l % r);
        return true;
    }
    case 8:
    case 9:
    case 10: {
        int l = operands.left();
        int bit = flagBit(operands.right());
        if (op == 8) return bit >= 0 && (static_cast<unsigned>(l) >> bit & 1u);
        if (bit >= 0) l = op == 9 ? l | 1 << bit : l & ~(1 << bit);
        operands.setLeft(l);
        return true;
    }
    case 11:
    case 17: {
        int l = static_cast<std::int16_t>(operands.left() + (op == 11 ? 1 : -1));
        operands.setLeft(l);
        int r = operands.right();
        return op == 11 ? l < r : l > r;
    }
    case 20:
        operands.setLeft(std::abs(operands.right()));
        return true;
    case 21:
        execution.assign32(where, frame);
        return true;
    default:
        break;
    }
    if (op > 21) stop(Outcome::unsupported, "expression operator not implemented", hex(op, 2));
    int l = operands.left();
    int r = operands.right();
    switch (op) {
    case 3:
        operands.setLeft(l + r);
        break;
    case 4:
        operands.setLeft(l - r);
        break;
    case 6:
        operands.setLeft(l * r);
        break;
    case 13:
        operands.setLeft(l & r);
        break;
    case 18:
        operands.setLeft(l | r);
        break;
    default:
        operands.setLeft(l ^ r);
        break;
    }
    return true;
}

// The owners whose cells lie in plain lists, so that index + 1 is the next cell.
bool takes32Bits(std::uint8_t owner) {
    switch (owner) {
    case 0:
    case 1:
    case 5:
    case 8:
    case 9:
    case 13:
    case 18:
    case 19:
    case 21:
    case 25:
    case 32:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Execution::expression(const bhav::Instruction& instruction, Frame& frame) {
    std::uint64_t packed = bhav::decodeExpression(instruction);
    bhav::ExpressionOperands where{static_cast<std::uint16_t>(packed), static_cast<std::uint16_t>(packed >> 16),
                                   static_cast<std::uint8_t>(packed >> 48), static_cast<std::uint8_t>(packed >> 56)};
    auto op = static_cast<std::uint8_t>(packed >> 40);
    SimObject* graphicObject = nullptr;
    if (where.leftIndex == 0 && where.leftOwner == kMyObjectData) graphicObject = &me();
    if (where.leftIndex == 0 && where.leftOwner == kStackObjectData) graphicObject = &stackData();
    std::int16_t graphic = graphicObject ? graphicObject->objectData[0] : std::int16_t{0};
    bool answer = runOperator(*this, op, where, frame);
    if (graphicObject && graphicObject->objectData[0] != graphic) showGraphic(*graphicObject);
    return answer;
}

void Execution::assign32(const bhav::ExpressionOperands& where, Frame& frame) {
    if (!takes32Bits(where.leftOwner) || !takes32Bits(where.rightOwner))
        stop(Outcome::unsupported, "Assign 32bit Value with this data owner",
             hex(where.leftOwner, 2) + " " + hex(where.rightOwner, 2));
    auto next = [](std::uint16_t index) { return static_cast<std::uint16_t>(index + 1); };
    // Every cell is read first, so a bad one stops before anything is written.
    read(where.leftOwner, where.leftIndex, frame);
    read(where.leftOwner, next(where.leftIndex), frame);
    read(where.rightOwner, where.rightIndex, frame);
    read(where.rightOwner, next(where.rightIndex), frame);
    write(where.leftOwner, where.leftIndex, frame, read(where.rightOwner, where.rightIndex, frame));
    write(where.leftOwner, next(where.leftIndex), frame, read(where.rightOwner, next(where.rightIndex), frame));
}

void Execution::showGraphic(SimObject& object) {
    std::int16_t graphic = object.objectData[0];
    if (graphic < 0) return;
    std::optional<std::string> model = code.string(object.group, kModelNames, static_cast<std::size_t>(graphic));
    if (!model || model->empty() || *model == object.modelName) return;
    object.modelName = std::move(*model);
    ++world().objectSetVersion;
}

} // namespace wrn::sim::vm_detail

#include <array>
#include <cstdlib>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/operand_bytes.h"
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

// The two operands of one expression; every access goes through the operand model. With `kOwnHooks` the model's
// own hooks are installed and its cells are found inline.
template <bool kOwnHooks> struct Operands {
    Execution& execution;
    const bhav::ExpressionOperands where;
    Frame& frame;

    [[gnu::always_inline]] int left() { return read(where.leftOwner, where.leftIndex); }
    [[gnu::always_inline]] int right() { return read(where.rightOwner, where.rightIndex); }
    // Cut to 16 bits, wrapping.
    [[gnu::always_inline]] void setLeft(int value) {
        if constexpr (kOwnHooks) {
            writeModel(execution, where.leftOwner, where.leftIndex, frame, static_cast<std::int16_t>(value));
        } else {
            execution.write(where.leftOwner, where.leftIndex, frame, static_cast<std::int16_t>(value));
        }
    }
    [[gnu::always_inline]] int read(std::uint8_t owner, std::uint16_t index) {
        if constexpr (kOwnHooks) {
            return readModel(execution, owner, index, frame);
        } else {
            return execution.read(owner, index, frame);
        }
    }
    void assign32() { execution.assign32(where, frame); }
};

// The left operand as the quick cell the model's own hooks would find, looked up before the operator runs, and the
// right one read through the model when the operator reads it. That is what the model reads and writes: no read
// has an effect an access of the operator sees, and the left operand's cell stays where it is.
struct CellOperands {
    Execution& execution;
    const bhav::ExpressionOperands where;
    Frame& frame;
    std::int16_t* leftCell;

    [[gnu::always_inline]] int left() const { return *leftCell; }
    [[gnu::always_inline]] int right() { return readModel(execution, where.rightOwner, where.rightIndex, frame); }
    [[gnu::always_inline]] void setLeft(int value) { *leftCell = static_cast<std::int16_t>(value); }
    void assign32() {} // never asked: Assign 32bit Value always takes the model's way
};

[[noreturn, gnu::noinline, gnu::cold]] void stopFlagOutOfRange(int flag) {
    stop(Outcome::error, "flag number out of range", std::to_string(flag));
}

// The bit of a flag number 1 to 16; -1 for a number that names none.
[[gnu::always_inline]] inline int flagBit(int flag) {
    if (flag > kFlagCount) stopFlagOutOfRange(flag);
    return flag <= 0 ? -1 : flag - 1;
}

// The divisor, read before the dividend so that a zero stops before the dividend is touched.
template <class Access> [[gnu::always_inline]] inline int divisor(Access& operands) {
    int divisor = operands.right();
    if (divisor == 0) stop(Outcome::error, "division by zero");
    return divisor;
}

template <class Access> [[gnu::always_inline]] inline bool runOperator(Access& operands, std::uint8_t op) {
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
        operands.assign32();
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

// Runs the operator through the operand model, with its cells inline when its own hooks are installed.
[[gnu::noinline]] bool operate(Execution& execution, std::uint8_t op, const bhav::ExpressionOperands where,
                               Frame& frame) {
    if (ownOperandHooks(execution)) {
        Operands<true> operands{execution, where, frame};
        return runOperator(operands, op);
    }
    Operands<false> operands{execution, where, frame};
    return runOperator(operands, op);
}

// An expression on a graphic number: the object's model follows a change of its object data 0.
[[gnu::noinline]] bool operateOnGraphic(Execution& execution, std::uint8_t op, const bhav::ExpressionOperands where,
                                        Frame& frame) {
    SimObject& object = where.leftOwner == kMyObjectData ? execution.me() : execution.stackData();
    std::int16_t graphic = object.objectData[0];
    bool answer = operate(execution, op, where, frame);
    if (object.objectData[0] != graphic) execution.showGraphic(object);
    return answer;
}

} // namespace

bool Execution::expression(const bhav::Instruction& instruction, Frame& frame) {
    // The bytes decodeExpression packs, read where they lie.
    const bhav::ExpressionOperands where{operandWord(instruction, 0), operandWord(instruction, 2),
                                         instruction.operands[6], instruction.operands[7]};
    const std::uint8_t op = instruction.operands[5];
    if (where.leftIndex == 0 && (where.leftOwner == kMyObjectData || where.leftOwner == kStackObjectData))
        return operateOnGraphic(*this, op, where, frame);
    // Most expressions have a quick cell on the left: the operator runs on it directly.
    std::int16_t* left =
        op < 21 && ownOperandHooks(*this) ? quickCell(*this, where.leftOwner, where.leftIndex, frame) : nullptr;
    if (!left) return operate(*this, op, where, frame);
    CellOperands cells{*this, where, frame, left};
    return runOperator(cells, op);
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

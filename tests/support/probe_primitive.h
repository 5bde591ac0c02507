#pragma once

#include <cstdint>
#include <functional>

#include "formats/code/bhav.h"
#include "sim/core/thread_state.h"
#include "sim/vm/vm.h"

namespace wrn::test {

// A primitive of the interpreter's switch whose body the test sets: installed on one opcode, it runs the body when
// there is one and answers true.
class ProbePrimitive {
public:
    using Body = std::function<void(sim::vm_detail::Execution&, sim::Frame&)>;

    void install(sim::Vm& vm, std::uint16_t opcode) {
        vm.hooks.primitives[opcode] = [this](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                             sim::Frame& frame) {
            if (body) body(run, frame);
            return true;
        };
    }

    Body body;
};

} // namespace wrn::test

#pragma once

#include <cstdint>

#include "sim/vm/vm.h"

// What the entry points and the step's members share: the hook of a service that a later subsystem fills, and the
// scopes held while a nested run goes on, which undo their change however the scope ends.
namespace wrn::sim::vm_detail {

// The hook, or a stop naming the service that is missing.
template <typename Hook> const Hook& needed(const Hook& hook, const char* service) {
    if (!hook) stop(Outcome::unsupported, "primitive not implemented", service);
    return hook;
}

// The Vm's step count set aside: the nested run counts from 0 and the caller's count comes back afterwards.
class StepsAside {
public:
    explicit StepsAside(Vm& vm) : vm_(vm), saved_(vm.stepCount) { vm.stepCount = 0; }
    StepsAside(const StepsAside&) = delete;
    StepsAside& operator=(const StepsAside&) = delete;
    ~StepsAside() { vm_.stepCount = saved_; }

private:
    Vm& vm_;
    std::uint64_t saved_;
};

// One more guarded nested run open.
class Nested {
public:
    explicit Nested(Vm& vm) : vm_(vm) { ++vm.nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    ~Nested() { --vm_.nesting; }

private:
    Vm& vm_;
};

} // namespace wrn::sim::vm_detail

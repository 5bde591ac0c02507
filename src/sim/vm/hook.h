#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace wrn::sim {

template <typename Signature> class Hook;

// A std::function that keeps a plain function, or a lambda without captures, as a bare pointer: the interpreter
// calls its operand and primitive hooks on every instruction, and a pointer call skips the wrapper's own call.
// Anything else (a lambda with captures, a bound object) is held and called as std::function holds it.
template <typename Answer, typename... Args> class Hook<Answer(Args...)> {
public:
    using Plain = Answer (*)(Args...);

    Hook() = default;
    Hook(std::nullptr_t) {}
    template <typename Callable, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, Hook>>>
    Hook(Callable&& callable) {
        if constexpr (std::is_convertible_v<Callable, Plain>) {
            plain_ = static_cast<Plain>(callable);
        } else {
            held_ = std::forward<Callable>(callable);
        }
    }

    Answer operator()(Args... args) const {
        if (plain_) return plain_(std::forward<Args>(args)...);
        return held_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return plain_ != nullptr || static_cast<bool>(held_); }
    // The plain function held; null for an empty hook or one held as std::function.
    Plain plain() const { return plain_; }

private:
    Plain plain_ = nullptr;
    std::function<Answer(Args...)> held_;
};

} // namespace wrn::sim

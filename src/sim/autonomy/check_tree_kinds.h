#pragma once

#include <cstdint>
#include <unordered_map>

namespace wrn::sim {

class CodeSource;

// Which check trees can change anything, so that autonomy scores the others without running them. A tree can when
// an expression assigns to the advertisements of the interaction it weighs, when it uses one of the primitives
// that offer or change things (opcodes 20, 28, 50, 126), or when it calls a tree that can. Answers are kept for the
// life of the interpreter.
class CheckTreeKinds {
public:
    static constexpr int kDeepest = 64;

    explicit CheckTreeKinds(CodeSource& code) : code_(code) {}

    // The tree of that id as code of the given group sees it; too deep a call chain answers no.
    bool visit(std::uint32_t group, std::uint16_t tree, int depth);

private:
    CodeSource& code_;
    std::unordered_map<std::uint64_t, bool> answers_; // by codeKey(tree's group, tree)
};

} // namespace wrn::sim

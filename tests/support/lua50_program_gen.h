// Random 5.0 programs from the grammar, for the compiler's mutation tests: every program is valid syntax, and its
// loops are bounded, so that it runs to an end or to a runtime error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// Builds the program text by recursive descent: block calls statement, which calls block again for
// nested bodies and expression for values, and atom ends the recursion. All of them draw from
// state_, and names_ follows Lua's scoping, so that a variable is picked only where it is visible.
class ProgramGenerator {
public:
    explicit ProgramGenerator(uint32_t seed) : state_(seed) {}

    // The line budget and the scope start afresh, but state_ and serial_ carry on, so a second
    // call gives another program with new names. maxLines counts statements rather than lines of
    // text, and closing returns may exceed it.
    std::string program(int maxLines) {
        lines_ = 0;
        maxLines_ = maxLines;
        names_ = {"g1", "g2"};
        return "g1, g2 = 1, 'x'\n" + block(0);
    }

    // The lowest bits of such a generator repeat after a few steps (bit 0 simply alternates), so
    // they are dropped; the remaining 24 bits also fit an int.
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    uint32_t state_;
    int lines_ = 0;
    int maxLines_ = 0;
    int serial_ = 0;
    std::vector<std::string> names_; // variables in scope

    // n must be above zero. name() keeps to this because names_ starts with two globals and no
    // block shrinks it below its size on entry.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    std::string fresh(const char* stem) { return stem + std::to_string(++serial_); }
    std::string indent(int depth) { return std::string(static_cast<size_t>(depth) * 2, ' '); }
    std::string name() { return names_[static_cast<size_t>(below(static_cast<int>(names_.size())))]; }

    std::string block(int depth) {
        std::string out;
        size_t scope = names_.size();
        int count = 1 + below(depth == 0 ? 12 : 4);
        for (int i = 0; i < count && lines_ < maxLines_; ++i) {
            out += statement(depth);
        }
        // Lua 5.0 accepts a return only as the last statement of a block, so it is added after the
        // loop.
        if (below(4) == 0) {
            out += indent(depth) + "return " + expression(2) + "\n";
            ++lines_;
        }
        // Locals declared in this block go out of scope here.
        names_.resize(scope);
        return out;
    }

    std::string statement(int depth) {
        ++lines_;
        std::string pad = indent(depth);
        // Kinds 0 to 3 hold no nested block, so restricting depth 4 to them ends the recursion.
        int kind = depth > 3 ? below(4) : below(11);
        switch (kind) {
        case 0: {
            std::string local = fresh("l");
            std::string line = pad + "local " + local + " = " + expression(3) + "\n";
            // The name is added after its initialiser has been generated, since a Lua local is not
            // yet visible there.
            names_.push_back(local);
            return line;
        }
        case 1:
            return pad + name() + " = " + expression(3) + "\n";
        case 2:
            return pad + "t" + std::to_string(below(3)) + " = {" + expression(2) + ", " + expression(2) +
                   "; k = " + expression(2) + "}\n";
        case 3:
            return pad + "pcall(string.rep, " + expression(1) + ", " + std::to_string(below(5)) + ")\n";
        case 4:
            return pad + "if " + expression(2) + " then\n" + block(depth + 1) + pad + "elseif " + expression(2) +
                   " then\n" + block(depth + 1) + pad + "else\n" + block(depth + 1) + pad + "end\n";
        case 5: {
            std::string counter = fresh("i");
            names_.push_back(counter);
            // The body is generated before the header text, while the counter is in names_; the
            // counter is gone again for whatever follows the loop.
            std::string body = block(depth + 1);
            names_.pop_back();
            return pad + "for " + counter + " = " + std::to_string(below(4)) + ", " + std::to_string(below(6)) +
                   (below(2) ? ", " + std::to_string(1 + below(2)) : std::string()) + " do\n" + body + pad + "end\n";
        }
        case 6: {
            // The counter stays out of names_, so no generated assignment can touch it and the
            // loop makes 0 to 4 passes. It is stepped before the body because the body may end in
            // a return, after which no statement may follow.
            std::string counter = fresh("n");
            return pad + "local " + counter + " = " + std::to_string(below(5)) + "\n" + pad + "while " + counter +
                   " > 0 do\n" + indent(depth + 1) + counter + " = " + counter + " - 1\n" + block(depth + 1) + pad +
                   "end\n";
        }
        case 7: {
            std::string counter = fresh("r");
            return pad + "local " + counter + " = 0\n" + pad + "repeat\n" + indent(depth + 1) + counter + " = " +
                   counter + " + 1\n" + block(depth + 1) + pad + "until " + counter +
                   " >= " + std::to_string(1 + below(3)) + "\n";
        }
        case 8: {
            std::string f = fresh("f");
            std::string line = pad + "local function " + f + "(a, b, ...)\n";
            // f stays visible for the rest of the enclosing block, while resize(scope) drops only
            // a and b. The pcall below keeps a runtime error in the body from ending the program.
            names_.push_back(f);
            size_t scope = names_.size();
            names_.push_back("a");
            names_.push_back("b");
            line += block(depth + 1) + pad + "end\n";
            names_.resize(scope);
            line += pad + "pcall(" + f + ", " + expression(2) + ", " + expression(2) + ")\n";
            return line;
        }
        case 9:
            return pad + "do\n" + block(depth + 1) + pad + "end\n";
        default:
            return pad + "pcall(function() return " + expression(3) + " end)\n";
        }
    }

    std::string expression(int depth) {
        if (depth <= 0) {
            return atom();
        }
        static const char* const kBinary[] = {
            " + ", " - ", " * ", " / ", " ^ ", " .. ", " == ", " ~= ", " < ", " <= ", " > ", " >= ", " and ", " or "};
        // Seven draws for six forms: binary operators take two of them. The 14 below must match
        // the length of kBinary.
        switch (below(7)) {
        case 0:
        case 1:
            return "(" + expression(depth - 1) + kBinary[below(14)] + expression(depth - 1) + ")";
        case 2:
            // The parentheses matter: a negated negation comes out as (-(-5)), where a bare --
            // would start a Lua comment.
            return (below(2) ? "(not " : "(-") + expression(depth - 1) + ")";
        case 3:
            return "{" + expression(depth - 1) + ", [" + expression(depth - 1) + "] = " + expression(depth - 1) + "}";
        case 4:
            return "string.len(tostring(" + expression(depth - 1) + "))";
        case 5:
            return "t" + std::to_string(below(3)) + "[" + expression(depth - 1) + "]";
        default:
            return atom();
        }
    }

    std::string atom() {
        switch (below(6)) {
        case 0:
            return std::to_string(below(100));
        case 1:
            return "'s" + std::to_string(below(10)) + "'";
        case 2:
            return below(2) ? "nil" : "true";
        case 3:
            return "0.5";
        default:
            return name();
        }
    }
};

} // namespace wrn::test

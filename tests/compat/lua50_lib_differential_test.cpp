/*
 * Generates Lua programs from a seed, runs each one in this library and in an installed lua5.1,
 * and compares the printed lines. Corpus draws functions, subject texts and arguments from one
 * number sequence and writes each statement on a source line of its own, with one print in it.
 * ourOutput collects what a fresh state prints, lua51Of supplies the reference, and the test
 * compares the two line by line. The argument ranges matter as much as the calls: they keep the
 * programs to results that both versions share.
 */
#include "compat/lua50_lib_support.h"
#include "compat/lua50_oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wrn::test::installPrint;
using wrn::test::LibState;
using wrn::test::lua51Of;
using wrn::test::takeOutput;

// A generated corpus of library calls whose meaning 5.0 and 5.1 share, so that Debian's lua5.1 is their oracle.
// Left out, because the two versions answer them differently: string.byte (5.1 takes a range), gsub with %0, with
// %1 and no captures, with a table or with a function answering nil or false, %f in patterns (a frontier in 5.1),
// format with integers outside 32 bits or with %q of a carriage return or a zero, getn/setn and a field n, insert
// past the end, sort with ties or a comparator that is not an order, math.random, tostring of tables and
// functions, every error text (5.1 quotes names differently), and NaN (printed "nan" here, as the C library
// prints it there). gfind is 5.1's gmatch.
class Corpus {
public:
    // The seed fixes the sequence of draws, so one build repeats a program exactly. C++ leaves
    // open which operand of a + is evaluated first, so another compiler may share out the draws of
    // one expression differently; both interpreters still get the same text.
    explicit Corpus(uint32_t seed) : state_(seed) {}

    std::string program(int statements) {
        std::string out;
        for (int i = 0; i < statements; ++i) {
            out += statement() + "\n";
        }
        return out;
    }

private:
    uint32_t state_;

    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Multiplier and increment are odd, so the lowest bit of state_ flips at every step and a
        // choice by % 2 on it would merely alternate; dropping the low 8 bits avoids that.
        return state_ >> 8;
    }
    // Both ends are included: between(-12, 12) has 25 outcomes. hi must not be below lo, since hi
    // = lo - 1 would make the divisor 0.
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[next() % N]; }

    // Writes s as a single-quoted Lua literal. A newline becomes a backslash and an n, which keeps
    // the statement on one source line.
    static std::string quoted(const std::string& s) {
        std::string out = "'";
        for (char c : s) {
            if (c == '\'' || c == '\\') {
                out += '\\';
            }
            out += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        return out + "'";
    }

    std::string subject() {
        static const char* const kSubjects[] = {
            "hello world",
            "",
            "a,b,,c",
            "  key = value  ",
            "The (quick) [brown] fox 123",
            "aaa",
            "x=1, y=22, z=333",
            "one two  three\nfour",
            "f(a(b)c)d",
            "%d and 50%",
            "ABCdef012",
            "mississippi",
            "a.b.c",
            "tab\there",
        };
        return pick(kSubjects);
    }
    // Tells the caller through captures which list the pattern came from, because a replacement
    // may use %1 only when the pattern has a capture.
    std::string pattern(bool* captures) {
        static const char* const kPlain[] = {
            "%a+",    "%d+",  "[aeiou]", "[^%s]+", "%b()",  "a-",   "a*",   ".",  "%s", "l+", "ss",  "i.",     "%p",
            "[%d,]+", "^%s*", "%w+$",    "x?y",    "[A-Z]", "%u%l", "[%]]", "%.", "b*", "",   "%x+", "[^a-z]",
        };
        static const char* const kCaptured[] = {
            "(%w+)=(%w+)", "^%s*(.-)%s*$", "()o",   "(%a)%1", "(%d)(%d?)", "(s+)(i)",
            "((%a)%a)",    "(.)",          "(%s*)", "(a)()",  "%((%a)%)",
        };
        *captures = next() % 2 == 0;
        return *captures ? pick(kCaptured) : pick(kPlain);
    }
    std::string replacement(bool captures) {
        static const char* const kWithCaptures[] = {"<%1>", "%1%1", "[%%]", "x", "%1-"};
        // After a %, a character that is not a digit stands for itself, so "%a" inserts the letter
        // a.
        static const char* const kWithout[] = {"<>", "%%", "-", "", "%a", "7"};
        return captures ? pick(kWithCaptures) : pick(kWithout);
    }
    std::string integer(int lo, int hi) { return std::to_string(between(lo, hi)); }
    // Writes a quotient, not a decimal, so each interpreter does the division itself; the divisor
    // is at least 1.
    std::string real() {
        std::ostringstream out;
        out << between(-20000, 20000) << " / " << between(1, 97);
        return out.str();
    }

    // pcall turns a raised error into a printed line starting with false, so one failing call does
    // not end the program and the later lines can still be compared.
    std::string call(const std::string& f, const std::string& args) { return "print(pcall(" + f + ", " + args + "))"; }

    std::string statement() {
        // Values 12 and 13 both reach the default, which gives math two shares of 14.
        switch (next() % 14) {
        case 0:
            return call("string.len", quoted(subject()));
        case 1:
            return call("string.sub", quoted(subject()) + ", " + integer(-12, 12) +
                                          (next() % 2 ? ", " + integer(-12, 12) : std::string()));
        case 2:
            return call(next() % 2 ? "string.lower" : "string.upper", quoted(subject()));
        case 3:
            return call("string.rep", quoted(subject()) + ", " + integer(-1, 4));
        case 4: {
            bool captures;
            std::string p = pattern(&captures);
            return call("string.find",
                        quoted(subject()) + ", " + quoted(p) + (next() % 2 ? ", " + integer(-12, 14) : std::string()));
        }
        case 5:
            // The final true asks for a plain search, so "(", "[" and "%" are ordinary text here
            // although they would be malformed as patterns. The start position must be given to
            // reach that argument.
            return call("string.find",
                        quoted(subject()) + ", " + quoted(pick(kLiterals)) + ", " + integer(-5, 8) + ", true");
        case 6:
            return format();
        case 7: {
            bool captures;
            // Drawn in a statement of its own: replacement needs captures to be set already, and
            // inside the + chain below the order would be open.
            std::string p = pattern(&captures);
            return call("string.gsub", quoted(subject()) + ", " + quoted(p) + ", " + quoted(replacement(captures)) +
                                           (next() % 3 == 0 ? ", " + integer(0, 3) : std::string()));
        }
        case 8: {
            bool captures;
            std::string p = pattern(&captures);
            return "do local r = {} for a, b in string.gfind(" + quoted(subject()) + ", " + quoted(p) +
                   ") do table.insert(r, tostring(a) .. '/' .. tostring(b)) end print(table.concat(r, ',')) end";
        }
        case 9:
            return concat();
        case 10:
            return insertRemove();
        case 11:
            return sort();
        default:
            return math();
        }
    }

    static constexpr const char* kLiterals[] = {".", "a", "(", "%", "o w", "", "[", "is", "zz"};

    std::string format() {
        switch (next() % 6) {
        case 0:
            return call("string.format", quoted(pick(kIntFormats)) + ", " + integer(-100000, 100000));
        case 1:
            return call("string.format", quoted(pick(kUnsignedFormats)) + ", " + integer(0, 100000));
        case 2:
            return call("string.format", quoted(pick(kRealFormats)) + ", " + real());
        case 3:
            return call("string.format", quoted(pick(kStringFormats)) + ", " + quoted(subject()));
        case 4:
            return call("string.format", "'%c%c', " + integer(65, 90) + ", " + integer(97, 122));
        default:
            return call("string.format",
                        "'%5.1f%% of %s is %d', " + real() + ", " + quoted(subject()) + ", " + integer(-50, 50));
        }
    }
    static constexpr const char* kIntFormats[] = {"%d", "%5d", "%-5d|", "%05d", "%+d", "% d", "%i", "%.3d"};
    static constexpr const char* kUnsignedFormats[] = {"%x", "%X", "%o", "%#x", "%#o", "%8.4x", "%u"};
    static constexpr const char* kRealFormats[] = {"%5.2f", "%e",       "%.3e",  "%g",  "%10.4g", "%G",
                                                   "%E",    "%-12.1f|", "%+.0f", "%#g", "%f"};
    static constexpr const char* kStringFormats[] = {"%s", "%-10s|", "%.3s", "%12s", "%q", "[%5.2s]"};

    std::string list(int n) {
        std::string out = "{";
        for (int i = 0; i < n; ++i) {
            out += (i > 0 ? ", " : "") + (next() % 2 ? quoted(subject()) : integer(-99, 99));
        }
        return out + "}";
    }

    std::string concat() {
        int n = between(0, 6);
        std::string args = list(n) + ", " + quoted(pick(kSeparators));
        // between(1, n) needs n to be at least 1, so an empty list gets no range. The end is drawn
        // from i to n to stay on existing elements: with n = 4 and i = 3 it is 3 or 4.
        if (next() % 2 && n > 0) {
            int i = between(1, n);
            args += ", " + std::to_string(i) + ", " + std::to_string(between(i, n));
        }
        return call("table.concat", args);
    }
    // The last separator is a backslash and an n, not a newline: quoted doubles the backslash, so
    // it adds no line to the output.
    static constexpr const char* kSeparators[] = {"", ",", " - ", "\\n"};

    // n tracks the length t will have when the generated code runs, and must change with each
    // operation written. With n = 2 an insert position is 1 to 3 and n becomes 3; a remove
    // position is 1 to n, and an empty list gets no remove. If n drifted, positions could fall
    // past the end.
    std::string insertRemove() {
        int n = between(0, 5);
        std::string body = "do local t = " + list(n) + " local out = {}";
        for (int op = 0; op < 6; ++op) {
            if (next() % 2) {
                body += next() % 2 ? " table.insert(t, " + integer(0, 9) + ")"
                                   : " table.insert(t, " + std::to_string(between(1, n + 1)) + ", 'i')";
                ++n;
            } else if (n > 0) {
                body += next() % 2
                            ? " table.insert(out, tostring(table.remove(t)))"
                            : " table.insert(out, tostring(table.remove(t, " + std::to_string(between(1, n)) + ")))";
                --n;
            }
        }
        for (int i = 1; i <= n; ++i) {
            body += " table.insert(out, tostring(t[" + std::to_string(i) + "]))";
        }
        return body + " print(table.concat(out, ' ')) end";
    }

    std::string sort() {
        // Distinct values only: the order of ties is not part of the shared meaning.
        int n = between(0, 40);
        std::vector<int> values;
        for (int i = 0; i < n; ++i) {
            // Value i lies in a block of its own, 0 to 36, then 37 to 73, so no two are equal
            // whatever is drawn.
            values.push_back(i * 37 + between(0, 36));
        }
        // The loop above gives ascending values; this shuffles them by swapping each position,
        // from the end, with one at or before it.
        for (int i = n - 1; i > 0; --i) {
            std::swap(values[static_cast<size_t>(i)], values[next() % static_cast<uint32_t>(i + 1)]);
        }
        std::string t = "{";
        bool strings = next() % 3 == 0;
        for (int i = 0; i < n; ++i) {
            std::string v = std::to_string(values[static_cast<size_t>(i)]);
            // The prefix makes the sort compare text: 'k100' comes before 'k37'.
            t += (i > 0 ? ", " : "") + (strings ? "'k" + v + "'" : v);
        }
        t += "}";
        std::string comparator = next() % 2 ? ", function(a, b) return a > b end" : "";
        return "do local t = " + t + " table.sort(t" + comparator + ") print(table.concat(t, ' ')) end";
    }

    // Arguments stay inside each group's domain: above 0 for the logarithms and sqrt, -1 to 1 for
    // asin and acos, a divisor of at least 1/5 for mod. pow gets a base of 0 or more, as a
    // negative one with a fractional exponent would give NaN. In the default form ^ binds tighter
    // than /, so 5 / 2 ^ -1 is 10.
    std::string math() {
        static const char* const kUnary[] = {"math.abs",   "math.sin", "math.cos", "math.tan", "math.atan", "math.ceil",
                                             "math.floor", "math.exp", "math.deg", "math.rad", "math.frexp"};
        static const char* const kPositive[] = {"math.log", "math.log10", "math.sqrt"};
        static const char* const kUnit[] = {"math.asin", "math.acos"};
        static const char* const kBinary[] = {"math.mod", "math.atan2", "math.min", "math.max"};
        switch (next() % 7) {
        case 0:
            return call(pick(kUnary), real());
        case 6:
            return call("math.pow", integer(0, 300) + " / " + integer(1, 97) + ", " + real());
        case 1:
            return call(pick(kPositive), integer(1, 100000) + " / " + integer(1, 97));
        case 2:
            return call(pick(kUnit), integer(-100, 100) + " / 100");
        case 3:
            return call(pick(kBinary), real() + ", " + integer(1, 9) + " / " + integer(1, 5));
        case 4:
            return call("math.ldexp", real() + ", " + integer(-20, 20));
        default:
            return "print(" + integer(1, 9) + " / " + integer(1, 5) + " ^ " + integer(-3, 3) + ", math.min(" + real() +
                   ", " + real() + ", " + real() + "), math.max(" + real() + ", " + real() + "))";
        }
    }
};

std::string ourOutput(const std::string& program) {
    LibState state;
    installPrint(state.get());
    std::string outcome = state.outcome(program);
    std::string printed = takeOutput(state.get());
    // An error goes after the text printed before it, so the end of the output tells why the
    // program stopped; values returned without an error are dropped.
    return outcome.rfind("error: ", 0) == 0 ? printed + outcome : printed;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Lua50LibDifferential, sharedLibraryCallsPrintWhatLua51Prints) {
    // A trivial program probes for the interpreter, so a machine without it skips the test instead
    // of failing it.
    if (!lua51Of("print(1)").has_value()) {
        GTEST_SKIP() << "lua5.1 is not installed (scripts/setup installs it)";
    }
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::string program = Corpus(seed).program(400);
        auto expected = lua51Of("string.gfind = string.gmatch\n" + program);
        ASSERT_TRUE(expected.has_value());
        std::vector<std::string> theirs = linesOf(*expected);
        std::vector<std::string> ours = linesOf(ourOutput(program));
        // Each of the 400 statements prints at least one line, so fewer lines mean that the run
        // broke off.
        ASSERT_GE(theirs.size(), 400u) << "lua5.1 stopped early:\n" << expected->substr(0, 2000);
        // Equal sizes are required before the loop, which indexes both vectors with one counter.
        ASSERT_EQ(ours.size(), theirs.size()) << "seed " << seed << "\n" << ourOutput(program).substr(0, 2000);
        int reported = 0;
        for (size_t i = 0; i < ours.size() && reported < 10; ++i) {
            if (ours[i] != theirs[i]) {
                // Output lines follow the statements except where a printed text holds a newline.
                ADD_FAILURE() << "seed " << seed << ", output line " << i + 1 << "\n  ours:   " << ours[i]
                              << "\n  lua5.1: " << theirs[i];
                ++reported;
            }
        }
    }
}

} // namespace

/*
 * Generates window script in memory and times wrn::ui::parse over it, with memcpy of the same text
 * as the floor. scriptText builds the text on its first call and returns the same string
 * afterwards, so both benchmarks work on identical bytes. They fetch it before their timed loops,
 * which keeps the generating out of the figures.
 */
#include "ui/script/parse.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

// Parsing a generated megabyte of nested windows, 20 attributes each, beside a plain copy of the same bytes.
namespace {

void appendWindow(std::string& text, int serial, int depth) {
    text.append(static_cast<std::size_t>(depth) * 2, ' ');
    text += "<LEGACY clsid=GZWinGen iid=IGZWinGen id=0x" + std::to_string(1000 + serial);
    text += " area=(" + std::to_string(serial % 640) + ",12,300,48) fillcolor={ff,80,40}";
    text += " caption=\"Panel &amp; button " + std::to_string(serial) + "\" tipflag=yes";
    for (int extra = 0; extra < 14; ++extra) {
        text += " key";
        text += std::to_string(extra);
        // The 14 extra keys rotate through three value forms: quoted with entities, a bracketed
        // tuple and a bare number. For serial 3, key2 is written as 6.
        if (extra % 3 == 0) {
            text += "=\"text &lt;";
            text += std::to_string(extra);
            text += "&gt;\"";
        } else if (extra % 3 == 1) {
            text += "=(1,2,3,4)";
        } else {
            text += '=';
            text += std::to_string(serial * extra);
        }
    }
    text += ">\n";
}

const std::string& scriptText() {
    static const std::string text = [] {
        std::string script = "# generated panels\n";
        int serial = 0;
        // Size is checked only between whole groups of 13 windows, so the text ends a little over
        // a million bytes with each CHILDREN block closed.
        while (script.size() < 1'000'000) {
            // A window with a three-deep tree of children under it.
            appendWindow(script, serial++, 0);
            script += "<CHILDREN>\n";
            for (int child = 0; child < 4; ++child) {
                appendWindow(script, serial++, 1);
                script += "  <CHILDREN>\n";
                appendWindow(script, serial++, 2);
                appendWindow(script, serial++, 2);
                script += "  </CHILDREN>\n";
            }
            script += "</CHILDREN>\n";
        }
        return script;
    }();
    return text;
}

void parseScript(benchmark::State& state) {
    const std::string& text = scriptText();
    for (auto _ : state) {
        std::vector<wrn::ui::Window> windows = wrn::ui::parse(text);
        benchmark::DoNotOptimize(windows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(parseScript)->Unit(benchmark::kMillisecond);

void copyReference(benchmark::State& state) {
    const std::string& text = scriptText();
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the repeated
        // identical copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(copyReference)->Unit(benchmark::kMillisecond);

} // namespace

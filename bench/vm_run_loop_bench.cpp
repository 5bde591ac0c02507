/*
 * Compares the VM's speed with that of a bare interpreter loop over identical trees. loopTree and
 * leafTree feed both benchmarks, and a custom reporter collects the CPU time per step and prints
 * the ratio once the runs are done. The reporter finds its data by the function names RunLoop and
 * PlainWalk, so renaming either one empties the comparison.
 */
#include "sim/vm/vm.h"

#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A loop of nine opcode-115 nodes and a call of a one-node tree, run to its step limit of a million steps. The
// reference walks the same instructions in plain C++: it follows the true targets and pushes and pops a vector of
// frames for the calls, with no limits, callbacks or results.
namespace {

using wrn::bhav::Behavior;
using wrn::bhav::Instruction;

constexpr std::uint16_t kLoop = 0x0100;
constexpr std::uint16_t kLeaf = 0x0101;
constexpr std::uint64_t kSteps = 1000000;

Instruction node(std::uint16_t opcode, std::uint16_t trueTarget) {
    Instruction instruction;
    instruction.opcode = opcode;
    instruction.trueTarget = trueTarget;
    instruction.falseTarget = wrn::bhav::kErrorExit;
    return instruction;
}

// Nodes 0 to 8 lead to the next node, and node 9 calls the leaf and goes back to node 0, so the
// tree never ends by itself. In the plain walk a lap takes 11 steps: nine nodes, the call and the
// leaf's node.
Behavior loopTree() {
    Behavior loop;
    loop.name = "loop";
    loop.argumentCount = 2;
    loop.localCount = 2;
    for (std::uint16_t i = 0; i < 9; ++i)
        loop.instructions.push_back(node(115, i + 1));
    loop.instructions.push_back(node(kLeaf, 0));
    return loop;
}

Behavior leafTree() {
    Behavior leaf;
    leaf.name = "leaf";
    leaf.argumentCount = 1;
    leaf.instructions.push_back(node(115, wrn::bhav::kReturnTrue));
    return leaf;
}

void RunLoop(benchmark::State& state) {
    wrn::test::MemoryCodeSource code;
    code.addBehavior(wrn::sim::kGlobalGroup, kLoop, loopTree());
    code.addBehavior(wrn::sim::kGlobalGroup, kLeaf, leafTree());
    wrn::sim::Vm vm{code, wrn::sim::Limits{kSteps, 64, kSteps}, nullptr};
    wrn::sim::ThreadState thread;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        std::uint16_t id = kLoop;
        wrn::sim::RunResult result = vm.execute(thread, 0x7F000001, nullptr, &id, {});
        // RatioReporter divides by kSteps for each iteration, so a run that ended in another way
        // would give a false time per step.
        if (result.outcome != wrn::sim::Outcome::stepLimit) state.SkipWithError("the loop did not reach its limit");
        steps += result.steps;
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(RunLoop)->Unit(benchmark::kMillisecond);

struct PlainFrame {
    const Behavior* tree;
    std::uint16_t node;
};

void PlainWalk(benchmark::State& state) {
    const Behavior loop = loopTree();
    const Behavior leaf = leafTree();
    std::vector<PlainFrame> frames;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        frames.clear();
        frames.push_back({&loop, 0});
        for (std::uint64_t step = 0; step < kSteps; ++step) {
            PlainFrame& frame = frames.back();
            const Instruction& instruction = frame.tree->instructions[frame.node];
            // Only kLeaf, 257, gets here. The caller's frame stays on its call node, because the
            // return reads that node's true target. push_back may move the frames, so frame must
            // not be used after it.
            if (instruction.opcode >= 256) {
                frames.push_back({&leaf, 0});
                continue;
            }
            std::uint16_t target = instruction.trueTarget;
            // Leaving the leaf pops its frame and takes node 9's true target, 0, as the next node.
            // The loop tree has no kReturnTrue target, so the bottom frame is never popped and
            // frames.back() stays valid.
            while (target == wrn::bhav::kReturnTrue) {
                frames.pop_back();
                target = frames.back().tree->instructions[frames.back().node].trueTarget;
            }
            frames.back().node = target;
        }
        benchmark::DoNotOptimize(frames.data());
        steps += kSteps;
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(PlainWalk)->Unit(benchmark::kMillisecond);

// The console's lines, then how many times the plain walk's time the loop's step takes, from each run's CPU time
// a step (repetitions pair up in order; aggregates are left out).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            secondsPerStep[run.run_name.function_name].push_back(run.cpu_accumulated_time /
                                                                 static_cast<double>(run.iterations * kSteps));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::vector<double>& loop = secondsPerStep["RunLoop"];
        const std::vector<double>& plain = secondsPerStep["PlainWalk"];
        // A benchmark left out by a filter has an empty list, so nothing is printed. At 2e-8 s a
        // step for the loop and 5e-9 s for the walk, the line reads 50.0 M steps/s, 4.00 x.
        for (std::size_t i = 0; i < loop.size() && i < plain.size(); ++i)
            std::printf("run %zu: the loop %.1f M steps/s, %.2f x the plain walk\n", i + 1, 1e-6 / loop[i],
                        loop[i] / plain[i]);
    }

private:
    std::map<std::string, std::vector<double>> secondsPerStep;
};

} // namespace

// Stands in for the library's own main so that RatioReporter can be passed in. Initialize takes
// out the flags it knows; an argument left over ends the program with 1.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

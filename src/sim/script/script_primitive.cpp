#include "sim/script/script_primitive.h"

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/script_call.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// The script primitive hands a tree's work to one of the game's object scripts, named through a text list, and
// gives the script callbacks into this run. A stop of the run inside a callback can't cross the script, so it
// waits until the script has returned.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::size_t kTableOperand = 0;
constexpr std::size_t kEntryOperand = 2;
constexpr std::size_t kFlagsOperand = 4;
constexpr std::array<std::size_t, 3> kParameterOperands{6, 9, 12}; // owner byte, then the index word

// Bits of the flags byte.
constexpr int kLoadedScript = 0;
constexpr int kFrameGroup = 1;
constexpr int kSemiGlobalGroup = 2;
constexpr int kPassParameters = 3;

// Lua 5.0 names a global that holds no function this way: "attempt to call global `Foo' (a nil value)".
constexpr std::string_view kGlobalMarker = "global `";

// Runs a callback's body. A stop is kept, the first one only since later ones follow from it, and the callback
// answers `neutral`.
template <typename Answer, typename Body> Answer keepingStop(std::optional<Stop>& pending, Answer neutral, Body body) {
    try {
        return body();
    } catch (Stop& stopped) {
        if (!pending) pending = std::move(stopped);
        return neutral;
    }
}

// The call record the primitive keeps between runs, so that its callbacks are made once; they reach the run in
// progress through the record. A stop inside a callback waits in `pending` until the script has returned.
struct KeptScriptCall {
    KeptScriptCall();
    KeptScriptCall(const KeptScriptCall&) = delete;
    KeptScriptCall& operator=(const KeptScriptCall&) = delete;

    void prepare(Execution& running, const bhav::Instruction& instruction, Frame& frame);

    ScriptCall call;
    Execution* run = nullptr;
    std::optional<Stop> pending;
    bool inUse = false;
};

// The name, "_0x" and the group in eight lower-case hexadecimal digits, kept on the stack when it is short.
class ChunkName {
public:
    ChunkName(const std::string& script, std::uint32_t group) {
        char* name = short_.data();
        if (script.size() + kSuffix > short_.size()) {
            long_.resize(script.size() + kSuffix);
            name = long_.data();
        }
        script.copy(name, script.size());
        char* digits = name + script.size();
        digits[0] = '_';
        digits[1] = '0';
        digits[2] = 'x';
        putByte(digits + 3, group >> 24);
        putByte(digits + 5, group >> 16);
        putByte(digits + 7, group >> 8);
        putByte(digits + 9, group);
        view_ = std::string_view(name, script.size() + kSuffix);
    }
    ChunkName(const ChunkName&) = delete;
    ChunkName& operator=(const ChunkName&) = delete;

    std::string_view view() const { return view_; }

private:
    static constexpr std::size_t kSuffix = 11;

    static void putByte(char* at, std::uint32_t value) {
        static constexpr char kDigits[] = "0123456789abcdef";
        at[0] = kDigits[value >> 4 & 0xF];
        at[1] = kDigits[value & 0xF];
    }

    std::array<char, 64> short_;
    std::string long_;
    std::string_view view_;
};

// Marks a kept record in use for a run's length, also when the run stops.
class InUse {
public:
    explicit InUse(KeptScriptCall& record) : record_(record) { record_.inUse = true; }
    ~InUse() { record_.inUse = false; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    KeptScriptCall& record_;
};

// The name after the marker, up to the closing quote or the end.
std::optional<std::string> missingGlobal(const std::string& message) {
    const std::size_t marker = message.find(kGlobalMarker);
    if (marker == std::string::npos) return std::nullopt;
    const std::size_t start = marker + kGlobalMarker.size();
    const std::size_t end = message.find('\'', start);
    return message.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A script that did not run to its end: a game error is counted and answers false, anything else stops the run.
bool scriptFailed(LuaRuntime& runtime, const ScriptCall& call, const std::string& script) {
    if (!call.unsupportedName.empty())
        stop(Outcome::unsupported, "script function not implemented: " + call.unsupportedName, script);
    if (call.errorCode == 0) {
        if (std::optional<std::string> name = missingGlobal(call.message))
            stop(Outcome::unsupported, "script function not implemented: " + *name, script);
        stop(Outcome::unsupported, "script error: " + call.message, script);
    }
    ++runtime.errorCount;
    runtime.lastError = script + " " + hex(static_cast<std::uint16_t>(call.errorCode), 2);
    return false;
}

// A record's callbacks reach the run it serves through the record.
KeptScriptCall::KeptScriptCall() {
    call.runTree = [this](const std::string& tree, std::int16_t stackObject, std::span<const std::int16_t> arguments,
                          std::uint32_t guid) {
        return keepingStop<std::int16_t>(pending, -1, [&] {
            return static_cast<std::int16_t>(run->scriptRunTree(tree, stackObject, arguments, guid));
        });
    };
    call.restoreArchive = [this](std::uint32_t archive, std::span<const std::int16_t> values) {
        return keepingStop<std::int16_t>(pending, 0, [&] { return run->restoreArchive(archive, values); });
    };
    call.createOutOfWorld = [this](std::uint32_t guid) {
        return keepingStop<std::int16_t>(pending, 0, [&] { return run->createOutOfWorld(guid); });
    };
    call.accessibleRooms = [this](std::int16_t person) {
        return keepingStop(pending, std::set<std::int16_t>{}, [&] { return run->accessibleRooms(person); });
    };
    call.moveObject = [this](std::int16_t id, const SnapTarget& target, std::int16_t facing) {
        keepingStop(pending, false, [&] {
            SimObject* object = run->world().find(id);
            if (!object) return false;
            run->putAtSpot(*object, target);
            run->turnTo(*object, facing);
            return true;
        });
    };
}

// Forgets what the last run left and fills in this one's.
void KeptScriptCall::prepare(Execution& running, const bhav::Instruction& instruction, Frame& frame) {
    run = &running;
    pending.reset();
    call.hasParameters = operandBit(instruction.operands[kFlagsOperand], kPassParameters);
    call.parameters = {};
    if (call.hasParameters) {
        for (std::size_t i = 0; i < kParameterOperands.size(); ++i) {
            const std::size_t at = kParameterOperands[i];
            call.parameters[i] = running.read(instruction.operands[at], operandWord(instruction, at + 1), frame);
        }
    }
    call.temps = &running.thread.temps;
    call.locals = &frame.locals;
    call.treeArguments = &frame.params;
    call.stackObjectId = running.stackValue(frame);
    call.runningObjectId = running.meOrNull ? running.meOrNull->id : std::int16_t{0};
    call.runningOnObjectId = frame.interactionObject;
    call.world = running.worldOrNull;
    call.codeSource = &running.code;
    call.group = frame.codeGroup;
    call.globals = running.vm.globals.data();
    call.globalCount = running.vm.globals.size();
    call.interaction = running.testedInteraction;
    call.returnValue = true;
    call.cacheable = false;
    call.cacheableTemps.reset();
    call.instructions = 0;
    call.errorCode = 0;
    call.unsupportedName.clear();
    call.message.clear();
}

} // namespace

bool Execution::luaScript(const bhav::Instruction& instruction, Frame& frame) {
    LuaRuntime* runtime = world().luaRuntime.get();
    if (!runtime) stop(Outcome::unsupported, "Lua scripts are not loaded");

    const std::uint8_t flags = instruction.operands[kFlagsOperand];
    const std::uint32_t group = operandBit(flags, kFrameGroup)        ? frame.codeGroup
                                : operandBit(flags, kSemiGlobalGroup) ? code.semiGlobalGroup(frame.codeGroup)
                                                                      : kGlobalGroup;
    const std::uint16_t table = operandWord(instruction, kTableOperand);
    const std::uint16_t entry = operandWord(instruction, kEntryOperand);
    std::optional<std::string> script = entry != 0 ? code.string(group, table, entry - 1) : std::nullopt;
    if (!script || script->empty()) stop(Outcome::error, "Lua script name not found", std::to_string(entry));

    // One record serves a thread's runs; a script that runs a tree that runs a script finds it in use, and that run
    // gets one of its own.
    thread_local KeptScriptCall kept;
    std::unique_ptr<KeptScriptCall> nested;
    if (kept.inUse) nested = std::make_unique<KeptScriptCall>();
    KeptScriptCall& record = nested ? *nested : kept;
    const InUse held(record);
    record.prepare(*this, instruction, frame);
    ScriptCall& call = record.call;
    bool ran = false;
    if (operandBit(flags, kLoadedScript)) {
        ran = runtime->run(*script, call);
    } else {
        // The text is read only for a chunk not compiled yet.
        const ChunkName name(*script, group);
        std::optional<bool> compiled = runtime->runCompiled(name.view(), call);
        ran = compiled
                  ? *compiled
                  : runtime->runSource(name.view(), code.stringDescription(group, table, entry - 1).value_or(""), call);
    }
    if (record.pending) throw Stop(std::move(*record.pending));
    if (ran) return call.returnValue;
    return scriptFailed(*runtime, call, *script);
}

int Execution::scriptRunTree(const std::string& name, std::int16_t object, std::span<const std::int16_t> arguments,
                             std::uint32_t guid) {
    SimObject& self = me();
    const ObjectType* type = code.objectType(guid != 0 ? guid : guidOf(self));
    if (!type) return 0;
    const auto tree = treeByName(code, type->group, name);
    if (!tree) return 0;

    // The tree is read where it was found, whatever its id; its calls resolve against the type's group.
    RunResult result = runOnTop(type->group, tree->second, object, arguments, tree->first);
    switch (result.outcome) {
    case Outcome::returnedTrue:
        return 1;
    case Outcome::returnedFalse:
        return 0;
    case Outcome::unsupported:
    case Outcome::missingCode:
        stop(result.outcome, "RunTree " + name + ": " + result.message, std::move(result.detail));
    default:
        self.error = failureNote(result, "a tree run on it waited");
        return 0;
    }
}

void installScriptPrimitive(VmHooks& hooks) {
    hooks.primitives[opcode::kLuaScript] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.luaScript(at, frame);
    };
}

} // namespace wrn::sim::vm_detail

/*
 * Turns the bytes of a compiled chunk into a closure on the Lua stack, and a prototype back into
 * bytes. Reading moves a cursor towards the end of the input, and a length or count is measured
 * against what remains before memory is made for it. Functions are read recursively, and each is
 * checked once its own parts are in place, so children pass before their parent does. Writing
 * follows the same field order through a block buffer, so a change to the layout on one side needs
 * the same change on the other.
 */
#include "chunk_load.h"

#include "calls.h"
#include "chunk_check.h"
#include "gc.h"
#include "memory.h"
#include "strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace wrn::lua50 {

namespace {

constexpr char kSignature[] = "\x1bLua";
constexpr uint8_t kVersion = 0x50;
// The header's test number, pi times 10^8; only its integer part is compared, as 5.0 did.
constexpr double kTestNumber = 3.14159265358979323846e8;

// Bytes an item takes at least, so that a count can be checked against what remains before anything is made.
constexpr size_t kMinString = 8;
constexpr size_t kMinLocal = kMinString + 8;
// A source length of 8, a line of 4, four single bytes and six counts of 4 make 40 bytes, so a
// claim of 1000 nested functions needs at least 40000 bytes left.
constexpr size_t kMinFunction = kMinString + 4 + 4 + 4 * 6;

class ChunkReader {
public:
    // end_ is computed from at_, which works because members are initialised in declaration order
    // and at_ is declared first.
    ChunkReader(lua_State* L, const char* bytes, size_t size, const char* chunkname)
        : L_(L), at_(reinterpret_cast<const uint8_t*>(bytes)), end_(at_ + size), chunkname_(chunkname) {
        // Only messages use the stripped name; chunkname_ keeps its mark, because function() may
        // store it as a source.
        name_ = chunkname;
        if (!name_.empty() && (name_[0] == '=' || name_[0] == '@')) {
            name_.erase(0, 1);
        }
    }

    // Consumes 22 bytes: signature 4, version 1, byte order 1, eight sizes and an 8-byte number.
    // It must run before function(), which starts reading wherever the cursor stands.
    void header() {
        need(4);
        if (std::memcmp(at_, kSignature, 4) != 0) {
            fail("bad signature in " + name_);
        }
        at_ += 4;
        uint8_t version = byte();
        if (version != kVersion) {
            // The high four bits are the major version: 0x51 reads as 5.1 and is too new, 0x40 as
            // 4.0 and is too old.
            std::string read = std::to_string(version >> 4) + "." + std::to_string(version & 15);
            fail(version > kVersion ? name_ + " too new: read version " + read + "; expected at most 5.0"
                                    : name_ + " too old: read version " + read + "; expected at least 5.0");
        }
        if (byte() != 1) {
            fail("unsupported byte order in " + name_);
        }
        size("int", 4);
        size("size_t", 8);
        size("Instruction", 4);
        size("OP", 6);
        size("A", 8);
        size("B", 9);
        size("C", 9);
        size("number", 8);
        // Compared by its integer part; truncating in floating point keeps huge, infinite and NaN numbers defined.
        if (std::trunc(number()) != std::trunc(kTestNumber)) {
            fail("unknown number format in " + name_);
        }
    }

    Proto* function(TString* parentSource, int depth) {
        // The main function is level 0, so level 200 is the last accepted. This also bounds the
        // recursion through nested(), and comes before the prototype is made.
        if (depth > kMaxNesting) {
            badCode("functions nested too deeply");
        }
        Proto* p = newProto(L_);
        TString* source = string();
        // Set before nested() runs, because a child stored without a source takes this one.
        p->source = source != nullptr ? source : parentSource != nullptr ? parentSource : newString(L_, chunkname_);
        p->lineDefined = integer();
        p->nups = byte();
        p->numparams = byte();
        p->isVararg = byte();
        p->maxstacksize = byte();
        lines(p);
        locals(p);
        upvalueNames(p);
        constants(p);
        nested(p, depth);
        code(p);
        // The children have been through this same check inside nested(), which is what
        // codeProblem() expects of its caller.
        std::string problem = codeProblem(p, depth);
        if (!problem.empty()) {
            badCode(problem);
        }
        return p;
    }

    [[noreturn]] void badCode(const std::string& reason) { fail("bad code in " + name_ + ": " + reason); }

private:
    // Leaves the text on the stack top as the error value; control does not come back, so callers
    // need no path for failure.
    [[noreturn]] void fail(const std::string& text) {
        lua_pushlstring(L_, text.data(), text.size());
        throwError(L_, LUA_ERRRUN);
    }

    void need(size_t bytes) {
        // Comparing with the distance left, rather than advancing at_ first, keeps a huge length
        // from forming a pointer past the end.
        if (static_cast<size_t>(end_ - at_) < bytes) {
            fail("unexpected end of file in " + name_);
        }
    }

    uint8_t byte() {
        need(1);
        return *at_++;
    }

    uint64_t unsignedOf(size_t bytes) {
        need(bytes);
        uint64_t value = 0;
        // The low byte comes first whatever the host's own order: 34 12 00 00 gives 0x1234.
        for (size_t i = 0; i < bytes; ++i) {
            value |= static_cast<uint64_t>(at_[i]) << (8 * i);
        }
        at_ += bytes;
        return value;
    }

    int integer() { return static_cast<int32_t>(static_cast<uint32_t>(unsignedOf(4))); }

    double number() {
        uint64_t bits = unsignedOf(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    void size(const char* what, uint8_t expected) {
        uint8_t read = byte();
        if (read != expected) {
            fail("virtual machine mismatch in " + name_ + ": size of " + what + " is " + std::to_string(expected) +
                 " but read " + std::to_string(read));
        }
    }

    // A count whose items, each at least `itemBytes` long, must fit in what remains.
    int count(size_t itemBytes) {
        uint64_t n = unsignedOf(4);
        // The product cannot wrap: a count below 2^32 times at most 40 bytes is far below 2^64.
        if (n * itemBytes > static_cast<uint64_t>(end_ - at_)) {
            fail("unexpected end of file in " + name_);
        }
        return static_cast<int>(n);
    }

    // Length 0 is no string; otherwise the length counts the stored terminating zero.
    TString* string() {
        uint64_t len = unsignedOf(8);
        if (len == 0) {
            return nullptr;
        }
        need(len);
        // A stored length of 4 gives a string of 3 bytes and moves the cursor by 4. Length 1 is
        // the empty string, which is distinct from no string.
        TString* s = newString(L_, reinterpret_cast<const char*>(at_), len - 1);
        at_ += len;
        return s;
    }

    // For places where a missing string would leave a null name or constant; an empty string is
    // accepted.
    TString* namedString(const char* what) {
        TString* s = string();
        if (s == nullptr) {
            badCode(std::string(what) + " without a string");
        }
        return s;
    }

    // An empty array is a null pointer with size 0, so nothing is allocated for it. The elements
    // are not initialised here.
    template <typename T> T* array(int n) {
        return n == 0 ? nullptr : reallocArray<T>(L_, nullptr, 0, static_cast<size_t>(n));
    }

    // Each array is whole and cleared before it is filled, so that a failure part way leaves a prototype the
    // collector can free.
    void lines(Proto* p) {
        int n = count(4);
        p->lineinfo = array<int>(n);
        p->sizelineinfo = n;
        for (int i = 0; i < n; ++i) {
            p->lineinfo[i] = integer();
        }
    }

    void locals(Proto* p) {
        int n = count(kMinLocal);
        p->locvars = array<LocVar>(n);
        p->sizelocvars = n;
        for (int i = 0; i < n; ++i) {
            p->locvars[i] = {nullptr, 0, 0};
        }
        for (int i = 0; i < n; ++i) {
            p->locvars[i].name = namedString("local");
            p->locvars[i].startpc = integer();
            p->locvars[i].endpc = integer();
        }
    }

    void upvalueNames(Proto* p) {
        int n = count(kMinString);
        // Names may be left out altogether, but a partial list is refused: with nups 3, only 0 or
        // 3 names pass.
        if (n != 0 && n != p->nups) {
            fail("bad nupvalues in " + name_ + ": read " + std::to_string(n) + "; expected " + std::to_string(p->nups));
        }
        p->upvalueNames = array<TString*>(n);
        p->sizeupvalues = n;
        for (int i = 0; i < n; ++i) {
            p->upvalueNames[i] = nullptr;
        }
        for (int i = 0; i < n; ++i) {
            p->upvalueNames[i] = namedString("upvalue name");
        }
    }

    void constants(Proto* p) {
        int n = count(1);
        p->k = array<Value>(n);
        p->sizek = n;
        for (int i = 0; i < n; ++i) {
            setNil(&p->k[i]);
        }
        for (int i = 0; i < n; ++i) {
            int type = byte();
            switch (type) {
            case LUA_TNIL:
                // The slot was set to nil by the loop above, and a nil constant has no bytes after
                // its type.
                break;
            case LUA_TNUMBER:
                setNumber(&p->k[i], number());
                break;
            case LUA_TSTRING:
                setObject(&p->k[i], namedString("string constant"));
                break;
            default:
                fail("bad constant type (" + std::to_string(type) + ") in " + name_);
            }
        }
    }

    void nested(Proto* p, int depth) {
        int n = count(kMinFunction);
        p->p = array<Proto*>(n);
        p->sizep = n;
        for (int i = 0; i < n; ++i) {
            p->p[i] = nullptr;
        }
        for (int i = 0; i < n; ++i) {
            p->p[i] = function(p->source, depth + 1);
        }
    }

    void code(Proto* p) {
        int n = count(4);
        p->code = array<Instruction>(n);
        p->sizecode = n;
        for (int i = 0; i < n; ++i) {
            p->code[i] = static_cast<Instruction>(unsignedOf(4));
        }
    }

    lua_State* L_;
    const uint8_t* at_;
    const uint8_t* end_;
    const char* chunkname_;
    std::string name_;
};

// Writes through a small block of its own, handing each full block to the sink, so that a dump takes no memory
// beyond what the sink keeps.
class ChunkWriter {
public:
    explicit ChunkWriter(const DumpSink& sink) : sink_(sink) {}

    // Makes no call to the sink when nothing is waiting, so the sink never sees an empty piece.
    void flush() {
        if (used_ > 0) {
            sink_(out_, used_);
            used_ = 0;
        }
    }

    void header() {
        append(kSignature, 4);
        // The order is the one the reader's header() expects: version, byte order, int, size_t,
        // Instruction, OP, A, B, C, number.
        const uint8_t sizes[] = {kVersion, 1, 4, 8, 4, 6, 8, 9, 9, 8};
        append(reinterpret_cast<const char*>(sizes), sizeof sizes);
        number(kTestNumber);
    }

    void function(const Proto* p, const TString* parentSource) {
        // Sources are compared by pointer. The main function is given a null parent, so its own
        // source is written whenever it has one.
        string(p->source == parentSource ? nullptr : p->source);
        integer(p->lineDefined);
        byte(p->nups);
        byte(p->numparams);
        byte(p->isVararg);
        byte(p->maxstacksize);
        integer(p->sizelineinfo);
        for (int i = 0; i < p->sizelineinfo; ++i) {
            integer(p->lineinfo[i]);
        }
        integer(p->sizelocvars);
        for (int i = 0; i < p->sizelocvars; ++i) {
            string(p->locvars[i].name);
            integer(p->locvars[i].startpc);
            integer(p->locvars[i].endpc);
        }
        integer(p->sizeupvalues);
        for (int i = 0; i < p->sizeupvalues; ++i) {
            string(p->upvalueNames[i]);
        }
        constants(p);
        integer(p->sizep);
        for (int i = 0; i < p->sizep; ++i) {
            function(p->p[i], p->source);
        }
        integer(p->sizecode);
        for (int i = 0; i < p->sizecode; ++i) {
            unsignedOf(p->code[i], 4);
        }
    }

private:
    void append(const char* bytes, size_t size) {
        while (size > 0) {
            // A full block is handed over only when more bytes arrive, so the last one, even if
            // exactly full, waits for a final flush().
            if (used_ == sizeof out_) {
                flush();
            }
            size_t n = std::min(size, sizeof out_ - used_);
            std::memcpy(out_ + used_, bytes, n);
            used_ += n;
            bytes += n;
            size -= n;
        }
    }
    void byte(int value) {
        char c = static_cast<char>(value);
        append(&c, 1);
    }
    void unsignedOf(uint64_t value, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) {
            byte(static_cast<int>((value >> (8 * i)) & 0xFF));
        }
    }
    void integer(int value) { unsignedOf(static_cast<uint32_t>(value), 4); }
    void number(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        unsignedOf(bits, 8);
    }
    void string(const TString* s) {
        if (s == nullptr) {
            unsignedOf(0, 8);
            return;
        }
        // "abc" is written as length 4, its three bytes and a zero, 12 bytes in all. An empty
        // string gets length 1, since 0 stands for no string.
        unsignedOf(s->len + 1, 8);
        append(s->data(), s->len);
        byte(0);
    }
    void constants(const Proto* p) {
        integer(p->sizek);
        for (int i = 0; i < p->sizek; ++i) {
            const Value* v = &p->k[i];
            // The type byte comes first and tells the reader what follows; nil is that byte alone.
            byte(v->tt);
            if (v->tt == LUA_TNUMBER) {
                number(v->n);
            } else if (v->tt == LUA_TSTRING) {
                string(asString(v));
            }
        }
    }

    // Held by reference, so the sink must outlive the writer.
    const DumpSink& sink_;
    char out_[4096];
    size_t used_ = 0;
};

} // namespace

// Runs the reader over the header and the main function, then wraps the prototype in a closure. On
// any failure the reader raises the error before anything but its text is pushed.
void loadBinary(lua_State* L, const char* bytes, size_t size, const char* chunkname) {
    ChunkReader reader(L, bytes, size, chunkname);
    reader.header();
    Proto* p = reader.function(nullptr, 0);
    // The closure made here has no upvalues to give.
    if (p->nups != 0) {
        reader.badCode("main function with upvalues");
    }
    checkStack(L, 1);
    LClosure* c = newLClosure(L, 0, asTable(&L->globals));
    c->p = p;
    setObject(L->top, c);
    ++L->top;
    // Left until the closure is on the stack, where the collector can reach it and, through it,
    // the whole prototype tree.
    checkGC(L);
}

void dumpProto(const Proto* p, const DumpSink& sink) {
    ChunkWriter writer(sink);
    writer.header();
    writer.function(p, nullptr);
    // Without this the tail of the dump would stay in the writer's block.
    writer.flush();
}

} // namespace wrn::lua50

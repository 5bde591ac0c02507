/*
 * Builds a whole minidump in memory as one growing byte buffer. minidumpOf writes the header and
 * leaves room for the directory, then each add function appends its data at the end and returns a
 * Stream telling where it went, and at last the directory is filled in from those. Records point
 * at each other by 32-bit offsets from the start of the buffer (RVAs), so whatever is pointed at
 * is written before the record that names it. The threads must come before the exception, which
 * refers to the crashed thread's context.
 */
#include "app/crash/handler/minidump_writer.h"

#include <unistd.h>

#include <cstring>

namespace app::crash::handler {
namespace {

constexpr std::uint32_t kSignature = 0x504D444D; // "MDMP"
constexpr std::uint32_t kVersion = 0xA793;
constexpr std::uint32_t kHeaderBytes = 32;
constexpr std::uint32_t kDirectoryEntryBytes = 12;
constexpr std::uint32_t kContextBytes = 1232;     // the AMD64 context record
constexpr std::uint32_t kContextFlags = 0x100007; // AMD64: control, integer and segment registers
constexpr std::uint16_t kArchitectureAmd64 = 9;
constexpr std::uint16_t kArchitectureArm64 = 12;
constexpr std::uint32_t kPlatformLinux = 0x8201;

// The dump under construction. The u and raw methods append in the machine's own byte order,
// without padding; at() is the offset the next byte will get. put32 and put64 overwrite bytes that
// must already be there, and copy with memcpy because an offset need not suit the value's
// alignment.
class Bytes {
public:
    std::uint32_t at() const { return static_cast<std::uint32_t>(bytes.size()); }
    void u8(std::uint8_t value) { bytes.push_back(value); }
    void u16(std::uint16_t value) { raw(&value, sizeof value); }
    void u32(std::uint32_t value) { raw(&value, sizeof value); }
    void u64(std::uint64_t value) { raw(&value, sizeof value); }
    void raw(const void* data, std::size_t size) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size);
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    // Pads with zeros to the next multiple of 8: 13 becomes 16, while 16 stays. Callers align
    // before taking an offset, so that the offset names the data and not the padding.
    void align() {
        while (bytes.size() % 8 != 0)
            bytes.push_back(0);
    }
    void put32(std::uint32_t offset, std::uint32_t value) { std::memcpy(&bytes[offset], &value, sizeof value); }
    void put64(std::uint32_t offset, std::uint64_t value) { std::memcpy(&bytes[offset], &value, sizeof value); }

    std::vector<std::uint8_t> bytes;
};

// One directory entry in the making: the stream's type, its length in bytes and its offset in the
// dump.
struct Stream {
    std::uint32_t type;
    std::uint32_t size;
    std::uint32_t rva;
};

// A length in bytes and the text as UTF-16 (each byte widened: the paths are read as Latin-1 here).
std::uint32_t addString(Bytes& out, const std::string& text) {
    out.align();
    const std::uint32_t rva = out.at();
    // The length leaves out the closing zero: "abc" gives 6, followed by 8 bytes.
    out.u32(static_cast<std::uint32_t>(text.size() * 2));
    // Going through an unsigned byte keeps a negative char from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char c : text)
        out.u16(static_cast<std::uint8_t>(c));
    out.u16(0);
    return rva;
}

// Unlike addString, the bytes are copied unchanged and the length counts them one for one, again
// without the closing zero.
std::uint32_t addUtf8(Bytes& out, const std::string& text) {
    out.align();
    const std::uint32_t rva = out.at();
    out.u32(static_cast<std::uint32_t>(text.size()));
    out.raw(text.data(), text.size());
    out.u8(0);
    return rva;
}

std::uint32_t addContext(Bytes& out, const ucontext_t& context) {
    out.align();
    const std::uint32_t rva = out.at();
    // The full record is laid down as zeros first; the offsets below count from its start, and
    // registers that aren't filled in stay 0.
    out.zeros(kContextBytes);
#if defined(__x86_64__)
    const greg_t* r = context.uc_mcontext.gregs;
    out.put32(rva + 48, kContextFlags);
    // Linux packs several segment registers into this one slot; the code segment is its lowest 16
    // bits.
    std::uint16_t cs = static_cast<std::uint16_t>(r[REG_CSGSFS] & 0xFFFF);
    std::memcpy(&out.bytes[rva + 56], &cs, sizeof cs);
    out.put32(rva + 68, static_cast<std::uint32_t>(r[REG_EFL]));
    // The record's register order differs from that of the signal context, so each one is looked
    // up by name. They take 8 bytes each from offset 120: RSP, at index 4, lands at 152 and R15 at
    // 240, just before RIP at 248.
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                         REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    for (std::size_t i = 0; i < std::size(order); ++i)
        out.put64(rva + 120 + static_cast<std::uint32_t>(i) * 8, static_cast<std::uint64_t>(r[order[i]]));
    out.put64(rva + 248, static_cast<std::uint64_t>(r[REG_RIP]));
#else
    (void)context; // only the AMD64 record is written; elsewhere the context stays empty
#endif
    return rva;
}

Stream addSystemInfo(Bytes& out) {
    // The name is written before the stream's start is taken, so it lies outside the stream and
    // only its offset goes in.
    const std::uint32_t name = addString(out, "");
    out.align();
    const std::uint32_t rva = out.at();
#if defined(__aarch64__)
    out.u16(kArchitectureArm64);
#else
    out.u16(kArchitectureAmd64);
#endif
    out.u16(0);
    out.u16(0);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // The field is a single byte, so a failed query (-1) and counts above 255 are both stored as
    // 255.
    out.u8(static_cast<std::uint8_t>(cores > 0 && cores < 256 ? cores : 255));
    out.u8(0);
    out.zeros(12); // major, minor and build number
    out.u32(kPlatformLinux);
    out.u32(name);
    out.zeros(4 + 24); // suite mask, reserved, processor information
    return {kSystemInfoStream, out.at() - rva, rva};
}

// The signal number serves as the exception code and si_code as its flags. The context isn't
// copied: the offset given here is that of the record addThreads has written.
Stream addException(Bytes& out, const CrashMessage& crash, std::uint32_t context) {
    out.align();
    const std::uint32_t rva = out.at();
    out.u32(static_cast<std::uint32_t>(crash.thread));
    out.u32(0);
    out.u32(static_cast<std::uint32_t>(crash.signal));
    out.u32(static_cast<std::uint32_t>(crash.info.si_code));
    out.u64(0);
    out.u64(reinterpret_cast<std::uint64_t>(crash.info.si_addr));
    out.u32(0);
    out.u32(0);
    // The record has fixed room for fifteen parameters; the count just before says none is used.
    out.zeros(15 * 8);
    out.u32(kContextBytes);
    out.u32(context);
    return {kExceptionStream, out.at() - rva, rva};
}

// Each thread's stack and context, then the list; `crashedContext` is where the first thread's context went.
Stream addThreads(Bytes& out, const std::vector<ThreadState>& threads, std::uint32_t& crashedContext) {
    // Stacks and contexts go out first and their offsets are kept by index, because the list
    // itself must be one unbroken block: 4 bytes for the count and 48 for each thread, so 100 for
    // two.
    std::vector<std::uint32_t> stacks;
    std::vector<std::uint32_t> contexts;
    for (const ThreadState& thread : threads) {
        out.align();
        stacks.push_back(out.at());
        out.raw(thread.stack.bytes.data(), thread.stack.bytes.size());
        contexts.push_back(addContext(out, thread.context));
    }
    crashedContext = contexts.empty() ? 0 : contexts[0];
    out.align();
    const std::uint32_t rva = out.at();
    out.u32(static_cast<std::uint32_t>(threads.size()));
    for (std::size_t i = 0; i < threads.size(); ++i) {
        out.u32(static_cast<std::uint32_t>(threads[i].id));
        out.zeros(12); // suspend count, priority class, priority
        out.u64(0);    // thread environment block
        out.u64(threads[i].stack.start);
        // A stack that couldn't be read has size 0; the thread keeps its entry and its registers.
        out.u32(static_cast<std::uint32_t>(threads[i].stack.bytes.size()));
        out.u32(stacks[i]);
        out.u32(kContextBytes);
        out.u32(contexts[i]);
    }
    return {kThreadListStream, out.at() - rva, rva};
}

Stream addModules(Bytes& out, const std::vector<Module>& modules) {
    // As with the threads, names and build id records are written ahead of the list, which then
    // refers to them by index.
    std::vector<std::uint32_t> names;
    std::vector<std::uint32_t> records;
    for (const Module& module : modules) {
        names.push_back(addString(out, module.path));
        out.align();
        records.push_back(out.at());
        out.u32(kElfBuildIdSignature);
        out.raw(module.buildId.data(), module.buildId.size());
    }
    out.align();
    const std::uint32_t rva = out.at();
    out.u32(static_cast<std::uint32_t>(modules.size()));
    for (std::size_t i = 0; i < modules.size(); ++i) {
        out.u64(modules[i].base);
        out.u32(static_cast<std::uint32_t>(modules[i].size));
        out.u32(0); // checksum
        out.u32(0); // time stamp
        out.u32(names[i]);
        out.zeros(13 * 4); // version information
        // Counts the 4-byte signature too: a 20-byte build id gives 24, a module without one gives
        // 4.
        out.u32(static_cast<std::uint32_t>(4 + modules[i].buildId.size()));
        out.u32(records[i]);
        out.zeros(8 + 16); // miscellaneous record, reserved
    }
    return {kModuleListStream, out.at() - rva, rva};
}

// The bytes are stored as read, with no length before them and no zero after; the directory entry
// alone tells the size, which is 0 for an empty file.
Stream addText(Bytes& out, std::uint32_t type, const std::vector<std::uint8_t>& text) {
    out.align();
    const std::uint32_t rva = out.at();
    out.raw(text.data(), text.size());
    return {type, static_cast<std::uint32_t>(text.size()), rva};
}

Stream addAnnotations(Bytes& out, const std::vector<std::pair<std::string, std::string>>& annotations) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    for (const auto& [key, value] : annotations) {
        // A statement of its own, so that the key is written before the value; as two arguments of
        // one call their order would be open.
        const std::uint32_t keyRva = addUtf8(out, key);
        places.emplace_back(keyRva, addUtf8(out, value));
    }
    out.align();
    const std::uint32_t rva = out.at();
    out.u32(static_cast<std::uint32_t>(places.size()));
    for (const auto& [key, value] : places) {
        out.u32(key);
        out.u32(value);
    }
    return {kAnnotationsStream, out.at() - rva, rva};
}

} // namespace

std::vector<std::uint8_t> minidumpOf(const DumpContents& contents) {
    // Must equal the number of entries in the array below: with a larger value, the entries left
    // over would go into the directory as zeros.
    constexpr std::uint32_t kStreams = 9;
    Bytes out;
    out.u32(kSignature);
    out.u32(kVersion);
    out.u32(kStreams);
    out.u32(kHeaderBytes);
    out.u32(0); // checksum
    out.u32(static_cast<std::uint32_t>(contents.crash.seconds));
    out.u64(0); // flags
    // Nine entries of 12 bytes, so the directory covers offsets 32 to 139 and the first aligned
    // data starts at 144.
    out.zeros(kStreams * kDirectoryEntryBytes);

    std::uint32_t crashedContext = 0;
    // Runs ahead of the array because it sets crashedContext, which addException needs.
    const Stream threads = addThreads(out, contents.threads, crashedContext);
    // Braces evaluate their entries from left to right, so the data lands in this order, after
    // that of the threads.
    const Stream streams[kStreams] = {
        addSystemInfo(out),
        addException(out, contents.crash, crashedContext),
        threads,
        addModules(out, contents.modules),
        addText(out, kLinuxMapsStream, contents.maps),
        addText(out, kLinuxStatusStream, contents.status),
        addText(out, kLinuxCmdLineStream, contents.cmdline),
        addText(out, kLinuxAuxvStream, contents.auxv),
        addAnnotations(out, contents.annotations),
    };
    for (std::uint32_t i = 0; i < kStreams; ++i) {
        // The third entry, for example, starts at 32 + 2 * 12 = 56.
        const std::uint32_t entry = kHeaderBytes + i * kDirectoryEntryBytes;
        out.put32(entry, streams[i].type);
        out.put32(entry + 4, streams[i].size);
        out.put32(entry + 8, streams[i].rva);
    }
    // The vector is a member of a local object, which a plain return would copy.
    return std::move(out.bytes);
}

} // namespace app::crash::handler

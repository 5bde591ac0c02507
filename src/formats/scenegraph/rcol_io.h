#pragma once

// The two directions of the scene-graph record codec. Each record describes its fields once, in stream
// order, as `io(stream, record)`; `In` fills the record from bytes, `Out` appends a const record's bytes.
// Every limit is held by the one state that serves the whole resource.

#include "formats/binary_reader.h"
#include "formats/scenegraph/rcol.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wrn::rcol::detail {

[[noreturn]] void fail(const std::string& reason);

// What a class record must hold to be read back: its name and the versions this codec knows.
struct ClassRule {
    std::string_view name;
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0; // 0: `lowest` only
};

inline constexpr ClassRule kSgResource{"cSGResource", 2};
inline constexpr ClassRule kObjectGraphNode{"cObjectGraphNode", 4};
inline constexpr ClassRule kCompositionTreeNode{"cCompositionTreeNode", 11};
inline constexpr ClassRule kTransformNode{"cTransformNode", 7};
inline constexpr ClassRule kRenderableNode{"cRenderableNode", 5};
inline constexpr ClassRule kBoundedNode{"cBoundedNode", 5};
inline constexpr ClassRule kViewerRefNodeBase{"cViewerRefNodeBase", 5};

inline constexpr std::size_t kMaxDataDepth = 16;     // a value at this depth or deeper is refused
inline constexpr std::size_t kMaxDataValues = 65536; // per resource
inline constexpr std::uint64_t kMaxListMemory = 0x10000000;
inline constexpr std::uint64_t kMaxStoredCount = 0xFFFFFFFF;

// `T` is the record type, const when writing.
template <class T, class Record>
concept Is = std::same_as<std::remove_const_t<T>, Record>;

class In {
public:
    static constexpr bool kWriting = false;

    explicit In(std::span<const std::uint8_t> bytes) : reader_{bytes} {}

    BinaryReader& reader() { return reader_; }

    void u8(std::uint8_t& value) { value = reader_.u8(); }
    void u16(std::uint16_t& value) { value = reader_.u16(); }
    void u32(std::uint32_t& value) { value = reader_.u32(); }
    // Type-1 data values keep their whole stored byte.
    void byteNumber(std::uint32_t& value) { value = reader_.u8(); }

    template <std::size_t N> void words(std::array<Word, N>& values) {
        for (Word& value : values)
            value = reader_.u32();
    }

    void str(std::string& value);
    void header(Header& header, ClassRule rule);
    void sized(std::vector<std::uint8_t>& bytes);
    void fixed(std::vector<std::uint8_t>& bytes, std::size_t size);
    void floatWords(std::vector<Word>& words, std::size_t count);

    // A u32 count, then the elements; `minimumBytes` is the least one element takes in the stream.
    template <class T, class Each> void list(std::vector<T>& items, std::size_t minimumBytes, Each&& each) {
        fill(items, reader_.u32(), minimumBytes, each);
    }
    // A list whose length is given by another list, not stored.
    template <class T, class Each>
    void uncounted(std::vector<T>& items, std::size_t count, std::string_view, Each&& each) {
        fill(items, count, 1, each);
    }

    void enterValue();
    void enterList() { ++depth_; }
    void leaveList() { --depth_; }

private:
    template <class T, class Each>
    void fill(std::vector<T>& items, std::uint64_t stored, std::size_t minimumBytes, Each& each) {
        std::size_t count = reader_.checkedCount(static_cast<std::int64_t>(stored), minimumBytes);
        addListMemory(std::uint64_t(count) * sizeof(T));
        items.resize(count);
        for (T& item : items)
            each(item);
    }
    void addListMemory(std::uint64_t bytes);

    BinaryReader reader_;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
    std::uint64_t listMemory_ = 0;
};

class Out {
public:
    static constexpr bool kWriting = true;

    std::vector<std::uint8_t> take() { return std::move(writer_.bytes); }

    void u8(std::uint8_t value) { writer_.bytes.push_back(value); }
    void u16(std::uint16_t value) { writer_.u16(value); }
    void u32(std::uint32_t value) { writer_.u32(value); }
    void byteNumber(std::uint32_t value) { u8(static_cast<std::uint8_t>(value)); }

    template <std::size_t N> void words(const std::array<Word, N>& values) {
        for (Word value : values)
            writer_.u32(value);
    }

    void str(const std::string& value) { writer_.text(value); }
    void header(const Header& header, ClassRule);
    void sized(const std::vector<std::uint8_t>& bytes);
    void fixed(const std::vector<std::uint8_t>& bytes, std::size_t size);
    void floatWords(const std::vector<Word>& words, std::size_t count);
    void count(std::size_t count);

    template <class T, class Each> void list(const std::vector<T>& items, std::size_t, Each&& each) {
        count(items.size());
        for (const T& item : items)
            each(item);
    }
    template <class T, class Each>
    void uncounted(const std::vector<T>& items, std::size_t count, std::string_view mismatch, Each&& each) {
        if (items.size() != count) fail(std::string(mismatch));
        for (const T& item : items)
            each(item);
    }

    void enterValue();
    void enterList() { ++depth_; }
    void leaveList() { --depth_; }

private:
    BinaryWriter writer_;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
};

// The list helpers every block uses.
template <class S, class V> void shorts(S& s, V& values) {
    s.list(values, 2, [&](auto& value) { s.u16(value); });
}
template <class S, class V> void words(S& s, V& values) {
    s.list(values, 4, [&](auto& value) { s.u32(value); });
}
template <class S, class V> void strings(S& s, V& values) {
    s.list(values, 1, [&](auto& value) { s.str(value); });
}

template <class S, Is<Ref> T> void io(S& s, T& ref) {
    s.u8(ref.byte0);
    s.u8(ref.byte1);
    s.u32(ref.index);
}
template <class S, class V> void refs(S& s, V& values) {
    s.list(values, 6, [&](auto& ref) { io(s, ref); });
}

template <class S, Is<ResourceName> T> void io(S& s, T& resource) {
    s.header(resource.header, kSgResource);
    s.str(resource.name);
}

template <class S, Is<GraphNode> T> void io(S& s, T& graph) {
    s.header(graph.header, kObjectGraphNode);
    refs(s, graph.extensions);
    s.str(graph.name);
}

// Each block kind, one overload per direction: nodes in rcol_nodes.cpp, shapes and meshes in rcol_geometry.cpp,
// materials in rcol_material.cpp.
void ioBlock(In& in, ResourceNode& block);
void ioBlock(Out& out, const ResourceNode& block);
void ioBlock(In& in, TransformBlock& block);
void ioBlock(Out& out, const TransformBlock& block);
void ioBlock(In& in, DataList& block);
void ioBlock(Out& out, const DataList& block);
void ioBlock(In& in, BoneData& block);
void ioBlock(Out& out, const BoneData& block);
void ioBlock(In& in, ShapeRef& block);
void ioBlock(Out& out, const ShapeRef& block);
void ioBlock(In& in, LightRef& block);
void ioBlock(Out& out, const LightRef& block);
void ioBlock(Out& out, const ViewerRef& block);
void ioBlock(In& in, GeometryNode& block);
void ioBlock(Out& out, const GeometryNode& block);
void ioBlock(In& in, Shape& block);
void ioBlock(Out& out, const Shape& block);
void ioBlock(In& in, Mesh& block);
void ioBlock(Out& out, const Mesh& block);
void ioBlock(In& in, Material& block);
void ioBlock(Out& out, const Material& block);

// The two viewer kinds share one record; the stored type id tells the reader which one it holds.
enum class ViewerKind { Plain, Recursive };
void readViewerRef(In& in, ViewerRef& block, ViewerKind kind);

} // namespace wrn::rcol::detail

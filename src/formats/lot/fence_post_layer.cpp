/*
 * Converts the fence post record to a vector of posts and back, with the same field order on both
 * sides. The frame's version isn't kept, so write puts 1.
 */
#include "formats/lot/fence_post_layer.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

namespace wrn::fencepostlayer {

using namespace buildframe;

namespace {
constexpr std::string_view kClassName = "cFencePostLayer";
// Four fields of 4 bytes; this must change along with Post's stored fields, as it bounds the count
// before the vector is allocated.
constexpr std::size_t kPostBytes = 16;
} // namespace

std::vector<Post> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readHead(reader);
    readClassName(reader, kClassName);
    std::vector<Post> posts(readEntryCount(reader, kPostBytes, "cFencePostLayer: too many posts"));
    for (Post& post : posts) {
        post.level = reader.i32();
        post.x = reader.f32();
        post.y = reader.f32();
        post.value = reader.u32();
    }
    return posts;
}

std::vector<std::uint8_t> write(const std::vector<Post>& posts) {
    BinaryWriter writer;
    writeHead(writer, kClassId, 1, kClassName);
    writeCount(writer, posts.size());
    for (const Post& post : posts) {
        writer.i32(post.level);
        writer.f32(post.x);
        writer.f32(post.y);
        writer.u32(post.value);
    }
    // A member isn't moved implicitly on return, so without std::move the bytes would be copied.
    return std::move(writer.bytes);
}

} // namespace wrn::fencepostlayer

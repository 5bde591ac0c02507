/*
 * Turns a fence post layer record into a list of posts and back. Both directions follow the same
 * sequence of head, class name, count and then level, x, y and value for each post, so a change to
 * the order on one side has to be made on the other.
 */
#include "formats/fence_post_layer.h"

#include "formats/binary_reader.h"
#include "formats/build_record_frame.h"

#include <stdexcept>

namespace wrn::fencepostlayer {

using namespace buildframe;

namespace {
constexpr std::string_view kClassName = "cFencePostLayer";
constexpr std::size_t kPostBytes = 16;
} // namespace

std::vector<Post> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readHead(reader);
    readClassName(reader, kClassName);
    std::uint32_t count = reader.u32();
    // Dividing the bytes left, instead of multiplying the count, can't overflow, and it happens
    // before the vector is sized.
    if (reader.left() / kPostBytes < count) throw std::runtime_error("cFencePostLayer: too many posts");
    std::vector<Post> posts(count);
    for (Post& post : posts) {
        post.level = readI32(reader);
        post.x = readF32(reader);
        post.y = readF32(reader);
        post.value = reader.u32();
    }
    return posts;
}

std::vector<std::uint8_t> write(const std::vector<Post>& posts) {
    BinaryWriter writer;
    writeHead(writer, kClassId, 1, kClassName);
    writeCount(writer, posts.size());
    for (const Post& post : posts) {
        writeI32(writer, post.level);
        writeF32(writer, post.x);
        writeF32(writer, post.y);
        writer.u32(post.value);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::fencepostlayer

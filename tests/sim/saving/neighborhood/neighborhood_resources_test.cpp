/*
 * Checks that bodyOf returns a stored resource's plain bytes whether or not it is compressed, and
 * that append puts a resource behind the existing ones. Compressed input comes from qfs::compress
 * or from storeResource. A damaged stream must surface as std::runtime_error rather than as a
 * short body.
 */
#include "sim/saving/neighborhood/neighborhood_resources.h"

#include "formats/package/qfs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace wrn::sim::hoodsave {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Long and repetitive enough for storeResource to compress it.
Bytes compressibleBody() {
    Bytes body;
    for (int i = 0; i < 400; ++i)
        body.push_back(static_cast<std::uint8_t>(i % 4));
    return body;
}

TEST(HoodsaveBodyOf, givesACompressedResourceAndAPlainOneAsTheSameBytes) {
    const Bytes body = compressibleBody();
    dbpf::StoredResource plain{{1, 2, 3, 0}, body, false, static_cast<std::uint32_t>(body.size())};
    dbpf::StoredResource packed{{1, 2, 3, 0}, qfs::compress(body), true, static_cast<std::uint32_t>(body.size())};
    // If both held the same bytes, the last check could pass without any decompression.
    ASSERT_NE(packed.bytes, body);
    EXPECT_EQ(bodyOf(plain), body);
    EXPECT_EQ(bodyOf(packed), body);
}

TEST(HoodsaveBodyOf, passesTheDecompressorsErrorOut) {
    Bytes stream = qfs::compress(compressibleBody());
    stream.resize(stream.size() / 2);
    // Half a stream still claims 400 bytes, so the decompressor runs out of input.
    dbpf::StoredResource broken{{1, 2, 3, 0}, stream, true, 400};
    EXPECT_THROW(bodyOf(broken), std::runtime_error);
}

TEST(HoodsaveAppend, addsAtTheEndOfTheResourcesAndOfTheDataOrderWithoutLookingForTheKey) {
    dbpf::PackageImage image;
    image.resources.push_back(dbpf::storeResource({1, 2, 3, 0}, Bytes{9}));
    image.resources.push_back(dbpf::storeResource({1, 2, 4, 0}, Bytes{8}));
    // Starting from 1, 0 shows that 2 and 3 are added without sorting the order.
    image.dataOrder = {1, 0};
    const Bytes body = compressibleBody();

    append(image, {1, 2, 3, 0}, body);
    append(image, {5, 6, 7, 0}, Bytes{1, 2});

    ASSERT_EQ(image.resources.size(), 4u);
    EXPECT_EQ(image.dataOrder, (std::vector<std::size_t>{1, 0, 2, 3}));
    // The key of slot 0 comes again in slot 2, and slot 0 keeps its byte 9.
    const dbpf::StoredResource& twin = image.resources[2];
    EXPECT_EQ(twin.key, (dbpf::ResourceKey{1, 2, 3, 0}));
    EXPECT_TRUE(twin.compressed); // as storeResource decides
    EXPECT_EQ(bodyOf(twin), body);
    EXPECT_EQ(image.resources[0].bytes, Bytes{9});
    EXPECT_EQ(image.resources[3].key, (dbpf::ResourceKey{5, 6, 7, 0}));
    EXPECT_EQ(image.resources[3].bytes, (Bytes{1, 2}));
}

} // namespace
} // namespace wrn::sim::hoodsave

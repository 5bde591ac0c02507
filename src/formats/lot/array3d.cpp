/*
 * Decodes c3DArray records, in which a shared header gives three sizes and the rest is cell data.
 * parse takes cells of equal width and works that width out from the bytes left, while parseLists
 * reads a counted list of 32-bit values for each cell. Both use up the whole input and throw
 * std::runtime_error when the data doesn't match the sizes.
 */
#include "formats/lot/array3d.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>

namespace wrn::array3d {

namespace {

struct Header {
    buildframe::Head head;
    std::uint32_t sizeX = 0;
    std::uint32_t sizeY = 0;
    std::uint32_t levels = 0;

    std::size_t cellCount() const { return std::size_t(sizeX) * sizeY * levels; }
};

Header readHeader(BinaryReader& reader) {
    Header header;
    header.head = buildframe::readHead(reader);
    buildframe::readClassName(reader, "c3DArray");
    header.sizeX = reader.u32();
    header.sizeY = reader.u32();
    header.levels = reader.u32();
    // The limits bound the cell count to 1024 * 1024 * 64 = 67108864 before anything is allocated
    // from it.
    if (header.sizeX > kMaxSide || header.sizeY > kMaxSide || header.levels > kMaxLevels)
        throw std::runtime_error("c3DArray: bad size");
    return header;
}

} // namespace

Array3D parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Header header = readHeader(reader);
    Array3D grid;
    grid.classId = header.head.classId;
    grid.version = header.head.version;
    grid.sizeX = header.sizeX;
    grid.sizeY = header.sizeY;
    grid.levels = header.levels;
    std::size_t count = header.cellCount();
    // takeEvenCells divides by the count, so an empty grid has to leave first. Its cellSize stays
    // 0, which makes the accessors return empty spans or 0.
    if (count == 0) {
        if (reader.left() != 0) throw std::runtime_error("c3DArray: data in an empty grid");
        return grid;
    }
    grid.cellSize =
        buildframe::takeEvenCells(reader, count, grid.cells, "c3DArray: data does not fill the grid evenly");
    return grid;
}

ListGrid parseLists(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Header header = readHeader(reader);
    std::size_t count = header.cellCount();
    // Even an empty list takes 4 bytes for its own count, so 10 bytes left can hold at most 2
    // lists.
    if (reader.left() / 4 < count) throw std::runtime_error("c3DArray: too short for its grid");
    ListGrid grid{header.sizeX, header.sizeY, header.levels, {}};
    grid.lists.resize(count);
    for (std::vector<std::uint32_t>& list : grid.lists) {
        std::size_t values = reader.checkedCount(reader.u32(), 4);
        list.reserve(values);
        for (std::size_t i = 0; i < values; ++i)
            list.push_back(reader.u32());
    }
    if (reader.left() != 0) throw std::runtime_error("c3DArray: data left after the grid");
    return grid;
}

} // namespace wrn::array3d

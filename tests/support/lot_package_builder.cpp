/*
 * Collects lot records in memory, writes them as a package, and makes sample data to put in them.
 * Each record method turns its value into bytes and adds them through `raw`, then returns the
 * builder so that calls chain. `compressed`, `repeated`, `cut`, `badQfs` and `instanceHigh` act on
 * the record added last, so they have to follow it. Compression and packing wait until `build`,
 * which `write` calls to fill a file.
 */
#include "support/lot_package_builder.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"
#include "formats/lot/lot_grid.h"
#include "formats/lot/lot_records.h"
#include "formats/nhood/srel.h"
#include "formats/package/package_writer.h"
#include "formats/package/qfs.h"
#include "support/xobj_builder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace wrn::test {

// Appends without looking for an equal key, so calling a method with a fixed instance twice, such
// as `roofs`, leaves two records under one key.
LotPackageBuilder& LotPackageBuilder::raw(std::uint32_t type, std::uint32_t instance, std::vector<std::uint8_t> bytes) {
    records.push_back({{type, kGroup, instance, 0}, std::move(bytes)});
    return *this;
}

LotPackageBuilder& LotPackageBuilder::worldBounds(const content::WorldBounds& bounds, std::string_view className) {
    BinaryWriter out;
    out.bytes.resize(kNameHeaderSize, 0);
    out.u32(0); // two words the lot doesn't use
    out.u32(0);
    // One length byte, then the name without a closing zero, so the name can have at most 255
    // characters. A name of 8 puts the bounds 8 + 1 + 8 = 17 bytes after the zeroed header.
    out.bytes.push_back(static_cast<std::uint8_t>(className.size()));
    out.bytes.insert(out.bytes.end(), className.begin(), className.end());
    for (std::int32_t value : {bounds.minX, bounds.minY, bounds.minLevel, bounds.maxX, bounds.maxY, bounds.maxLevel})
        out.u32(static_cast<std::uint32_t>(value));
    return raw(lottype::kWorldDb, 0, std::move(out.bytes));
}

LotPackageBuilder& LotPackageBuilder::objectTypes(const objt::ObjectTypeTable& table, std::uint32_t instance) {
    return raw(lottype::kObjectTypes, instance, objt::write(table));
}

LotPackageBuilder& LotPackageBuilder::objectMap(const objm::MapRecord& map) {
    return raw(lottype::kObjectMap, objm::kMapInstance, objm::writeMapRecord(map));
}

LotPackageBuilder& LotPackageBuilder::objectGroups(const objm::GroupsRecord& groups) {
    return raw(lottype::kObjectMap, objm::kGroupsInstance, objm::writeGroupsRecord(groups));
}

LotPackageBuilder& LotPackageBuilder::wallGraph(std::uint32_t instance, const wallgraph::WallGraph& graph) {
    return raw(lottype::kWallGraph, instance, wallgraph::write(graph));
}

LotPackageBuilder& LotPackageBuilder::wallLayer(std::uint32_t instance, const std::vector<walllayer::Entry>& entries) {
    return raw(lottype::kWallLayer, instance, walllayer::write(entries));
}

LotPackageBuilder& LotPackageBuilder::stringMap(std::uint32_t instance,
                                                const std::map<std::uint16_t, stringmap::Entry>& map) {
    return raw(lottype::kStringMap, instance, stringmap::write(map));
}

LotPackageBuilder& LotPackageBuilder::grid(std::uint32_t instance, const array3d::Array3D& grid) {
    // Only the sizes and the bytes are handed on, not `cellSize`: 16 bytes in a 2 by 2 grid on one
    // level make 4 bytes a cell, whatever that field says.
    return raw(lottype::kGrid, instance, lotgrid::writeGrid({true, grid.sizeX, grid.sizeY, grid.levels, grid.cells}));
}

LotPackageBuilder& LotPackageBuilder::listGrid(std::uint32_t instance, const array3d::ListGrid& grid) {
    BinaryWriter out;
    buildframe::writeHead(out, lottype::kGrid, 1, "c3DArray");
    out.u32(grid.sizeX);
    out.u32(grid.sizeY);
    out.u32(grid.levels);
    // The number of lists isn't written, so `lists` needs one for each cell of the three sizes,
    // empty ones too. The lists {7, 9} and {} come out as 2, 7, 9, 0.
    for (const std::vector<std::uint32_t>& list : grid.lists) {
        out.u32(static_cast<std::uint32_t>(list.size()));
        for (std::uint32_t value : list)
            out.u32(value);
    }
    return raw(lottype::kGrid, instance, std::move(out.bytes));
}

LotPackageBuilder& LotPackageBuilder::flatGrid(std::uint32_t instance, const terrain::Array2D& grid) {
    return raw(lottype::kFlatGrid, instance, lotgrid::writeGrid({false, grid.width, grid.height, 1, grid.cells}));
}

LotPackageBuilder& LotPackageBuilder::terrainTextures(const terrain::LotTexture& texture) {
    return raw(lottype::kTerrainTextures, 0, terrain::writeLotTexture(texture));
}

LotPackageBuilder& LotPackageBuilder::fencePosts(const std::vector<fencepostlayer::Post>& posts) {
    return raw(lottype::kFencePosts, 0, fencepostlayer::write(posts));
}

LotPackageBuilder& LotPackageBuilder::roofs(const std::vector<roofs::Roof>& list) {
    return raw(lottype::kRoofs, 0, roofs::write(list));
}

LotPackageBuilder& LotPackageBuilder::poolCorners(const std::vector<std::uint32_t>& words, std::uint32_t instance) {
    return raw(lottype::kPoolCorners, instance, lotrecords::writeWordTable({lotrecords::kPoolCornersKind, words}));
}

LotPackageBuilder& LotPackageBuilder::relationship(std::uint32_t instance, const std::vector<std::uint32_t>& values) {
    return raw(lottype::kRelationship, instance, srel::writeRecord({values}));
}

LotPackageBuilder& LotPackageBuilder::simulator(const simi::Record& record) {
    return raw(lottype::kSimulator, 0, simi::writeRecord(record));
}

LotPackageBuilder& LotPackageBuilder::sceneObject(std::uint32_t instance, const cobject::Record& record) {
    return raw(lottype::kSceneObject, instance, cobject::writeRecord(record));
}

LotPackageBuilder& LotPackageBuilder::savedObject(std::uint32_t instance, const xobj::SavedObject& object,
                                                  xobj::RecordKind kind) {
    std::uint32_t type = kind == xobj::RecordKind::Person ? lottype::kPers
                         : kind == xobj::RecordKind::Xmto ? lottype::kXmto
                                                          : lottype::kXobj;
    return raw(type, instance, xobj::write(object, kind));
}

LotPackageBuilder& LotPackageBuilder::compressed() {
    // `back()` needs a record to be there, in this method and the four below. This only sets a
    // mark; the bytes stay plain until `build`, so `cut` shortens the uncompressed data whether it
    // comes before or after.
    records.back().compress = true;
    return *this;
}

LotPackageBuilder& LotPackageBuilder::repeated() {
    // The copy takes over the key and marks set so far; a later `cut` or `instanceHigh` changes
    // the copy alone.
    records.push_back(records.back());
    return *this;
}

LotPackageBuilder& LotPackageBuilder::cut(std::size_t keep) {
    std::vector<std::uint8_t>& bytes = records.back().bytes;
    if (keep < bytes.size()) bytes.resize(keep);
    return *this;
}

LotPackageBuilder& LotPackageBuilder::badQfs() {
    records.back().badQfs = true;
    return *this;
}

LotPackageBuilder& LotPackageBuilder::instanceHigh(std::uint32_t value) {
    records.back().key.instanceHigh = value;
    return *this;
}

std::vector<std::uint8_t> LotPackageBuilder::build() const {
    std::ostringstream out;
    dbpf::PackageWriter writer(out);
    for (const LotRecord& record : records) {
        auto size = static_cast<std::uint32_t>(record.bytes.size());
        // Tested before `compress`, so a record with both marks is written damaged. The stream
        // keeps its header and half of the rest, 50 of 100 bytes, while `size` still gives the
        // full unpacked length.
        if (record.badQfs) {
            std::vector<std::uint8_t> stream = qfs::compress(record.bytes);
            stream.resize(qfs::kHeaderSize + (stream.size() - qfs::kHeaderSize) / 2);
            writer.add(record.key, stream, dbpf::Compression::Qfs, size);
        } else if (record.compress) {
            writer.add(record.key, qfs::compress(record.bytes), dbpf::Compression::Qfs, size);
        } else {
            writer.add(record.key, record.bytes, dbpf::Compression::None, size);
        }
    }
    writer.finish(0);
    std::string text = out.str();
    return {text.begin(), text.end()};
}

void LotPackageBuilder::write(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> bytes = build();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both steps, since a file that didn't open makes the write fail too. The
    // directory has to exist already, as the stream doesn't create it.
    if (!file) throw std::runtime_error("lot package builder: cannot write " + path.string());
}

wallgraph::WallGraph sampleWallGraph(std::int32_t lowestStorey, std::uint32_t storeys) {
    wallgraph::WallGraph graph;
    graph.className = "cWallGraph";
    graph.header = {0, 0, static_cast<std::uint32_t>(lowestStorey), 64, 64, storeys, 3, 3};
    // The points stand at (1, 1), (4, 1) and (4, 4), and the walls join 1 to 2 and 2 to 3, an L
    // that shares point 2. They stay at level 0 whatever `lowestStorey` is.
    graph.points = {{1, 1, 1, 0}, {2, 4, 1, 0}, {3, 4, 4, 0}};
    graph.values = {0, 1};
    graph.walls = {{1, 1, 1, 2, 0}, {2, 2, 1, 3, 0}};
    return graph;
}

// `levels` comes first here but third in `sampleGrid`. All three have the same type, so swapped
// arguments compile and give a grid of another shape.
array3d::Array3D emptyGrid(std::uint32_t levels, std::uint32_t sizeX, std::uint32_t sizeY, std::size_t cellSize) {
    array3d::Array3D grid;
    grid.version = 1;
    grid.levels = levels;
    grid.sizeX = sizeX;
    grid.sizeY = sizeY;
    grid.cellSize = cellSize;
    grid.cells.assign(std::size_t(levels) * sizeX * sizeY * cellSize, 0);
    return grid;
}

array3d::Array3D sampleGrid(std::uint32_t sizeX, std::uint32_t sizeY, std::uint32_t levels, std::size_t cellSize) {
    // The bytes count up and start over after 255, so byte 300 holds 44, and a shifted cell shows
    // in a comparison unless it moved by a multiple of 256.
    array3d::Array3D grid = emptyGrid(levels, sizeX, sizeY, cellSize);
    for (std::size_t i = 0; i < grid.cells.size(); ++i)
        grid.cells[i] = static_cast<std::uint8_t>(i);
    return grid;
}

wallgraph::WallGraph emptyWallGraph(std::int32_t lowestStorey, std::uint32_t sizeX, std::uint32_t sizeY,
                                    std::uint32_t storeys) {
    wallgraph::WallGraph graph;
    graph.className = "cWallGraph";
    graph.header[2] = static_cast<std::uint32_t>(lowestStorey);
    graph.header[3] = sizeX;
    graph.header[4] = sizeY;
    graph.header[5] = storeys;
    return graph;
}

terrain::Array2D sampleFlatGrid(std::uint32_t width, std::uint32_t height) {
    terrain::Array2D grid;
    grid.version = 1;
    grid.width = width;
    grid.height = height;
    grid.cellSize = 4;
    grid.cells.resize(std::size_t(width) * height * 4);
    // Steps by 7 and wraps at 256: byte 37 holds 259 - 256 = 3. As 7 is odd, all 256 values come
    // up before one repeats.
    for (std::size_t i = 0; i < grid.cells.size(); ++i)
        grid.cells[i] = static_cast<std::uint8_t>(i * 7);
    return grid;
}

objt::Entry sampleTypeEntry(std::uint16_t id, std::uint16_t kind, std::uint32_t flags) {
    objt::Entry entry;
    // The guid and the name both follow from the id, so different ids share neither: id 5 gives
    // 0x1005 and `type 5`.
    entry.guid = 0x1000u + id;
    entry.id = id;
    entry.kind = kind;
    entry.name = "type " + std::to_string(id);
    entry.flags = flags;
    return entry;
}

objm::MapRecord sampleObjectMap(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& objects) {
    objm::MapRecord map;
    map.objects = objects;
    map.version = objm::kWrittenVersion;
    return map;
}

xobj::SavedObject sampleLotObject(std::uint16_t id, xobj::RecordKind kind) {
    xobj::SavedObject object = sampleSavedObject(xobj::kWrittenVersion, kind);
    // The field is signed, so an id above 32767 is kept as a negative number, 40000 as -25536;
    // casting back to 16 unsigned bits restores it.
    object.data[0x0B] = static_cast<std::int16_t>(id);
    return object;
}

} // namespace wrn::test

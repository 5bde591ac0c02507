/*
 * Loads the game's fonts and styles, then measures text and draws it into pictures. A constructor
 * or addStyle fills the list of faces and the style table, and must end with Impl::finish, which
 * shares spacings and picks the default style once the faces are known. Measuring and drawing find
 * the face for a style, set that face's size and walk the text through CodePointReader. Styles of
 * different sizes can use the same face, so its size is set again before glyphs are requested.
 */
#include "ui/fonts/fonts.h"

#include "content/install/installed_packs.h"
#include "paths/whole_file.h"
#include "ui/fonts/font_face.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace wrn::ui {

namespace fs = std::filesystem;

namespace {

// 64 MiB.
constexpr std::uintmax_t kMaxAddedFontBytes = 0x4000000;
constexpr std::uint32_t kMaxPictureSide = 16384;
// A picture's pixels at most (64 MiB of RGBA): a long line in a tall style is cut rather than claim gigabytes.
constexpr std::uint32_t kMaxPicturePixels = 16 * 1024 * 1024;
// In 1/64 pixel. Measuring stops past this sum, long before a 64-bit long could overflow.
constexpr long kMaxAdvanceSum = 1L << 40;
// The sum above can reach 2^34 pixels, so a width is cut to this to fit an int, with room to spare
// for small additions.
constexpr int kMaxWidth = 0x3FFFFFFF;

// Reads UTF-8 without validation: a lead byte tells the sequence's length, every following byte adds its low six
// bits, and a sequence cut short by the end yields what it gathered.
class CodePointReader {
public:
    explicit CodePointReader(std::string_view text) : text(text) {}

    bool next(std::uint32_t& codePoint) {
        if (at >= text.size()) return false;
        auto lead = static_cast<std::uint8_t>(text[at++]);
        if (lead < 0x80) {
            codePoint = lead;
            return true;
        }
        // A stray continuation byte (0x80 to 0xBF) also falls in the first range and is read as
        // the lead of a two-byte sequence. The bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9.
        int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        codePoint = lead & (lead < 0xE0 ? 0x1Fu : lead < 0xF0 ? 0x0Fu : 0x07u);
        for (; following > 0 && at < text.size(); --following)
            codePoint = codePoint << 6 | (static_cast<std::uint8_t>(text[at++]) & 0x3Fu);
        return true;
    }

private:
    std::string_view text;
    std::size_t at = 0;
};

// Writes alpha and leaves the colour as draw filled it. Parts outside the picture are clipped: at
// x0 = -2 copying starts with the glyph's column 2.
void putCoverage(tga::Pixels& picture, const GlyphCoverage& glyph, long x0, long y0) {
    for (int i = 0; i < glyph.rows; ++i) {
        long y = y0 + i;
        if (y < 0 || y >= picture.height) continue;
        const std::uint8_t* source = glyph.coverage.data() + static_cast<std::size_t>(i) * glyph.columns;
        std::uint8_t* row = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
        long first = std::max<long>(0, -x0);
        long end = std::min<long>(glyph.columns, static_cast<long>(picture.width) - x0);
        for (long j = first; j < end; ++j) {
            std::uint8_t& alpha = row[(x0 + j) * 4 + 3];
            // The larger value wins where glyphs overlap, so a faint edge does not thin out a
            // neighbour already drawn.
            alpha = std::max(alpha, source[j]);
        }
    }
}

} // namespace

struct Fonts::Impl {
    struct Library {
        FT_Library handle = nullptr;
        Library() {
            // Without a library addFace does nothing, so styles find no face, widths are 0 and
            // pictures stay empty.
            if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
        }
        ~Library() {
            if (handle) FT_Done_FreeType(handle);
        }
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
    };

    Library library; // declared first, so released after the faces
    std::vector<std::unique_ptr<Face>> faces;
    StyleTable table;
    FontStyle defaultStyle;

    void addFace(std::vector<std::uint8_t> bytes) {
        if (!library.handle) return;
        // Data FreeType refuses is dropped without a report, including the empty result decodeMxf
        // gives for a file it cannot read; addStyle notices by comparing the face count.
        if (std::unique_ptr<Face> face = openFace(library.handle, std::move(bytes))) faces.push_back(std::move(face));
    }

    // The first face name with a candidate decides; of its candidates, the first of the style's boldness.
    int find(const FontStyle& style) const {
        for (const std::string& name : style.faces) {
            std::string lowered = lowerCase(name);
            int first = -1;
            for (std::size_t i = 0; i < faces.size(); ++i) {
                if (faces[i]->lowerFamily != lowered && faces[i]->lowerFullName != lowered) continue;
                if (faces[i]->bold == style.bold) return static_cast<int>(i);
                // Remembered in case no face of the right boldness follows: a bold style gets the
                // regular face of its first known name before its next name is tried. Italic plays
                // no part in the choice.
                if (first < 0) first = static_cast<int>(i);
            }
            if (first >= 0) return first;
        }
        return -1;
    }

    Face* faceFor(const FontStyle& style) const {
        int index = find(style);
        // The pointer stays good when more faces are added, since the vector moves the owning
        // pointers and not the faces.
        return index < 0 ? nullptr : faces[static_cast<std::size_t>(index)].get();
    }

    // Has to run after the faces are added, because sharing groups styles by face index. The
    // default style is copied after sharing, so it carries the shared values; without a style
    // named "default" it keeps what it had, at first the built-in FontStyle values.
    void finish() {
        shareStyles(table, [this](const FontStyle& style) { return find(style); });
        auto found = table.styles.find("default");
        if (found != table.styles.end()) defaultStyle = found->second;
    }

    void loadFolder(const fs::path& folder) {
        if (std::optional<std::vector<std::uint8_t>> styles = paths::wholeFile(folder / "FontStyle.ini"))
            readStyles(std::string_view(reinterpret_cast<const char*>(styles->data()), styles->size()), table);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (lowerCase(entry.path().extension().string()) != ".mxf") continue;
            if (std::optional<std::vector<std::uint8_t>> bytes = paths::wholeFile(entry.path()))
                addFace(decodeMxf(*bytes));
        }
    }
};

namespace {

void setSize(Face& face, const FontStyle& style) {
    // In 1/64 pixel, the width scale stretching the horizontal size alone: size 12 at width scale
    // 1.5 sets 1152 by 768.
    setCharSize(face, std::lround(static_cast<double>(style.widthScale) * style.size * 64), style.size * 64L);
}

int ascentOf(const Face* face, const FontStyle& style) {
    if (!face || face->face->units_per_EM == 0) return style.size;
    // Worked out from the font's design units, so it does not depend on the size set. Ascender
    // 1854 of 2048 units at size 12 and scale 1 gives 10.86, rounded up to 11.
    double above = static_cast<double>(style.size) * face->face->ascender * style.widthScale / face->face->units_per_EM;
    return static_cast<int>(std::ceil(above));
}

} // namespace

Fonts::Fonts(const fs::path& installFolder) : impl(std::make_unique<Impl>()) {
    std::set<fs::path> seen;
    for (const content::Product& product : content::findProducts(installFolder)) {
        for (const fs::path& package : product.objectPackages) {
            std::optional<fs::path> folder = fontFolderOf(package);
            // Several packages can lead to the same folder, which is loaded once. Folders go into
            // one table, so a style read later replaces one of the same name, while among equally
            // fitting faces the one loaded earlier is chosen.
            if (!folder || !fs::is_directory(*folder) || !seen.insert(*folder).second) continue;
            impl->loadFolder(*folder);
        }
    }
    impl->finish();
}

Fonts::Fonts(std::string_view stylesText, std::vector<std::vector<std::uint8_t>> fontFiles)
    : impl(std::make_unique<Impl>()) {
    readStyles(stylesText, impl->table);
    // These bytes go to FreeType as they are, without decodeMxf; the same holds for addStyle.
    for (std::vector<std::uint8_t>& file : fontFiles)
        impl->addFace(std::move(file));
    impl->finish();
}

// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
Fonts::~Fonts() = default;
Fonts::Fonts(Fonts&&) noexcept = default;
Fonts& Fonts::operator=(Fonts&&) noexcept = default;

bool Fonts::addStyle(std::string_view styleLine, const fs::path& fontFile) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(fontFile, error);
    // The size is checked before the file is read, so a huge file is turned away without claiming
    // memory for it.
    if (error || size < 1 || size > kMaxAddedFontBytes) return false;
    std::optional<std::vector<std::uint8_t>> bytes = paths::wholeFile(fontFile);
    if (!bytes) return false;
    std::size_t before = impl->faces.size();
    impl->addFace(std::move(*bytes));
    // The font comes first: if it does not open, the style table stays as it was.
    if (impl->faces.size() == before) return false;
    // readStyles passes over lines outside the section, so the single line needs the header in
    // front.
    readStyles("[Font Styles]\n" + std::string(styleLine), impl->table);
    impl->finish();
    return true;
}

std::size_t Fonts::faceCount() const { return impl->faces.size(); }

const FontStyle& Fonts::style(std::string_view name) const { return findStyle(impl->table, name, impl->defaultStyle); }

int Fonts::width(const FontStyle& style, std::string_view text) {
    Face* face = impl->faceFor(style);
    if (!face) return 0;
    setSize(*face, style);
    long sum = 0;
    CodePointReader reader(text);
    for (std::uint32_t codePoint = 0; reader.next(codePoint) && sum <= kMaxAdvanceSum && sum >= -kMaxAdvanceSum;) {
        const GlyphAdvance& glyph = glyphAdvance(*face, codePoint);
        if (glyph.loaded) sum += glyph.advance;
    }
    // Rounds a positive sum up to whole pixels: 640 gives 10, 641 gives 11.
    return static_cast<int>(std::clamp<long>((sum + 63) / 64, -kMaxWidth, kMaxWidth));
}

int Fonts::ascent(const FontStyle& style) {
    Face* face = impl->faceFor(style);
    if (face && face->face->units_per_EM != 0) setSize(*face, style);
    return ascentOf(face, style);
}

// A negative line spacing may exceed the size, hence the floor of 1.
int Fonts::lineHeight(const FontStyle& style) const { return std::max(1, style.size + style.lineSpacing); }

std::optional<LineMetrics> Fonts::gameLine(const FontStyle& style) {
    Face* face = impl->faceFor(style);
    // Faces of other formats have no such line.
    if (!face || !face->typeOne) return std::nullopt;
    return typeOneLine(face->typeOneAscender, face->typeOneDescender, 1000, style.size);
}

TextImage Fonts::draw(const FontStyle& style, std::string_view text) {
    Face* face = impl->faceFor(style);
    if (!face || text.empty()) return {};
    int measured = width(style, text);
    if (measured < 1) return {};
    setSize(*face, style);
    const int baseline = ascentOf(face, style);
    // From the size metrics in 1/64 pixel, negative below the baseline, so subtracting it from the
    // baseline adds the depth.
    const long descent = face->face->size->metrics.descender / 64;
    // Keeps the height at 1 or more, which the division by it below relies on.
    if (baseline - descent < 0) return {};

    TextImage image;
    tga::Pixels& picture = image.pixels;
    picture.height = static_cast<std::uint32_t>(std::min<long>(baseline - descent + 1, kMaxPictureSide));
    picture.width = static_cast<std::uint32_t>(std::min<long>(measured + 2L, kMaxPictureSide));
    // A tall picture loses width instead of height; even at 16384 rows 1024 columns remain.
    picture.width = std::min(picture.width, kMaxPicturePixels / picture.height);
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        // White throughout with alpha 0, so the text's shape lives in the alpha channel alone.
        picture.rgba[at] = picture.rgba[at + 1] = picture.rgba[at + 2] = 255;
    }
    image.baseline = baseline;

    long pen = 0;
    // One em past the right edge, so that a glyph starting beyond the edge but reaching back to
    // the left is still drawn.
    const long stop = static_cast<long>(picture.width) + style.size;
    CodePointReader reader(text);
    for (std::uint32_t codePoint = 0; pen / 64 <= stop && reader.next(codePoint);) {
        const GlyphCoverage& glyph = glyphCoverage(*face, codePoint);
        if (!glyph.loaded) continue;
        // `top` counts upwards from the baseline: with baseline 11 and top 9 the glyph's first row
        // lands on row 2.
        if (!glyph.coverage.empty()) putCoverage(picture, glyph, pen / 64 + glyph.left, baseline - glyph.top);
        pen += glyph.advance;
    }
    return image;
}

std::uint64_t Fonts::glyphLoads() const {
    std::uint64_t loads = 0;
    for (const std::unique_ptr<Face>& face : impl->faces)
        loads += face->loads;
    return loads;
}

std::optional<fs::path> fontFolderOf(const fs::path& package) {
    // Climbs from the package's folder to the nearest one named "res" in any case:
    // A/Res/Objects/x.package gives A/Res/UI/Fonts. The climb ends at the root or at an empty
    // path, whose file name is empty.
    for (fs::path folder = package.parent_path(); !folder.filename().empty(); folder = folder.parent_path()) {
        if (lowerCase(folder.filename().string()) == "res") return folder / "UI" / "Fonts";
    }
    return std::nullopt;
}

// Decodes as width and draw do, so malformed text gives the same code points here as there.
std::vector<std::uint32_t> codePoints(std::string_view text) {
    std::vector<std::uint32_t> points;
    CodePointReader reader(text);
    for (std::uint32_t codePoint = 0; reader.next(codePoint);)
        points.push_back(codePoint);
    return points;
}

} // namespace wrn::ui

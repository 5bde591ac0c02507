/*
 * Locates the test fonts below two directories fixed at build time by WRN_NOTO_DIR and
 * WRN_URW_DIR, and loads them whole through readFile.
 */
#include "support/font_files.h"

#include "support/temp_folder.h"

namespace wrn::test {

std::filesystem::path notoSansRegularPath() { return std::filesystem::path(WRN_NOTO_DIR) / "NotoSans-Regular.ttf"; }
std::filesystem::path notoSansBoldPath() { return std::filesystem::path(WRN_NOTO_DIR) / "NotoSans-Bold.ttf"; }
std::filesystem::path notoSansMonoCondensedPath() {
    return std::filesystem::path(WRN_NOTO_DIR) / "NotoSansMono-Condensed.ttf";
}
std::filesystem::path nimbusSansPath() { return std::filesystem::path(WRN_URW_DIR) / "NimbusSans-Regular.t1"; }

std::vector<std::uint8_t> notoSansRegular() { return readFile(notoSansRegularPath()); }
std::vector<std::uint8_t> notoSansBold() { return readFile(notoSansBoldPath()); }
std::vector<std::uint8_t> notoSansMonoCondensed() { return readFile(notoSansMonoCondensedPath()); }
std::vector<std::uint8_t> nimbusSans() { return readFile(nimbusSansPath()); }
std::vector<std::uint8_t> nimbusSansOpenType() {
    // The OpenType folder is found two levels above the Type 1 one: /a/b/c leads to
    // /a/opentype/urw-base35. A trailing slash in the macro would use up one of those steps.
    return readFile(std::filesystem::path(WRN_URW_DIR).parent_path().parent_path() / "opentype" / "urw-base35" /
                    "NimbusSans-Regular.otf");
}

std::vector<std::uint8_t> mxfFile(std::span<const std::uint8_t> font, std::uint8_t mask) {
    std::vector<std::uint8_t> file{'M', 'X', 'F', 'N', 1, 2, 3, 4, 5};
    // XOR with the same mask restores the font, and mask 0 leaves it readable. The nine header
    // bytes stay unmasked.
    for (std::uint8_t byte : font)
        file.push_back(static_cast<std::uint8_t>(byte ^ mask));
    return file;
}

} // namespace wrn::test

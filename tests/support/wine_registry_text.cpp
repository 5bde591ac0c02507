/*
 * Builds registry text from small string pieces: a header, bracketed key lines and quoted value
 * lines. The pieces are meant to be joined in that order, since a value line belongs to the key
 * line above it.
 */
#include "support/wine_registry_text.h"

namespace wrn::test::wine {

const std::string kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n";

std::string wineText(std::string_view text) {
    std::string out;
    for (char c : text) {
        out.push_back(c);
        if (c == '\\') out.push_back('\\');
    }
    return out;
}

// `prefixKey` has to end in its own backslash, as nothing is put between it and `Microsoft`.
std::string baseGameKey(std::string_view prefixKey) {
    return "[" + wineText(prefixKey) + wineText("Microsoft\\Windows\\CurrentVersion\\App Paths\\Zora2.exe") +
           "] 1700000000\n#time=1d9\n";
}

// `program` goes in as given, without doubling, so it has to be a bare name with no backslash.
std::string packKey(std::string_view program) {
    return "[" + wineText("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + std::string(program) +
           "] 1700000000\n";
}

std::string stringLine(std::string_view name, std::string_view value) {
    return "\"" + std::string(name) + "\"=\"" + wineText(value) + "\"\n";
}

const std::string kGameRegistryLine = stringLine("Game Registry", "Software\\Halcyon Games\\The Zora 2");

std::string packList(std::string_view list) {
    return "[" + wineText("Software\\Halcyon Games\\The Zora 2") + "] 1700000000\n" + stringLine("EPsInstalled", list);
}

std::string installedPack(std::string_view program, std::string_view windowsPath) {
    return packKey(program) + "\"Installed\"=dword:00000001\n" + stringLine("Path", windowsPath);
}

} // namespace wrn::test::wine

#pragma once

#include <string>
#include <string_view>

// Pieces of a Wine "system.reg" as the game's installer leaves it, for the registry tests and the fuzzers' seeds.
// Texts are given with single backslashes and doubled on the way out, as Wine stores them.
namespace wrn::test::wine {

extern const std::string kHeader;
extern const std::string kGameRegistryLine; // the base game's pointer to its own key

std::string wineText(std::string_view text);
std::string baseGameKey(std::string_view prefixKey = "Software\\");
std::string packKey(std::string_view program);
std::string stringLine(std::string_view name, std::string_view value);
std::string packList(std::string_view list); // the game's key with its comma-separated installed-pack list
std::string installedPack(std::string_view program, std::string_view windowsPath);

} // namespace wrn::test::wine

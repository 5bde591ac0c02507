/*
 * Gives the sink named starting inputs for the token expansion target: many token kinds, malformed
 * arguments, 0x01 bytes and long texts, all with the same eight locals.
 */
#include "seed_sink.h"

#include <cstdint>
#include <string>

// A header of the stack choice and eight little-endian locals, then the text.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // The stack byte is an index into kStackValues, where 0 to 5 select the same number. Locals go
    // low byte first: 0xF4, 0x01 reads back as 500 and 0, 0x80 as -32768.
    auto input = [](std::uint8_t stack, std::string text) {
        const std::uint8_t locals[16] = {1, 0, 2, 0, 0x41, 0, 0xF4, 0x01, 12, 0, 13, 0, 0xFF, 0xFF, 0, 0x80};
        std::string bytes(1, static_cast<char>(stack));
        bytes.append(reinterpret_cast<const char*>(locals), sizeof locals);
        return bytes + text;
    };
    seeds.add("names", input(3, "$Me, $Object and $Neighbor: $FullName $LastName $NameLocal:0 $FullNameLocal:1"));
    seeds.add("numbers", input(2, "$Local:2 $Attrib:1 $Cash:3 $Money:4 $TimeLocal:5 $DayLocal:0 $DayFlags:2"));
    seeds.add("strings", input(2, "$GlobalString:0:1 $SemiGlobalString:1:1 $PrivateString:0:0 $JobTitle:0:1 "
                                  "$SkillName:0 $WordPoints:1 $GUIDCatalogNameLocal:0:1"));
    seeds.add("colons", input(0, "$Local:::$Local:99999999:99999999:$Me::1:$Cash:"));
    seeds.add("set-aside", input(4, "\x01$Family $NeighborhoodLocal:3\x01 $GroupName $Neighbor\x01"));
    std::string many;
    // Gives 100 "$family:1" and 200 "$Me" with nothing between them.
    for (int i = 0; i < 300; ++i)
        many += i % 3 ? "$Me" : "$family:1";
    seeds.add("hundreds", input(1, many));
    seeds.add("past-4kb", input(3, "$JobTitle:0:1 $JobTitle:0:1 $JobTitle:0:1 $Neighbor" + std::string(200, 'x')));
    // Already past 4096 bytes before its token, and ends in one three-byte UTF-8 character.
    seeds.add("long", input(3, std::string(4500, 'y') + "$Neighbor\xE2\x82\xAC"));
}

#include "seed_sink.h"

#include <cstdint>
#include <string>
#include <vector>

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const auto program = instructionRun;
    // The picking byte: 0 Sleep, 1 Refresh, 2 Random Number, 3 Break Point, 4 Remove Object, 5 Test Object Type,
    // 6 Create Object, 7 Notify Out Of Idle, 8 On Timer, 9 Set to Next, 10 Get Distance To, 11 Get Direction To,
    // 12 Ray Trace, 13 Message, 14 the script primitive, 15 Relationship, 16 Set Motive Change, 17 Find 5 Worst
    // Motives, 18 Test Zora Interacting With, 19 Age, 20 Change Outfit, 21 Follow Zora, 22 Change Light, 23 Change
    // Material, 24 Sound Event, 25 Effect Stop/Start, 26 the cinematic primitive, 27 Generic Zora Call, 28 Make
    // New Character, 29 Manage Inventory; then the operands.
    seeds.add(
        "sleep-refresh-random",
        program({{0, 1, 0}, {1, 1, 0, 2, 0}, {2, 0, 0, 8, 0, 9, 0, 7}, {2, 0, 0, 14, 0, 0, 0, 7}, {3, 0, 0, 8, 0, 0}}));
    // Create Object: GUID bytes, placement, flags, local, -, -, slot, byte 10.
    seeds.add("create-placements", program({{6, 0x00, 0x01, 0, 0, 1, 0},
                                            {6, 0x00, 0x01, 0, 0, 3, 0x08},
                                            {6, 0x00, 0x01, 0, 0, 4, 0, 0, 0, 0, 1},
                                            {6, 0x00, 0x01, 0, 0, 5, 0x01},
                                            {6, 0x00, 0x03, 0, 0, 6, 0x12},
                                            {6, 0x01, 0x01, 0, 0, 7, 0x02},
                                            {6, 0x00, 0x01, 0, 0, 8, 0, 3},
                                            {6, 0x00, 0x01, 0, 0, 9, 0x10, 0, 0, 0, 0, 1},
                                            {6, 0x00, 0x01, 0, 0, 10, 0x80, 0, 0, 0, 2, 0x02},
                                            {6, 0x00, 0x03, 0, 0, 6, 0x04}}));
    // Set to Next: GUID bytes, type (bit 7: the result in owner byte 5, index byte 7), local, -, filter flags.
    // Distance into temp 0 and 3 (times 100), direction in degrees and as a compass direction, rays of both modes.
    seeds.add("measure", program({{10, 0, 0, 0},
                                  {10, 3, 0, 1, 7, 2, 0, 2},
                                  {11, 0, 0, 8, 0, 0, 0, 0, 0, 2},
                                  {11, 1, 0, 8, 0, 1, 7, 3, 0},
                                  {12, 0, 7, 1, 0, 3, 5, 0, 0, 7, 2, 0, 0, 1, 0, 0, 1},
                                  {12, 1, 7, 3, 0, 0, 0xFF},
                                  {12, 0, 7, 1, 0, 1}}));
    seeds.add("set-to-next", program({{9, 0, 0, 0, 0, 0},
                                      {9, 0, 0, 0, 0, 8},
                                      {9, 0, 0, 0, 0, 0x83, 8, 0, 4},
                                      {9, 0, 0, 0, 0, 9, 0, 1},
                                      {9, 0x01, 0x01, 0, 0, 7},
                                      {9, 0, 0, 0, 0, 24},
                                      {9, 0, 0, 0, 0, 38},
                                      {9, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 200, 0}}));
    // Message: filter, the first value's index, kind, flags, receiver or room (owner, index), byte 8, two values,
    // the first value's owner. Scripts: text list 128, entry, flags (bit 3: three parameters follow).
    seeds.add("messages", program({{13, 2, 0, 0, 7, 0},
                                   {13, 0, 0, 0, 6, 1, 7, 1, 0},
                                   {13, 1, 0, 0, 1, 0},
                                   {13, 2, 5, 0, 0, 2, 7, 3, 0, 9, 7, 1, 0, 8, 2, 0, 7},
                                   {13, 3, 0, 0, 7, 0},
                                   {13, 2, 0, 0, 0, 2, 7, 99, 0}}));
    seeds.add("scripts", program({{14, 128, 0, 1, 0, 0},
                                  {14, 128, 0, 2, 0, 0},
                                  {14, 128, 0, 3, 0, 0x08, 0, 7, 5, 0, 7, 6, 0, 8, 1, 0},
                                  {14, 128, 0, 4, 0, 0},
                                  {14, 128, 0, 5, 0, 0},
                                  {14, 128, 0, 6, 0, 0x01},
                                  {14, 128, 0, 0, 0, 0}}));
    // Relationship: variable, flags, the two ids (owner, index), the value (owner, index); between me (1) and the
    // multi-tile lead (3), the two persons (1, 2), neighbor ids and from the lead alone.
    seeds.add("relationships", program({{15, 3, 0x04, 7, 1, 0, 7, 3, 0, 7, 42, 0},
                                        {15, 3, 0x00, 7, 1, 0, 7, 2, 0, 8, 2, 0},
                                        {15, 1, 0x06, 7, 5, 0, 7, 5, 0, 7, 0x70, 0x11},
                                        {15, 1, 0x02, 7, 5, 0, 7, 6, 0, 8, 3, 0},
                                        {15, 9, 0x09, 7, 3, 0, 7, 77, 0, 8, 0, 0}}));
    // Set Motive Change: rate and stop-value owners, motive, flags, their indexes; Find 5 Worst Motives: who and
    // search type in bytes 4 to 7.
    seeds.add("motives", program({{16, 7, 8, 5, 0x02, 0x84, 0x03, 1, 0},
                                  {16, 7, 7, 15, 0x00, 0x10, 0x00, 0x50, 0x00},
                                  {16, 7, 7, 2, 0x00},
                                  {17, 0, 0, 0, 0, 0, 0, 1, 0},
                                  {17, 0, 0, 0, 0, 1, 0, 2, 0},
                                  {17, 0, 0, 0, 0, 2, 0, 0, 0},
                                  {16, 0, 0, 0, 0x01},
                                  {18},
                                  {21}}));
    // Age: the stage byte. Change Outfit: flags, the category operand (owner, index), a source GUID, the category
    // byte, the target (owner, index).
    seeds.add("outfits-and-ages", program({{20, 0x00, 0, 0, 0, 0, 0, 0, 0, 2, 7, 1, 0},
                                           {20, 0x12, 0, 0, 0, 0x01, 0x01, 0, 0, 2, 7, 2, 0},
                                           {20, 0x25, 8, 2, 0, 0, 0, 0, 0, 0, 7, 1, 0},
                                           {20, 0x48, 0, 0, 0, 0, 0, 0, 0, 5, 10, 0, 0},
                                           {19, 0},
                                           {19, 14},
                                           {19, 13},
                                           {19, 2},
                                           {20, 0x00, 0, 0, 0, 0, 0, 0, 0, 2, 7, 3, 0}}));
    // Change Light: -, flags, object (owner, index), -, -, level, light name. Change Material: index, flags, subset,
    // target (owner, index), source (owner, index), -, -, mode. Me is object 1, the stack object 2.
    seeds.add("lights-materials", program({{22, 0, 0, 7, 1, 0, 0, 0, 100, 0xFF},
                                           {22, 0, 2, 7, 2, 0, 0, 0, 255, 1},
                                           {22, 0, 0, 7, 1, 0, 0, 0, 40, 0},
                                           {23, 2, 0, 0x00, 1, 0, 7, 1, 0, 7, 2, 0, 0, 0, 1},
                                           {23, 1, 0, 0x8D, 2, 0, 7, 2, 0, 7, 1, 0, 0, 0, 0},
                                           {23, 0, 0, 0x72, 0, 0, 7, 1, 0, 7, 9, 0, 0, 0, 0},
                                           {23, 0, 0, 0, 0, 0, 7, 1, 0, 7, 1, 0, 0, 0, 2},
                                           {26, 0, 0, 0, 0, 0, 0x10, 8, 2, 0, 7, 1, 0}}));
    // Sound Event: word, -, -, target flags, -, operand (owner, index). Effect Stop/Start: action, object (owner,
    // index), name index, slot, -, -, slot list, flags, picture flags, picture operand (owner, index), text entry.
    seeds.add("sounds-effects", program({{24, 0x25, 0x4E, 0, 0, 0x42},
                                         {24, 0x11, 0x27, 0, 0, 0xFF},
                                         {24, 0xFD, 0xFF, 0, 0, 0, 0, 7, 2, 0},
                                         {24, 0x00, 0x80, 0, 0, 0x02, 0, 7, 1, 0},
                                         {25, 0, 7, 1, 0, 1, 0, 0, 0, 0, 0, 0x84, 0x03, 7, 2, 0, 1},
                                         {25, 1, 7, 1, 0, 2, 0, 0, 0, 0, 1, 0x20, 0x00, 7, 3, 0, 2},
                                         {25, 15, 7, 1, 0, 1, 0, 0, 0, 0, 2, 0x10, 0x00, 7, 5, 0, 0},
                                         {25, 0, 7, 1, 0, 1, 0, 0, 0, 0, 3, 0x00, 0x20, 7, 1, 0, 0},
                                         {25, 4, 7, 3, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0},
                                         {25, 10, 7, 2, 0, 9, 0, 0, 0, 0, 0, 0x40, 0, 7, 0, 0, 0},
                                         {25, 0, 7, 1, 0, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 7, 0, 0, 0}}));
    // Generic Zora Call: the sub-call's code, then nothing the instruction reads; the temps (4, 0, 7, 0, 2, 3) are
    // its inputs. Families, ties, selection, funds, lots, refills, remaps, outfits, footprints, unlinking, looks.
    seeds.add("generic-zora-calls",
              program({{27, 10}, {27, 11}, {27, 13}, {27, 33}, {27, 4},  {27, 6},  {27, 21}, {27, 23},
                       {27, 25}, {27, 27}, {27, 29}, {27, 32}, {27, 34}, {27, 38}, {27, 39}, {27, 43},
                       {27, 47}, {27, 48}, {27, 49}, {27, 52}, {27, 60}, {27, 62}, {27, 65}, {27, 5}}));
    // Make New Character: locals of kind, age and sex, parent 2 (owner, index), parent 1, flags, outfit source GUID,
    // the species local. Grown characters of the human template and of missing ones; births of neighbor 5 with
    // itself, twice so that the second run ends the wait, and of the stack object read as a parent.
    seeds.add("new-characters", program({{28, 0, 1, 2, 7, 5, 0, 7, 5, 0, 0x00, 0, 0, 0, 0, 3},
                                         {28, 1, 2, 3, 7, 5, 0, 7, 5, 0, 0xC0, 1, 2, 3, 4, 0},
                                         {28, 0, 1, 2, 7, 5, 0, 7, 5, 0, 0x48},
                                         {28, 0, 1, 2, 7, 5, 0, 7, 5, 0, 0x07},
                                         {28, 0, 1, 2, 7, 5, 0, 7, 5, 0, 0x07},
                                         {28, 0, 1, 2, 10, 0, 0, 7, 5, 0, 0x03},
                                         {28, 0, 1, 2, 7, 5, 0, 7, 5, 0, 0x10}}));
    // Manage Inventory: flags (kind, counted bit 3, backwards bit 7), owner (owner, index), operation, GUID, byte 9,
    // index (owner, index), value (owner, index). Family 2's counted stock added to, found, taken and removed; plain
    // tokens of the stack object and of the plain type added, found, taken, put back, given properties, brought out.
    seeds.add("inventories", program({{29, 0x0A, 7, 2, 0, 0, 0x00, 0x01, 0, 0, 3, 8, 0, 0, 7, 5, 0},
                                      {29, 0x0A, 7, 2, 0, 6, 0x00, 0x01, 0, 0, 3, 8, 0, 0, 8, 1, 0},
                                      {29, 0x0A, 7, 2, 0, 7, 0x00, 0x01, 0, 0, 3, 8, 0, 0, 8, 1, 0},
                                      {29, 0x00, 0, 0, 0, 9, 0, 0, 0, 0, 3, 8, 3, 0, 8, 4, 0},
                                      {29, 0x0A, 7, 2, 0, 2, 0x00, 0x01, 0, 0, 3, 8, 0, 0, 7, 2, 0},
                                      {29, 0x12, 7, 2, 0, 0, 0x00, 0x01, 0, 0, 0x05, 8, 0, 0, 8, 1, 0},
                                      {29, 0x02, 7, 2, 0, 16, 0, 0, 0, 0, 0, 8, 0, 0, 8, 1, 0},
                                      {29, 0x82, 7, 2, 0, 3, 0, 0, 0, 0, 0, 8, 3, 0, 8, 1, 0},
                                      {29, 0x02, 7, 2, 0, 6, 0, 0, 0, 0, 0, 7, 1, 0, 8, 1, 0},
                                      {29, 0x02, 7, 2, 0, 8, 0, 0, 0, 0, 0, 7, 1, 0, 7, 9, 0},
                                      {29, 0x02, 7, 2, 0, 9, 0, 0, 0, 0, 0, 7, 1, 0, 8, 1, 0},
                                      {29, 0x02, 7, 2, 0, 14, 0, 7, 1, 0, 0, 7, 2, 0, 7, 4, 0},
                                      {29, 0x02, 7, 2, 0, 17, 0, 0, 0, 0, 0, 7, 2, 0, 8, 1, 0},
                                      {29, 0x02, 7, 2, 0, 11, 0, 0, 0, 0, 0, 7, 1, 0, 8, 1, 0},
                                      {29, 0x03, 7, 9, 0, 10, 0, 0, 0, 0, 0, 7, 1, 0, 8, 1, 0},
                                      {29, 0x0A, 7, 2, 0, 11}}));
    seeds.add("types-timers-removal", program({{5, 0x01, 0x03, 0, 0, 4, 0, 8, 1},
                                               {5, 0x01, 0x01, 0, 0, 0, 0, 8, 0},
                                               {8, 30, 0, 0, 0x00, 0x10, 0x03},
                                               {8, 30, 0, 0, 0x00, 0x10, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                               {7},
                                               {4, 1, 0},
                                               {4, 0, 0, 1}}));
}

#include "sim/routing/portals.h"

#include "sim/placement/snap.h"
#include "sim/routing/thread_buffers.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kPortalFunction = 15;
constexpr std::uint16_t kJointNames = 144;
constexpr std::uint32_t kPartnerIsSecondJoint = 0x200000;
constexpr std::size_t kLinkData = 80;
constexpr int kMostLinks = 64;
constexpr std::uint16_t kDoorKind = 8;
constexpr std::uint16_t kLinkedStairKind = 12;

struct Suffix {
    std::string_view own;
    std::string_view partner;
};

// Each is '_' and letters: no suffix ends another, so "_nw" never reads as "_w".
constexpr std::array<Suffix, 10> kPartnerSuffixes{{{"_bottom", "_top"},
                                                   {"_top", "_bottom"},
                                                   {"_nw", "_se"},
                                                   {"_se", "_nw"},
                                                   {"_ne", "_sw"},
                                                   {"_sw", "_ne"},
                                                   {"_n", "_s"},
                                                   {"_s", "_n"},
                                                   {"_e", "_w"},
                                                   {"_w", "_e"}}};
static_assert(std::all_of(kPartnerSuffixes.begin(), kPartnerSuffixes.end(),
                          [](const Suffix& suffix) { return suffix.own.size() > 1 && suffix.own.rfind('_') == 0; }));

bool onLot(const SimObject& object) { return object.x != kNoPlace && object.y != kNoPlace; }

// The kind word of the type's definition; none when the definition is too short to hold it.
std::optional<std::uint16_t> typeKind(const ObjectType& type) {
    if (type.definition.words.size() <= kKindWord) return std::nullopt;
    return type.definition.words[kKindWord];
}

// Stair-like kinds are always taken, doors never (they come from doorPortals), anything else when it is a portal.
enum class StairRole : std::uint8_t { Always, Never, IfPortal };

StairRole stairRoleOf(const ObjectType& type) {
    const std::optional<std::uint16_t> kind = typeKind(type);
    if (kind && *kind >= 10 && *kind <= 12) return StairRole::Always;
    return kind == kDoorKind ? StairRole::Never : StairRole::IfPortal;
}

// guidOf without the call: a pass over the lot reads every object's.
std::uint32_t objectGuid(const SimObject& object) {
    const std::vector<std::uint16_t>& words = object.definition.words;
    if (words.size() <= kGuidHighWord) return guidOf(object);
    return words[kGuidLowWord] | static_cast<std::uint32_t>(words[kGuidHighWord]) << 16;
}

// Types by GUID for one pass over the lot. A lot repeats few types many times, so each is looked up once; two
// GUIDs that share a place just look theirs up again.
class TypeCache {
public:
    struct Known {
        const ObjectType* type = nullptr;
        std::uint32_t guid = 0;
        bool door = false;   // of the door kind: its portals come from doorPortals
        bool stairs = false; // makes stair portals: of a stair kind, or of no door kind and a portal object
    };

    // Each place starts with a GUID of another place, so that it is looked up when first asked for.
    explicit TypeCache(CodeSource& code) : code_(code) { known_[placeOf(0)].guid = 1; }

    Known& at(std::uint32_t guid) {
        Known& known = known_[placeOf(guid)];
        if (known.guid != guid) fill(known, guid);
        return known;
    }

    static constexpr int kBits = 6;
    static constexpr std::size_t placeOf(std::uint32_t guid) { return (guid * 0x9E3779B1u) >> (32 - kBits); }

private:
    void fill(Known& known, std::uint32_t guid) {
        known = {code_.objectType(guid), guid, false, false};
        if (!known.type) return;
        const StairRole role = stairRoleOf(*known.type);
        known.door = role == StairRole::Never;
        known.stairs = role == StairRole::Always || (role == StairRole::IfPortal && isPortalObject(code_, *known.type));
    }

    CodeSource& code_;
    std::array<Known, std::size_t{1} << kBits> known_{};
};
static_assert(TypeCache::placeOf(1) != TypeCache::placeOf(0));

// The names a routing slot gives its end: its first joint, and the name of the end it pairs with (its second
// joint with bit 0x200000, else partnerSlotName's), empty when it pairs with none.
struct SlotNames {
    std::string name; // empty: the slot makes no end
    std::string partner;
    std::size_t nameHash = 0; // the names' hashes, so that searches by name compare few of them whole
    std::size_t partnerHash = 0;
    // The partner as another slot of the type names it when one does, else `partner`: an end of that slot then
    // matches by place, without comparing the text.
    const std::string* partnerText = nullptr;
};

// The slot names of one type, read once per search: the many doors of a lot share a few types.
struct TypeNames {
    const ObjectType* type = nullptr;
    std::vector<SlotNames> slots; // one per routing slot; they and their strings stay put while the search runs
    std::optional<bool> portal;
};

// Fills `names` for the type, reusing its slots and their strings; `joints` is scratch for splitting the texts.
void readTypeNames(CodeSource& code, const ObjectType& type, TypeNames& names, std::vector<std::string>& joints) {
    names.type = &type;
    names.portal.reset();
    names.slots.resize(type.routingSlots.size());
    for (std::size_t index = 0; index < type.routingSlots.size(); ++index) {
        SlotNames& slot = names.slots[index];
        slot.name.clear();
        slot.partner.clear();
        slot.nameHash = 0;
        slot.partnerHash = 0;
        const slot::Entry& entry = type.routingSlots[index];
        const auto nameIndex = static_cast<std::int32_t>(entry.bone);
        if (!isBoneSlot(entry) || nameIndex < 0) continue;
        const std::optional<std::string> text =
            code.string(type.group, kJointNames, static_cast<std::size_t>(nameIndex));
        if (!text) continue;
        slotJointNames(*text, joints);
        if ((entry.routeFlags & kPartnerIsSecondJoint) == 0) {
            slot.partner = partnerSlotName(joints.front());
        } else if (joints.size() >= 2) {
            slot.partner = joints[1];
        }
        slot.name = joints.front();
        slot.nameHash = std::hash<std::string_view>{}(slot.name);
        slot.partnerHash = std::hash<std::string_view>{}(slot.partner);
    }
    for (SlotNames& slot : names.slots) {
        slot.partnerText = &slot.partner;
        if (slot.partner.empty()) continue;
        auto named = std::find_if(names.slots.begin(), names.slots.end(),
                                  [&](const SlotNames& other) { return other.name == slot.partner; });
        if (named != names.slots.end()) slot.partnerText = &named->name;
    }
}

// A name of a slot's, with its hash.
struct SlotName {
    std::string_view text;
    std::size_t hash = 0;
};

struct NamedEnd {
    SlotName name;
    PortalEnd end;
    bool portalObject = false; // whether the end's object is one
};

// A placed object with its type and the group its portals belong to.
struct Candidate {
    const SimObject* object = nullptr;
    const ObjectType* type = nullptr;
    std::int16_t group = 0;
};

// What a portal search works in. The types' names are read afresh for each pass, into the places of the pass
// before.
struct SearchBuffers {
    std::vector<TypeNames> names; // the pass's in front, the rest left from passes before
    std::vector<std::string> joints;
    std::vector<NamedEnd> ends;                          // names in `names`
    std::vector<std::pair<std::size_t, SlotName>> pairs; // an end of `ends` and the name it pairs with
};

// The portal search of one group at a time; its buffers and the types' names are kept from group to group.
class PortalSearch {
public:
    PortalSearch(const World& world, CodeSource& code, std::vector<StairPortal>& portals, SearchBuffers& buffers)
        : world_(world), code_(code), types_(code), portals_(portals), names_(buffers.names), ends_(buffers.ends),
          pairs_(buffers.pairs), joints_(buffers.joints) {}

    TypeCache& types() { return types_; }

    // The members in ascending id.
    void run(std::int16_t leader, std::span<const Candidate> members) {
        leader_ = leader;
        firstOfGroup_ = portals_.size();
        ends_.clear();
        pairs_.clear();
        for (const Candidate& member : members) {
            addEnds(*member.object, *member.type);
            if (typeKind(*member.type) != kLinkedStairKind) continue;
            if (const SimObject* end = chainEnd(*member.object)) {
                if (const ObjectType* endType = types_.at(objectGuid(*end)).type) addEnds(*end, *endType);
            }
        }
        for (const auto& [first, second] : pairs_)
            join(first, second);
    }

private:
    // The object at the end of the object data 80 links; null when the chain comes back to its start.
    const SimObject* chainEnd(const SimObject& start) const {
        const SimObject* at = &start;
        for (int link = 0; link < kMostLinks; ++link) {
            const std::int16_t next = at->objectData[kLinkData];
            if (next == 0) break;
            const SimObject* linked = world_.find(next);
            if (!linked) break;
            if (linked == &start) return nullptr;
            at = linked;
        }
        return at == &start ? nullptr : at;
    }

    TypeNames& namesOf(const ObjectType& type) {
        for (std::size_t known = namesRead_; known-- > 0;) {
            if (names_[known].type == &type) return names_[known];
        }
        if (namesRead_ == names_.size()) names_.emplace_back();
        TypeNames& names = names_[namesRead_++];
        readTypeNames(code_, type, names, joints_);
        return names;
    }

    // Names are unique among a group's ends, so the first of a name is the only one.
    // A plain loop: a group has a handful of ends, too few for an unrolled search to pay for its set-up.
    const NamedEnd* endNamed(SlotName name) const {
        for (const NamedEnd& end : ends_) {
            if (end.name.hash == name.hash && end.name.text.size() == name.text.size() &&
                (end.name.text.data() == name.text.data() || end.name.text == name.text))
                return &end;
        }
        return nullptr;
    }

    void addEnds(const SimObject& object, const ObjectType& type) {
        TypeNames& names = namesOf(type);
        for (std::size_t index = 0; index < names.slots.size(); ++index) {
            const SlotNames& slot = names.slots[index];
            if (slot.name.empty()) continue;
            const slot::Entry& entry = type.routingSlots[index];
            const SlotName name{slot.name, slot.nameHash};
            std::size_t own = ends_.size(); // the end the slot's pair starts from
            if (const NamedEnd* known = endNamed(name)) {
                if ((entry.routeFlags & kPartnerIsSecondJoint) == 0) continue;
                own = static_cast<std::size_t>(known - ends_.data());
            } else {
                if (!names.portal) names.portal = isPortalObject(code_, type);
                if (!addEnd(object, entry, index, slot, *names.portal)) continue;
            }
            if (!slot.partner.empty()) pairs_.push_back({own, {*slot.partnerText, slot.partnerHash}});
        }
    }

    bool addEnd(const SimObject& object, const slot::Entry& entry, std::size_t index, const SlotNames& slot,
                bool portalObject) {
        const std::optional<ModelBone> joint = modelJoint(world_, object, slot.name);
        if (!joint) return false;
        const std::optional<SnapTarget> target = routingSlotTarget(object, entry, joint);
        if (!target) return false;
        // Filled in place: an end put together aside and copied whole stalls on the copy.
        NamedEnd& named = ends_.emplace_back();
        named.name = {slot.name, slot.nameHash};
        named.portalObject = portalObject;
        PortalEnd& end = named.end;
        end.x = static_cast<float>(target->first) / 65536.0f;
        end.y = static_cast<float>(target->second) / 65536.0f;
        end.level = object.level;
        end.object = object.id;
        end.slot = static_cast<int>(index);
        if (target->facing) {
            end.facing = static_cast<std::uint8_t>(*target->facing);
            end.hasFacing = true;
        }
        return true;
    }

    // S is the end at `first`, P the end named `second`.
    void join(std::size_t first, SlotName second) {
        const NamedEnd& s = ends_[first];
        const NamedEnd* p = endNamed(second);
        if (!p || p == &s || !s.portalObject || !world_.find(s.end.object)) return;
        const bool forward = p->end.slot != 0 || s.end.slot == 0;
        const PortalEnd& a = forward ? s.end : p->end;
        const PortalEnd& b = forward ? p->end : s.end;
        // Portals of the same leader are this group's, made since it began.
        for (std::size_t known = firstOfGroup_; known < portals_.size(); ++known) {
            StairPortal& same = portals_[known];
            if (same.a.object == a.object && same.a.slot == a.slot && same.b.object == b.object &&
                same.b.slot == b.slot) {
                (forward ? same.forward : same.backward) = true;
                return;
            }
        }
        StairPortal& portal = portals_.emplace_back();
        portal.a = a;
        portal.b = b;
        portal.forward = forward;
        portal.backward = !forward;
        portal.twoWay = s.end.slot != 0 && p->end.slot != 0;
        portal.leader = leader_;
    }

    const World& world_;
    CodeSource& code_;
    TypeCache types_;
    std::vector<StairPortal>& portals_;
    std::int16_t leader_ = 0;
    std::size_t firstOfGroup_ = 0;
    std::vector<TypeNames>& names_;
    std::size_t namesRead_ = 0; // the types of this pass: the front of names_
    std::vector<NamedEnd>& ends_;
    std::vector<std::pair<std::size_t, SlotName>>& pairs_;
    std::vector<std::string>& joints_;
};

// Objects of a group in ascending group id, then id: the objects come in id order and each is in a group once.
void sortByGroup(std::vector<Candidate>& candidates) {
    const auto before = [](const Candidate& l, const Candidate& r) {
        return l.group != r.group ? l.group < r.group : l.object->id < r.object->id;
    };
    // Often in order already: door leads come by group, and a lot's parts seldom.
    if (!std::is_sorted(candidates.begin(), candidates.end(), before))
        std::sort(candidates.begin(), candidates.end(), before);
}

// What one pass over the lot's live objects gives the portal searches.
struct LotScan {
    std::vector<Candidate> stairs; // placed stair-like objects, by group, then id
    std::vector<Candidate> parts;  // placed objects led by another (object data 19), in id order
    std::vector<std::int16_t> doorGroups;
};

// The buffers of one pass over the lot and its searches.
struct PassBuffers {
    SearchBuffers search;
    LotScan scan;
    std::vector<Candidate> members;
};

template <bool WithDoors> void scanLot(const World& world, TypeCache& types, LotScan& scan) {
    scan.stairs.clear();
    scan.parts.clear();
    scan.doorGroups.clear();
    // Read once: nothing the pass asks makes objects.
    const int highest = world.highestId;
    for (int id = 1; id <= highest; ++id) {
        const SimObject* object = world.find(static_cast<std::int16_t>(id));
        if (!object) continue;
        const TypeCache::Known& known = types.at(objectGuid(*object));
        // An object's data and place are read only where they can matter: most objects of a lot make no portals.
        std::int16_t lead = 0;
        if constexpr (WithDoors) {
            if (!known.type) continue;
            lead = object->objectData[kGroup];
            if (known.door) scan.doorGroups.push_back(lead != 0 ? lead : object->id);
        }
        const bool part = lead != 0 && lead != object->id;
        if (!part && !known.stairs) continue;
        if (isPerson(*object) || !onLot(*object)) continue;
        if (part) scan.parts.push_back({object, known.type, lead});
        if (known.stairs) scan.stairs.push_back({object, known.type, portalGroupOf(*object)});
    }
    sortByGroup(scan.stairs);
    // In order already when each door leads itself.
    if (!std::is_sorted(scan.doorGroups.begin(), scan.doorGroups.end()))
        std::sort(scan.doorGroups.begin(), scan.doorGroups.end());
    scan.doorGroups.erase(std::unique(scan.doorGroups.begin(), scan.doorGroups.end()), scan.doorGroups.end());
}

// Runs the search over each run of candidates of one group, in the order given.
void searchGroups(PortalSearch& search, std::span<const Candidate> byGroup) {
    for (std::size_t from = 0; from < byGroup.size();) {
        std::size_t to = from + 1;
        while (to < byGroup.size() && byGroup[to].group == byGroup[from].group)
            ++to;
        search.run(byGroup[from].group, byGroup.subspan(from, to - from));
        from = to;
    }
}

// The door groups' members: a placed object belongs to the group its object data 19 names and, being a door's lead
// itself, to its own. Only groups whose lead is live count.
void gatherDoorMembers(const World& world, TypeCache& types, const LotScan& scan, std::vector<Candidate>& members) {
    const auto counts = [&](std::int16_t group) {
        return group > 0 && group <= world.highestId && world.find(group) &&
               std::binary_search(scan.doorGroups.begin(), scan.doorGroups.end(), group);
    };
    members.clear();
    for (std::int16_t group : scan.doorGroups) {
        const SimObject* lead = group > 0 ? world.find(group) : nullptr;
        if (!lead || isPerson(*lead) || !onLot(*lead)) continue;
        if (const ObjectType* type = types.at(objectGuid(*lead)).type) members.push_back({lead, type, group});
    }
    for (const Candidate& part : scan.parts) {
        if (counts(part.group)) members.push_back(part);
    }
    sortByGroup(members);
}

} // namespace

bool isDoor(const ObjectType& type) { return typeKind(type) == kDoorKind; }

bool isPortalObject(CodeSource& code, const ObjectType& type) {
    const std::vector<objf::Function>* functions = code.objectFunctions(type);
    return functions && functions->size() > kPortalFunction && (*functions)[kPortalFunction].actionTree != 0;
}

bool isPortalObject(CodeSource& code, const SimObject& object) {
    const ObjectType* type = code.objectType(guidOf(object));
    return type && isPortalObject(code, *type);
}

std::int16_t portalGroupOf(const SimObject& object) {
    const std::int16_t lead = object.objectData[kGroup];
    return lead != 0 ? lead : object.id;
}

std::vector<StairPortal> stairPortals(const World& world, CodeSource& code) {
    std::vector<StairPortal> portals;
    ThreadBuffers<PassBuffers> buffers;
    PassBuffers& pass = buffers.get();
    PortalSearch search(world, code, portals, pass.search);
    scanLot<false>(world, search.types(), pass.scan);
    portals.reserve(pass.scan.stairs.size());
    searchGroups(search, pass.scan.stairs);
    return portals;
}

std::vector<StairPortal> doorPortals(const World& world, CodeSource& code, const SimObject& door) {
    std::vector<StairPortal> portals;
    ThreadBuffers<PassBuffers> buffers;
    PassBuffers& pass = buffers.get();
    PortalSearch search(world, code, portals, pass.search);
    std::vector<Candidate>& group = pass.members;
    group.clear();
    for (int id = 1; id <= world.highestId; ++id) {
        const SimObject* object = world.find(static_cast<std::int16_t>(id));
        if (!object || isPerson(*object) || !onLot(*object)) continue;
        if (object->id != door.id && object->objectData[kGroup] != door.id) continue;
        if (const ObjectType* type = search.types().at(objectGuid(*object)).type)
            group.push_back({object, type, door.id});
    }
    search.run(door.id, group);
    return portals;
}

std::vector<StairPortal> stairAndDoorPortals(const World& world, CodeSource& code) {
    std::vector<StairPortal> portals;
    stairAndDoorPortals(world, code, portals);
    return portals;
}

void stairAndDoorPortals(const World& world, CodeSource& code, std::vector<StairPortal>& portals) {
    portals.clear();
    ThreadBuffers<PassBuffers> buffers;
    PassBuffers& pass = buffers.get();
    PortalSearch search(world, code, portals, pass.search);
    scanLot<true>(world, search.types(), pass.scan);
    portals.reserve(pass.scan.stairs.size() + pass.scan.doorGroups.size());
    searchGroups(search, pass.scan.stairs);
    gatherDoorMembers(world, search.types(), pass.scan, pass.members);
    searchGroups(search, pass.members);
}

std::string partnerSlotName(std::string_view name) {
    // Each suffix is '_' and letters without one, so the only one that can end the name starts at its last '_'.
    const std::size_t cut = name.rfind('_');
    if (cut == std::string_view::npos || cut == 0) return {};
    const std::string_view ending = name.substr(cut);
    for (const Suffix& suffix : kPartnerSuffixes) {
        if (ending == suffix.own) {
            std::string partner(name.substr(0, cut));
            partner += suffix.partner;
            return partner;
        }
    }
    return {};
}

} // namespace wrn::sim

#include "sim/routing/portals.h"

#include "sim/routing/slot_joints.h"
#include "sim/routing/slot_target.h"
#include "sim/routing/snap.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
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

// Tried in order, so "_nw" wins over "_w".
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

bool onLot(const SimObject& object) { return object.x != kNoPlace && object.y != kNoPlace; }

// The kind word of the type's definition; none when the definition is too short to hold it.
std::optional<std::uint16_t> typeKind(const ObjectType& type) {
    if (type.definition.words.size() <= kKindWord) return std::nullopt;
    return type.definition.words[kKindWord];
}

struct NamedEnd {
    std::string name;
    PortalEnd end;
};

// One group's search: the ends found so far by name, and the name pairs to join.
class PortalSearch {
public:
    PortalSearch(const World& world, CodeSource& code, std::int16_t leader, std::vector<StairPortal>& portals)
        : world_(world), code_(code), leader_(leader), portals_(portals) {}

    void run(std::vector<const SimObject*> group) {
        std::sort(group.begin(), group.end(), [](const SimObject* l, const SimObject* r) { return l->id < r->id; });
        for (const SimObject* object : group) {
            const ObjectType* type = code_.objectType(guidOf(*object));
            if (!type) continue;
            addEnds(*object, *type);
            if (typeKind(*type) != kLinkedStairKind) continue;
            if (const SimObject* end = chainEnd(*object)) {
                if (const ObjectType* endType = code_.objectType(guidOf(*end))) addEnds(*end, *endType);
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

    const NamedEnd* endNamed(std::string_view name) const {
        auto found = std::find_if(ends_.begin(), ends_.end(), [&](const NamedEnd& end) { return end.name == name; });
        return found == ends_.end() ? nullptr : &*found;
    }

    void addEnds(const SimObject& object, const ObjectType& type) {
        for (std::size_t index = 0; index < type.routingSlots.size(); ++index) {
            const slot::Entry& entry = type.routingSlots[index];
            const auto nameIndex = static_cast<std::int32_t>(entry.bone);
            if (!isBoneSlot(entry) || nameIndex < 0) continue;
            const std::optional<std::string> text =
                code_.string(type.group, kJointNames, static_cast<std::size_t>(nameIndex));
            if (!text) continue;
            const std::vector<std::string> names = slotJointNames(*text);
            const std::string& name = names.front();
            if (name.empty()) continue;
            const bool pairsWithSecond = (entry.routeFlags & kPartnerIsSecondJoint) != 0;
            if (endNamed(name)) {
                if (!pairsWithSecond) continue;
            } else if (!addEnd(object, entry, index, name)) {
                continue;
            }
            if (!pairsWithSecond) {
                std::string partner = partnerSlotName(name);
                if (!partner.empty()) pairs_.emplace_back(name, std::move(partner));
            } else if (names.size() >= 2 && !names[1].empty()) {
                pairs_.emplace_back(name, names[1]);
            }
        }
    }

    bool addEnd(const SimObject& object, const slot::Entry& entry, std::size_t index, const std::string& name) {
        const std::optional<ModelBone> joint = modelJoint(world_, object, name);
        if (!joint) return false;
        const std::optional<SnapTarget> target = routingSlotTarget(object, entry, joint);
        if (!target) return false;
        PortalEnd end;
        end.x = static_cast<float>(target->first) / 65536.0f;
        end.y = static_cast<float>(target->second) / 65536.0f;
        end.level = object.level;
        end.object = object.id;
        end.slot = static_cast<int>(index);
        if (target->facing) {
            end.facing = static_cast<std::uint8_t>(*target->facing);
            end.hasFacing = true;
        }
        ends_.push_back({name, end});
        return true;
    }

    void join(const std::string& first, const std::string& second) {
        const NamedEnd* s = endNamed(first);
        const NamedEnd* p = endNamed(second);
        if (!s || !p || s == p) return;
        const SimObject* owner = world_.find(s->end.object);
        if (!owner || !isPortalObject(code_, *owner)) return;
        StairPortal portal;
        if (p->end.slot != 0 || s->end.slot == 0) {
            portal.a = s->end;
            portal.b = p->end;
            portal.forward = true;
        } else {
            portal.a = p->end;
            portal.b = s->end;
            portal.backward = true;
        }
        portal.twoWay = s->end.slot != 0 && p->end.slot != 0;
        portal.leader = leader_;
        auto same = std::find_if(portals_.begin(), portals_.end(), [&](const StairPortal& known) {
            return known.leader == leader_ && known.a.object == portal.a.object && known.a.slot == portal.a.slot &&
                   known.b.object == portal.b.object && known.b.slot == portal.b.slot;
        });
        if (same == portals_.end()) {
            portals_.push_back(portal);
            return;
        }
        same->forward = same->forward || portal.forward;
        same->backward = same->backward || portal.backward;
    }

    const World& world_;
    CodeSource& code_;
    std::int16_t leader_;
    std::vector<StairPortal>& portals_;
    std::vector<NamedEnd> ends_;
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Stair-like kinds are always taken, doors never (they come from doorPortals), anything else when it is a portal.
bool makesStairPortals(CodeSource& code, const ObjectType& type) {
    const std::optional<std::uint16_t> kind = typeKind(type);
    if (kind && *kind >= 10 && *kind <= 12) return true;
    if (kind == kDoorKind) return false;
    return isPortalObject(code, type);
}

} // namespace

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
    std::map<std::int16_t, std::vector<const SimObject*>> groups;
    for (int id = 1; id <= world.highestId; ++id) {
        const SimObject* object = world.find(static_cast<std::int16_t>(id));
        if (!object || isPerson(*object) || !onLot(*object)) continue;
        const ObjectType* type = code.objectType(guidOf(*object));
        if (!type || !makesStairPortals(code, *type)) continue;
        groups[portalGroupOf(*object)].push_back(object);
    }
    std::vector<StairPortal> portals;
    for (auto& [leader, members] : groups)
        PortalSearch(world, code, leader, portals).run(std::move(members));
    return portals;
}

std::vector<StairPortal> doorPortals(const World& world, CodeSource& code, const SimObject& door) {
    std::vector<const SimObject*> group;
    for (int id = 1; id <= world.highestId; ++id) {
        const SimObject* object = world.find(static_cast<std::int16_t>(id));
        if (!object || isPerson(*object) || !onLot(*object)) continue;
        if (object->id == door.id || object->objectData[kGroup] == door.id) group.push_back(object);
    }
    std::vector<StairPortal> portals;
    PortalSearch(world, code, door.id, portals).run(std::move(group));
    return portals;
}

std::vector<StairPortal> doorPortals(const World& world, CodeSource& code, const std::set<std::int16_t>& doors) {
    // An object joins the group its object data 19 names and, being a door itself, its own.
    std::map<std::int16_t, std::vector<const SimObject*>> groups;
    for (std::int16_t door : doors) {
        if (world.find(door)) groups[door];
    }
    for (int id = 1; id <= world.highestId; ++id) {
        const SimObject* object = world.find(static_cast<std::int16_t>(id));
        if (!object || isPerson(*object) || !onLot(*object)) continue;
        const std::int16_t lead = object->objectData[kGroup];
        auto own = groups.find(object->id);
        if (own != groups.end()) own->second.push_back(object);
        if (lead == object->id) continue;
        auto led = groups.find(lead);
        if (led != groups.end()) led->second.push_back(object);
    }
    std::vector<StairPortal> portals;
    for (auto& [door, members] : groups)
        PortalSearch(world, code, door, portals).run(std::move(members));
    return portals;
}

std::string partnerSlotName(std::string_view name) {
    for (const Suffix& suffix : kPartnerSuffixes) {
        if (name.size() > suffix.own.size() && name.ends_with(suffix.own)) {
            std::string partner(name.substr(0, name.size() - suffix.own.size()));
            partner += suffix.partner;
            return partner;
        }
    }
    return {};
}

} // namespace wrn::sim

/*
 * Arranges a household for a family picture: it gives members a slot and a pose animation and
 * picks a camera letter. `Arranger::run` turns the members into entries, gathers them into groups
 * along family ties, finds couples, deals the slots into four queues, and then seats couples,
 * pets, holders of babies and toddlers, and the rest, in that order. The steps share the entries
 * and queues and refer to members by index, with slot 0 and an empty pose meaning "not done yet".
 * A case the rules don't cover is noted through `refuse`, and the work goes on with what it has.
 */
#include "sim/saving/neighborhood/family_picture.h"

#include <algorithm>
#include <array>
#include <deque>
#include <fmt/format.h>
#include <initializer_list>
#include <map>
#include <string_view>

namespace wrn::sim {

namespace {

constexpr std::size_t kMostMembers = 64;
constexpr std::uint16_t kBuckets = 193; // buckets of the per-Zora table the picture step fills
constexpr int kKinds = 14;
constexpr int kNone = -1;

enum Kind : int {
    kAdult = 0,
    kChild = 1,
    kToddler = 2,
    kTeen = 3,
    kElder = 4,
    kFirstPet = 5,
    kLastPet = 12,
    kBaby = 13,
};

constexpr std::array<char, kKinds> kPrefix{'a', 'c', 'p', 'a', 'a', 'd', 'd', 'l', 'l', 'f', 'f', 'w', 'k', 'p'};
// Indexed by household size when no earlier camera rule applies: 4 members give B, 5 give C. Sizes
// of 11 and more are handled before the lookup, so the index stays within the eleven letters.
constexpr std::string_view kBySize = "EAAABCDDDGG";

constexpr famt::TieType kFirstParentTie = 0;
constexpr famt::TieType kSecondParentTie = 1;
constexpr famt::TieType kSpouseTie = 2;
constexpr famt::TieType kSiblingTie = 3;
constexpr famt::TieType kChildTie = 4;

// Sorts by species, then age. For species 0 an age of 1 or less is a baby. Species 1 to 3 have
// separate kinds for ages 19 to 50 and above 50, and species 1 and 2 share kind 11 below 19:
// species 2 at age 60 gives 8, at age 10 gives 11.
int kindOf(const FamilyPictureZora& zora) {
    const int age = zora.age;
    const bool grown = age >= 19 && age <= 50;
    switch (zora.species) {
    case 0:
        if (grown) return kAdult;
        if (age >= 3 && age <= 15) return kChild;
        if (age == 2) return kToddler;
        if (age >= 16 && age <= 18) return kTeen;
        if (age > 50) return kElder;
        return kBaby;
    case 1:
    case 2: {
        const int base = zora.species == 1 ? 5 : 7;
        if (grown) return base;
        return age > 50 ? base + 1 : 11;
    }
    case 3:
        if (grown) return 9;
        return age > 50 ? 10 : 12;
    default:
        return kAdult;
    }
}

bool isPetKind(int kind) { return kind >= kFirstPet && kind <= kLastPet; }
// Teens count as grown-ups here, matching `queueOf`, which sends species 0 from age 16 on to the
// adult queue.
bool isGrownUpKind(int kind) { return kind == kAdult || kind == kTeen || kind == kElder; }

bool contains(std::initializer_list<int> values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// `slot` and `pose` are filled by different steps, and later steps skip an entry whose field is
// already set. That is how a couple or holding pose survives until the solo poses are handed out.
struct Entry {
    FamilyPictureZora zora;
    int kind = kAdult;
    int slot = 0; // 0: none yet
    std::string pose;
    bool cold = false;
    bool joined = false;
};

// `first` and `second` are the couple, or `first` alone is a single adult. Both stay `kNone` in a
// group without an adult, such as one of teens only.
struct Group {
    int first = kNone;
    int second = kNone;
    std::array<std::vector<int>, kKinds> byKind;
};

using Queue = std::deque<int>;

class Arranger {
public:
    // Keeps references only, so the members and the facts must outlive the arranger.
    Arranger(const std::vector<FamilyPictureZora>& members, const FamilyPictureFacts& facts)
        : members_(members), facts_(facts) {}

    FamilyPicture run();

private:
    std::vector<std::int16_t> ties(std::int16_t id, famt::TieType kind) const {
        // Without a ties callback nobody has relatives: each member forms its own group and no
        // couples are found.
        return facts_.ties ? facts_.ties(id, kind) : std::vector<std::int16_t>{};
    }
    std::optional<std::vector<int>> relationship(std::int16_t from, std::int16_t to) const {
        return facts_.relationship ? facts_.relationship(from, to) : std::nullopt;
    }
    Entry& at(int entry) { return entries_[static_cast<std::size_t>(entry)]; }
    const Entry& at(int entry) const { return entries_[static_cast<std::size_t>(entry)]; }
    Group& groupAt(int group) { return groups_[static_cast<std::size_t>(group)]; }
    int entryOf(std::int16_t id) const {
        const auto found = byId_.find(id);
        return found == byId_.end() ? kNone : found->second;
    }
    int groupOf(std::int16_t id) const {
        const auto found = groupOfId_.find(id);
        return found == groupOfId_.end() ? kNone : found->second;
    }
    // Only the first rule is kept, so the result names the earliest obstacle and not its
    // consequences.
    void refuse(std::string_view rule) {
        if (missingRule_.empty()) missingRule_ = rule;
    }
    // Looks at the queues, not at seated entries. A slot already popped would seem free again, so
    // `fillQueues` has to finish before anyone is seated.
    bool inAnyQueue(int slot) const {
        for (const Queue* queue : {&coupleQueue_, &adultQueue_, &childQueue_, &petQueue_}) {
            if (std::find(queue->begin(), queue->end(), slot) != queue->end()) return true;
        }
        return false;
    }
    // Species is tested first, so a pet's age doesn't matter. A baby nobody holds draws from the
    // child queue too, although `fillQueues` sizes that queue by children and toddlers.
    Queue& queueOf(const Entry& entry) {
        if (entry.zora.species != 0) return petQueue_;
        return entry.zora.age < 16 ? childQueue_ : adultQueue_;
    }

    void makeEntries();
    void checkBuckets();
    void gather(std::int16_t id, std::size_t depth);
    void gatherUnjoined(std::initializer_list<int> kinds);
    void markJoined(int entry, int group);
    bool join(int entry, int group);
    void findCouples();
    void nameFirstMembers();
    void fillQueues();
    void fillFrom(Queue& queue, std::size_t count, std::initializer_list<int> candidates, bool forChildren);
    void poseCouples();
    void poseCouple(int a, int b);
    void seatGroups();
    void hold(int holder, int held, bool rightArm);
    void holdBabies(int a, int b, const std::vector<int>& babies);
    void assign(int entry);
    void soloPose(Entry& entry);
    std::uint32_t poseNumber(const Entry& entry) const;
    bool coldTeen(const Entry& entry) const;
    std::string camera();
    std::size_t countKinds(bool (*test)(int)) const;

    const std::vector<FamilyPictureZora>& members_;
    const FamilyPictureFacts& facts_;
    std::vector<Entry> entries_;
    std::array<std::vector<int>, kKinds> byKind_;
    std::map<std::int16_t, int> byId_;
    std::vector<int> sorted_;
    std::vector<Group> groups_;
    std::map<std::int16_t, int> groupOfId_;
    std::vector<std::pair<int, int>> couples_;
    Queue coupleQueue_, adultQueue_, childQueue_, petQueue_;
    std::string missingRule_;
};

void Arranger::makeEntries() {
    entries_.reserve(members_.size());
    for (const FamilyPictureZora& zora : members_) {
        const int index = static_cast<int>(entries_.size());
        Entry& entry = entries_.emplace_back();
        entry.zora = zora;
        entry.kind = kindOf(zora);
        byKind_[static_cast<std::size_t>(entry.kind)].push_back(index);
        byId_[zora.id] = index;
    }
}

void Arranger::checkBuckets() {
    // The id is taken as unsigned, so a negative one still gives a valid index. Ids 5 and 198 both
    // land in bucket 5 and collide.
    const auto bucket = [this](int entry) { return static_cast<std::uint16_t>(at(entry).zora.id) % kBuckets; };
    std::array<bool, kBuckets> taken{};
    for (int entry = 0; entry < static_cast<int>(entries_.size()); ++entry) {
        if (taken[bucket(entry)]) refuse("two household members share a bucket of the per-Zora table");
        taken[bucket(entry)] = true;
        sorted_.push_back(entry);
    }
    // Bucket order, not household order, decides who draws a slot first in the later steps. The
    // stable sort leaves members of one bucket in household order.
    std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) { return bucket(a) < bucket(b); });
}

void Arranger::markJoined(int entry, int group) {
    Entry& joined = at(entry);
    joined.joined = true;
    groupAt(group).byKind[static_cast<std::size_t>(joined.kind)].push_back(entry);
    groupOfId_[joined.zora.id] = group;
}

bool Arranger::join(int entry, int group) {
    if (at(entry).joined) return false;
    markJoined(entry, group);
    return true;
}

// Recursion only follows members that join just now, so it ends; the depth bound is a second guard.
void Arranger::gather(std::int16_t id, std::size_t depth) {
    if (depth > entries_.size()) return;
    int group = groupOf(id);
    if (group == kNone) {
        group = static_cast<int>(groups_.size());
        groups_.emplace_back();
        if (const int own = entryOf(id); own != kNone) join(own, group);
    }
    const std::vector<std::int16_t> spouses = ties(id, kSpouseTie);
    if (!spouses.empty()) {
        // Only the first spouse counts. One who already joined another group stays there, since
        // `join` then returns false.
        if (const int spouse = entryOf(spouses.front()); spouse != kNone && join(spouse, group)) {
            gather(spouses.front(), depth + 1);
        }
    }
    for (const famt::TieType kind : {kChildTie, kSiblingTie}) {
        for (const std::int16_t other : ties(id, kind)) {
            const int entry = entryOf(other);
            if (entry == kNone || at(entry).joined) continue;
            markJoined(entry, group);
            gather(other, depth + 1);
        }
    }
}

// A kind's list is read as it stands; members joined by an earlier gather are passed.
void Arranger::gatherUnjoined(std::initializer_list<int> kinds) {
    for (const int kind : kinds) {
        for (const int entry : byKind_[static_cast<std::size_t>(kind)]) {
            if (!at(entry).joined) gather(at(entry).zora.id, 0);
        }
    }
}

// Collects couples in bucket order. The one found first must be of species 0 and aged 19 to 50,
// while the spouse only has to live in the household, so an elder can be the second half of a
// couple but doesn't start one.
void Arranger::findCouples() {
    std::vector<int> left = sorted_;
    bool found = true;
    while (found) {
        found = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const Entry& entry = at(left[i]);
            if (entry.zora.species != 0 || entry.zora.age < 19 || entry.zora.age > 50) continue;
            const std::vector<std::int16_t> spouses = ties(entry.zora.id, kSpouseTie);
            if (spouses.empty()) continue;
            const int spouse = entryOf(spouses.front());
            if (spouse == kNone) continue;
            // Copied before the erase, which shifts the elements of `left`. The scan then
            // restarts, because the positions have changed.
            const int a = left[i];
            couples_.emplace_back(a, spouse);
            std::erase_if(left, [&](int e) { return e == a || e == spouse; });
            found = true;
            break;
        }
    }
}

// Couples are entered before single adults, so a lone adult becomes `first` only where no couple
// claimed the group. If a group has several couples, the last one entered stays.
void Arranger::nameFirstMembers() {
    for (const auto& [a, b] : couples_) {
        const int group = groupOf(at(a).zora.id);
        if (group == kNone) continue;
        groupAt(group).first = a;
        groupAt(group).second = b;
    }
    for (const int adult : byKind_[kAdult]) {
        const int group = groupOf(at(adult).zora.id);
        if (group != kNone && groupAt(group).first == kNone) {
            groupAt(group).first = adult;
        }
    }
}

std::size_t Arranger::countKinds(bool (*test)(int)) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return test(entry.kind); }));
}

// Walks the candidates once, in order of preference, and passes slots that stand in any queue, so
// no slot is dealt twice. When the candidates run out the queue just ends up shorter; only for
// children is that refused here, while others are refused when `assign` meets an empty queue.
void Arranger::fillFrom(Queue& queue, std::size_t count, std::initializer_list<int> candidates, bool forChildren) {
    const int* position = candidates.begin();
    for (std::size_t i = 0; i < count; ++i) {
        while (position != candidates.end() && inAnyQueue(*position))
            ++position;
        if (position != candidates.end()) {
            queue.push_back(*position++);
        } else if (forChildren) {
            refuse("a child or toddler with every candidate slot taken");
        }
    }
}

void Arranger::fillQueues() {
    // Each pair holds neighbouring slots, lower one first, which `poseCouple` relies on to choose
    // a shared pose. Three couples get 1 and 2, 3 and 4, 7 and 8. A single couple gets 2 and 3
    // instead.
    constexpr std::array<std::pair<int, int>, 4> kCouplePairs{{{1, 2}, {3, 4}, {7, 8}, {5, 6}}};
    const std::size_t couples = couples_.size();
    if (couples == 1) {
        coupleQueue_ = {2, 3};
    } else if (couples >= 2 && couples <= 4) {
        for (std::size_t i = 0; i < couples; ++i) {
            coupleQueue_.push_back(kCouplePairs[i].first);
            coupleQueue_.push_back(kCouplePairs[i].second);
        }
    } else if (couples >= 5) {
        refuse("more than four couples");
    }
    const std::size_t grownUps = countKinds(isGrownUpKind);
    const std::size_t children = countKinds([](int kind) { return kind == kChild || kind == kToddler; });
    // The comparison keeps the unsigned subtraction from wrapping. With one couple and a teen, 3 -
    // 2 leaves one slot to deal; 2 and 3 belong to the couple, so the teen's slot is 1. The order
    // of the calls sets priority: pets and then children choose from what is left.
    fillFrom(adultQueue_, grownUps > 2 * couples ? grownUps - 2 * couples : 0, {2, 3, 1, 4, 5, 6, 8, 7}, false);
    fillFrom(petQueue_, countKinds(isPetKind), {7, 6, 8, 5, 9, 10}, false);
    fillFrom(childQueue_, children, {7, 8, 6, 4, 5, 1, 3, 2}, true);
}

void Arranger::poseCouples() {
    for (const auto& [a, b] : couples_) {
        if (coupleQueue_.size() < 2) {
            refuse("a couple without slots");
            return;
        }
        at(a).slot = coupleQueue_[0];
        at(b).slot = coupleQueue_[1];
        coupleQueue_.erase(coupleQueue_.begin(), coupleQueue_.begin() + 2);
        // Babies come before the couple pose, because `poseCouple` leaves both partners alone once
        // either has a holding pose.
        if (const int group = groupOf(at(a).zora.id); group != kNone) {
            holdBabies(a, b, groupAt(group).byKind[kBaby]);
        }
        poseCouple(a, b);
    }
}

// A member is cold towards its partner when the second relationship value lacks bit 1 (value 2).
void Arranger::poseCouple(int a, int b) {
    Entry& first = at(a);
    Entry& second = at(b);
    if (!first.pose.empty() || !second.pose.empty() || first.slot == 0 || second.slot == 0) return;
    const auto toB = relationship(first.zora.id, second.zora.id);
    const auto toA = relationship(second.zora.id, first.zora.id);
    // Both directions must be known; if either is missing, neither partner is marked cold.
    if (toB && toA) {
        const auto cold = [](const std::vector<int>& values) { return values.size() < 2 || (values[1] & 2) == 0; };
        first.cold = cold(*toB);
        second.cold = cold(*toA);
    }
    if (second.slot == first.slot + 1) {
        // The first partner's GUID picks the gesture, so the same couple in the same slots gets
        // the same one each time. In slots 2 and 3, GUID 100 gives remainder 1 and kissCheek,
        // while GUID 101 gives 2 and falls through to armBehindBack. Coldness affects the name
        // only in that second branch.
        const std::uint32_t remainder = first.zora.guid % 3;
        if (first.slot <= 3 && remainder != 2) {
            const std::string_view gesture = remainder == 1 ? "kissCheek" : "bunnyEars";
            first.pose = fmt::format("a2a-couple-zoraA-portraitPose-{}_anim", gesture);
            second.pose = fmt::format("a2a-couple-zoraB-portraitPose-{}_anim", gesture);
        } else {
            const std::string_view gesture = first.slot == 3   ? "armOnShoulder"
                                             : first.slot == 5 ? "kneelingArmOnShoulder"
                                             : first.slot == 7 ? "kneelingSquatBeside"
                                                               : "armBehindBack";
            const std::string_view mood = first.cold && second.cold ? "Disgruntled" : "";
            first.pose = fmt::format("a2a-couple-zoraA-portraitPose{}-{}_anim", mood, gesture);
            second.pose = fmt::format("a2a-couple-zoraB-portraitPose{}-{}_anim", mood, gesture);
        }
    }
    // When just one partner is cold, solo poses replace the shared one set above. A cold first in
    // slot 2 gets "a-solo-portraitPoseDisgruntled-slot02_anim", and a warm second in slot 3 with
    // gender 1 gets "a-solo-female-portraitPose-slot03_anim".
    if (first.cold != second.cold) {
        Entry& cold = first.cold ? first : second;
        Entry& warm = first.cold ? second : first;
        cold.pose = fmt::format("a-solo-portraitPoseDisgruntled-slot0{}_anim", cold.slot);
        warm.pose =
            fmt::format("a-solo-{}portraitPose-slot0{}_anim", warm.zora.gender == 1 ? "female-" : "male-", warm.slot);
    }
}

void Arranger::hold(int holder, int held, bool rightArm) {
    if (holder == kNone || held == kNone) return;
    Entry& holding = at(holder);
    Entry& carried = at(held);
    // The holder must be seated first, since the carried member takes over its slot. If `assign`
    // found no slot for the holder, nothing is held.
    if (holding.slot == 0) return;
    carried.slot = holding.slot;
    // Anyone but a species 0 baby uses the pair of poses for both arms, and `rightArm` then has no
    // effect.
    if (carried.zora.species != 0 || carried.zora.age > 1) {
        holding.pose = "a2p-portraitPose-holdInArms_anim";
        carried.pose = "p2a-portraitPose-holdInArms_anim";
    } else {
        const std::string_view arm = rightArm ? "Right" : "Left";
        holding.pose = fmt::format("A2b-portraitPose-hold{}Arm_anim", arm);
        carried.pose = fmt::format("b2a-portraitPose-hold{}Arm_anim", arm);
    }
}

void Arranger::holdBabies(int a, int b, const std::vector<int>& babies) {
    if (a == kNone || babies.empty()) return;
    if (b == kNone) {
        if (babies.size() == 1) {
            hold(a, babies[0], false);
        } else {
            refuse("one Zora holding two babies");
        }
        return;
    }
    if (babies.size() == 2) {
        hold(a, babies[0], false);
        hold(b, babies[1], true);
    } else if (babies.size() == 1) {
        // Here the couple holds the baby together, so the three poses are set directly and the
        // baby shares the second partner's slot.
        Entry& baby = at(babies[0]);
        at(a).pose = "a2a-couple-zoraA-portraitPose-coupleHoldingBaby_anim";
        at(b).pose = "a2b-couple-zoraB-portraitPose-coupleHoldingBaby_anim";
        baby.pose = "b2a-couple-zoraB-portraitPose-coupleHoldingBaby_anim";
        baby.slot = at(b).slot;
    } else if (babies.size() <= 4) {
        refuse("one Zora holding two babies");
    }
}

// May be called again for a seated entry, which keeps its slot. `run` can therefore offer all
// members at the end and seat only those still waiting.
void Arranger::assign(int entry) {
    if (entry == kNone) return;
    Entry& seated = at(entry);
    if (seated.slot != 0) return;
    Queue& queue = queueOf(seated);
    if (queue.empty()) {
        refuse("a Zora whose slot queue is empty");
        return;
    }
    seated.slot = queue.front();
    queue.pop_front();
}

void Arranger::seatGroups() {
    const auto slotless = [this](int entry) { return entry != kNone && at(entry).slot == 0; };
    for (const Group& group : groups_) {
        const std::vector<int>& babies = group.byKind[kBaby];
        // True only for a group member who exists and has no slot. Seated couples already got
        // their babies in `poseCouples`, so this serves mainly the single adult.
        if (!babies.empty() && (slotless(group.first) || slotless(group.second))) {
            const int holder = group.first != kNone ? group.first : group.second;
            assign(holder);
            holdBabies(holder, kNone, babies);
        }
        for (const int toddler : group.byKind[kToddler]) {
            int holder = kNone;
            // Prefers an adult, then an elder, then a teen of the same group, and only one without
            // a slot. Being seated rules a holder out for the next toddler, so nobody seated with
            // a baby or toddler gets another. A toddler left without a holder gets its own slot
            // later.
            for (const int kind : {kAdult, kElder, kTeen}) {
                const std::vector<int>& candidates = group.byKind[static_cast<std::size_t>(kind)];
                const auto found = std::find_if(candidates.begin(), candidates.end(), slotless);
                if (found != candidates.end()) {
                    holder = *found;
                    break;
                }
            }
            if (holder == kNone) continue;
            assign(holder);
            hold(holder, toddler, false);
        }
    }
}

// Normally the slot itself numbers the pose. A person living alone gets one varied by GUID but of
// the same slot class, where 6 and 8 upwards form one class and the rest the other. For slot 2 and
// GUID 104, k = 1 gives 6, the wrong class, and k = 2 gives 7, which is used. The slot stays 2.
std::uint32_t Arranger::poseNumber(const Entry& entry) const {
    const auto slotClass = [](std::uint32_t slot) { return slot == 6 || slot >= 8 ? 2 : 1; };
    const auto s = static_cast<std::uint32_t>(entry.slot);
    if (entries_.size() == 1 && entry.zora.species == 0) {
        for (std::uint32_t k = 1; k <= 9; ++k) {
            const std::uint32_t g = (entry.zora.guid + k) % 10 + 1;
            if (slotClass(g) == slotClass(s)) return g;
        }
        return (entry.zora.guid + 10) % 10 + 1;
    }
    return entry.slot <= 10 ? s : 1;
}

// A teen sulks when its relationship to the first of either parent in the household is empty or below 1.
bool Arranger::coldTeen(const Entry& entry) const {
    if (entry.cold) return true;
    for (const famt::TieType kind : {kFirstParentTie, kSecondParentTie}) {
        const std::vector<std::int16_t> parents = ties(entry.zora.id, kind);
        if (parents.empty() || entryOf(parents.front()) == kNone) continue;
        const auto values = relationship(entry.zora.id, parents.front());
        // An unknown relationship does not make the teen sulk, but one that is known and has no
        // values does.
        if (values && (values->empty() || values->front() < 1)) return true;
    }
    return false;
}

void Arranger::soloPose(Entry& entry) {
    const std::uint32_t g = poseNumber(entry);
    const char prefix = kPrefix[static_cast<std::size_t>(entry.kind)];
    if (entry.zora.species != 0) {
        // Padded to two digits because pet slots run up to 10. Slots dealt to people end at 8, so
        // the other format can write the zero literally.
        entry.pose = fmt::format("{}-solo-portraitPose-slot{:02}_anim", prefix, g);
    } else {
        const std::string_view gender = !isGrownUpKind(entry.kind) ? "" : entry.zora.gender == 1 ? "female-" : "male-";
        entry.pose = fmt::format("{}-solo-{}portraitPose-slot0{}_anim", prefix, gender, g);
    }
    // Sets special poses over the numbered one just built. They depend on the real slot `s`, not
    // on the pose number `g`. A child in slot 7 with GUID 30 gets handsOnHead and with GUID 31
    // handsInAir; GUID 32 has remainder 2 and keeps "c-solo-portraitPose-slot07_anim".
    const std::uint32_t remainder = entry.zora.guid % 3;
    const int s = entry.slot;
    if (entry.kind == kTeen) {
        if (coldTeen(entry)) {
            entry.pose = fmt::format("t-solo-portraitPoseDisgruntled-slot0{}_anim", s);
        } else if (remainder == 1 && contains({1, 2, 5, 6, 7}, s)) {
            entry.pose = "t-solo-portraitPose-armsCrossedCool_anim";
        } else if (remainder == 0 && contains({1, 2, 5, 6}, s)) {
            entry.pose = "t-solo-portraitPose-pointFront_anim";
        }
    } else if (entry.kind == kChild && s >= 1 && s <= 7 && s != 4 && remainder != 2) {
        entry.pose = remainder == 1 ? "c-solo-portraitPose-handsInAir_anim" : "c-solo-portraitPose-handsOnHead_anim";
    }
}

std::string Arranger::camera() {
    const std::size_t n = entries_.size();
    std::string letter;
    const std::size_t pets = countKinds(isPetKind);
    // Size is tested before pets, so a household of 11 or more gets D without a refusal even if it
    // has pets.
    if (n >= 11) {
        letter = "D";
    } else if (pets > 0) {
        letter = pets == n ? "H" : "D";
        if (pets != n) refuse("a household with pets, whose camera choice is not known yet");
    } else if (n <= 8 && countKinds(isGrownUpKind) <= 4 &&
               countKinds([](int kind) { return kind == kChild || kind == kToddler; }) > 0) {
        letter = "F";
    } else {
        letter = std::string(1, kBySize[n]);
    }
    // The letter is still returned; the refusal only records why it can't be used as it stands.
    if (letter == "G" || letter == "H") refuse(fmt::format("camera {}, which no game package holds", letter));
    return letter;
}

FamilyPicture Arranger::run() {
    // Stops before any other step, so later code can count on at least one member.
    if (members_.empty() || members_.size() > kMostMembers) return {{}, {}, "an empty or oversized household"};
    makeEntries();
    checkBuckets();
    gatherUnjoined({kElder, kAdult});
    findCouples();
    nameFirstMembers();
    gatherUnjoined({kTeen, kToddler, kChild, kBaby, 5, 6, 7, 8, 9, 10, 11, 12});
    fillQueues();
    poseCouples();
    for (const int entry : sorted_) {
        if (at(entry).zora.species != 0) assign(entry);
    }
    seatGroups();
    for (const int entry : sorted_)
        assign(entry);
    // Runs last, so only seated members without a couple or holding pose get a solo one.
    for (const int entry : sorted_) {
        Entry& seated = at(entry);
        if (seated.slot != 0 && seated.pose.empty()) soloPose(seated);
    }
    FamilyPicture picture;
    picture.camera = camera();
    for (const Entry& entry : entries_) {
        // Leaves out members without a slot and a pet in slot 10. Places follow household order,
        // and a slot number can appear twice, once for the holder and once for the one held.
        if (entry.slot >= 1 && entry.slot <= 9 && !entry.pose.empty()) {
            picture.places.push_back({entry.zora.id, entry.slot, entry.pose});
        }
    }
    picture.missingRule = missingRule_;
    return picture;
}

} // namespace

FamilyPicture arrangeFamilyPicture(const std::vector<FamilyPictureZora>& members, const FamilyPictureFacts& facts) {
    // A fresh arranger serves each call, because `run` adds to its lists without clearing them and
    // so works only once per object.
    return Arranger(members, facts).run();
}

} // namespace wrn::sim

/*
 * Checks linksPostTrans, which looks for a joint named post_trans in a model's node tree and in
 * the trees it links to. The resources are built in memory and handed over through a callback that
 * counts its reads, so the tests can see both the answer and how often each resource was fetched.
 */
#include "app/tools/post_stretch.h"

#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::test::Bytes;

// A model's node tree: its own named node, then a link node for each name and a joint of the given name.
Bytes tree(const std::string& name, const std::vector<std::string>& links, const std::string& joint = "") {
    // The first block names the resource itself, with the _cres ending; a link is a further node
    // whose name is the target's, with or without that ending.
    std::vector<wrn::test::BlockSpec> blocks{
        wrn::test::resourceNodeBlock({.resourceName = name + "_cres", .nodeName = name})};
    for (const std::string& link : links)
        blocks.push_back(wrn::test::resourceNodeBlock({.nodeName = link}));
    if (!joint.empty()) blocks.push_back(wrn::test::transformBlock({.name = joint}));
    return wrn::test::rcolResource(blocks);
}

// Resources by full name, every read counted.
struct CountingResources {
    std::map<std::string, Bytes> stored;
    std::map<std::string, int> reads;

    ResourceRead reader() {
        // The callback keeps a pointer to this object, so the object must stay in place while the
        // callback is in use.
        return [this](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            // Counted before the lookup, so asking for a missing name is a read too.
            ++reads[name];
            const auto found = stored.find(name);
            if (found == stored.end()) return std::nullopt;
            return found->second;
        };
    }
    int total() const {
        int sum = 0;
        for (const auto& [name, count] : reads)
            sum += count;
        return sum;
    }
};

// m0 links to m1 links to … m<depth>, which holds the joint.
CountingResources chain(int depth) {
    // chain(8) stores m0 to m8, nine resources, with the joint eight links away from m0.
    CountingResources resources;
    for (int i = 0; i < depth; ++i) {
        const std::string name = "m" + std::to_string(i);
        resources.stored[name + "_cres"] = tree(name, {"m" + std::to_string(i + 1) + "_cres"});
    }
    const std::string last = "m" + std::to_string(depth);
    resources.stored[last + "_cres"] = tree(last, {}, "post_trans");
    return resources;
}

TEST(PostTransLinks, FindsTheJointInTheModelOrItsLinksUpToEightDown) {
    struct Row {
        const char* name;
        CountingResources resources;
        bool found;
    };
    CountingResources own;
    own.stored["m0_cres"] = tree("m0", {}, "POST_Trans");
    // A longer name that begins with the joint's must not match.
    CountingResources other;
    other.stored["m0_cres"] = tree("m0", {}, "post_transform");
    CountingResources unreadable;
    // The unreadable link comes before the good one, so the search has to go on after a failed
    // parse.
    unreadable.stored["m0_cres"] = tree("m0", {"broken", "m1_cres"});
    unreadable.stored["broken_cres"] = {1, 2, 3};
    unreadable.stored["m1_cres"] = tree("m1", {}, "post_trans");
    std::vector<Row> rows;
    rows.push_back({"own tree, any case", own, true});
    rows.push_back({"another name", other, false});
    // These two rows fix the limit from both sides: the joint in m8 is found, the one in m9 is
    // not.
    rows.push_back({"eight links down", chain(8), true});
    rows.push_back({"nine links down", chain(9), false});
    rows.push_back({"past an unreadable resource", unreadable, true});
    rows.push_back({"missing", CountingResources{}, false});
    for (Row& row : rows)
        EXPECT_EQ(linksPostTrans("m0", row.resources.reader()), row.found) << row.name;
}

TEST(PostTransLinks, ReadsEachResourceOnceWhenLinksLoop) {
    // No tree holds the joint, so the search has to exhaust the links. m0 names itself, m1 points
    // back, and m2 uses the names without _cres, which must count as the same resources.
    CountingResources resources;
    resources.stored["m0_cres"] = tree("m0", {"m0_cres", "m1_cres", "m2_cres"});
    resources.stored["m1_cres"] = tree("m1", {"m0_cres"});
    resources.stored["m2_cres"] = tree("m2", {"m0", "m1"});
    EXPECT_FALSE(linksPostTrans("m0", resources.reader()));
    // The total rules out reads under other names, such as m0 beside m0_cres.
    EXPECT_EQ(resources.total(), 3);
    for (const auto& [name, count] : resources.reads)
        EXPECT_EQ(count, 1) << name;
}

} // namespace
} // namespace app

/*
 * Decides where fence posts stand and which style they carry, in a list sorted by level, x and y.
 * addRunPosts walks a run of fence or arch, lets needsPost or the style's spacing choose the
 * points, and hands them to addPost, or to refreshPost where a post already stands. The answers
 * follow the walls as they are at the time of the call, so walls have to be in place before their
 * posts are worked out.
 */
#include "content/build/wall_entries.h"
#include "content/build/wall_manager.h"

#include <bit>
#include <cmath>
#include <set>

namespace wrn::content {
namespace {

using walls::kArches;
using Post = fencepostlayer::Post;

// Positions are compared exactly, so a lookup needs the same float values the post was stored
// with.
bool at(const Post& post, float x, float y, int level) { return post.level == level && post.x == x && post.y == y; }

// The order is level, then x, then y: on one level (4, 9) comes before (5, 2), and (5, 2) before
// (5, 4).
bool before(const Post& post, int level, float x, float y) {
    if (post.level != level) return post.level < level;
    if (post.x < x) return true;
    if (x < post.x) return false;
    return post.y < y;
}

// Two lattice segments bend when their cross product is not zero; the bound keeps rounding dust of far-off
// positions from counting.
bool bends(float cross) { return (std::bit_cast<std::uint32_t>(cross) & 0x7FFFFFFFu) > 31; }

} // namespace

bool WallManager::addPost(const Post& post) {
    if (!posts) return false;
    for (const Post& standing : *posts)
        if (at(standing, post.x, post.y, post.level)) return false;
    // Halving the range finds the first post that does not come before the new one. Inserting
    // there keeps the list sorted, provided it was sorted already.
    std::size_t low = 0;
    std::size_t high = posts->size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (before((*posts)[middle], post.level, post.x, post.y))
            low = middle + 1;
        else
            high = middle;
    }
    posts->insert(posts->begin() + std::ptrdiff_t(low), post);
    return true;
}

bool WallManager::removePost(float x, float y, int level) {
    if (!posts) return false;
    std::size_t before = posts->size();
    std::erase_if(*posts, [&](const Post& post) { return at(post, x, y, level); });
    return posts->size() != before;
}

std::optional<Post> WallManager::postAt(float x, float y, int level) const {
    if (!posts) return std::nullopt;
    for (const Post& post : *posts)
        if (at(post, x, y, level)) return post;
    return std::nullopt;
}

// An arch wins over fences. Among fences the comparison is strict, so the first of equally tall
// ones keeps its place: heights 1, 3 and 3 give the second wall's style.
std::optional<std::uint32_t> WallManager::postStyleAt(float x, float y, int level) const {
    if (layer(kArches)) {
        std::vector<WallSegment> arches = archesAt(x, y, level);
        if (!arches.empty()) return styleOf(arches.front());
    }
    if (!fence) return std::nullopt;
    std::optional<std::uint32_t> tallest;
    float height = -1; // heights of -1 and below never win
    for (const WallAt& wall : wallsAt(x, y, level)) {
        std::optional<Fence> asFence = fence(wall.style);
        if (asFence && asFence->height > height) {
            height = asFence->height;
            tallest = wall.style;
        }
    }
    return tallest;
}

std::optional<Post> WallManager::refreshPost(float x, float y, int level) {
    std::optional<Post> standing = postAt(x, y, level);
    if (!standing || !fence || !fence(standing->value)) return std::nullopt;
    // A post standing for an arch keeps its style here.
    std::optional<std::uint32_t> style = postStyleAt(x, y, level);
    // An unchanged style gives nullopt too, so a returned post means that the list was changed.
    if (!style || *style == standing->value) return std::nullopt;
    for (Post& post : *posts)
        if (at(post, x, y, level)) post.value = *style;
    // This copy was taken before the loop above, so it carries the old style, which addRunPosts
    // records in restyled.
    return standing;
}

bool WallManager::needsPost(float x, float y, int level) const {
    std::vector<WallSegment> fences;
    std::set<std::uint32_t> spaced;
    if (fence)
        for (const WallAt& wall : wallsAt(x, y, level))
            if (std::optional<Fence> asFence = fence(wall.style)) {
                fences.push_back(wall.segment);
                if (asFence->postTileSpacing > 0) spaced.insert(wall.style);
            }
    // One fence is the end of a run and three or more are a junction. Two spaced styles meeting
    // need a post even on a straight line.
    if (fences.size() == 1 || fences.size() >= 3 || spaced.size() >= 2) return true;
    if (fences.size() == 2) {
        // Offsets to the far ends of the two fences: (1, 0) and (-1, 0) have cross product 0 and
        // run straight on, (1, 0) and (0, 1) give 1 and form a corner.
        float dx1 = fences[0].x2 - x;
        float dy1 = fences[0].y2 - y;
        float dx2 = fences[1].x2 - x;
        float dy2 = fences[1].y2 - y;
        if (bends(dx1 * dy2 - dy1 * dx2)) return true;
    }
    if (!archesAt(x, y, level).empty()) return true;
    // On a straight stretch a standing post counts as needed while a fence with a spacing passes
    // through it.
    return postAt(x, y, level).has_value() && !spaced.empty();
}

// Visits count + 1 points. From (2, 3) to (6, 3) with count 4 the step is (1, 0), and a spacing of
// 2 puts posts at x = 2, 4 and 6, plus the points where needsPost asks for one.
WallManager::PostChanges WallManager::addRunPosts(unsigned style, float x0, float y0, float x1, float y1, int level,
                                                  int count, const Allowed& allowed) {
    PostChanges changes;
    std::optional<Fence> asFence = fenceOf(style);
    bool arch = scripts_->fenceArchIds.count(style) > 0;
    // Past this line either arch is true or asFence holds a value, which the dereference below
    // relies on. A positive count also keeps the step divisions valid.
    if ((!asFence && !arch) || count <= 0 || !posts || !allowed) return changes;
    int spacing = arch ? 1 : asFence->postTileSpacing;
    auto place = [&](float x, float y) {
        if (addPost({level, x, y, style}))
            changes.added.push_back({level, x, y, style});
        else if (std::optional<Post> old = refreshPost(x, y, level))
            changes.restyled.push_back(*old);
    };
    float x = x0;
    float y = y0;
    if (allowed(x, y)) place(x, y);
    float stepX = (x1 - x0) / float(count);
    float stepY = (y1 - y0) / float(count);
    for (int i = 1; i <= count; ++i) {
        x += stepX;
        y += stepY;
        if (!allowed(x, y)) continue;
        // The spacing is tested before the remainder because i % 0 is undefined.
        if (i == count || needsPost(x, y, level) || (spacing > 0 && i % spacing == 0)) place(x, y);
    }
    return changes;
}

} // namespace wrn::content

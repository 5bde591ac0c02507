#include "content/install/installed_packs.h"

#include "diag/log.h"
#include "formats/package/dbpf_package.h"
#include "paths/folder_walk.h"
#include "paths/path_text.h"
#include "paths/registered_packs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSysEntriesLooked = 1000;
constexpr std::int32_t kFirstUnidentified = static_cast<std::int32_t>(kReleaseOrder.size());

std::string lower(std::string text) { return paths::lowerAscii(std::move(text)); }

std::string lowerName(const fs::path& path) { return lower(diag::utf8(path.filename())); }

// The first entry of the folder whose folded name is `name`; listing errors end the search quietly.
fs::path childNamed(const fs::path& folder, std::string_view name) {
    fs::path found;
    paths::listFolder(folder, [&](std::string_view entry, fs::file_type) {
        if (paths::foldedName(entry) != name) return true;
        found = folder / entry;
        return false;
    });
    return found;
}

// The registry file is read once per install path per process, since every background task asks again.
std::vector<paths::RegisteredPack> registeredPacksOnce(const fs::path& install) {
    static std::mutex mutex;
    static std::optional<fs::path> cachedInstall;
    static std::vector<paths::RegisteredPack> cachedPacks;
    std::lock_guard lock(mutex);
    if (!cachedInstall || *cachedInstall != install) {
        cachedPacks = paths::registeredPacks(install);
        cachedInstall = install;
    }
    return cachedPacks;
}

// The pack code an audio ini of a Sys folder names ("tzaudiolocaleep1.ini" names "ep1"), or none.
std::optional<std::string> audioIniCode(std::string_view folded) {
    constexpr std::string_view kIniEnding = ".ini";
    for (std::string_view prefix : {"tzaudiolocale", "tzaudiopacked", "tzaudiounpacked"}) {
        if (folded.size() != prefix.size() + 3 + kIniEnding.size() || !folded.starts_with(prefix) ||
            !folded.ends_with(kIniEnding))
            continue;
        std::string_view code = folded.substr(prefix.size(), 3);
        if ((code[0] == 'e' || code[0] == 's') && code[1] == 'p' && code[2] >= '1' && code[2] <= '9')
            return std::string(code);
    }
    return std::nullopt;
}

// Whether the name folds to `folded`, looked at only when its first letters could.
bool foldsTo(std::string_view name, std::string_view folded) {
    if (name.size() < folded.size()) return false;
    for (std::size_t n = 0; n < folded.size(); ++n) {
        char c = name[n];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != folded[n]) return false;
    }
    return paths::foldedName(name) == folded;
}

// What the install's walk met of the folders that identifying a pack lists again: each folder's first entry
// folded to "tzdata" and to "sys", which folders so named were listed to their end, and the audio-ini row of
// each Sys folder listed to its end. A question it can't answer (a folder not walked, or walked only in part)
// goes to the file system as before.
class SeenFolders {
public:
    void met(const paths::FolderEntry& entry) {
        if (open.size() <= entry.depth + 1) open.resize(entry.depth + 2);
        Open& folder = open[entry.depth];
        if (foldsTo(entry.name, "tzdata")) firstTzdata.try_emplace(entry.folder, entry.name);
        if (foldsTo(entry.name, "sys")) firstSys.try_emplace(entry.folder, entry.name);
        if (folder.isSys && folder.looked < kSysEntriesLooked && !folder.row) {
            ++folder.looked;
            if (std::optional<std::string> code = audioIniCode(paths::foldedName(entry.name)))
                folder.row = matchComponent(*code);
        }
        // The walk may enter it next; its entries then come at the next depth.
        if (entry.type == fs::file_type::directory || entry.type == fs::file_type::none)
            open[entry.depth + 1] = {foldsTo(entry.name, "sys"), 0, std::nullopt};
    }

    void finished(const fs::path& folder, std::size_t depth) {
        std::string name = paths::foldedName(folder.filename());
        if (name == "tzdata" || name == "sys") listedWhole.insert(folder);
        if (depth < open.size() && open[depth].isSys) sysRows.insert_or_assign(folder, open[depth].row);
    }

    // The first entry of the folder folded to "tzdata" or "sys": none when the walk can't tell.
    std::optional<fs::path> child(const fs::path& folder, std::string_view name) const {
        const std::map<fs::path, std::string>& first = name == "tzdata" ? firstTzdata : firstSys;
        if (auto found = first.find(folder); found != first.end()) return folder / found->second;
        if (name == "sys" && listedWhole.count(folder)) return fs::path();
        return std::nullopt;
    }

    // The audio-ini row of a Sys folder listed to its end; none when the walk can't tell.
    std::optional<std::optional<int>> sysRow(const fs::path& sys) const {
        auto found = sysRows.find(sys);
        if (found == sysRows.end()) return std::nullopt;
        return found->second;
    }

private:
    struct Open {
        bool isSys = false;
        std::size_t looked = 0;
        std::optional<int> row;
    };
    std::vector<Open> open{1}; // by depth, the folder being listed there
    std::map<fs::path, std::string> firstTzdata;
    std::map<fs::path, std::string> firstSys;
    std::set<fs::path> listedWhole;
    std::map<fs::path, std::optional<int>> sysRows;
};

bool isBundlePackage(const std::string& file, const fs::path& path) {
    constexpr std::string_view kEnding = ".bundle.package";
    return file.size() > kEnding.size() && file.ends_with(kEnding) && file != "globalcatbin.bundle.package" &&
           lowerName(path.parent_path()) == "bins" && lowerName(path.parent_path().parent_path()) == "catalog";
}

bool isObjectPackage(const std::string& file, const fs::path& path) {
    if (file != "objects.package" && file != "spobjects.package") return false;
    fs::path folder = path.parent_path();
    if (lowerName(folder) != "objects") return false;
    std::string above = lowerName(folder.parent_path());
    return above == "res" || (above == "stuffpack" && lowerName(folder.parent_path().parent_path()) == "res");
}

// Every package the finder takes ends so; the rest of the install is passed over without making its paths.
bool endsWithPackage(std::string_view name) {
    constexpr std::string_view kEnding = ".package";
    if (name.size() < kEnding.size()) return false;
    std::string_view ending = name.substr(name.size() - kEnding.size());
    return std::equal(ending.begin(), ending.end(), kEnding.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// The entry's path below the walked folder: the last `depth` names of its folder, then its own.
fs::path belowWalked(const paths::FolderEntry& entry) {
    std::vector<fs::path> names;
    for (const fs::path& name : entry.folder)
        names.push_back(name);
    fs::path relative;
    for (std::size_t n = names.size() - std::min(entry.depth, names.size()); n < names.size(); ++n)
        relative /= names[n];
    return relative / entry.name;
}

void sortByLowerName(std::vector<fs::path>& packages) {
    std::stable_sort(packages.begin(), packages.end(),
                     [](const fs::path& a, const fs::path& b) { return lowerName(a) < lowerName(b); });
}

enum class PackageKind { object, bundle };

// One call's walk: the packs found so far and what each pack folder was identified as.
class ProductFinder {
public:
    ProductFinder(const fs::path& install, std::vector<paths::RegisteredPack> registered)
        : install(install), registered(std::move(registered)) {
        std::error_code ec;
        canonicalInstall = fs::canonical(install, ec);
    }

    // Every entry the walk meets, and every folder it listed to its end.
    void met(const paths::FolderEntry& entry) { seen.met(entry); }
    void finished(const fs::path& folder, std::size_t depth) { seen.finished(folder, depth); }

    // `relative` is the file's path below the walked install, every folder of it entered as itself; `link` tells
    // whether the file is a link, whose target can lie anywhere. Packages are placed in the order taken once the
    // walk is over, when it has seen the folders that identify their packs.
    void take(const fs::path& file, const fs::path& relative, bool link, PackageKind kind) {
        taken.push_back({file, relative, link, kind});
    }

    std::vector<Product> result() {
        for (const Taken& package : taken)
            place(package);
        std::vector<Product> list;
        for (auto& [number, product] : products) {
            sortByLowerName(product.objectPackages);
            sortByLowerName(product.bundlePackages);
            list.push_back(std::move(product));
        }
        return list;
    }

private:
    struct Taken {
        fs::path file;
        fs::path relative;
        bool link;
        PackageKind kind;
    };

    void place(const Taken& package) {
        if (canonicalInstall.empty()) return;
        if (package.link) return takeLinked(package.file, package.kind);
        // No part of the path below the install is a link, so the file's canonical path is the install's followed
        // by the same names.
        takeRelative(package.file, package.relative, package.kind);
    }

    void takeLinked(const fs::path& file, PackageKind kind) {
        std::error_code ec;
        fs::path canonicalFile = fs::canonical(file, ec);
        if (ec) return;
        fs::path relative = canonicalFile.lexically_relative(canonicalInstall);
        if (relative.empty()) return;
        takeRelative(file, relative, kind);
    }

    void takeRelative(const fs::path& file, const fs::path& relative, PackageKind kind) {
        std::vector<std::string> components;
        fs::path packFolder = install;
        bool inTzdata = false;
        for (const fs::path& folder : relative.parent_path()) {
            components.push_back(lower(diag::utf8(folder)));
            if (!inTzdata && components.back() == "tzdata") inTzdata = true;
            if (!inTzdata) packFolder /= folder;
        }

        std::optional<int> row;
        if (inTzdata) {
            auto [known, isNew] = packFolderRows.try_emplace(packFolder);
            if (isNew) known->second = identifyPackFolder(packFolder);
            row = known->second;
        }
        if (!row) row = identifyByFolderNames(components);

        Product& product = row ? identified(*row) : unidentified(*relative.begin());
        (kind == PackageKind::bundle ? product.bundlePackages : product.objectPackages).push_back(file);
    }

    std::optional<int> identifyPackFolder(const fs::path& packFolder) const {
        if (std::optional<int> row = identifyBySysFolder(packFolder)) return row;
        return identifyByRegistry(packFolder);
    }

    fs::path seenOrListed(const fs::path& folder, std::string_view name) const {
        std::optional<fs::path> seenChild = seen.child(folder, name);
        return seenChild ? *seenChild : childNamed(folder, name);
    }

    std::optional<int> identifyBySysFolder(const fs::path& packFolder) const {
        fs::path tzdata = seenOrListed(packFolder, "tzdata");
        if (tzdata.empty()) return std::nullopt;
        fs::path sys = seenOrListed(tzdata, "sys");
        if (sys.empty()) return std::nullopt;
        if (std::optional<std::optional<int>> row = seen.sysRow(sys)) return *row;
        std::size_t looked = 0;
        std::optional<int> row;
        paths::listFolder(sys, [&](std::string_view entry, fs::file_type) {
            if (looked++ == kSysEntriesLooked) return false;
            std::optional<std::string> code = audioIniCode(paths::foldedName(entry));
            if (code) row = matchComponent(*code);
            return !code;
        });
        return row;
    }

    std::optional<int> identifyByRegistry(const fs::path& packFolder) const {
        for (const paths::RegisteredPack& pack : registered) {
            auto number = static_cast<std::int64_t>(pack.number);
            if (number < 0 || number > static_cast<std::int64_t>(kGameOrder.size())) continue;
            if (!paths::sameFolder(pack.folder, packFolder)) continue;
            std::string_view code = number == 0 ? kReleaseOrder[0].code : kGameOrder[number - 1];
            int row = matchComponent(code);
            return row >= 0 ? std::optional(row) : std::nullopt;
        }
        return std::nullopt;
    }

    static std::optional<int> identifyByFolderNames(const std::vector<std::string>& components) {
        for (auto it = components.rbegin(); it != components.rend(); ++it)
            if (int row = matchComponent(*it); row >= 0) return row;
        return std::nullopt;
    }

    Product& identified(int row) {
        Product& product = products[row];
        product.code = kReleaseOrder[row].code;
        product.name = kReleaseOrder[row].name;
        product.number = row;
        return product;
    }

    // Every unidentified file is a pack of its own, even beside another one.
    Product& unidentified(const fs::path& firstFolder) {
        std::int32_t number = nextUnidentified++;
        Product& product = products[number];
        product.code = "?";
        product.name = diag::utf8(firstFolder);
        product.number = number;
        return product;
    }

    fs::path install;
    fs::path canonicalInstall;
    std::vector<paths::RegisteredPack> registered;
    SeenFolders seen;
    std::vector<Taken> taken;
    std::map<fs::path, std::optional<int>> packFolderRows;
    std::map<std::int32_t, Product> products;
    std::int32_t nextUnidentified = kFirstUnidentified;
};

} // namespace

int matchComponent(std::string_view text) {
    for (std::size_t row = 0; row < kReleaseOrder.size(); ++row) {
        const PackRow& pack = kReleaseOrder[row];
        if (text == pack.code || (!pack.alias.empty() && text == pack.alias)) return static_cast<int>(row);
    }
    for (std::size_t row = 0; row < kReleaseOrder.size(); ++row) {
        std::string_view word = kReleaseOrder[row].containedWord;
        if (!word.empty() && text.find(word) != std::string_view::npos) return static_cast<int>(row);
    }
    return -1;
}

std::vector<Product> findProducts(const fs::path& install, std::size_t entryLimit) {
    ProductFinder finder(install, registeredPacksOnce(install));
    std::size_t entries = 0;
    paths::WalkOptions options{
        .skipPermissionDenied = true,
        .finished = [&](const fs::path& folder, std::size_t depth) { finder.finished(folder, depth); }};
    paths::walkFolder(install, options, nullptr, [&](const paths::FolderEntry& entry) {
        if (entries == entryLimit)
            throw std::runtime_error(diag::utf8(install) + " holds far more files than a game install");
        ++entries;
        finder.met(entry);
        // A link that loops, or leads through one, has no status; it is passed over like any other non-file.
        std::error_code ec;
        const bool regularFile = entry.isRegularFile(ec);
        if (ec)
            WRN_WARN_ONCE("installed packs: an entry whose link can't be followed is passed over: " +
                          diag::utf8(entry.path()));
        if (!regularFile || !endsWithPackage(entry.name)) return true;
        const fs::path path = entry.path();
        std::string file = lowerName(path);
        const bool bundle = isBundlePackage(file, path);
        if (!bundle && !isObjectPackage(file, path)) return true;
        const bool link = entry.isSymlink(ec) || ec;
        finder.take(path, belowWalked(entry), link, bundle ? PackageKind::bundle : PackageKind::object);
        return true;
    });
    return finder.result();
}

std::int32_t gameNumber(const Product& product) {
    if (product.code == kReleaseOrder[0].code) return 0;
    auto found = std::find(kGameOrder.begin(), kGameOrder.end(), product.code);
    return found == kGameOrder.end() ? -1 : static_cast<std::int32_t>(found - kGameOrder.begin()) + 1;
}

std::uint32_t installedPacksMask(const std::vector<Product>& products) {
    // Bit 12 is sp3's, and the game sets it whether or not that pack is installed.
    std::uint32_t mask = 0x1000;
    for (const Product& product : products)
        if (std::int32_t number = gameNumber(product); number >= 0) mask |= 1u << number;
    return mask;
}

std::vector<Product> inGameOrder(const std::vector<Product>& products) {
    std::vector<Product> ordered;
    std::copy_if(products.begin(), products.end(), std::back_inserter(ordered),
                 [](const Product& product) { return gameNumber(product) >= 0; });
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Product& a, const Product& b) { return gameNumber(a) < gameNumber(b); });
    return ordered;
}

std::vector<fs::path> objectLoadOrder(const std::vector<Product>& products) {
    struct Ranked {
        std::uint32_t entryCount;
        std::int32_t number;
        fs::path path;
    };
    std::vector<Ranked> ranked;
    std::vector<fs::path> stuffPackObjects;
    for (const Product& product : products) {
        for (const fs::path& package : product.objectPackages) {
            if (lowerName(package) == "spobjects.package")
                stuffPackObjects.push_back(package);
            else
                ranked.push_back({dbpf::Package::readHeaderOnly(package).indexCount, product.number, package});
        }
    }
    // Smaller packages first, so the big base objects package is added late and wins.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.entryCount != b.entryCount ? a.entryCount < b.entryCount : a.number < b.number;
    });

    std::vector<fs::path> order;
    for (Ranked& package : ranked)
        order.push_back(std::move(package.path));
    order.insert(order.end(), stuffPackObjects.begin(), stuffPackObjects.end());
    for (const Product& product : products)
        order.insert(order.end(), product.bundlePackages.begin(), product.bundlePackages.end());
    return order;
}

std::optional<fs::path> newestDataFile(const std::vector<Product>& products, const fs::path& relative) {
    std::int32_t bestNumber = -1;
    std::optional<fs::path> newest;
    for (const Product& product : products) {
        for (const fs::path& package : product.objectPackages) {
            if (product.number <= bestNumber) continue;
            fs::path tzdata = package.parent_path();
            while (lowerName(tzdata) != "tzdata" && tzdata != tzdata.parent_path())
                tzdata = tzdata.parent_path();
            fs::path candidate = tzdata / relative;
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) {
                newest = candidate;
                bestNumber = product.number;
            }
        }
    }
    return newest;
}

} // namespace wrn::content

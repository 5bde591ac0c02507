/*
 * Follows stations from ini entries to playable files. Broadcasts::make joins the entries with a
 * map from lower-case folder names to movie paths, and find looks a station up by name.
 * Broadcasts::load does the same from disk, with the ini files of a save folder or of the packs;
 * findMovies and resFolders supply the folders and files, and are also tested directly. The disk
 * tests work on small packs in temporary folders.
 */
#include "content/catalog/broadcasts.h"

#include "content/catalog/catalog_fixture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Paths = std::vector<fs::path>;

// The values go into BroadcastEntry by position, so reordering its string fields would still
// compile and mix them up here.
BroadcastEntry entry(std::string name, std::string folder, std::string file = "", std::string commercials = "",
                     bool isGames = false) {
    return {std::move(name), std::move(folder), std::move(file), std::move(commercials), isGames, false};
}

TEST(BroadcastsMake, looksFoldersUpByTheirLastComponent) {
    // Folders are looked up by their last component in lower case, with either slash and with
    // trailing ones ignored: "Movies\TV\News\" gives news and "Movies/TV//" gives tv.
    MoviesByFolder movies{{"news", {"n/a.movie", "n/b.movie"}}, {"ads", {"c/ad.movie"}}, {"tv", {"t/x.movie"}}};
    Broadcasts broadcasts =
        Broadcasts::make({entry("one", "Movies\\TV\\News\\", "", "ads"), entry("two", "Movies/TV//"),
                          entry("three", "NEWS"), entry("four", "Movies/Unknown", "", "Missing/"), entry("one", "tv")},
                         movies);
    // Five entries make four stations, because "one" is given twice.
    ASSERT_EQ(broadcasts.stations.size(), 4u);
    const Station& one = broadcasts.stations.at("one");
    EXPECT_EQ(one.folder, "Movies\\TV\\News\\"); // the first entry of a name wins
    EXPECT_EQ(one.movies, (Paths{"n/a.movie", "n/b.movie"}));
    EXPECT_EQ(one.commercials, (Paths{"c/ad.movie"}));
    EXPECT_EQ(broadcasts.stations.at("two").movies, (Paths{"t/x.movie"}));
    EXPECT_EQ(broadcasts.stations.at("three").movies, (Paths{"n/a.movie", "n/b.movie"}));
    // An unknown folder doesn't cost the station its place; it stays with empty lists.
    EXPECT_TRUE(broadcasts.stations.at("four").movies.empty());
    EXPECT_TRUE(broadcasts.stations.at("four").commercials.empty());
}

TEST(BroadcastsMake, givesAGamesStationOnlyTheFileItNames) {
    MoviesByFolder movies{{"games", {"g/Chess.movie", "g/Darts.movie"}}, {"ads", {"c/ad.movie"}}};
    // The file is matched in any case, so DARTS.movie finds g/Darts.movie, and the path keeps the
    // spelling of the map.
    Broadcasts broadcasts =
        Broadcasts::make({entry("chess", "Games", "DARTS.movie", "ads", true),
                          entry("none", "Games", "golf.movie", "", true), entry("unnamed", "Games", "", "", true)},
                         movies);
    EXPECT_EQ(broadcasts.stations.at("chess").movies, (Paths{"g/Darts.movie"}));
    // The ads folder exists and has a movie, but a games station gets no commercials.
    EXPECT_TRUE(broadcasts.stations.at("chess").commercials.empty());
    EXPECT_TRUE(broadcasts.stations.at("chess").isGames);
    // Without a match, or without a file name, the list stays empty; the station doesn't fall back
    // to the whole folder.
    EXPECT_TRUE(broadcasts.stations.at("none").movies.empty());
    EXPECT_TRUE(broadcasts.stations.at("unnamed").movies.empty());
}

TEST(BroadcastsMake, findsAStationInAnyCase) {
    Broadcasts broadcasts = Broadcasts::make({entry("news", "news")}, {});
    ASSERT_NE(broadcasts.find("NeWs"), nullptr);
    EXPECT_EQ(broadcasts.find("NeWs")->name, "news");
    // Just the case is evened out: the space isn't trimmed, so this is another name.
    EXPECT_EQ(broadcasts.find("news "), nullptr);
    EXPECT_EQ(broadcasts.find("sports"), nullptr);
}

// Sets up two packs on disk, Base with number 0 and Later with number 5, for the tests that load
// from files.
class BroadcastsLoad : public testing::Test {
protected:
    // Loads with stdout captured, so a test can check the summary line. Each call replaces
    // printed, which therefore holds the output of the last load alone.
    Broadcasts load(const fs::path& saveFolder = {}) {
        testing::internal::CaptureStdout();
        Broadcasts broadcasts = Broadcasts::load(packs, saveFolder);
        printed = testing::internal::GetCapturedStdout();
        return broadcasts;
    }

    // Writes the station file of a pack to the place below its Res folder where load looks for it.
    void stationFile(const Product& pack, std::string_view text) {
        test::writeFile(test::resOf(pack) / "UserData" / "Config" / "Broadcast.ini", text);
    }

    // An empty file will do, as movies are found by name and not by content.
    static void touch(const fs::path& path) { test::writeFile(path, ""); }

    // Members are built in this order: the packs are written into temp, so it has to come first,
    // and it's also destroyed last.
    test::TempFolder temp;
    Product base = test::catalogPack(temp.path(), "Base", 0);
    Product later = test::catalogPack(temp.path(), "Later", 5);
    // The higher number stands first, so a result in pack number order can't come from the order
    // of this list.
    std::vector<Product> packs{later, base};
    std::string printed;
};

TEST_F(BroadcastsLoad, takesTheStationFileOfTheSaveFolderElseOfTheNewestPack) {
    stationFile(base, "[broadcasts]\nx=base\n[base]\nfolder=b\n");
    stationFile(later, "[broadcasts]\nx=later\n[later]\nfolder=l\n");
    test::writeFile(temp / "Save" / "Config" / "Broadcast.ini", "[broadcasts]\nx=own\n[own]\nfolder=o\n");
    // A folder in the place of the file must not count as a station file, so load goes on to the
    // packs.
    fs::create_directories(temp / "Bare" / "Config" / "Broadcast.ini"); // a folder, no regular file

    EXPECT_NE(load().find("later"), nullptr);
    // One station, not two: the file of Later replaces that of Base and isn't merged with it.
    EXPECT_EQ(load().stations.size(), 1u);
    EXPECT_THAT(printed, HasSubstr("info: broadcasts: 1 stations"));
    Broadcasts own = load(temp / "Save");
    EXPECT_NE(own.find("own"), nullptr);
    EXPECT_EQ(own.stations.size(), 1u);
    EXPECT_NE(load(temp / "Bare").find("later"), nullptr);
    // A save folder that doesn't exist is treated like none at all.
    EXPECT_NE(load(temp / "Nowhere").find("later"), nullptr);
}

TEST_F(BroadcastsLoad, addsTheGameIniFilesInNameOrderAfterTheStationFile) {
    stationFile(later, "[broadcasts]\nx=chess\n[chess]\nfolder=fromStationFile\n");
    fs::path ini = test::resOf(base) / "Movies" / "Games" / "INI";
    // chess is already taken by the station file and darts by A.INI, so nothing in this file wins.
    test::writeFile(ini / "b.ini", "[broadcasts]\nx=chess\nx=darts\n[chess]\nfolder=b\n[darts]\nfolder=b\n");
    test::writeFile(ini / "A.INI", "[broadcasts]\nx=darts\nx=golf\n[darts]\nfolder=A\n[golf]\nfolder=A\n");
    // Neither the wrong extension nor the subfolder is read. Base comes before Later, so if either
    // were, pool would have folder c or d.
    test::writeFile(ini / "c.txt", "[broadcasts]\nx=pool\n[pool]\nfolder=c\n");
    test::writeFile(ini / "sub" / "d.ini", "[broadcasts]\nx=pool\n[pool]\nfolder=d\n");
    // Adds just pool; golf already came from Base.
    test::writeFile(test::resOf(later) / "Movies" / "Games" / "INI" / "a.ini",
                    "[broadcasts]\nx=golf\nx=pool\n[golf]\nfolder=later\n[pool]\nfolder=later\n");
    Broadcasts broadcasts = load();
    ASSERT_EQ(broadcasts.stations.size(), 4u);
    EXPECT_EQ(broadcasts.stations.at("chess").folder, "fromStationFile");
    EXPECT_EQ(broadcasts.stations.at("darts").folder, "A"); // "A.INI" sorts before "b.ini"
    EXPECT_EQ(broadcasts.stations.at("golf").folder, "A");  // the lower-numbered pack's files come first
    EXPECT_EQ(broadcasts.stations.at("pool").folder, "later");
    EXPECT_THAT(printed, HasSubstr("broadcasts: 4 stations"));
}

TEST_F(BroadcastsLoad, gathersMovieFilesByFolderTheFirstPackKeepingAName) {
    stationFile(base, "[broadcasts]\nx=news\n[news]\nfolder=Movies\\News\\\n");
    fs::path baseMovies = test::resOf(base) / "Movies";
    fs::path laterMovies = test::resOf(later) / "Movies";
    // Base and Later both have an intro movie, in different case. Base has the lower number, so
    // its file keeps the name.
    touch(baseMovies / "TV" / "News" / "Intro.movie");
    touch(baseMovies / "TV" / "News" / "notes.txt");
    touch(laterMovies / "NEWS" / "intro.movie");
    touch(laterMovies / "NEWS" / "b.MOVIE");
    touch(laterMovies / "news" / "Weather.movie"); // another folder of the same name
    // The folders called news, at any level and in any case, become one list, sorted by file name
    // across the packs: b, Intro, Weather. The expected paths need a file system that keeps NEWS
    // and news apart.
    EXPECT_EQ(load().stations.at("news").movies,
              (Paths{laterMovies / "NEWS" / "b.MOVIE", baseMovies / "TV" / "News" / "Intro.movie",
                     laterMovies / "news" / "Weather.movie"}));
}

TEST_F(BroadcastsLoad, countsAMovieLinkOnlyWhereItLeadsInsideTheInstall) {
    // A second temporary folder, outside both packs, for the links that must not be followed.
    test::TempFolder elsewhere;
    touch(elsewhere / "Away.movie");
    touch(elsewhere / "News" / "Hidden.movie");
    fs::path baseNews = test::resOf(base) / "Movies" / "News";
    touch(test::resOf(later) / "Movies" / "Shared" / "Kept.movie");
    // Creating a link doesn't create its parent folders, so these have to be there first.
    fs::create_directories(baseNews);
    fs::create_symlink(elsewhere / "Away.movie", baseNews / "Away.movie");
    // The target lies in the other pack, which still counts as inside the install.
    fs::create_symlink(test::resOf(later) / "Movies" / "Shared" / "Kept.movie", baseNews / "Linked.movie");
    fs::create_symlink(elsewhere / "News", baseNews / "Elsewhere");

    MoviesByFolder movies = findMovies(resFolders(packs));
    // The movie is listed under the path and folder of the link, not those of its target.
    EXPECT_EQ(movies.at("news"), (Paths{baseNews / "Linked.movie"}));
    // A linked folder that leads outside isn't entered, so it doesn't even get an empty list.
    EXPECT_FALSE(movies.contains("elsewhere"));
}

TEST_F(BroadcastsLoad, entersFoldersDownToDepthSevenAndKeeps4096FilesAFolder) {
    fs::path deep = test::resOf(base) / "Movies";
    // Nests the folders as Movies/f0/f1 and so on to f8, with a movie in each. f7 is the last one
    // entered, so f8 has no key in the map.
    for (int depth = 0; depth <= 8; ++depth) {
        deep /= "f" + std::to_string(depth);
        touch(deep / "m.movie"); // a file in folder fN lies at depth N + 1
    }
    fs::path crowded = test::resOf(base) / "Movies" / "Crowded";
    // Writes one file more than a folder may keep.
    for (std::size_t n = 0; n <= kMaxFolderMovies; ++n)
        touch(crowded / ("m" + std::to_string(n) + ".movie"));

    MoviesByFolder movies = findMovies(resFolders(packs));
    EXPECT_TRUE(movies.contains("f7"));
    EXPECT_FALSE(movies.contains("f8"));
    EXPECT_EQ(movies.at("crowded").size(), kMaxFolderMovies);
}

TEST(BroadcastResFolders, walkUpToTzdataInPackNumberOrderEachOnce) {
    // High and Tie share number 3 to show that equal numbers keep the order they were passed in.
    test::TempFolder temp;
    Product high = test::catalogPack(temp.path(), "High", 3);
    Product low = test::catalogPack(temp.path(), "Low", 1);
    Product tie = test::catalogPack(temp.path(), "Tie", 3);
    Product stuff;
    stuff.number = 2;
    // This package lies deeper, inside the Res folder of Low. Walking up leads to the same TZData,
    // so number 2 adds no second copy of that folder.
    stuff.objectPackages = {test::resOf(low) / "StuffPack" / "Objects" / "spobjects.package"};
    Product upper;
    upper.number = 4;
    upper.objectPackages = {temp / "Upper" / "TZDATA" / "Res" / "Objects" / "objects.package"};
    // Just the folder is made, not the package: the path alone is enough to walk up, but Res has
    // to exist. It doesn't for noRes, which adds nothing.
    fs::create_directories(temp / "Upper" / "TZDATA" / "Res");
    Product noRes;
    noRes.objectPackages = {temp / "Gone" / "TZData" / "Objects" / "objects.package"};
    EXPECT_EQ(resFolders({high, upper, low, noRes, stuff, tie}),
              (Paths{test::resOf(low), test::resOf(high), test::resOf(tie), temp / "Upper" / "TZDATA" / "Res"}));
}

} // namespace
} // namespace wrn::content

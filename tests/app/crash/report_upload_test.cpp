/*
 * Checks how a saved crash report is sent and what the player is told about it. The first tests
 * call the parts directly: reading the service's answer, finding the version and judging the dump.
 * The ReportSending tests run sendAndTell on a temporary report folder against a local HTTPS
 * server, while a recording prompter gives the player's picks and notes each box, link and folder.
 * They share that folder and prompter, so sent.txt and the prompter have to be reset between
 * sendings within a test. The ReportForm tests then take apart the multipart form the server
 * received and check the masking of the user's name.
 */
#include "app/crash/report_upload.h"

#include "diag/crash_text.h"
#include "support/fake_crash_side.h"
#include "support/home_folder.h"
#include "support/https_test_server.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace app::crash {
namespace {

using wrn::test::HttpsAnswer;
using wrn::test::HttpsTestServer;
using wrn::test::RecordingPrompter;

const std::string kByHand =
    "Report on GitHub instead\nOpens a new report in your browser, and the saved files to add to it.";
// Expected for each attempt that brings no usable answer: a failed handshake, a closed or stalled
// connection, an error status, a redirect or an overlong body.
const std::string kNoConnection =
    "Maybe there's no internet connection right now.\nThe report is still saved on this computer.";
// Expected when the answer did arrive with status 200 but its own status field refuses the report.
const std::string kBusy =
    "The report service didn't take it just now. It may be busy.\nThe report is still saved on this computer.";

// A missing file reads as "(none)", which keeps it apart from an empty one.
std::string textOf(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return "(none)";
    const std::vector<std::uint8_t> bytes = wrn::test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

// Title and body are encoded here, so the cases can state them as plain text.
std::string issuePage(std::string_view title, std::string_view body) {
    return SendSettings{}.issueAddress + "?title=" + wrn::diag::linkEncoded(title) +
           "&body=" + wrn::diag::linkEncoded(body);
}

TEST(ReportUpload, readsTheAnswersStatusAndId) {
    struct Case {
        std::string answer;
        bool sent;
        std::string id;
    };
    // Reading is lenient: only a non-empty status text other than exactly "success" means not
    // sent, so an empty answer, or a status that is a number, still counts as sent. The id is the
    // run of digits at the start of the value, at most 20 of them: "12ab" gives 12 and "x1" gives
    // nothing. crashId wins over crash_id. A refused answer still yields its id.
    const std::vector<Case> cases = {
        {R"({"status":"success","crashId":"12ab"})", true, "12"},
        {R"({"crash_id": 42})", true, "42"},
        {R"({"crash_id": 7, "crashId": "99"})", true, "99"},
        {R"({"crashId": 1234567890123456789012345})", true, "12345678901234567890"},
        {R"({"status":"success"})", true, ""},
        {R"({"status":""})", true, ""},
        {R"({"status": 5, "crashId": "x1"})", true, ""},
        {R"({"status":"error","crashId":"3"})", false, "3"},
        {R"({"status":"Success"})", false, ""},
        {R"({"crashId" "5"})", true, ""},
        {"", true, ""},
    };
    for (const Case& row : cases) {
        const UploadAnswer read = readAnswer(row.answer);
        EXPECT_EQ(read.sent, row.sent) << row.answer;
        EXPECT_EQ(read.id, row.id) << row.answer;
    }
}

TEST(ReportUpload, takesTheReportTextsVersionOnlyWhenItFits) {
    // The version runs from the first "Version: " that follows a line feed up to the line's end,
    // without a carriage return. 64 characters still fit. With 65, with none, or with no such
    // line, the caller's own version is used.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Wrenhold had to close\nVersion: 1.2.3+abc\r\nmore", "1.2.3+abc"},
        {"x\nVersion: 2.0\nVersion: 3.0\n", "2.0"},
        {"x\nVersion: " + std::string(64, 'v'), std::string(64, 'v')},
        {"x\nVersion: " + std::string(65, 'v') + "\n", "own"},
        {"x\nVersion: \n", "own"},
        {"Version: 1.0\n", "own"}, // not after a line feed
        {"", "own"},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(reportVersion(text, "own"), version) << text;
}

TEST(ReportUpload, sendsADumpOfAtMostItsLimitThroughLinksToo) {
    const wrn::test::TempFolder folder;
    // Makes a report folder whose dump has the given size without writing its bytes, so a dump at
    // the limit costs next to no disk space or time.
    const auto sized = [&](const std::string& name, std::uint64_t size) {
        const std::filesystem::path report = folder / name;
        std::filesystem::create_directories(report);
        const int file = ::open((report / "wrenhold.dmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(ftruncate(file, static_cast<off_t>(size)), 0); // sparse
        close(file);
        return report;
    };
    // An empty path stands for no report at all.
    EXPECT_FALSE(canSend({}));
    std::filesystem::create_directories(folder / "empty");
    EXPECT_FALSE(canSend(folder / "empty"));
    // The limit is inclusive: exactly kDumpLimit bytes may be sent, one more may not.
    EXPECT_FALSE(canSend(sized("over", kDumpLimit + 1)));
    EXPECT_TRUE(canSend(sized("limit", kDumpLimit)));
    std::filesystem::create_directories(folder / "linked");
    // The link counts as the file it points to, here the dump of exactly the limit made above.
    std::filesystem::create_symlink(folder / "limit" / "wrenhold.dmp", folder / "linked" / "wrenhold.dmp");
    EXPECT_TRUE(canSend(folder / "linked"));
    // Something of the right name is there, but it is a folder and not a file.
    std::filesystem::create_directories(folder / "folder" / "wrenhold.dmp");
    EXPECT_FALSE(canSend(folder / "folder"));
}

// One sending over the test server: what the server answers, what the player picks, and what comes of it.
struct SendCase {
    std::string name;
    // One answer for each connection, in order.
    std::vector<HttpsAnswer> answers;
    // Indexes into the choices of each box, in order. After a failure 0 is "Try again" and 1 is
    // the way by hand; in the thanks box 0 opens the link to a new issue. With an empty list
    // nothing gets opened.
    std::vector<int> picks;
    int code;
    std::vector<std::string> titles; // of the boxes asked, in order
    std::string lastText;            // the last box's text
    std::string sent;                // "sent.txt", "(none)" when missing
    // Also the expected number of progress windows, as each attempt shows one.
    int connections;
    std::vector<std::string> opened; // with FOLDER for the report folder
};

HttpsAnswer reply(std::string_view body, std::string_view status = "200 OK", std::string_view headers = "") {
    return wrn::test::httpsReply(body, status, headers);
}
// For a server that sends no reply: it closes the connection or leaves it hanging.
HttpsAnswer without(HttpsAnswer::Kind kind) { return {kind, {}}; }

std::vector<SendCase> sendCases() {
    const std::string thanks = "The report was sent (report 12).\nIt helps fix the problem.";
    const std::string failed = "The report couldn't be sent";
    // Each success leaves a sent.txt, even one without an id, whose line is then just "crashId=".
    // Each failure leaves none, so the report can be sent later. An id of 25 digits is cut to the
    // same 20 in the box and in the file. In "again" the first attempt fails and the second
    // succeeds, so the code is 0 with two connections.
    return {
        {"success",
         {reply(R"({"status":"success","crashId":"12ab"})")},
         {0},
         0,
         {"Thank you"},
         thanks,
         "crashId=12\n",
         1,
         {"link " + issuePage("Crash (report 12)", "Wrenhold sent a crash report (report 12).\n\n"
                                                   "**What I was doing:**\n\n")}},
        {"crash_id",
         {reply(R"({"crash_id": 42})")},
         {},
         0,
         {"Thank you"},
         "The report was sent (report 42).\nIt helps fix the problem.",
         "crashId=42\n",
         1,
         {}},
        {"both keys",
         {reply(R"({"crash_id": 1, "crashId": 2})")},
         {},
         0,
         {"Thank you"},
         "The report was sent (report 2).\nIt helps fix the problem.",
         "crashId=2\n",
         1,
         {}},
        {"25 digits",
         {reply(R"({"crashId":"1234567890123456789012345"})")},
         {},
         0,
         {"Thank you"},
         "The report was sent (report 12345678901234567890).\nIt helps fix the problem.",
         "crashId=12345678901234567890\n",
         1,
         {}},
        {"no id",
         {reply("{}")},
         {},
         0,
         {"Thank you"},
         "The report was sent.\nIt helps fix the problem.",
         "crashId=\n",
         1,
         {}},
        {"status error", {reply(R"({"status":"error"})")}, {}, 1, {failed}, kBusy, "(none)", 1, {}},
        {"500", {reply("{}", "500 Internal Server Error")}, {}, 1, {failed}, kNoConnection, "(none)", 1, {}},
        {"closed", {without(HttpsAnswer::Kind::close)}, {}, 1, {failed}, kNoConnection, "(none)", 1, {}},
        {"stall", {without(HttpsAnswer::Kind::stall)}, {}, 1, {failed}, kNoConnection, "(none)", 1, {}},
        {"redirect",
         {reply("", "302 Found", "Location: http://127.0.0.1:1/report\r\n")},
         {},
         1,
         {failed},
         kNoConnection,
         "(none)",
         1,
         {}},
        {"2 MiB", {reply(std::string(2 << 20, ' '))}, {}, 1, {failed}, kNoConnection, "(none)", 1, {}},
        {"by hand",
         {reply("{}", "503 Service Unavailable")},
         {1},
         1,
         {failed},
         kNoConnection,
         "(none)",
         1,
         {"link " + issuePage("Crash report", "**What I was doing:**\n\n\nPlease attach crash.txt and wrenhold.dmp "
                                              "from the folder that opened.\n"),
          "folder FOLDER"}},
        {"again",
         {reply("{}", "500 Internal Server Error"), reply(R"({"crashId":"12"})")},
         {0},
         0,
         {failed, "Thank you"},
         thanks,
         "crashId=12\n",
         2,
         {}},
        {"five failures",
         {without(HttpsAnswer::Kind::close), without(HttpsAnswer::Kind::close), without(HttpsAnswer::Kind::close),
          without(HttpsAnswer::Kind::close), without(HttpsAnswer::Kind::close)},
         {0, 0, 0, 0, 0},
         1,
         {failed, failed, failed, failed},
         kNoConnection,
         "(none)",
         5,
         {}},
    };
}

class ReportSending : public testing::Test {
protected:
    // Writes the least a sendable report needs, a dump and a text with a version; a test that
    // wants another state changes or removes these files.
    ReportSending() {
        std::filesystem::create_directories(report);
        wrn::test::writeFile(report / "wrenhold.dmp", "MDMP dump");
        wrn::test::writeFile(report / "crash.txt", "Wrenhold had to close\nVersion: 1.2.3+abc\n");
    }

    // "0.9+own" is the fallback version. It differs from the one in crash.txt, so a form shows
    // which of the two was used.
    int send(const SendSettings& settings) { return sendAndTell(report, "0.9+own", settings, prompter); }

    // folder has to be declared before report, since members are initialised in this order and
    // report is built from it.
    const wrn::test::TempFolder folder;
    const std::filesystem::path report = folder / "crash-20250101-000000";
    RecordingPrompter prompter;
};

TEST_F(ReportSending, tellsEachOutcomeOfTheUpload) {
    for (const SendCase& row : sendCases()) {
        SCOPED_TRACE(row.name);
        // The row before may have been sent; its sent.txt would end this one with the "already
        // sent" box before it connects.
        std::filesystem::remove(report / "sent.txt");
        // A fresh prompter drops the boxes, links and progress count of the row before, which the
        // checks below would otherwise add in.
        prompter = RecordingPrompter();
        prompter.answers = row.picks;
        // Each row gets its own server, so connections() counts this row alone.
        HttpsTestServer server(row.answers);
        SendSettings settings;
        settings.uploadAddress = server.address();
        // The post has to be told to trust the test server's authority; with another one the
        // handshake fails.
        settings.post.authorityFile = server.authorityFile();
        // The stalled server sends nothing, so this row lasts as long as the timeout.
        if (row.name == "stall") settings.post.timeout = std::chrono::seconds(1); // the others wait the 30 s

        EXPECT_EQ(send(settings), row.code);
        std::vector<std::string> titles;
        for (const RecordingPrompter::Asked& asked : prompter.asked)
            titles.push_back(asked.title);
        EXPECT_EQ(titles, row.titles);
        // Calling back() on an empty list is undefined, so the test stops here if no box was
        // asked.
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.back().text, row.lastText);
        EXPECT_EQ(textOf(report / "sent.txt"), row.sent);
        EXPECT_EQ(server.connections(), row.connections);
        EXPECT_EQ(prompter.progressShown, row.connections) << "one progress window an attempt";
        std::vector<std::string> opened = row.opened;
        // The report folder has a new path in each run, so the table holds a placeholder that is
        // filled in here.
        for (std::string& line : opened)
            if (line == "folder FOLDER") line = "folder " + report.string();
        EXPECT_EQ(prompter.opened, opened);
    }
}

TEST_F(ReportSending, offersTheThreeChoicesAfterAFailure) {
    HttpsTestServer server({without(HttpsAnswer::Kind::close)});
    SendSettings settings;
    settings.uploadAddress = server.address();
    settings.post.authorityFile = server.authorityFile();
    EXPECT_EQ(send(settings), 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The order matters as well as the words, because a pick is an index into this list.
    EXPECT_EQ(prompter.asked[0].choices, (std::vector<std::string>{"Try again", kByHand, "Close"}));
}

TEST_F(ReportSending, reachesNoServerItCantTrustOrThatIsntHttps) {
    HttpsTestServer server({reply("{}")});
    // This server gets no requests; it only lends an authority file that doesn't match the first
    // server.
    HttpsTestServer stranger({});
    SendSettings settings;
    settings.uploadAddress = server.address();
    settings.post.authorityFile = stranger.authorityFile();
    EXPECT_EQ(send(settings), 1);
    // No request arrived, so no part of the report left before the server was verified.
    EXPECT_TRUE(server.requests().empty()) << "the handshake failed";
    EXPECT_EQ(prompter.asked.back().text, kNoConnection);

    HttpsTestServer plain({reply("{}")});
    // Keeps the port and path and changes only the scheme: from an address ending in
    // ":4433/report", the part after the last colon is "4433/report".
    settings.uploadAddress = "http://127.0.0.1:" + plain.address().substr(plain.address().rfind(':') + 1);
    settings.post.authorityFile = plain.authorityFile();
    prompter = RecordingPrompter();
    EXPECT_EQ(send(settings), 1);
    // Unlike the failed handshake above, a plain http address is refused before a connection is
    // made.
    EXPECT_EQ(plain.connections(), 0);
    EXPECT_EQ(prompter.asked.back().text, kNoConnection);

    settings.uploadAddress.clear(); // the build's default names no service
    prompter = RecordingPrompter();
    EXPECT_EQ(send(settings), 1);
    EXPECT_EQ(prompter.asked.back().text, kNoConnection);
    // Holds for all three sendings above: a failed one must not mark the report as sent.
    EXPECT_EQ(textOf(report / "sent.txt"), "(none)");
}

TEST_F(ReportSending, sendsNothingTwiceOrWithoutADump) {
    HttpsTestServer server({reply("{}")});
    SendSettings settings;
    settings.uploadAddress = server.address();
    settings.post.authorityFile = server.authorityFile();
    // The dump is still there, so it is this file alone that stops the sending. The code is 0, as
    // after a success.
    wrn::test::writeFile(report / "sent.txt", "crashId=5\n");
    EXPECT_EQ(send(settings), 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "This report was already sent");
    EXPECT_EQ(prompter.asked[0].text, "Thank you, it reached us before.");
    EXPECT_EQ(prompter.asked[0].choices, std::vector<std::string>{"Close"});

    // sent.txt has to go too, or the answer would again be that the report was already sent.
    std::filesystem::remove(report / "sent.txt");
    std::filesystem::remove(report / "wrenhold.dmp");
    prompter = RecordingPrompter();
    // With no dump there is no "Try again", so here 0 is the way by hand, which is 1 after a
    // failed upload.
    prompter.answers = {0};
    EXPECT_EQ(send(settings), 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "This report can't be sent from here");
    EXPECT_EQ(prompter.asked[0].text, "Its crash dump is missing or too big.\nIt is still saved on this computer.");
    EXPECT_EQ(prompter.asked[0].choices, (std::vector<std::string>{kByHand, "Close"}));
    // The link comes first, then the folder. The text asks for crash.txt alone, as there is no
    // dump to attach.
    EXPECT_EQ(prompter.opened,
              (std::vector<std::string>{"link " + issuePage("Crash report", "**What I was doing:**\n\n\nPlease attach "
                                                                            "crash.txt from the folder that opened.\n"),
                                        "folder " + report.string()}));
    // Covers both halves of the test, since they share the server: neither connected to it.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(prompter.progressShown, 0);
}

// The user's name and home folder, as the run's own, for the masking.
class ReportForm : public ReportSending {
protected:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not stay valid after the change.
    ReportForm() : savedUser(std::getenv("USER") ? std::optional<std::string>(std::getenv("USER")) : std::nullopt) {
        setenv("USER", "tester", 1);
    }
    ~ReportForm() override {
        // The environment belongs to the whole process, so later tests would see "tester". A
        // variable that was unset is removed again, as an empty one is not the same.
        if (savedUser) {
            setenv("USER", savedUser->c_str(), 1);
        } else {
            unsetenv("USER");
        }
    }

    // The form of one successful sending.
    std::vector<wrn::test::HttpsRequest> sentForms(int attempts) {
        // All attempts but the last get a 500, the last one succeeds. attempts must be at least 1:
        // with 0 the count would be -1, which becomes a huge size.
        std::vector<HttpsAnswer> answers(static_cast<std::size_t>(attempts - 1), reply("{}", "500 Oops"));
        answers.push_back(reply("{}"));
        HttpsTestServer server(answers);
        SendSettings settings;
        settings.uploadAddress = server.address();
        settings.post.authorityFile = server.authorityFile();
        // Each 0 after a failure picks "Try again"; the last one answers the thanks box and opens
        // its link.
        prompter.answers.assign(static_cast<std::size_t>(attempts), 0);
        EXPECT_EQ(send(settings), 0);
        return server.requests();
    }

    // The folder is named after the user set above, so the home path itself contains the name to
    // be masked.
    const std::filesystem::path home = folder / "home" / "tester";
    const wrn::test::HomeFolder homeFolder{home};
    const std::optional<std::string> savedUser;
};

// Any other content type gives an empty boundary, which then fails the caller's check of its
// length.
std::string boundaryOf(const wrn::test::HttpsRequest& request) {
    const std::string prefix = "multipart/form-data; boundary=";
    const std::string type = request.header("Content-Type");
    return type.starts_with(prefix) ? type.substr(prefix.size()) : "";
}

// Upper-case digits fail. An empty text passes, so the caller checks the length first. The cast is
// needed because isdigit is undefined for negative char values.
bool isLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); });
}

TEST_F(ReportForm, postsTheMaskedDumpAndTextInOrder) {
    using namespace std::string_literals;
    // The name appears in the home path, after a backslash, and as two-byte characters with a zero
    // after each letter. The s suffix keeps those zeros; a plain literal would end at the first
    // one.
    const std::string dump = "MDMP " + home.string() + " \\tester /\0t\0e\0s\0t\0e\0r\0/\0 end"s;
    wrn::test::writeFile(report / "wrenhold.dmp", dump);
    wrn::test::writeFile(report / "crash.txt",
                         "Wrenhold had to close\nVersion: 1.2.3+abc\r\nSaves: /home/tester/Saves\n");
    // Two attempts, so the form is seen both on a first try and on a repeat.
    const std::vector<wrn::test::HttpsRequest> requests = sentForms(2);
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::string> boundaries;
    for (const wrn::test::HttpsRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/report");
        EXPECT_EQ(request.headerCount("Content-Length"), 1);
        EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
        const std::string boundary = boundaryOf(request);
        // "----WrenholdReport" has 18 characters, and 32 hex digits follow. The test has to stop
        // on another length, as substr(18) throws on a shorter text.
        ASSERT_EQ(boundary.size(), 18u + 32u) << request.header("Content-Type");
        EXPECT_TRUE(boundary.starts_with("----WrenholdReport"));
        EXPECT_TRUE(isLowerHex(std::string_view(boundary).substr(18))) << boundary;
        boundaries.push_back(boundary);

        const std::optional<std::vector<wrn::test::FormPart>> parts = wrn::test::readMultipart(request.body, boundary);
        ASSERT_TRUE(parts) << request.body;
        ASSERT_EQ(parts->size(), 6u);
        // These four come first and in this order. The version is the one from crash.txt, without
        // the carriage return that ends its line there.
        const std::vector<std::pair<std::string, std::string>> fields = {
            {"database", "Wrenhold"}, {"product", "Wrenhold"}, {"version", "1.2.3+abc"}, {"format", "minidump"}};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ((*parts)[i].name, fields[i].first);
            EXPECT_EQ((*parts)[i].value, fields[i].second);
            // A plain field has no file name; only the dump and the text below are sent as files.
            EXPECT_FALSE((*parts)[i].fileName);
        }
        // "tester" has six letters and becomes six underscores, so the masked path is as long as
        // before.
        const std::string maskedHome = (folder / "home" / "______").string();
        EXPECT_EQ((*parts)[4].name, "upload_file_minidump");
        EXPECT_EQ((*parts)[4].fileName, "wrenhold.dmp");
        EXPECT_EQ((*parts)[4].contentType, "application/octet-stream");
        // In the two-byte form each letter is replaced and its zero byte stays, so the dump keeps
        // its length and what follows the name doesn't move.
        EXPECT_EQ((*parts)[4].value, "MDMP " + maskedHome + " \\______ /\0_\0_\0_\0_\0_\0_\0/\0 end"s);
        EXPECT_EQ((*parts)[5].name, "crash.txt");
        EXPECT_EQ((*parts)[5].fileName, "crash.txt");
        // The text is masked as well, while its mixed line ends go out unchanged.
        EXPECT_EQ((*parts)[5].value, "Wrenhold had to close\nVersion: 1.2.3+abc\r\nSaves: /home/______/Saves\n");
    }
    EXPECT_NE(boundaries[0], boundaries[1]) << "a new boundary every attempt";
}

TEST_F(ReportForm, leavesOutATextItCantReadAndSendsItsOwnVersionThen) {
    // Without the text the form loses its sixth part and its source for the version, but the dump
    // is still sent.
    std::filesystem::remove(report / "crash.txt");
    std::vector<wrn::test::HttpsRequest> requests = sentForms(1);
    ASSERT_EQ(requests.size(), 1u);
    std::optional<std::vector<wrn::test::FormPart>> parts =
        wrn::test::readMultipart(requests[0].body, boundaryOf(requests[0]));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 5u);
    EXPECT_EQ((*parts)[2].value, "0.9+own");
    EXPECT_EQ((*parts)[4].value, "MDMP dump");

    // The sending above succeeded and left this file, which would stop the next one.
    std::filesystem::remove(report / "sent.txt");
    // 65 characters are one too many for a version. The text itself can be read, so it is sent as
    // the sixth part, and only the version field falls back to "0.9+own".
    wrn::test::writeFile(report / "crash.txt", "x\nVersion: " + std::string(65, '1') + "\n");
    prompter = RecordingPrompter();
    requests = sentForms(1);
    ASSERT_EQ(requests.size(), 1u);
    parts = wrn::test::readMultipart(requests[0].body, boundaryOf(requests[0]));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 6u);
    EXPECT_EQ((*parts)[2].value, "0.9+own");
}

} // namespace
} // namespace app::crash

/*
 * Checks the bytes of a multipart/form-data body, the boundary that separates its parts, and a
 * small reader for one string in a JSON text. Most form tests pass in a source with known
 * boundaries, which makes the body predictable and shows how many were tried. The random source is
 * tested for its shape, and once as the default when no source is given. The JSON tests need no
 * form; they go through a table of texts.
 */
#include "diag/form_body.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace wrn::diag {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

// Takes a view, so a zero byte in the middle is kept if the view was made with its length.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Hands out the given boundaries in turn, and counts how many were asked for.
struct Boundaries {
    std::vector<std::string> list;
    std::size_t taken = 0;
    // The function returned holds a pointer to this object, so it must not outlive it. After the
    // list is used up it gives "none-left" on each call and taken stops rising.
    std::function<std::string()> source() {
        return [this] { return taken < list.size() ? list[taken++] : std::string("none-left"); };
    }
};

TEST(FormBody, emptyFormIsOnlyTheClosingLine) {
    Boundaries boundaries{{"B0"}};
    // A boundary is needed even with no parts, as the closing line is built from it.
    std::optional<FormBody> body = formBody({}, {}, boundaries.source());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->boundary, "B0");
    EXPECT_EQ(body->bytes, "--B0--\r\n");
}

TEST(FormBody, fieldsThenFilesWithCrLfLines) {
    Boundaries boundaries{{"XYZ"}};
    const FormFields fields = {{"database", "wrenhold"}, {"format", "minidump"}};
    // The sv suffix keeps the zero byte and the x after it; a plain literal would end at the zero.
    // The second file is empty and must still get its headers and an empty content line.
    const std::vector<FormFile> files = {{"upload_file_minidump", "wrenhold.dmp", bytesOf("MDMP\r\n\0x"sv)},
                                         {"report", "crash.txt", {}}};
    std::optional<FormBody> body = formBody(fields, files, boundaries.source());
    ASSERT_TRUE(body);
    // The s suffix at the end applies to all the joined literals, so the expected text keeps its
    // zero byte too.
    EXPECT_EQ(body->bytes, "--XYZ\r\n"
                           "Content-Disposition: form-data; name=\"database\"\r\n"
                           "\r\n"
                           "wrenhold\r\n"
                           "--XYZ\r\n"
                           "Content-Disposition: form-data; name=\"format\"\r\n"
                           "\r\n"
                           "minidump\r\n"
                           "--XYZ\r\n"
                           "Content-Disposition: form-data; name=\"upload_file_minidump\"; "
                           "filename=\"wrenhold.dmp\"\r\n"
                           "Content-Type: application/octet-stream\r\n"
                           "\r\n"
                           "MDMP\r\n\0x\r\n"
                           "--XYZ\r\n"
                           "Content-Disposition: form-data; name=\"report\"; filename=\"crash.txt\"\r\n"
                           "Content-Type: application/octet-stream\r\n"
                           "\r\n"
                           "\r\n"
                           "--XYZ--\r\n"s);
}

TEST(FormBody, aBoundaryThatAPartHoldsIsReplaced) {
    // The first three each occur in a different place: a field's value, a file's bytes and a
    // file's name. All three must be turned down, which is why four are taken.
    Boundaries boundaries{{"in-value", "in-file", "in-name", "free"}};
    const FormFields fields = {{"version", "1.0 in-value"}};
    const std::vector<FormFile> files = {{"report", "in-name.txt", bytesOf("log: in-file")}};
    std::optional<FormBody> body = formBody(fields, files, boundaries.source());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->boundary, "free");
    EXPECT_EQ(boundaries.taken, 4u);
    EXPECT_TRUE(body->bytes.starts_with("--free\r\n"));
    EXPECT_TRUE(body->bytes.ends_with("\r\n--free--\r\n"));
}

TEST(FormBody, givesUpWhenEveryBoundaryIsTaken) {
    const FormFields fields = {{"version", "none-left"}};
    // With an empty list the source repeats "none-left", which the field's value holds. The search
    // for a free boundary must end with no body instead of running forever.
    Boundaries boundaries;
    EXPECT_FALSE(formBody(fields, {}, boundaries.source()));
}

TEST(FormBody, namesThatWouldBreakTheHeadersAreRefused) {
    // Names stand inside quotes on a header line, so a quote would end the name early and a line
    // break would end the header. Each is tried as a field name, as a file's field name and as a
    // file name.
    const std::string bad[] = {"a\"b", "a\rb", "a\nb"};
    for (const std::string& name : bad) {
        Boundaries boundaries{{"B"}};
        EXPECT_FALSE(formBody({{name, "v"}}, {}, boundaries.source())) << name;
        EXPECT_FALSE(formBody({}, {{name, "f.txt", {}}}, boundaries.source())) << name;
        EXPECT_FALSE(formBody({}, {{"file", name, {}}}, boundaries.source())) << name;
    }
    // Values and file contents may hold anything.
    Boundaries boundaries{{"B"}};
    EXPECT_TRUE(formBody({{"note", "line\r\n\"quoted\""}}, {{"f", "f.txt", bytesOf("\"\r\n")}}, boundaries.source()));
}

TEST(FormBody, randomBoundariesHaveTheirShapeAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        std::string boundary = randomBoundary();
        // The prefix "----WrenholdReport" has 18 characters, and 32 hexadecimal digits follow it.
        ASSERT_EQ(boundary.size(), 18u + 32u) << boundary;
        EXPECT_TRUE(boundary.starts_with("----WrenholdReport"));
        EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef", 18), std::string::npos) << boundary;
        seen.insert(boundary);
    }
    // The set drops duplicates, so a size of 4 means that no two were equal.
    EXPECT_EQ(seen.size(), 4u);
    std::optional<FormBody> body = formBody({{"format", "minidump"}}, {});
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->boundary.starts_with("----WrenholdReport"));
}

TEST(JsonString, readsTheFirstMemberNamedByTheKey) {
    struct JsonCase {
        std::string json;
        std::string expected;
    };
    // The search goes through the text in order without regard to nesting, so an inner member can
    // come before an outer one. "status" as a value doesn't count, since no colon follows it. An
    // unknown escape such as \q gives the character itself, and a string that is not closed gives
    // an empty result.
    const JsonCase cases[] = {
        {R"({"status": "ok"})", "ok"},
        {"{\"status\"\t:\r\n \"ok\"}", "ok"},
        {R"({"message": "status", "status": "success"})", "success"},
        {R"({"outer": {"status": "nested"}, "status": "top"})", "nested"},
        {R"({"status": 200})", ""},
        {R"({"status": true})", ""},
        {R"({"status": 1, "x": {"status": "later"}})", ""}, // the first member decides
        {R"({"state": "ok"})", ""},
        {R"({"status": "cut off)", ""},
        {R"({"status": )", ""},
        {R"({"status")", ""},
        {R"({"status": "a\"b\\c\/d"})", "a\"b\\c/d"},
        {R"({"status": "\b\f\n\r\t"})", "\b\f\n\r\t"},
        {R"({"status": "\u0041\u004a\u00e9!"})", "AJ!"},
        {R"({"status": "\u004A\u006a"})", "Jj"},
        {R"({"status": "\u00zz"})", std::string(1, '\0')}, // no hexadecimal digit counts as 0
        {R"({"status": "\u41"})", ""}, // four characters follow the u, so the quote is read as a digit
        {R"({"status": "\u4")", "u4"}, // fewer than four follow: a plain u
        {R"({"status": "\q"})", "q"},
        {R"({"status": "ends in \)", ""},
    };
    // Absent, not a string and cut off all come back as empty text, so a caller can't tell them
    // from a string that is really empty.
    for (const JsonCase& c : cases)
        EXPECT_EQ(jsonString(c.json, "status"), c.expected) << c.json;
}

} // namespace
} // namespace wrn::diag

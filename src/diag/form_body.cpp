/*
 * Builds the body of a multipart form upload and picks one string out of a JSON answer without a
 * JSON parser. Building first rejects names that can't stand in a header, then draws boundaries
 * until one occurs in none of the parts, and only then joins everything into one string. Reading
 * finds the key by text search, skips to its value and copies characters up to the closing quote,
 * undoing escapes on the way. The two jobs share no state.
 */
#include "diag/form_body.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

namespace wrn::diag {
namespace {

// A fixed number of tries keeps a makeBoundary that returns the same unusable text each time from
// looping forever.
constexpr int kBoundaryTries = 16;

// Names go between double quotes on a header line, so a quote would end the name early and CR or
// LF would start another line. Values and file bytes need no such check, since they stand after
// the blank line.
bool isHeaderSafe(std::string_view text) { return text.find_first_of("\r\n\"") == std::string_view::npos; }

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool holds(const std::vector<std::uint8_t>& bytes, std::string_view part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// A boundary that also occurs inside a part could make the receiver end that part early, so names,
// values and file contents are all searched.
bool anyPartHolds(const FormFields& fields, const std::vector<FormFile>& files, std::string_view boundary) {
    for (const auto& [name, value] : fields)
        if (holds(name, boundary) || holds(value, boundary)) return true;
    for (const FormFile& file : files)
        if (holds(file.name, boundary) || holds(file.fileName, boundary) || holds(file.bytes, boundary)) return true;
    return false;
}

std::string bodyWith(const FormFields& fields, const std::vector<FormFile>& files, std::string_view boundary) {
    std::string body;
    for (const auto& [name, value] : fields)
        body += fmt::format("--{}\r\nContent-Disposition: form-data; name=\"{}\"\r\n\r\n{}\r\n", boundary, name, value);
    for (const FormFile& file : files) {
        body += fmt::format("--{}\r\nContent-Disposition: form-data; name=\"{}\"; filename=\"{}\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n",
                            boundary, file.name, file.fileName);
        // Appended as raw bytes rather than formatted, so zero bytes and line breaks in the file
        // stay unchanged.
        body.append(file.bytes.begin(), file.bytes.end());
        body += "\r\n";
    }
    body += fmt::format("--{}--\r\n", boundary);
    return body;
}

std::size_t skipSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    return pos;
}

unsigned hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0; // a character that is no digit counts as 0
}

// The position just after the colon of the first occurrence of the quoted key that is a member name.
std::optional<std::size_t> memberValueAt(std::string_view json, std::string_view key) {
    std::string quoted = fmt::format("\"{}\"", key);
    for (std::size_t from = 0;;) {
        std::size_t at = json.find(quoted, from);
        if (at == std::string_view::npos) return std::nullopt;
        std::size_t next = skipSpace(json, at + quoted.size());
        // A hit without a colon after it can be a string value equal to the key, so the search
        // goes on one character later: for key "id" in {"a":"id","id":"7"} the first hit is
        // followed by a comma, the second by a colon.
        if (next < json.size() && json[next] == ':') return next + 1;
        from = at + 1;
    }
}

// Appends what the escape starting at pos (just after its backslash) stands for; gives the position after it.
std::size_t appendEscaped(std::string_view json, std::size_t pos, std::string& value) {
    char escaped = json[pos++];
    switch (escaped) {
    case 'b':
        value += '\b';
        return pos;
    case 'f':
        value += '\f';
        return pos;
    case 'n':
        value += '\n';
        return pos;
    case 'r':
        value += '\r';
        return pos;
    case 't':
        value += '\t';
        return pos;
    case 'u':
        if (json.size() - pos >= 4) {
            unsigned code = 0;
            // Each digit shifts the code left by four bits: "0041" gives 0x41, which is "A".
            for (int i = 0; i < 4; ++i)
                code = code << 4 | hexDigit(json[pos++]);
            // Only ASCII is wanted from the answer; other characters are dropped.
            if (code <= 127) value += static_cast<char>(code);
            return pos;
        }
        break; // too short for a code: a plain "u"
    }
    value += escaped;
    return pos;
}

} // namespace

std::string randomBoundary() {
    std::random_device random;
    return fmt::format("----WrenholdReport{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
}

std::optional<FormBody> formBody(const FormFields& fields, const std::vector<FormFile>& files,
                                 const std::function<std::string()>& makeBoundary) {
    for (const auto& field : fields)
        if (!isHeaderSafe(field.first)) return std::nullopt;
    for (const FormFile& file : files)
        if (!isHeaderSafe(file.name) || !isHeaderSafe(file.fileName)) return std::nullopt;
    for (int attempt = 0; attempt < kBoundaryTries; ++attempt) {
        std::string boundary = makeBoundary();
        if (boundary.empty() || anyPartHolds(fields, files, boundary)) continue;
        std::string bytes = bodyWith(fields, files, boundary);
        return FormBody{std::move(boundary), std::move(bytes)};
    }
    return std::nullopt;
}

std::string jsonString(std::string_view json, std::string_view key) {
    std::optional<std::size_t> valueAt = memberValueAt(json, key);
    if (!valueAt) return {};
    std::size_t pos = skipSpace(json, *valueAt);
    if (pos >= json.size() || json[pos] != '"') return {};
    std::string value;
    for (++pos; pos < json.size();) {
        // pos moves past the character before it is judged, so a quote after a backslash is
        // consumed by appendEscaped and can't be taken for the closing one.
        char c = json[pos++];
        if (c == '"') return value;
        if (c != '\\')
            value += c;
        else if (pos < json.size())
            pos = appendEscaped(json, pos, value);
    }
    return {}; // cut off before the closing quote
}

} // namespace wrn::diag

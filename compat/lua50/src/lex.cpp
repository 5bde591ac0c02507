#include "lex.h"

#include "lua50/wrn_compile.h"
#include "number.h"

#include <cctype>
#include <cstdio>

namespace wrn::lua50 {

namespace {

const char* const kReserved[] = {
    "and",   "break", "do",  "else", "elseif", "end",      "false",  "for",      "function", "if",    "in",
    "local", "nil",   "not", "or",   "repeat", "return",   "then",   "true",     "until",    "while", "..",
    "...",   "==",    ">=",  "<=",   "~=",     "<number>", "<name>", "<string>", "<eof>"};

bool isNameStart(int c) { return c >= 0 && (std::isalpha(c) || c == '_'); }
bool isNamePart(int c) { return c >= 0 && (std::isalnum(c) || c == '_'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

int reservedToken(std::string_view word) {
    for (int t = TK_AND; t <= TK_WHILE; ++t) {
        if (word == kReserved[t - TK_AND]) {
            return t;
        }
    }
    return TK_NAME;
}

} // namespace

Lexer::Lexer(std::string_view source, std::string chunkId) : src_(source), chunkId_(std::move(chunkId)) {}

std::string Lexer::tokenText(int token) {
    if (token >= TK_AND) {
        return kReserved[token - TK_AND];
    }
    if (token < 32 || token >= 127) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "char(%d)", token);
        return buf;
    }
    return std::string(1, static_cast<char>(token));
}

std::string Lexer::nearText(const TokenInfo& t) const {
    if (t.token == TK_NAME || t.token == TK_STRING || t.token == TK_NUMBER) {
        return std::string(t.raw);
    }
    return tokenText(t.token);
}

void Lexer::errorNear(const std::string& message, std::string_view near) const {
    throw SyntaxError(chunkId_ + ":" + std::to_string(line_) + ": " + message + " near `" + std::string(near) + "'");
}

void Lexer::syntaxError(const std::string& message) const { errorNear(message, nearText(current_)); }

void Lexer::next() {
    lastLine_ = line_;
    if (hasAhead_) {
        current_ = std::move(ahead_);
        hasAhead_ = false;
        return;
    }
    scan(current_);
}

int Lexer::peek() {
    if (!hasAhead_) {
        scan(ahead_);
        hasAhead_ = true;
    }
    return ahead_.token;
}

// Reads from just after the opening "[[" to just after the balancing "]]"; `out` null for a comment.
void Lexer::readLongString(TokenInfo* out, size_t start) {
    if (at() == '\n') { // only LF: a CR after the brackets stays in the text
        ++line_;
        ++pos_;
    }
    int depth = 0;
    std::string text;
    for (;;) {
        int c = at();
        if (c < 0) {
            errorNear(out != nullptr ? "unfinished long string" : "unfinished long comment", "<eof>");
        }
        if (c == '[' && at(1) == '[') {
            ++depth;
            text += "[[";
            pos_ += 2;
        } else if (c == ']' && at(1) == ']') {
            pos_ += 2;
            if (depth == 0) {
                break;
            }
            --depth;
            text += "]]";
        } else {
            if (c == '\n') {
                ++line_;
            }
            text += static_cast<char>(c);
            ++pos_;
        }
    }
    if (out != nullptr) {
        out->token = TK_STRING;
        out->text = std::move(text);
        out->raw = src_.substr(start, pos_ - start);
    }
}

void Lexer::readString(TokenInfo& out, char quote, size_t start) {
    ++pos_;
    std::string text;
    auto partial = [&] { return src_.substr(start, pos_ - start); };
    for (;;) {
        int c = at();
        if (c < 0) {
            errorNear("unfinished string", "<eof>");
        }
        if (c == '\n') {
            errorNear("unfinished string", partial());
        }
        ++pos_;
        if (c == quote) {
            break;
        }
        if (c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        int e = at();
        if (e < 0) {
            errorNear("unfinished string", "<eof>");
        }
        ++pos_;
        switch (e) {
        case 'a':
            text += '\a';
            break;
        case 'b':
            text += '\b';
            break;
        case 'f':
            text += '\f';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'v':
            text += '\v';
            break;
        case '\n':
            ++line_;
            text += '\n';
            break;
        default:
            if (isDigit(e)) {
                int value = e - '0';
                for (int i = 1; i < 3 && isDigit(at()); ++i) {
                    value = value * 10 + (at() - '0');
                    ++pos_;
                }
                if (value > 255) {
                    errorNear("escape sequence too large", partial());
                }
                text += static_cast<char>(value);
            } else {
                text += static_cast<char>(e); // any other character stands for itself
            }
        }
    }
    out.token = TK_STRING;
    out.text = std::move(text);
    out.raw = partial();
}

void Lexer::readNumber(TokenInfo& out, size_t start) {
    while (isDigit(at()) || at() == '.') {
        if (at() == '.' && at(1) == '.') {
            pos_ += 2;
            errorNear("ambiguous syntax (decimal point x string concatenation)", src_.substr(start, pos_ - start));
        }
        ++pos_;
    }
    if (at() == 'e' || at() == 'E') {
        ++pos_;
        if (at() == '+' || at() == '-') {
            ++pos_;
        }
        while (isDigit(at())) {
            ++pos_;
        }
    }
    std::string_view raw = src_.substr(start, pos_ - start);
    if (!textToNumber(raw.data(), raw.size(), &out.number)) {
        errorNear("malformed number", raw);
    }
    out.token = TK_NUMBER;
    out.raw = raw;
}

void Lexer::scan(TokenInfo& out) {
    out.text.clear();
    out.number = 0;
    for (;;) {
        size_t start = pos_;
        int c = at();
        switch (c) {
        case -1:
            out.token = TK_EOS;
            out.raw = {};
            return;
        case '\n':
            ++line_;
            ++pos_;
            continue;
        case ' ':
        case '\t':
        case '\r':
        case '\v':
        case '\f':
            ++pos_;
            continue;
        case '-':
            if (at(1) != '-') {
                ++pos_;
                out.token = '-';
                return;
            }
            pos_ += 2;
            if (at() == '[' && at(1) == '[') {
                pos_ += 2;
                readLongString(nullptr, start);
            } else {
                while (at() >= 0 && at() != '\n') {
                    ++pos_;
                }
            }
            continue;
        case '[':
            if (at(1) == '[') {
                pos_ += 2;
                readLongString(&out, start);
                return;
            }
            ++pos_;
            out.token = '[';
            return;
        case '=':
        case '<':
        case '>':
        case '~':
            ++pos_;
            if (at() == '=') {
                ++pos_;
                out.token = c == '=' ? TK_EQ : c == '<' ? TK_LE : c == '>' ? TK_GE : TK_NE;
            } else {
                out.token = c;
            }
            return;
        case '"':
        case '\'':
            readString(out, static_cast<char>(c), start);
            return;
        case '.':
            if (at(1) == '.') {
                pos_ += at(2) == '.' ? 3 : 2;
                out.token = pos_ - start == 3 ? TK_DOTS : TK_CONCAT;
                return;
            }
            if (isDigit(at(1))) {
                readNumber(out, start);
                return;
            }
            ++pos_;
            out.token = '.';
            return;
        default:
            if (isDigit(c)) {
                readNumber(out, start);
                return;
            }
            if (isNameStart(c)) {
                while (isNamePart(at())) {
                    ++pos_;
                }
                out.raw = src_.substr(start, pos_ - start);
                out.token = reservedToken(out.raw);
                if (out.token == TK_NAME) {
                    out.text = std::string(out.raw);
                }
                return;
            }
            ++pos_;
            out.token = c; // a single-character token, `%' and `#' among them: the parser rejects those
            return;
        }
    }
}

} // namespace wrn::lua50

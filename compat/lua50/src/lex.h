// Splits 5.0 source text into tokens: only LF counts lines, long brackets nest, no hexadecimal numerals.
#pragma once

#include <string>
#include <string_view>

namespace wrn::lua50 {

// Single-character tokens are their own byte; the rest follow.
enum Token : int {
    TK_AND = 257,
    TK_BREAK,
    TK_DO,
    TK_ELSE,
    TK_ELSEIF,
    TK_END,
    TK_FALSE,
    TK_FOR,
    TK_FUNCTION,
    TK_IF,
    TK_IN,
    TK_LOCAL,
    TK_NIL,
    TK_NOT,
    TK_OR,
    TK_REPEAT,
    TK_RETURN,
    TK_THEN,
    TK_TRUE,
    TK_UNTIL,
    TK_WHILE,
    TK_CONCAT,
    TK_DOTS,
    TK_EQ,
    TK_GE,
    TK_LE,
    TK_NE,
    TK_NUMBER,
    TK_NAME,
    TK_STRING,
    TK_EOS
};

struct TokenInfo {
    int token = TK_EOS;
    std::string text; // a name's or string's contents
    double number = 0;
    std::string_view raw; // as written, for "near" in messages
};

class Lexer {
public:
    Lexer(std::string_view source, std::string chunkId);

    void next();
    int peek(); // the token after the current one
    const TokenInfo& current() const { return current_; }
    int token() const { return current_.token; }
    int line() const { return line_; }
    int lastLine() const { return lastLine_; }

    [[noreturn]] void syntaxError(const std::string& message) const; // near the current token
    [[noreturn]] void errorNear(const std::string& message, std::string_view near) const;
    static std::string tokenText(int token);

private:
    void scan(TokenInfo& out);
    void readLongString(TokenInfo* out, size_t start);
    void readString(TokenInfo& out, char quote, size_t start);
    void readNumber(TokenInfo& out, size_t start);
    int at(size_t offset = 0) const {
        return pos_ + offset < src_.size() ? static_cast<unsigned char>(src_[pos_ + offset]) : -1;
    }
    std::string nearText(const TokenInfo& t) const;

    std::string_view src_;
    std::string chunkId_;
    size_t pos_ = 0;
    int line_ = 1;
    int lastLine_ = 1;
    TokenInfo current_;
    TokenInfo ahead_;
    bool hasAhead_ = false;
    int aheadLine_ = 1;
    int tokenLine_ = 1;
};

} // namespace wrn::lua50

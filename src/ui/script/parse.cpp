/*
 * Turns ui script text into a tree of windows in one forward pass. A cursor moves through the text
 * while a stack of pointers holds the window lists still open: a window tag appends to the list on
 * top, and the children tags push the last window's child list or pop it. Malformed input that is
 * detected throws std::runtime_error, so no partial tree is returned. The windows own their
 * strings and do not need the text afterwards.
 */
#include "ui/script/parse.h"

#include <array>
#include <stdexcept>
#include <string>

namespace wrn::ui {
namespace {

// The top level and 64 levels of children.
constexpr std::size_t kMaxOpenLists = 65;

constexpr std::string_view kWindowTag = "LEGACY";
constexpr std::string_view kOpenChildrenTag = "CHILDREN";
constexpr std::string_view kCloseChildrenTag = "/CHILDREN";

[[noreturn]] void fail(std::string_view what) { throw std::runtime_error("ui script: " + std::string(what)); }

struct Entity {
    std::string_view written;
    char meaning;
};

// Longest first: an entity counts only when it fits before the closing quote.
constexpr std::array<Entity, 5> kEntities{{
    {"&quot;", '"'},
    {"&apos;", '\''},
    {"&amp;", '&'},
    {"&lt;", '<'},
    {"&gt;", '>'},
}};

// Output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<". An ampersand that starts
// no known entity is copied as it stands.
std::string withEntitiesReplaced(std::string_view quoted) {
    std::string value;
    value.reserve(quoted.size());
    std::size_t at = 0;
    while (at < quoted.size()) {
        std::size_t ampersand = quoted.find('&', at);
        if (ampersand == std::string_view::npos) ampersand = quoted.size();
        value.append(quoted.substr(at, ampersand - at));
        if (ampersand == quoted.size()) break;
        std::string_view rest = quoted.substr(ampersand);
        at = ampersand + 1;
        char replacement = '&';
        for (const Entity& entity : kEntities) {
            if (rest.starts_with(entity.written)) {
                replacement = entity.meaning;
                at = ampersand + entity.written.size();
                break;
            }
        }
        value.push_back(replacement);
    }
    return value;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::vector<Window> run() {
        std::vector<Window> result;
        open_.push_back(&result);
        while (at_ < text_.size()) {
            char byte = text_[at_];
            if (isScriptSpace(byte)) {
                ++at_;
            } else if (byte == '#') {
                skipComment();
            } else if (byte == '<') {
                readTag();
            } else {
                fail("unexpected text at " + std::to_string(at_));
            }
        }
        // One open list is the result itself; more means a children tag was not closed.
        if (open_.size() > 1) fail("unbalanced children");
        return result;
    }

private:
    void skipComment() {
        std::size_t lineFeed = text_.find('\n', at_);
        at_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
    }

    void readTag() {
        std::size_t nameStart = at_ + 1;
        std::size_t nameEnd = nameStart;
        // A slash counts as part of the name, which is how the closing tag matches as a whole.
        while (nameEnd < text_.size() && !isScriptSpace(text_[nameEnd]) && text_[nameEnd] != '>')
            ++nameEnd;
        std::string_view name = text_.substr(nameStart, nameEnd - nameStart);
        at_ = nameEnd;
        if (name == kWindowTag) {
            open_.back()->push_back(readWindow());
        } else if (name == kOpenChildrenTag) {
            openChildren();
        } else if (name == kCloseChildrenTag) {
            // The bottom entry must stay, since later window tags append through open_.back().
            if (open_.size() == 1) fail("unbalanced children");
            open_.pop_back();
        } else {
            fail("unknown tag " + std::string(name));
        }
        // Skips anything after the name of a children tag. After a window the cursor is already at
        // '>' or at the end of the text, and the latter fails here.
        std::size_t close = text_.find('>', at_);
        if (close == std::string_view::npos) fail("unterminated tag");
        at_ = close + 1;
    }

    // The children belong to the last window read in the current list; a second children block
    // after the same window adds to the same list.
    void openChildren() {
        std::vector<Window>& top = *open_.back();
        if (top.empty()) fail("children without a window");
        if (open_.size() == kMaxOpenLists) fail("windows nested too deeply");
        // Only the top list grows while a child list is open, so this pointer stays valid until it is closed.
        open_.push_back(&top.back().children);
    }

    Window readWindow() {
        Window window;
        while (true) {
            while (at_ < text_.size() && isScriptSpace(text_[at_]))
                ++at_;
            if (at_ == text_.size() || text_[at_] == '>') return window;
            std::size_t equals = text_.find('=', at_);
            if (equals == std::string_view::npos) fail("attribute without a value");
            // The key runs right up to '=', including any space before it. Repeated keys stay as
            // separate entries in script order.
            std::string key(text_.substr(at_, equals - at_));
            at_ = equals + 1;
            window.attributes.emplace_back(std::move(key), readValue());
        }
    }

    // Reads one of three forms. A quoted value loses its quotes and has its entities replaced; a
    // list such as (1, 2) keeps its brackets and spaces; a bare value ends at a space or '>'.
    // Quotes and lists may contain '>', because the cursor moves past their closing character.
    std::string readValue() {
        if (at_ == text_.size()) return {};
        char first = text_[at_];
        if (first == '"') {
            std::size_t closing = text_.find('"', at_ + 1);
            if (closing == std::string_view::npos) fail("unterminated string");
            std::string value = withEntitiesReplaced(text_.substr(at_ + 1, closing - at_ - 1));
            at_ = closing + 1;
            return value;
        }
        if (first == '(' || first == '{') {
            // The first closing bracket ends the list, so lists of the same bracket do not nest.
            std::size_t closing = text_.find(first == '(' ? ')' : '}', at_ + 1);
            if (closing == std::string_view::npos) fail("unterminated list");
            std::string value(text_.substr(at_, closing + 1 - at_));
            at_ = closing + 1;
            return value;
        }
        std::size_t end = at_;
        while (end < text_.size() && !isScriptSpace(text_[end]) && text_[end] != '>')
            ++end;
        std::string value(text_.substr(at_, end - at_));
        at_ = end;
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<std::vector<Window>*> open_; // the open window lists, the result at the bottom
};

} // namespace

std::vector<Window> parse(std::string_view text) { return Parser(text).run(); }

} // namespace wrn::ui

/*
 * Keeps one TString for each distinct text in the state's string table, so table.cpp can match
 * string keys by pointer. newString hashes the text, walks one bucket's chain and returns the
 * match, or else allocates a string and links it in, letting resizeStrings double the table first
 * when it is full. The table needs a nonzero power-of-two size before the first lookup, because a
 * slot is hash & (size - 1).
 */
#include "strings.h"

#include "calls.h"
#include "memory.h"

namespace wrn::lua50 {

// Every step can be undone, so distinct inputs give distinct results; 0 stays 0.
uint64_t mixBits(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

namespace {

uint32_t hashText(const char* text, size_t len) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ len;
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    // Unused tail bytes stay zero; the length in the seed still tells "a" from "a\0".
    uint64_t tail = 0;
    if (len > i) {
        std::memcpy(&tail, text + i, len - i);
    }
    h = mixBits(h ^ tail);
    return static_cast<uint32_t>(h);
}

} // namespace

void resizeStrings(lua_State* L, uint32_t size) {
    StringTable& table = L->g->strings;
    GCObject** buckets = reallocArray<GCObject*>(L, nullptr, 0, size);
    for (uint32_t i = 0; i < size; ++i) {
        buckets[i] = nullptr;
    }
    for (uint32_t i = 0; i < table.size; ++i) {
        GCObject* s = table.hash[i];
        while (s != nullptr) {
            GCObject* next = s->next;
            // Growing from 4 to 8 buckets moves hash 13 from slot 1 to slot 5.
            uint32_t slot = static_cast<TString*>(s)->hash & (size - 1);
            s->next = buckets[slot];
            buckets[slot] = s;
            s = next;
        }
    }
    reallocArray(L, table.hash, table.size, 0);
    table.hash = buckets;
    table.size = size;
}

TString* newString(lua_State* L, const char* text, size_t len) {
    StringTable& table = L->g->strings;
    uint32_t hash = hashText(text, len);
    for (GCObject* o = table.hash[hash & (table.size - 1)]; o != nullptr; o = o->next) {
        TString* s = static_cast<TString*>(o);
        if (s->hash == hash && s->len == len && std::memcmp(s->data(), text, len) == 0) {
            return s;
        }
    }
    if (len > (size_t(-1) >> 2)) {
        throwError(L, LUA_ERRMEM);
    }
    if (table.count >= table.size && table.size <= (1u << 30)) {
        resizeStrings(L, table.size * 2);
    }
    TString* s = static_cast<TString*>(reallocBlock(L, nullptr, 0, sizeof(TString) + len + 1));
    s->tt = LUA_TSTRING;
    s->marked = 0;
    s->serial = 0;
    s->len = len;
    s->hash = hash;
    std::memcpy(s->data(), text, len);
    s->data()[len] = '\0';
    // Computed after the possible resize, since the mask may have changed.
    uint32_t slot = hash & (table.size - 1);
    s->next = table.hash[slot];
    table.hash[slot] = s;
    ++table.count;
    return s;
}

// Leaves the bucket chain alone, so the caller must have unlinked the string already.
void freeString(lua_State* L, TString* s) {
    --L->g->strings.count;
    freeBlock(L, s, sizeof(TString) + s->len + 1);
}

int compareStrings(const TString* a, const TString* b) {
    size_t len = a->len < b->len ? a->len : b->len;
    int order = std::memcmp(a->data(), b->data(), len);
    if (order != 0) {
        return order;
    }
    return a->len < b->len ? -1 : (a->len > b->len ? 1 : 0);
}

} // namespace wrn::lua50

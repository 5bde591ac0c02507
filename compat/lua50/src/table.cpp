#include "table.h"

#include "calls.h"
#include "gc.h"
#include "memory.h"
#include "strings.h"

#include <cmath>

namespace wrn::lua50 {

namespace {

// Shared by every table without a hash part; its value stays nil and nothing is linked to it.
Node dummyNode = {};

// Largest array part: 2^kMaxArrayBits slots.
constexpr int kMaxArrayBits = 26;
constexpr int kMaxHashBits = 26;

bool isDummy(const Table* t) { return t->node == &dummyNode; }

constexpr uint32_t kLightUserdataHash = 0x9E3779B9u;

uint32_t hashNumber(lua_Number n) {
    if (n == 0) {
        n = 0; // folds -0 into 0
    }
    uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    return static_cast<uint32_t>(mixBits(bits));
}

Node* mainPosition(const Table* t, const Value* key) {
    uint32_t hash;
    switch (key->tt) {
    case LUA_TNUMBER:
        hash = hashNumber(key->n);
        break;
    case LUA_TSTRING:
        hash = asString(key)->hash;
        break;
    case LUA_TBOOLEAN:
        hash = static_cast<uint32_t>(mixBits(static_cast<uint64_t>(key->b) + 1));
        break;
    case LUA_TLIGHTUSERDATA:
        // A pointer has no serial number, and its address differs from run to run: every light userdata shares one
        // main position, so that where each lands, and so the traversal order, follows only the order the keys came
        // in. Tables keyed by many of them search a chain; the host keys only a few (the registry's).
        hash = kLightUserdataHash;
        break;
    default:
        hash = static_cast<uint32_t>(mixBits(key->gc->serial));
        break;
    }
    return t->node + (hash & (sizeNode(t) - 1));
}

// The array index a key stands for, or 0.
int arrayIndex(const Value* key) {
    if (key->tt == LUA_TNUMBER) {
        lua_Number n = key->n;
        if (n >= 1 && n <= double(1 << kMaxArrayBits)) {
            int k = static_cast<int>(n);
            if (static_cast<lua_Number>(k) == n) {
                return k;
            }
        }
    }
    return 0;
}

const Value* hashGet(const Table* t, const Value* key) {
    const Node* n = mainPosition(t, key);
    do {
        if (rawEqual(&n->key, key)) {
            return &n->val;
        }
        n = n->next;
    } while (n != nullptr);
    return &kNilValue;
}

void setNoNodes(Table* t) {
    t->node = &dummyNode;
    t->lsizenode = 0;
    t->lastfree = nullptr;
}

int ceilLog2(unsigned x) {
    int log = 0;
    while ((1u << log) < x) {
        ++log;
    }
    return log;
}

// counts[i] is the number of integer keys k with 2^(i-1) < k <= 2^i (counts[0]: k = 1).
void countIntKey(const Value* key, int* counts) {
    int k = arrayIndex(key);
    if (k != 0) {
        ++counts[ceilLog2(static_cast<unsigned>(k))];
    }
}

// Picks the array size: the largest power of two n with more than half of 1..n in use.
int computeArraySize(const int* counts, int* inArray) {
    int best = 0;
    int bestCount = 0;
    int running = 0;
    for (int i = 0; i <= kMaxArrayBits; ++i) {
        running += counts[i];
        if (running > (1 << i) / 2) {
            best = 1 << i;
            bestCount = running;
        }
    }
    *inArray = bestCount;
    return best;
}

void insertFresh(lua_State* L, Table* t, const Value* key, const Value* val);

void resize(lua_State* L, Table* t, int newArraySize, int lnhash) {
    int oldArraySize = t->sizearray;
    Node* oldNodes = t->node;
    int oldNodeCount = isDummy(t) ? 0 : sizeNode(t);
    bool hadNodes = !isDummy(t);
    // The new hash part comes first and the array grows in place last: a refused allocation then leaves the table
    // as it was.
    Node* nodes = nullptr;
    if (lnhash >= 0) {
        nodes = reallocArray<Node>(L, nullptr, 0, size_t(1) << lnhash);
    }
    if (newArraySize > oldArraySize) {
        try {
            t->array = reallocArray(L, t->array, oldArraySize, newArraySize);
        } catch (...) {
            if (nodes != nullptr) {
                reallocArray(L, nodes, size_t(1) << lnhash, 0);
            }
            throw;
        }
        for (int i = oldArraySize; i < newArraySize; ++i) {
            setNil(&t->array[i]);
        }
        t->sizearray = newArraySize;
    }
    if (nodes != nullptr) {
        int size = 1 << lnhash;
        for (int i = 0; i < size; ++i) {
            setNil(&nodes[i].key);
            setNil(&nodes[i].val);
            nodes[i].next = nullptr;
        }
        t->node = nodes;
        t->lsizenode = static_cast<uint8_t>(lnhash);
        t->lastfree = nodes + size;
    } else {
        setNoNodes(t);
    }
    // Keys above a shrunk array part move into the hash part; the new hash part has room for them.
    Value* oldArray = t->array;
    if (newArraySize < oldArraySize) {
        for (int i = newArraySize; i < oldArraySize; ++i) {
            if (!isNil(&oldArray[i])) {
                Value key;
                setNumber(&key, i + 1);
                insertFresh(L, t, &key, &oldArray[i]);
            }
        }
        t->sizearray = newArraySize;
        if (newArraySize == 0) {
            reallocArray(L, t->array, oldArraySize, 0);
            t->array = nullptr;
        } else {
            // A shrink is always served.
            t->array = reallocArray(L, t->array, oldArraySize, newArraySize);
        }
    }
    for (int i = oldNodeCount - 1; i >= 0; --i) {
        Node* old = &oldNodes[i];
        if (!isNil(&old->val)) {
            int k = arrayIndex(&old->key);
            if (k != 0 && k <= t->sizearray) {
                t->array[k - 1] = old->val;
            } else {
                insertFresh(L, t, &old->key, &old->val);
            }
        }
    }
    if (hadNodes) {
        reallocArray(L, oldNodes, oldNodeCount, 0);
    }
}

void rehash(lua_State* L, Table* t, const Value* extraKey) {
    int counts[kMaxArrayBits + 1] = {};
    int total = 0;
    for (int i = 0; i < t->sizearray; ++i) {
        if (!isNil(&t->array[i])) {
            ++counts[ceilLog2(static_cast<unsigned>(i + 1))];
            ++total;
        }
    }
    if (!isDummy(t)) {
        for (int i = 0; i < sizeNode(t); ++i) {
            const Node* n = &t->node[i];
            if (!isNil(&n->val)) {
                countIntKey(&n->key, counts);
                ++total;
            }
        }
    }
    countIntKey(extraKey, counts);
    ++total;
    int inArray = 0;
    int arraySize = computeArraySize(counts, &inArray);
    int inHash = total - inArray;
    int lnhash = inHash == 0 ? -1 : ceilLog2(static_cast<unsigned>(inHash));
    if (lnhash > kMaxHashBits) {
        runError(L, "table overflow");
    }
    resize(L, t, arraySize, lnhash);
}

Node* freePosition(Table* t) {
    if (t->lastfree == nullptr) {
        return nullptr;
    }
    while (t->lastfree > t->node) {
        --t->lastfree;
        if (isNil(&t->lastfree->key)) {
            return t->lastfree;
        }
    }
    return nullptr;
}

// Puts a key known to be absent into the hash part, which must have a free node.
Node* placeKey(Table* t, const Value* key) {
    Node* mp = mainPosition(t, key);
    if (!isNil(&mp->val)) {
        Node* free = freePosition(t);
        if (free == nullptr) {
            return nullptr;
        }
        Node* other = mainPosition(t, &mp->key);
        if (other != mp) {
            // The colliding node is not in its own main position: it moves to the free node.
            while (other->next != mp) {
                other = other->next;
            }
            other->next = free;
            *free = *mp;
            mp->next = nullptr;
            setNil(&mp->val);
        } else {
            free->next = mp->next;
            mp->next = free;
            mp = free;
        }
    }
    mp->key = *key;
    return mp;
}

void insertFresh(lua_State* L, Table* t, const Value* key, const Value* val) {
    Node* n = placeKey(t, key);
    (void)L;
    n->val = *val;
}

Value* newKey(lua_State* L, Table* t, const Value* key) {
    Node* n = isDummy(t) ? nullptr : placeKey(t, key);
    if (n != nullptr) {
        setNil(&n->val);
        return &n->val;
    }
    rehash(L, t, key);
    return tableSet(L, t, key);
}

} // namespace

Table* newTable(lua_State* L, int narray, int lnhash) {
    Table* t = static_cast<Table*>(reallocBlock(L, nullptr, 0, sizeof(Table)));
    t->metatable = nullptr;
    t->absentTags = 0;
    t->array = nullptr;
    t->sizearray = 0;
    t->gclist = nullptr;
    setNoNodes(t);
    linkObject(L, t, LUA_TTABLE);
    if (narray > 0 || lnhash >= 0) {
        resize(L, t, narray, lnhash);
    }
    return t;
}

void freeTable(lua_State* L, Table* t) {
    if (!isDummy(t)) {
        reallocArray(L, t->node, sizeNode(t), 0);
    }
    reallocArray(L, t->array, t->sizearray, 0);
    freeBlock(L, t, sizeof(Table));
}

const Value* tableGetInt(Table* t, int key) {
    if (key >= 1 && key <= t->sizearray) {
        return &t->array[key - 1];
    }
    Value k;
    setNumber(&k, key);
    return hashGet(t, &k);
}

const Value* tableGetString(Table* t, TString* key) {
    const Node* n = t->node + (key->hash & (sizeNode(t) - 1));
    do {
        if (n->key.tt == LUA_TSTRING && n->key.gc == key) {
            return &n->val;
        }
        n = n->next;
    } while (n != nullptr);
    return &kNilValue;
}

const Value* tableGet(Table* t, const Value* key) {
    switch (key->tt) {
    case LUA_TNIL:
        return &kNilValue;
    case LUA_TSTRING:
        return tableGetString(t, asString(key));
    case LUA_TNUMBER: {
        int k = arrayIndex(key);
        if (k != 0 && k <= t->sizearray) {
            return &t->array[k - 1];
        }
        return hashGet(t, key);
    }
    default:
        return hashGet(t, key);
    }
}

Value* tableSet(lua_State* L, Table* t, const Value* key) {
    const Value* slot = tableGet(t, key);
    t->absentTags = 0;
    if (slot != &kNilValue) {
        return const_cast<Value*>(slot);
    }
    if (key->tt == LUA_TNIL) {
        runError(L, "table index is nil");
    }
    if (key->tt == LUA_TNUMBER && std::isnan(key->n)) {
        runError(L, "table index is NaN");
    }
    if (key->tt == LUA_TNUMBER && key->n == 0) {
        Value zero;
        setNumber(&zero, 0); // stores -0 as 0
        return newKey(L, t, &zero);
    }
    return newKey(L, t, key);
}

Value* tableSetInt(lua_State* L, Table* t, int key) {
    if (key >= 1 && key <= t->sizearray) {
        t->absentTags = 0;
        return &t->array[key - 1];
    }
    Value k;
    setNumber(&k, key);
    return tableSet(L, t, &k);
}

Value* tableSetString(lua_State* L, Table* t, TString* key) {
    const Value* slot = tableGetString(t, key);
    t->absentTags = 0;
    if (slot != &kNilValue) {
        return const_cast<Value*>(slot);
    }
    Value k;
    setObject(&k, key);
    return newKey(L, t, &k);
}

bool tableNext(lua_State* L, Table* t, Value* slot, size_t* visited) {
    int i; // position after the given key: array slots first, then nodes
    if (isNil(slot)) {
        i = 0;
    } else {
        int k = arrayIndex(slot);
        if (k != 0 && k <= t->sizearray) {
            i = k;
        } else {
            const Node* n = isDummy(t) ? nullptr : mainPosition(t, slot);
            while (n != nullptr && !rawEqual(&n->key, slot)) {
                n = n->next;
            }
            if (n == nullptr) {
                runError(L, "invalid key for `next'");
            }
            i = t->sizearray + static_cast<int>(n - t->node) + 1;
        }
    }
    int from = i;
    auto count = [&](int at) {
        if (visited != nullptr) {
            *visited = static_cast<size_t>(at - from + 1);
        }
    };
    for (; i < t->sizearray; ++i) {
        if (!isNil(&t->array[i])) {
            count(i);
            setNumber(slot, i + 1);
            slot[1] = t->array[i];
            return true;
        }
    }
    if (!isDummy(t)) {
        for (i -= t->sizearray; i < sizeNode(t); ++i) {
            const Node* n = &t->node[i];
            if (!isNil(&n->val)) {
                count(t->sizearray + i);
                slot[0] = n->key;
                slot[1] = n->val;
                return true;
            }
        }
    }
    count(t->sizearray + (isDummy(t) ? 0 : sizeNode(t)) - 1);
    return false;
}

} // namespace wrn::lua50

// The test program's operator new, which a test can make refuse large requests with std::bad_alloc: memory a
// library takes outside its state's allocator then shows as a failure, and the path of a std::bad_alloc can be
// driven on purpose.
#pragma once

#include <cstddef>

namespace wrn::test {

// While it lives, every request of operator new of at least `bytes` throws std::bad_alloc.
class RefuseLargeNew {
public:
    explicit RefuseLargeNew(size_t bytes);
    ~RefuseLargeNew();
    RefuseLargeNew(const RefuseLargeNew&) = delete;
    RefuseLargeNew& operator=(const RefuseLargeNew&) = delete;

private:
    size_t previous_;
};

} // namespace wrn::test

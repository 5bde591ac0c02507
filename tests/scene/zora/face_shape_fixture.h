#pragma once

#include "scene/zora/look_fixture.h"
#include "support/face_shape_install.h"

#include <exception>
#include <string>
#include <vector>

// The new faces' installs and a reader's thrown message, for their tests.
namespace wrn::test {

// The message a reader throws for the bytes; empty when it reads them.
template <typename Reader> std::string thrownBy(const Reader& read, const std::vector<std::uint8_t>& bytes) {
    try {
        read(bytes);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace wrn::test

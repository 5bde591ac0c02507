#pragma once

#include "content/install/resource_index.h"
#include "support/code_package_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::sim::testing {

// Code packages written to a temporary folder and added to one resource index, package numbers from 0.
class CodeIndex {
public:
    void add(const test::CodePackageBuilder& package) {
        std::filesystem::path path = folder_ / ("code" + std::to_string(count_++) + ".package");
        package.write(path);
        ASSERT_TRUE(index.addPackage(path));
    }

    content::ResourceIndex index;

private:
    test::TempFolder folder_;
    int count_ = 0;
};

// How often a line holding `text` was written.
inline int linesWith(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

} // namespace wrn::sim::testing

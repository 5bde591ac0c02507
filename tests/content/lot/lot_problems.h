#pragma once

#include "content/lot/lot.h"
#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "support/lot_package_builder.h"

#include <string>
#include <vector>

namespace wrn::content::lotfixture {

// The built package read whole, from memory.
inline Lot readLot(const test::LotPackageBuilder& builder) {
    dbpf::Package package(builder.build());
    return loadLot(package);
}

// Each problem as "<instance> <message>", in order.
inline std::vector<std::string> problemsOf(const Lot& lot) {
    std::vector<std::string> problems;
    for (const LotProblem& problem : lot.problems)
        problems.push_back(std::to_string(problem.instance) + " " + problem.message);
    return problems;
}

} // namespace wrn::content::lotfixture

#pragma once
// The rows of a table test named by their `name`: the name each test takes,
// and what a failure prints of its row. GoogleTest looks for a PrintTo
// beside the row's type, so a table's namespace says `using rows::PrintTo;`.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace rows {

template <class Row>
concept Named = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};

// INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), rows::ByName())
struct ByName {
    template <Named Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

template <Named Row>
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

}  // namespace rows

// How the window's image goes to an X server: PutImage unless the user set
// QT_XCB_NO_MITSHM, whose value then stands, "0" asking for shared memory.
#include "ImageTransport.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using rows::PrintTo;

struct Row {
    const char* name;
    const char* user;  // null: unset
    std::optional<std::string> forQt;
};

const Row Rows[] = {
    {"unset_asks_for_putimage", nullptr, "1"},
    {"users_one_stands", "1", "1"},
    {"users_zero_asks_for_shared_memory", "0", std::nullopt},
    // Qt reads any value as set, so these keep shared memory off.
    {"users_other_value_stands", "yes", "yes"},
    {"users_empty_value_stands", "", ""},
};

class ImageTransport : public ::testing::TestWithParam<Row> {};

TEST_P(ImageTransport, QtIsToldWhatTheRowSays) {
    EXPECT_EQ(QtNoMitShm(GetParam().user), GetParam().forQt);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageTransport, ::testing::ValuesIn(Rows), rows::ByName());

// The choice reaches the environment Qt reads.
TEST(ImageTransportEnvironment, UnsetBecomesOneAndZeroIsUnset) {
    unsetenv("QT_XCB_NO_MITSHM");
    ChooseImageTransport();
    ASSERT_NE(std::getenv("QT_XCB_NO_MITSHM"), nullptr);
    EXPECT_STREQ(std::getenv("QT_XCB_NO_MITSHM"), "1");

    setenv("QT_XCB_NO_MITSHM", "0", 1);
    ChooseImageTransport();
    EXPECT_EQ(std::getenv("QT_XCB_NO_MITSHM"), nullptr);
}

}  // namespace

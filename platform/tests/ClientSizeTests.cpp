// The client area a form asks for inside its frame: the design's outer size
// less the frame, never less than the controls need; with a frame the
// compositor draws and does not tell, the controls' height at the designed
// width.
#include "ClientSize.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using rows::PrintTo;

// The clock's design at 96 dpi: 286 x 163 outside; its controls need 257 x 137.
const QSize Outer(286, 163), Needed(257, 137);

struct Row {
    const char* name;
    QSize outer;
    std::optional<QMargins> frame;
    QSize needed;
    QSize client;
};

const Row Rows[] = {
    // The control row: no window manager, so no frame.
    {"no_frame_keeps_the_design", Outer, QMargins(), Needed, Outer},
    {"frame_as_designed_leaves_the_rest", Outer, QMargins(1, 22, 1, 4), Needed, QSize(284, 137)},
    {"tall_title_bar_grows_to_the_controls", Outer, QMargins(0, 41, 0, 0), Needed, QSize(286, 137)},
    {"qts_own_decoration_grows_to_the_controls", Outer, QMargins(3, 30, 3, 3), Needed, QSize(280, 137)},
    // Regression: taken for no frame, KWin's on Wayland left 26 px blank
    // under the button, the client 286 x 163.
    {"untold_frame_takes_the_controls_height", Outer, std::nullopt, Needed, QSize(286, 137)},
    {"untold_frame_at_twice_the_density", QSize(572, 326), std::nullopt, QSize(514, 274), QSize(572, 274)},
    {"untold_frame_never_narrower_than_the_controls", QSize(200, 163), std::nullopt, Needed, QSize(257, 137)},
};

class ClientSize : public ::testing::TestWithParam<Row> {};

TEST_P(ClientSize, IsWhatTheRowSays) {
    const Row& row = GetParam();
    EXPECT_EQ(ClientSizeInFrame(row.outer, row.frame, row.needed), row.client);
}

INSTANTIATE_TEST_SUITE_P(Table, ClientSize, ::testing::ValuesIn(Rows), rows::ByName());

}  // namespace

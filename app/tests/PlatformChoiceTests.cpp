// The platform the program asks Qt for: X11 through Xwayland under GNOME on
// Wayland, on every Qt; Qt's own choice everywhere else and wherever the
// user named a platform.
#include "PlatformChoice.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

const Session GnomeOnWayland{"", "GNOME", "wayland", "wayland-0", ":0"};

struct Row {
    const char* name;
    Session session;
    std::vector<const char*> args;
    std::optional<std::string> asked;
};

Session With(Session session, std::string Session::*field, std::string value) {
    session.*field = std::move(value);
    return session;
}

const Row Rows[] = {
    // The control row: a Wayland session that is not GNOME's (Plasma's).
    {"plasma_on_wayland_is_qts_choice", With(GnomeOnWayland, &Session::currentDesktop, "KDE"), {"countdown"},
     std::nullopt},
    {"gnome_on_wayland_asks_for_x11_then_wayland", GnomeOnWayland, {"countdown"}, "xcb;wayland"},
    // XDG_CURRENT_DESKTOP lists desktops, the most specific first.
    {"ubuntus_gnome_asks_for_x11", With(GnomeOnWayland, &Session::currentDesktop, "ubuntu:GNOME"), {"countdown"},
     "xcb;wayland"},
    {"a_desktop_named_like_gnome_is_not_gnome", With(GnomeOnWayland, &Session::currentDesktop, "GNOME-Flashback"),
     {"countdown"}, std::nullopt},
    // Qt tries Wayland first where the session type says so, with or
    // without WAYLAND_DISPLAY.
    {"gnome_wayland_session_without_its_socket_named", With(GnomeOnWayland, &Session::waylandDisplay, ""),
     {"countdown"}, "xcb;wayland"},
    {"gnome_on_x11_is_qts_choice", Session{"", "GNOME", "x11", "", ":0"}, {"countdown"}, std::nullopt},
    {"platform_the_user_set_stands", With(GnomeOnWayland, &Session::qpaPlatform, "wayland"), {"countdown"},
     std::nullopt},
    {"platform_the_user_gave_stands", GnomeOnWayland, {"countdown", "-platform", "wayland"}, std::nullopt},
    {"platform_the_user_gave_with_two_dashes_stands", GnomeOnWayland, {"countdown", "--platform", "wayland"},
     std::nullopt},
    // "-platform" as the last argument names nothing, and Qt ignores it.
    {"platform_option_without_a_name_is_none", GnomeOnWayland, {"countdown", "-platform"}, "xcb;wayland"},
    {"without_xwayland_is_qts_choice", With(GnomeOnWayland, &Session::display, ""), {"countdown"},
     std::nullopt},
};

class PlatformChoice : public ::testing::TestWithParam<Row> {};

TEST_P(PlatformChoice, AsksForWhatTheRowSays) {
    const Row& row = GetParam();
    EXPECT_EQ(PlatformToAskFor(row.session, row.args), row.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformChoice, ::testing::ValuesIn(Rows), rows::ByName());

}  // namespace

#pragma once

#include <string_view>

// Whether `name` is one of the names of Qt's Wayland platform ("wayland",
// "wayland-egl", ...).
inline bool IsWaylandPlatform(std::string_view name) { return name.starts_with("wayland"); }

#pragma once
// How well a text reads on its background: WCAG's contrast ratio of two
// colours, from 1 (the same) to 21 (black on white). Text reads at 4.5 and
// above.

#include <QColor>

#include <algorithm>
#include <cmath>

inline double RelativeLuminance(const QColor& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double Contrast(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline constexpr double ReadableContrast = 4.5;

/*
 * Derives a client size from an outer size, at least `needed` each way.
 */
#include "ClientSize.h"

QSize ClientSizeInFrame(QSize outer, const std::optional<QMargins>& frame, QSize needed) {
    // With the frame's size unknown, the height is just what is needed.
    if (!frame) return QSize(outer.width(), 0).expandedTo(needed);
    return outer.shrunkBy(*frame).expandedTo(needed);
}

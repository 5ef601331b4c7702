#pragma once
// The client area a form asks for inside the frame around its window.

#include <QMargins>
#include <QSize>

#include <optional>

// The client size of a window designed `outer` in size, frame included,
// inside `frame`, holding at least `needed`: the design's less the frame,
// grown to what the controls need. A frame the compositor draws is never
// told to the client (nullopt): it is taken to be a title bar as tall as
// the design leaves above what the controls need, so the client is as wide
// as designed and as tall as the controls need, with no strip left blank.
QSize ClientSizeInFrame(QSize outer, const std::optional<QMargins>& frame, QSize needed);

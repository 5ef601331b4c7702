#pragma once
// The size of the client area a form requests inside its window's frame.

#include <QMargins>
#include <QSize>

#include <optional>

// Returns the client size of a window designed `outer` in size, frame
// included, inside `frame`: `outer` less the frame, grown to at least
// `needed`, the size the controls need. A frame that the compositor draws
// is never reported to the client (nullopt); it is then taken to be a title
// bar as tall as the design leaves above what the controls need, so the
// client is as wide as designed and as tall as the controls need, with no
// blank strip.
QSize ClientSizeInFrame(QSize outer, const std::optional<QMargins>& frame, QSize needed);

#pragma once
// A widget whose constructor runs out of memory halfway, as a Qt widget's
// does: built without exceptions, as Qt is, so that the throw unwinds
// without its clean-up and leaves the widget registered with its parent and
// a child of its own made.

#include <QWidget>

class HalfMadeWidget : public QWidget {
public:
    explicit HalfMadeWidget(QWidget* parent);
};

// Throws std::bad_alloc; from a file built with exceptions.
[[noreturn]] void RunOutOfMemory();

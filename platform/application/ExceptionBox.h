#pragma once
// The box of the exception display.

class QString;
class QWidget;

// Shows `message` under `caption` with the stop icon and one OK, its frame
// centred on `owner`'s as it first shows, and returns when it closes. While
// it is open no other window takes input, but a request to close one still
// reaches it, so that the user can always leave: closing the main window
// ends the application, and its end closes the box. Window managers and
// screen readers are told it is modal, and activating another window of the
// application brings it back in front, from a minimise of its own too. The
// box fits on its screen, cutting the middle of a message too long for it,
// while screen readers get the whole message, once.
void RunExceptionBox(const QString& caption, const QString& message, QWidget* owner);

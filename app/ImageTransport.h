#pragma once
// How Qt hands the window's image to an X server: through shared memory
// (MIT-SHM) or in PutImage requests on the connection.
//
// The program asks for PutImage. With shared memory Qt 6 makes a round trip
// to the X server before it paints over an area it has sent, which the
// server may still be reading, so every change of a text wakes the window a
// second time, and its X-event thread and the server once more: on a busy
// machine each is a further wait for a CPU before the new second shows.
// Measured under openbox, counting down: 2.1 wake-ups a second against
// 4.3, one for each change; stopped, 1.0 against 3.2. PutImage costs
// instead the bytes of the changed area on the socket: a field's 1 KB, but
// a whole window where all of it is drawn anew, a resize of a maximised
// window (1280 × 800, 4 MB) taking some 2 ms more of the program's CPU and
// 4 to 6 ms more of the server's. An expose costs the same either way: Qt
// copies from a pixmap it keeps in the server. Xwayland takes either into
// its own buffers alike.
//
// QT_XCB_NO_MITSHM, set by the user, wins either way: "0" gives Qt's
// shared memory, any other value Qt's own meaning (none).

#include <optional>
#include <string>

// Returns the value QT_XCB_NO_MITSHM is to have for Qt, none meaning unset,
// given the user's (null where unset): "1" where the user set none, none
// for "0", the user's value unchanged for any other, the empty one too.
std::optional<std::string> QtNoMitShm(const char* user);

// Sets or unsets QT_XCB_NO_MITSHM as QtNoMitShm says. Call before the
// application object is made: Qt reads it as it connects to the X server.
void ChooseImageTransport();

#pragma once
// How Qt hands the window's image to an X server: through shared memory
// (MIT-SHM) or in PutImage requests on the connection.
//
// The program asks for PutImage. With shared memory Qt 6 makes a round trip
// to the X server before it paints over an area it has sent and the server
// may still be reading, so every change of a text costs the window a second
// wake-up, the X server another, and, on a busy machine, two further waits
// for a CPU before the new second shows. Counting down under openbox that
// is 4.4 wake-ups a second against 2.0, one for each change. What PutImage
// costs instead is the bytes of the changed area on the socket: a field's
// few hundred, a whole window's image where all of it is drawn anew (its
// first frame, a resize, a maximised window at 1280 × 800: 4 MB, some 2 ms
// of both processes' CPU); an expose is a copy inside the server, from a
// pixmap Qt keeps there. Xwayland takes either into its own buffers alike.
//
// QT_XCB_NO_MITSHM, set by the user, wins either way: "0" gives Qt's
// shared memory, any other value Qt's own meaning (none).

#include <optional>
#include <string>

// The value QT_XCB_NO_MITSHM is to have for Qt, given the user's (null where
// unset): "1" where the user set none, none (unset) for "0", else the user's.
std::optional<std::string> QtNoMitShm(const char* user);

// Sets QT_XCB_NO_MITSHM as QtNoMitShm says; call before the application
// object is made.
void ChooseImageTransport();

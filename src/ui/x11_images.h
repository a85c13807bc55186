#pragma once
// How the windows' pixels reach an X server. Qt puts them in shared memory,
// and for each put the server sends a completion event back: one more
// wake-up for every repaint, and each new window sets up a segment first. A
// run repaints a few cells at a time, and those few pixels cost less sent
// through the socket. Measured under Xvfb: the CPU of a key falls by a fifth
// (almost half with the key guide open), of a clock tick by half, the
// server's own CPU by a third, and record screens open in two thirds of the
// time.
#include <QProcessEnvironment>

namespace kf::ui {

// Call before any thread starts (the environment is changed) and before the
// QApplication is made. A user who set QT_XCB_NO_MITSHM keeps what they set.
void sendImagesThroughSocket();

// The environment for programs started from here: without that setting when
// the program made it, so they choose for themselves.
QProcessEnvironment environmentForPrograms();

}  // namespace kf::ui

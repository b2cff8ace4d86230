// The probe's event loop: every event handled as soon as it can be, so that no figure waits
// for a timeout of the probe's own.
//
// xcb reads whatever the socket holds while a caller waits for a reply, and keeps the events
// among it in a queue of its own: poll() on the socket no longer sees them. A loop that waits
// for replies and then sleeps in poll() leaves those events to the next wake-up, which may come
// only when the time runs out. So every wait for replies is followed by taking the events it
// queued, and the loop sleeps only once xcb holds none.
//
// The connection is what the probe watches through (the X server, or a fake in the test):
//   next()       the next event already read, or read now without blocking; handles it and
//                says whether there was one (handling may itself wait for replies);
//   awaiting()   whether replies are asked for and not yet taken;
//   collect()    waits for them and takes them;
//   wait(ms)     sleeps until the socket has something new or `ms` pass; false when they pass.
#pragma once

namespace tacklet::bench {

// Takes every event read so far, and every one read while the replies are waited for.
template <typename Connection>
void drain(Connection& connection) {
    for (;;) {
        while (connection.next()) {
        }
        if (!connection.awaiting()) {
            return;
        }
        connection.collect();
    }
}

// Runs until `done()` holds after the events so far, or nothing new comes for `quietMs()`
// milliseconds (a negative figure: never). Returns whether `done()` held.
template <typename Connection, typename Done, typename QuietMs>
bool runUntil(Connection& connection, Done done, QuietMs quietMs) {
    for (;;) {
        drain(connection);
        if (done()) {
            return true;
        }
        if (!connection.wait(quietMs())) {
            drain(connection);
            return done();
        }
    }
}

}  // namespace tacklet::bench

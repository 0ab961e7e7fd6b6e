/** @file qt_event_loop.h The Qt 6 glue of one window system, for the libraries and tests that
 * hold a WindowSystem of their own. */
#pragma once

namespace qv97::platform {

class WindowSystem;

/// Qt's loop and Qt's message boxes for this window system (what QvwUseQtEventLoop does for the
/// process's); false, and nothing changed, when no QApplication exists.
bool UseQtEventLoop(WindowSystem& windows);

/// Qt's loop for the posted messages when the window system has no loop yet and a QApplication
/// exists (what QvwEnsureQtEventLoop does for the process's); whether a loop delivers them now.
bool EnsureQtEventLoop(WindowSystem& windows);

/// Only Qt's loop, the boxes left as they are: for a library that draws with Qt in a host that
/// installed no loop, so that what it posts still arrives.
void DeliverPostedMessagesFromQt(WindowSystem& windows);

} // namespace qv97::platform

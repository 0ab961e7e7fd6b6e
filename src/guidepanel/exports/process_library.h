/** @file process_library.h The one library of this process, that the nine exports act on: made
 * on the window layer on Linux (process_qvw.cpp), on the system's windows on Windows
 * (process_win32.cpp). */
#pragma once

#include "guidepanel/library.h"

namespace qv97::guidepanel {

/// The library of this process. The exports carry no context, so the library keeps its state
/// here, as the host expects of a loaded library; it is never destroyed.
Library& ProcessLibrary();

} // namespace qv97::guidepanel

/** @file ui_backend.h The windowed back end of the user interface on this system: the Qt module on
 * Linux, the system's own boxes on Windows. */
#pragma once

#include "platform/settings.h"
#include "platform/ui.h"

#include <memory>
#include <string>

namespace qv97::platform {

/// The windowed back end, or null with `why` telling what went wrong (no module, no display).
std::unique_ptr<UserInterface> LoadWindowUserInterface(const Settings& settings, std::string& why);

} // namespace qv97::platform

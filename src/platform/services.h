/** @file services.h The stand-in platform of one program run: files, code pages and the user
 * interface, owned together and passed to whatever needs them. */
#pragma once

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <memory>

namespace qv97::platform {

struct Services {
    FileServices files;
    CodePage codepage;
    std::unique_ptr<UserInterface> ui;
};

} // namespace qv97::platform

/** @file stat.h The POSIX back end's reading of a struct stat, shared by its services. */
#pragma once

#include "platform/os/file_state.h"

#include <sys/stat.h>

namespace qv97::platform::posix {

os::EntryStatus StatusFromStat(const struct stat& st);

} // namespace qv97::platform::posix

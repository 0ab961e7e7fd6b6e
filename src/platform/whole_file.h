/** @file whole_file.h A file written all or nothing: the tools' outputs (a packed client file, a
 * message file) either appear whole under their name or leave what was there as it was. */
#pragma once

#include "platform/os/descriptor.h"
#include "platform/os/error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qv97::platform {

/// Makes a new file, opened to read and write, whose name is `prefix` followed by six letters or
/// digits that no entry has (made by a create that never opens an entry already there, tried
/// again while a name is taken); `path` receives its name. The file a write puts in place of
/// another is made so beside it.
os::Error MakeNewFile(const std::string& prefix, os::Descriptor& file, std::string& path);

/// Writes `bytes` as the file `path` (a path of the system, as a person gives it) so that it
/// either appears whole or not at all: a new file beside it is written, flushed to the disk and
/// renamed over `path`, and the directory is flushed after the rename. On any failure the new
/// file is removed and an existing `path` is left as it was. Nothing when written; else what
/// went wrong, naming `path`.
std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes);

} // namespace qv97::platform

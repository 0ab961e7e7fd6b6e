/** @file file_io.h Whole-file reads and the all-or-nothing write of qv97file's output. */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv97::clientjson {

/// The bytes of a file; throws Error naming the file and the system's reason.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

/// Writes `bytes` as the file `path` so that it either appears whole or not at all: a temporary
/// file beside it is written, flushed to the disk and renamed over `path`, and the directory is
/// flushed after the rename. On any failure the temporary file is removed and Error is thrown;
/// an existing `path` is then left as it was.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace qv97::clientjson

/** @file host_files.h Where the client file store finds its files: client file paths, the model
 * directory, the host's parameter file and the host's working files deleted before a load. */
#pragma once

#include "clientstore/client_store.h"
#include "clientstore/vocabulary.h"
#include "messages/texts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv97::store {

/// Path followed by this year's file name of a client (year digit 6 while Conversion is set).
std::string CompFileName(const ClientStore& s, std::string_view Path, std::string_view FileName);
/// Path followed by last year's file name of a client.
std::string CompFileNameLastYear(const ClientStore& s, std::string_view Path,
                                 std::string_view FileName);

/// The model client of this run: "MODEL2   " when Param position 41 is '2', else "MODEL1   ".
std::string ModelFile(const ClientModel& c);

/// The directory of the model clients: the first line of FJ7TPMOD.CFG in the current directory
/// when Param position 10 is 'Y' and that file can be read, else ExecutePath followed by
/// "\DATA\". The result always ends with a separator. A configuration file that is a pipe or a
/// device is not read, and a first line holding control bytes names no directory: neither is a
/// reason to take another directory. Their status (163, 100) is reported and handed back, and
/// `CheminModel` is left as it was. Returns 0 otherwise.
std::uint16_t PathPourClientModel(ClientStore& s, std::string& CheminModel);

/// Deletes every entry of SwapFile matching FileMask, each delete checked; the first error stops
/// the deletions and stays in Result.
void EraseTMPFiles(ClientStore& s, std::string_view FileMask);
/// Deletes the two print list files of SwapFile when they exist; errors are not reported.
void EraseLstFiles(ClientStore& s);
/// The host's working files of the previous client, deleted after the client file was opened,
/// with every page list emptied on the way; any error stops the sequence with Result set.
void EraseAllTMPFiles(ClientStore& s);

/// Reads the host's parameter file ExecutePath\INFO97.PRM into Param (CodeOpr 1): its first line,
/// at most 100 characters, padded with blanks to 100; position 8 is forced to 'A' unless it is
/// 'F'. Returns the I/O status, 0 when the file was read; Param is unchanged on failure. A line
/// that ParamLineDamage finds damaged is a read error (100): the Quebec return and the language
/// hang on it. Failures are reported (DisplayWarningWindow).
std::uint16_t IOParam(ClientStore& s, int CodeOpr);

/// What is wrong with the first line of a parameter file: empty, not text (a control
/// character), or too short to hold the edition code at position 11; nothing when it is sound.
std::optional<messages::TextId> ParamLineDamage(std::string_view line);

/// The host's parameter file of a host directory.
std::string ParamFileName(std::string_view ExecutePath);
/// The host's temporary directory, ExecutePath\tmp\: its working files and a client's notes
/// while the client is open (SwapFile).
std::string TemporaryDirectoryOf(std::string_view ExecutePath);

} // namespace qv97::store

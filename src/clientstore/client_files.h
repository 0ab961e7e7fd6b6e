/** @file client_files.h A client file as a whole on the disk: whether a file is one, the save that
 * a crash cannot break, and the clean-up of what an interrupted save left beside a file. */
#pragma once

#include "clientstore/client_record.h"
#include "clientstore/client_store.h"
#include "clientstore/vocabulary.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv97::store {

/// The names one save of a client file works with, beside the file in its directory.
struct SaveNames {
    std::string file;      ///< the client file
    std::string fresh;     ///< the new file while it is written: last character "N"
    std::string backup;    ///< the previous file of a save of the old kind: last character "K"
    std::string directory; ///< the directory holding them, with its separator
};
SaveNames NamesOfSave(std::string_view fileName);

/// True when the records can be a whole client file: at least one record, the first of kind '1'.
bool IsWholeClientFile(std::span<const FicClient> records);
/// The same for a file on the disk: its size a non-zero multiple of a record and its first byte
/// '1'. A file that cannot be read is not whole.
bool IsWholeClientFile(platform::FileServices& files, std::string_view path);

/// Puts in order what an interrupted save left beside the client file `fileName`, so that the
/// name holds the whole file: a new file that was being written is deleted (the previous file, or
/// none, is still the client's), and a backup left by a save of the old kind, which renamed the
/// previous file before writing the new one, gets the name back when the name holds no whole
/// file. A backup beside a whole file stays until the next save has put its new file in place.
/// Returns 0, or the status of a step that failed (reported; nothing was lost).
std::uint16_t RecoverInterruptedSave(ClientStore& s, std::string_view fileName);

/// Writes the records as the client file `fileName` so that at every moment the name holds a
/// whole file, the previous one or the new one: the records go into the new-file name beside it,
/// which is flushed to the disk, put in the file's place in one step, and the directory flushed.
/// With `s.NeverReplace` a file that is there under that name or its backup's, in any case of
/// their letters, stays (status 5, `s.FoundFileAtSave` and `s.FoundAtSave`). A backup of the old
/// kind beside the file is deleted once the new file is in place. Returns 0, or the status of the
/// first step that failed (reported); the previous file is then unchanged and the new-file name
/// gone.
std::uint16_t WriteClientFile(ClientStore& s, std::string_view fileName,
                              std::span<const FicClient> records);

} // namespace qv97::store

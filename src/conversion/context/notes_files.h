/** @file notes_files.h The notes files of the temporary directory as the clean-up handles them:
 * finding them by pattern, deleting and renaming them, and what happens when one cannot be. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "messages/reporting.h"
#include "platform/files.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::conversion {

/// What was being done to a notes file.
enum class NotesOperation : std::uint8_t { Delete, Rename, List };

/// A notes file of the temporary directory could not be deleted or renamed (a protected or
/// locked file), or the directory could not be listed. The conversion cannot go on without
/// losing or mixing up the client's notes, so it ends: nothing is saved.
class NotesFileError : public std::runtime_error {
public:
    NotesFileError(NotesOperation operation, std::string path, std::string target,
                   std::uint16_t status);

    NotesOperation operation;
    std::string path;     ///< the notes file (the directory, for a listing), as found on disk
    std::string target;   ///< the name it was to take (renaming only)
    std::uint16_t status; ///< the I/O status of the failed operation
};

/// Reports a NotesFileError: a box in the user's language naming the file as it lies on the disk,
/// the operation, the error and the client (`client`, in the Windows code page); on the console
/// back end, a block of lines on standard error.
void ReportNotesFileError(const NotesFileError& error, messages::Reporting& r,
                          std::string_view client);

/// The notes of the temporary directory that match a pattern; only plain names are taken, so
/// that no operation below reaches outside the directory. A directory that is missing holds no
/// notes; one that cannot be listed throws NotesFileError, since the notes it holds would be
/// left where they are, to mix with the next client's.
/// The entries give the names and paths alone: no note is looked at.
std::vector<platform::DirEntry> FindNotes(ConversionContext& ctx, std::string_view pattern);
/// The directory of an entry found by FindNotes, with its separator.
std::string DirectoryOf(const platform::DirEntry& entry);
/// Deletes one note. Throws NotesFileError.
void DeleteNote(ConversionContext& ctx, const std::string& path);
/// Renames a note found by FindNotes within its directory. Throws NotesFileError.
void RenameNote(ConversionContext& ctx, const platform::DirEntry& entry, std::string_view newName);
/// Deletes every note that matches the pattern. Throws NotesFileError.
void DeleteNotes(ConversionContext& ctx, std::string_view pattern);

} // namespace qv97::conversion

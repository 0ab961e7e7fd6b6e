/** @file cleanup.h Preparing last year's client before its values are carried: the model's
 * standard texts in place of the client's, the pages and notes that are not carried, the
 * erasure of a person who died last year and the move of a surviving spouse into the
 * taxpayer's place. */
#pragma once

#include "conversion/conversion_context.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qv97 {

/// What was being done to a notes file.
enum class NotesOperation : std::uint8_t { Delete, Rename };

/// A notes file of the temporary directory could not be deleted or renamed (a protected or
/// locked file). The conversion cannot go on without losing or mixing up the client's notes, so
/// it ends: nothing is saved and the program exits with `status`.
class NotesFileError : public std::runtime_error {
public:
    NotesFileError(NotesOperation operation, std::string path, std::string target,
                   std::uint16_t status);

    NotesOperation operation;
    std::string path;     ///< the notes file, as found on disk
    std::string target;   ///< the name it was to take (renaming only)
    std::uint16_t status; ///< the I/O status of the failed operation
};

/// Reports a NotesFileError: one line on standard error and, on a display, a box in the user's
/// language naming the file, the operation and the error. Returns the exit status (the I/O
/// status, 1 to 255).
int ReportNotesFileError(const NotesFileError& error, messages::Reporting& r);

/// CodeOperation "1", after this year's model client was loaded: every parked ".MOD" file is
/// deleted and the model's standard texts (the names of Fichier) are parked as ".MOD".
/// CodeOperation "2", after last year's client was loaded: each parked standard text replaces
/// the client's ".NOT" copy. Any other code does nothing. Throws NotesFileError.
void SwapNotToMod(ConversionContext& ctx, char CodeOperation);

/// Drops the page lists of every multipage form that is not carried into this year, for both
/// persons and both returns (TypDeclar ends "3", CJ 1), and deletes the notes attached to forms.
/// Throws NotesFileError.
void EraseMultipage(ConversionContext& ctx);

/// Erases person CJ of the current return, SP being the survivor: every value, text, own
/// override flag and page list of CJ (the joint forms 43, 180 and 182 excepted). In the federal
/// return the survivor inherits the shares of Tab101 and becomes widowed (Veuf). The person's
/// own notes are deleted, except in the federal return of a client with a Quebec return, where
/// the Quebec pass did it. Throws NotesFileError.
void DetruitDonnee(ConversionContext& ctx);

/// Moves the spouse into the taxpayer's place after the taxpayer was erased: values, texts,
/// override flags, page lists (the joint forms excepted) and, except in the federal return of a
/// client with a Quebec return, the per-person and per-form notes. Ends with CJ 2, SP 1. Throws
/// NotesFileError.
void SwitchConjointDsContrib(ConversionContext& ctx);

} // namespace qv97

/** @file cleanup.h Preparing last year's client before its values are carried: the model's
 * standard texts in place of the client's, the pages and notes that are not carried, the
 * erasure of a person who died last year and the move of a surviving spouse into the
 * taxpayer's place. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/notes_files.h"
#include "conversion/context/vocabulary.h"

namespace qv97::conversion {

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

} // namespace qv97::conversion

/** @file writer.h Writing client files: the client model encoded as the records of its client
 * file, and the save that keeps the previous file as a backup until the new one is on disk. */
#pragma once

#include "clientstore/client_record.h"
#include "clientstore/client_store.h"
#include "clientstore/reader.h"
#include "clientstore/vocabulary.h"
#include "model/values.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::store {

/// Encodes the current client as the records of its client file, in this order: the first
/// record; the federal numeric records ('A'); the Quebec ones ('B', for a client with a Quebec
/// return); the text records ('E', then 'F'); the page records of the federal forms ('I' and 'J'
/// interleaved), of the statement forms ('M', 'N', unless LoadedTmpMN) and of the Quebec forms
/// ('K', 'L'); one or more note records ('T') per note, in the order given. Only non-empty values
/// are written. The table texts are converted to the OEM code page and, unless the client is a
/// model client, scrambled with RandCode.
///
/// The model is changed as a save changes it: MotPasse becomes empty (a converted client carries
/// no password), Converti false for a model client, DataCode false for a model client and true
/// otherwise; N, A and TableOver are left on the tables of the last return written. CJ, SP and
/// NoForm are kept; the tables and page lists are not changed. No directory is touched.
std::vector<FicClient> EncodeClientFile(ClientStore& s, std::span<const Note> notes,
                                        bool LoadedTmpMN = false);

/// The longest note that a save packs; a larger file under a note's name is not a note.
inline constexpr std::uint64_t kMaxNoteBytes = std::uint64_t{1} << 20;

/// True when a name in the temporary directory is one that a note record recreates: one to
/// eight characters without a dot or separator, then ".NOT" (any case), as the clean-up's
/// "????????.NOT" sees the notes.
bool IsPackableNoteName(std::string_view name);

/// Reads the notes of SwapFile matching FileMask, in directory order, into `notes`. Only the
/// client's notes are taken: regular files in their own right (no link followed, no pipe or
/// device opened), with a name IsPackableNoteName accepts, of at most kMaxNoteBytes. The other
/// entries are left alone, their names added to `leftOut` (directories are not named), those of
/// notes larger than kMaxNoteBytes to `tooLarge` when it is given (to `leftOut` otherwise).
/// Returns 0, or the status (reported) of a listing or a read that failed: a missing directory
/// holds no notes, but one that cannot be listed is a failure.
std::uint16_t CollectNotes(ClientStore& s, std::string_view FileMask, std::vector<Note>& notes,
                           std::vector<std::string>* leftOut = nullptr,
                           std::vector<std::string>* tooLarge = nullptr);

/// Tells the person, in one box, which files of SwapFile that look like notes were left out of
/// the client's file: those that are not the client's notes, and the notes too large to pack.
void ReportNotesLeftOut(ClientStore& s, std::span<const std::string> names,
                        std::span<const std::string> tooLarge = {});

/// Saves the current client as client ClientNum (cut to 9 characters) in directory Path, under
/// this year's file name, with the notes of SwapFile (CollectNotes; the files left out are
/// reported in one box) and a fresh scrambling code (a model client keeps its code and is written
/// unscrambled). The file is made in memory, what an interrupted save left beside it is put in
/// order, and the new file written beside the previous one and switched in one step
/// (WriteClientFile): whatever moment the save stops at, the name holds a whole file. On any
/// failure the previous file is unchanged. ReturnCode 0 = saved, otherwise the first status met
/// (5 for a client number that is not a plain file name).
/// CJ, SP, NoForm and NoClient have their values of the call again; ImprimeConjoint is false.
void SaveClient(ClientStore& s, std::string_view Path, std::string_view ClientNum,
                std::uint16_t& ReturnCode);

/// A value as a whole number right-aligned in `width` characters ("        0" for 0 in 9).
std::string FormatWholeNumber(const Real48& value, int width);
/// A telephone number of ten digits as "(514) 555-1234"; 14 blanks for 0.
std::string FormatTelephone(const Real48& value);

} // namespace qv97::store

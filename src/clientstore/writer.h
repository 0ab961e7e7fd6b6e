/** @file writer.h Writing client files: the client model encoded as the records of its client
 * file, and the save that keeps the previous file as a backup until the new one is on disk. */
#pragma once

#include "clientstore/client_record.h"
#include "clientstore/client_store.h"
#include "clientstore/reader.h"
#include "model/values.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv97 {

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
/// otherwise; N, A and TableOver are left on the tables of the last return written. CJ, SP, NoForm
/// and NoPage are kept; the tables and page lists are not changed. No directory is touched.
std::vector<FicClient> EncodeClientFile(ClientStore& s, std::span<const Note> notes,
                                        bool LoadedTmpMN = false);

/// Reads every file of SwapFile matching FileMask (directories left out), in directory order,
/// into `notes`. Returns 0, or the status of the first file that could not be read (reported).
std::uint16_t CollectNotes(ClientStore& s, std::string_view FileMask, std::vector<Note>& notes);

/// Saves the current client as client ClientNum (cut to 9 characters) in directory Path, under
/// this year's file name, with the notes of SwapFile and a fresh scrambling code (a model client
/// keeps its code and is written unscrambled). The previous file is renamed to its backup name
/// (last character "K") before the new file is created; the new file is flushed to the disk
/// before that backup is deleted. On any failure the new file is deleted and the backup gets its
/// name back, so the previous file survives whole; if the previous file cannot be renamed to its
/// backup name, nothing is written and the failure is returned. ReturnCode 0 = saved, otherwise
/// the first status met (5 for a client number that is not a plain file name). BatchName is
/// accepted and not used. CJ, NoForm, NoClient and NoPage have their values of the call again;
/// ImprimeConjoint is false.
void SaveClient(ClientStore& s, std::string_view Path, std::string_view ClientNum,
                std::uint16_t& ReturnCode, std::string_view BatchName);

/// A value as a whole number right-aligned in `width` characters ("        0" for 0 in 9).
std::string FormatWholeNumber(const Real48& value, int width);
/// A telephone number of ten digits as "(514) 555-1234"; 14 blanks for 0.
std::string FormatTelephone(const Real48& value);

} // namespace qv97

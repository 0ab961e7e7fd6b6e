/** @file reader.h Reading client files: the records of a file decoded into the client model, the
 * page lists and the note files, from a client directory or from memory. */
#pragma once

#include "clientstore/client_record.h"
#include "clientstore/client_store.h"
#include "clientstore/vocabulary.h"
#include "model/values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv97::store {

/// One note file of a client: its name in the temporary directory ("CLIENT1.NOT") and its bytes.
struct Note {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

/// Receives the note files of a client file as the reader meets its note records.
class NoteSink {
public:
    virtual ~NoteSink() = default;
    /// Appends one chunk to the note file `name` (a plain name such as "CLIENT1.NOT"), creating it
    /// at its first chunk. Returns 0, or the status of a failure that the sink has reported.
    virtual std::uint16_t Append(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
};

/// Recreates the note files in the temporary directory SwapFile: a file that exists is written at
/// its end, any other is created. A short write is reported as a full disk (101). Two notes whose
/// names differ only by the case of their letters (a merged or damaged file) are one file in the
/// host's directory: the second text goes after the first, in place of the first's end-of-file
/// byte, where the host's reader would stop; both texts are kept and the person is told.
class SwapFileNoteSink final : public NoteSink {
public:
    explicit SwapFileNoteSink(ClientStore& store) : s_(store) {}
    std::uint16_t Append(std::string_view name, std::span<const std::uint8_t> bytes) override;

private:
    /// A note file this sink created.
    struct Created {
        std::string folded;     ///< its path with the letters in capitals
        std::string path;       ///< its path as created
        std::string name;       ///< the note name its last chunk came under
        bool endsInEof = false; ///< its last byte is the end-of-file byte of a note's text
    };
    /// Tells the person that the text of note `second` now follows that of `first`.
    void ReportJoinedNotes(std::string_view first, std::string_view second);
    ClientStore& s_;
    std::vector<Created> created_;
};

/// Collects the note files in memory, in the order of their first chunk; touches no directory.
class MemoryNoteSink final : public NoteSink {
public:
    std::vector<Note> notes;
    std::uint16_t Append(std::string_view name, std::span<const std::uint8_t> bytes) override;
};

/// How the records of a client file are decoded when the file was not opened by its name.
struct DecodeOptions {
    /// The text values of the file's table records are scrambled with its RandCode: true for a
    /// client's own file, false for a model client (see ClientValuesScrambled).
    bool DataCode = true;
    /// The statement records ('M', 'N') are skipped.
    bool LoadedTmpMN = false;
    /// A file of another product shows message 245 of the message file; without it the status
    /// 100 alone tells.
    bool ShowMessages = true;
    /// The print-command setting (federal fields 2969 and 2970 keep the values in the tables);
    /// read from the suite's initialisation file in WindowsDir when not given.
    std::optional<bool> PrintCmdT1FromTP1;

    /// A reading that only looks at the file of client `NoClient` (the facts of a report, a
    /// dump): its texts unscrambled as the client's number says, no box, and the print-command
    /// fields as the file holds them, whatever the initialisation file says.
    static DecodeOptions ToLookAt(std::string_view NoClient);
};

/// Limits that keep a damaged or hostile file from taking the program's memory. A page marker
/// above kMaxPagesPerForm (or below 1) is ignored together with the data up to the next marker; a
/// load adds at most kMaxPagesPerLoad pages to the page lists; a file is read up to
/// kMaxClientRecords records (a longer one is a read error, 100).
inline constexpr int kMaxPagesPerForm = 255;
inline constexpr int kMaxPagesPerLoad = 8192;
inline constexpr std::size_t kMaxClientRecords = std::size_t{1} << 18;

/// Loads the client named by NoClient from directory Path: this year's file name when Annee is
/// 97, last year's otherwise. A missing file, the model client and an unnamed client
/// ("?????????") are read from the model directory. Deletes the host's working files of the
/// previous client, empties every page list and recreates the client's note files in SwapFile.
/// ReturnCode 0 = loaded; otherwise the first status met (100 for a file of another product, 5
/// for a client number that is not a plain file name). On return N, A and TableOver name the
/// return current at the call and NoForm is 0; on success CJ = 1 and SP = 2, on failure CJ and SP
/// are restored.
void LoadClient(ClientStore& s, std::string_view Path, std::uint16_t& ReturnCode,
                std::uint8_t Annee);

/// Reads the records of a client file, held in memory, into the client model and the page lists
/// as a load does, and hands its notes to `notes`; no directory is touched. Returns the status
/// (also left in Result): 0, 100 for a file of another product, or a failure of the sink.
std::uint16_t DecodeClientFile(ClientStore& s, std::span<const FicClient> records, NoteSink& notes,
                               const DecodeOptions& options = {});
/// The same from the bytes of a file. The whole records are decoded; a trailing part of a record
/// then gives status 100, as reading the file would.
std::uint16_t DecodeClientFile(ClientStore& s, std::span<const std::uint8_t> bytes, NoteSink& notes,
                               const DecodeOptions& options = {});

/// The whole records held in `bytes` (a trailing part of a record is left out).
std::vector<FicClient> RecordsFromBytes(std::span<const std::uint8_t> bytes);
/// The bytes of a client file made of these records.
std::vector<std::uint8_t> BytesFromRecords(std::span<const FicClient> records);

/// True when the table texts of a client's own file are scrambled: not a model client and not the
/// unnamed client "?????????".
bool ClientValuesScrambled(std::string_view NoClient);

/// The note file that a note record recreates: FileName up to and including its first ".", then
/// "NOT"; or FileName followed by ".NOT" when it has no ".".
std::string NoteFileName(std::string_view FileName);
/// The bytes of a note record's chunk that belong to the note: up to and including its first
/// byte 26 (the end-of-file mark), or all 495 without one.
std::size_t NoteChunkLength(const NoteRecord& note);

/// True when the client number can name a file inside its directory. Otherwise shows why it is
/// refused (no file is read or written under it) and returns false.
bool CheckClientNumber(ClientStore& s, std::string_view NoClient);

/// The whole number of a stored value, cut toward zero and held within the 32-bit range.
std::int32_t TruncValue(const Real48& value);
/// The stored form of a whole number (exact: every 32-bit number fits the 39-bit mantissa).
Real48 WholeNumberValue(std::int32_t number);

} // namespace qv97::store

/** @file client_store.h The client file store of one run: the client it loads and saves, its
 * page lists, the reporting it goes through, the directories and settings it works with, and the
 * status of the load or save under way. */
#pragma once

#include "clientstore/client_record.h"
#include "clientstore/vocabulary.h"
#include "messages/reporting.h"
#include "model/client_model.h"
#include "multipage/page_store.h"
#include "platform/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv97::store {

/// The suite's product code when QV97_PRODUCT_CODE does not name one.
inline constexpr char kDefaultProductCode = platform::kDefaultProductCode;
/// The product code of this run: the first character of QV97_PRODUCT_CODE, or the default.
char ProductCodeFromEnvironment();

/// What the last read of a client file met that a sound file does not hold. The reader skips
/// records of no known kind and keeps what it read of a stream cut short; the conversion tells
/// the preparer, since values of such a file may be missing.
struct FileDamage {
    int unknownRecords = 0; ///< records of no known kind, skipped
    /// The kinds of the streams that end inside a table or a page: a numeric table without its
    /// override marker, a text table without the spouse's marker, a numeric page stream that
    /// ends before the overrides of its last page, a page stream whose markers do not match those
    /// of its twin (numeric and text).
    std::string cutStreams;
    [[nodiscard]] bool Any() const { return unknownRecords > 0 || !cutStreams.empty(); }
};

struct ClientStore {
    ClientStore(messages::Reporting& reporting, ClientModel& model, PageStore& pageStore)
        : rep(reporting), client(model), pages(pageStore) {}

    messages::Reporting& rep; ///< platform, language, CurrentFile
    ClientModel& client;
    PageStore& pages;

    // Settings of the suite.
    char ProductCode = kDefaultProductCode; ///< client files must carry it
    std::string WindowsDir;                 ///< holds "\tavrel7.ini"
    /// The print-command setting of "\tavrel7.ini", read by the first load of the run that
    /// needs it and kept for the others.
    std::optional<bool> PrintCmdT1FromTP1;

    // Directories set by the conversion driver.
    std::string ExecutePath; ///< the host's directory (its parameter file and "tmp")
    std::string SwapFile;    ///< ExecutePath followed by "\tmp\": notes and working files
    /// True while last year's client is being read: file names then take the year digit 6.
    bool Conversion = false;
    /// The last load read the model client because the client has no file of its own.
    bool ModelStoodIn = false;
    /// The client number of the first record of the file the last load read (nine characters),
    /// empty when it read none.
    std::string LoadedNumber;
    /// A save leaves a client file that is there when it switches its new file in, instead of
    /// replacing it (a batch that converts only the clients without a file of this year: one that
    /// another program saved meanwhile is kept, whatever the case of its name's letters, and so
    /// is one left under the backup's name); FoundFileAtSave then tells why it failed.
    bool NeverReplace = false;
    bool FoundFileAtSave = false;
    /// The file of the client found at the save that stopped it (its name or its backup's, in
    /// any case of their letters), as the disk names it.
    std::string FoundAtSave;
    /// The last save's new file took the client file's name: from then on this year's file is
    /// the one saved, whatever stops the run after it.
    bool SavedInPlace = false;

    // State of the load or save under way that outlasts it: its status, and the form and page
    // last read or written. The reader and the writer keep their other working state to
    // themselves.
    std::uint16_t Result = 0; ///< status of the current load or save, 0 = no error
    std::uint8_t NoForm = 0;  ///< form of the pages being read or written
    /// What the last read met that a sound client file does not hold.
    FileDamage Damage;
    /// When set, a save that wrote its file leaves here the records it wrote.
    std::vector<FicClient>* SavedRecords = nullptr;
};

} // namespace qv97::store

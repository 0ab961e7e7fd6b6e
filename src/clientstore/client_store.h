/** @file client_store.h The client file store of one run: the client it loads and saves, its
 * page lists, the reporting it goes through, the directories and settings it works with, and the
 * status of the load or save under way. */
#pragma once

#include "clientstore/vocabulary.h"
#include "messages/reporting.h"
#include "model/client_model.h"
#include "multipage/page_store.h"
#include "platform/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv97::store {

/// The suite's product code when QV97_PRODUCT_CODE does not name one.
inline constexpr char kDefaultProductCode = platform::kDefaultProductCode;
/// The product code of this run: the first character of QV97_PRODUCT_CODE, or the default.
char ProductCodeFromEnvironment();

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
    /// another program saved meanwhile is kept); FoundFileAtSave then tells why it failed.
    bool NeverReplace = false;
    bool FoundFileAtSave = false;

    // State of the load or save under way that outlasts it: its status, and the form and page
    // last read or written. The reader and the writer keep their other working state to
    // themselves.
    std::uint16_t Result = 0; ///< status of the current load or save, 0 = no error
    std::uint8_t NoForm = 0;  ///< form of the pages being read or written
    std::int32_t NoPage = 0;  ///< page number being written
};

} // namespace qv97::store

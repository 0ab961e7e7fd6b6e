/** @file client_json.h The JSON form of a client file: a client file decoded in memory and shown
 * as JSON (dump), and a client file built from such a JSON (pack). */
#pragma once

#include "clientstore/client_store.h"
#include "clientstore/reader.h"
#include "messages/reporting.h"
#include "model/client_model.h"
#include "multipage/page_store.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "vocabulary.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::clientjson {

using Json = nlohmann::ordered_json;

/// A failure of dump or pack: one line saying what is wrong and where (a file, a record, or a
/// place in the JSON written as a JSON pointer such as /federal/numeric/1/4801).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What "MotPasse" shows for a password that is set: the password itself is never shown.
inline constexpr std::string_view kPasswordShown = "(set)";

/// Everything one client is decoded into or encoded from, on a platform of its own whose boxes
/// are collected rather than shown: the model with its tables allocated, the page lists and the
/// notes. Touches no directory.
struct Workspace {
    platform::Services sys;
    messages::Reporting rep;
    ClientModel client;
    PageStore pages;
    ClientStore store;
    std::vector<Note> notes;

    /// With the OEM code page that QV97_OEM_CODEPAGE names (850 by default); throws Error when
    /// it names none this system can convert.
    Workspace();
    explicit Workspace(const platform::CodePage& codepage);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    /// The boxes shown so far, as one line of UTF-8 each.
    [[nodiscard]] std::vector<std::string> BoxLines() const;
    /// The user interface that collects the boxes.
    platform::ScriptedUserInterface& Ui();
};

/// The JSON form of a client file's bytes, scrambling undone. Throws Error when the bytes are not
/// a client file: empty, a length that is not a multiple of 506, a first record that is not of
/// kind '1', a later record of an unknown kind or a second first record. A file of any product
/// is shown. Boxes the reader shows (a note name it refuses, for instance) are added to
/// `warnings` when given.
Json DumpClientFile(std::span<const std::uint8_t> bytes,
                    std::vector<std::string>* warnings = nullptr);

/// The bytes of a client file holding what `doc` gives. Throws Error for a document that does not
/// follow the schema: an unknown key, a value of the wrong type, a number out of range, a text
/// too long or with a character the suite's code page lacks, a field that a client file cannot
/// hold.
std::vector<std::uint8_t> PackClientFile(const Json& doc);

/// Parses a JSON text; throws Error with the position of a syntax error.
Json ParseJsonText(std::string_view text);

/// The JSON form of a decoded client (the steps of DumpClientFile after the decoding): `first`
/// the first record's fields as stored, `quebec` whether the Quebec section is shown.
Json ClientToJson(const Workspace& ws, const FirstRecord& first, bool quebec);

} // namespace qv97::clientjson

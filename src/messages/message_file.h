/** @file message_file.h The suite's numbered messages: the bilingual records of the message file
 * FJ7TEMSG.IFX and the boxes, sounds and answers they call for. */
#pragma once

#include "messages/reporting.h"
#include "messages/vocabulary.h"
#include "model/values.h"
#include "platform/ui.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace qv97::messages {

inline constexpr std::string_view MsgErrorFile = "FJ7TEMSG.IFX";
/// Longest text of a record.
inline constexpr std::size_t MsgLongMax = 80;
/// Longest caption that a message gives itself after the separator.
inline constexpr std::size_t kMaxMessageCaption = 40;
/// Longest prepared message text.
inline constexpr std::size_t kMaxMessage = 255;

/// Characters with a meaning inside a message text (OEM code page in the file).
inline constexpr char kHiddenMark = '^';    ///< the first one is removed
inline constexpr char kInsertionMark = '~'; ///< the first one is replaced by the caller's text
inline constexpr char kCaptionSeparator = '\x9F'; ///< byte 159: message, then its own caption

/// One message of the file; message n is the record at byte (n - 1) * 163. The texts are in the
/// OEM code page.
struct TypErrorRecord {
    std::uint8_t ErrorType = 0; ///< how the message is shown (see TFicMessage::Message)
    PString<80> FrenchMessage;  ///< length byte (0..80) and 80 characters
    PString<80> EnglishMessage; ///< same layout
};
static_assert(sizeof(TypErrorRecord) == 163 && alignof(TypErrorRecord) == 1);
static_assert(offsetof(TypErrorRecord, FrenchMessage) == 1);
static_assert(offsetof(TypErrorRecord, EnglishMessage) == 82);
static_assert(std::is_trivially_copyable_v<TypErrorRecord>, "read and written as raw bytes");

/// The kinds of box a message can ask for.
enum class MsgType : std::uint8_t { YesNoCancel = 0, YesNo = 1, OkCancel = 2, Ok = 3 };

/// The answers a message hands back.
inline constexpr std::string_view kReplyYes = "Y";
inline constexpr std::string_view kReplyNo = "N";
inline constexpr std::string_view kReplyOk = "O";
inline constexpr std::string_view kReplyCancel = "Esc";

/// Box styles of the message kinds: task-modal, question icon for the Yes/No kinds and
/// exclamation for the OK kinds.
unsigned MsgTypeStyle(MsgType typeMsg);

/// The message file cannot serve a message: it is missing, the number lies outside it, the
/// record cannot be read or is empty (a box without text: a damaged file). This ends the program:
/// nothing is shown, nothing is handed back, and the program's main reports it with ReportFatal and
/// ends with its own exit status for it.
class FatalRuntimeError : public std::runtime_error {
public:
    FatalRuntimeError(std::uint16_t status, std::string path, std::int16_t number,
                      bool empty = false);

    std::uint16_t code;         ///< the I/O error number
    std::string file;           ///< the message file, as found on disk
    std::int16_t messageNumber; ///< the message that was asked for
    bool emptyMessage;          ///< the record was read but holds no message
};

/// The message facility; it holds no data, so its one instance FicMessage is a constant.
class TFicMessage {
public:
    /// Shows message `NoMsg`. On entry `ReturnCode` holds the text to put in place of the
    /// message's "~" (its first 80 characters, up to a NUL); on return it holds the answer ("Y",
    /// "N", "O" or "Esc") when a box was shown, and is unchanged otherwise. `CurrentFile` has its
    /// value of entry again. Throws FatalRuntimeError (the program ends) when the message cannot be
    /// read.
    void Message(Reporting& r, std::int16_t NoMsg, std::string& ReturnCode) const;

    /// Reads message `MessageNumber` in the user's language into `StMessage`, whose value on
    /// entry is the text to insert, and stores the record's ErrorType through `PtrMessageType`
    /// unless it is null. The first "^" is removed, the text converted to the Windows code page
    /// with its separator byte kept, and the trimmed insertion put in place of the first "~".
    /// Leaves `CurrentFile` naming the message file. Throws FatalRuntimeError (the program ends)
    /// when the message cannot be read; `StMessage` is then unchanged.
    void ExtractMessage(Reporting& r, std::int16_t MessageNumber, std::string& StMessage,
                        std::uint8_t* PtrMessageType) const;

    /// Shows a task-modal box without owner of the given kind and returns the answer: "Y", "N",
    /// "O" or "Esc" (Cancel or Escape); empty when the box could not be shown.
    static std::string_view WindowMsg(platform::UserInterface& ui, MsgType typeMsg,
                                      std::string_view caption, std::string_view text);
};

inline constexpr TFicMessage FicMessage{};

/// Trims a text: removes its leading and trailing characters of codes 0 to 32.
std::string_view Trim(std::string_view text);

/// Reports a fatal error of the message file: one line on standard error naming the program,
/// the error number and the file, and, on a display, the same in a box.
void ReportFatal(const FatalRuntimeError& error, Reporting& r);

} // namespace qv97::messages

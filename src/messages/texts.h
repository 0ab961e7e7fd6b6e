/** @file texts.h The program's own texts for the person in front of it, in French and English:
 * captions, refusals and the reports of a conversion that could not be done. */
#pragma once

#include "messages/vocabulary.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qv97::messages {

/// One text of the table in texts_table.h; the order is the table's.
enum class TextId : std::uint8_t {
    ProductCaption,
    ErrorCaption,
    WarningCaption,
    OnFile,
    NoParameters,
    NoteNameRefused,
    NoteNotRecreated,
    ClientNumberRefused,
    NoFileReadOrWritten,
    ClientNumberNotAFileName,
    ClientNumberEmpty,
    NotesCannotDelete,
    NotesCannotRename,
    NotesCannotList,
    NotesStopped,
    RuntimeError,
    CannotReadMessage,
    EmptyMessage,
    FromMessageFile,
    NotConverted,
    NotSaved,
    ModelWouldReplace,
    NotAClientFile,
    TooManyRecords,
    OtherProduct,
    OtherClient,
    ParamEmpty,
    ParamTooShort,
    ParamNotText,
    HostBusy,
    NotesLeftOut,
    NotesTooLarge,
    NotesJoined,
    FileTooLarge,
    LinkOutOfDirectory,
    ConfigNotText,
    DirectoryNotClientFile,
    UnexpectedFailure,
    SavedBeforeFault,
    Count,
};

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::Count);

/// The text in the user's language ('F' French, anything else English), in the Windows code page.
std::string Text(TextId id, char language);

/// The text with "{1}", "{2}", ... replaced by the arguments, which are in the Windows code page
/// already. A placeholder without argument stays as it is.
std::string Text(TextId id, char language, std::initializer_list<std::string_view> arguments);

/// The caption of the program's boxes: the product name in the user's language.
inline std::string Caption(char language) {
    return Text(TextId::ProductCaption, language);
}

} // namespace qv97::messages

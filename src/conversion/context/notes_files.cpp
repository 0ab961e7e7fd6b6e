/** @file notes_files.cpp The notes files of the temporary directory: finding, deleting and
 * renaming them for the clean-up, and the report of a note that could not be handled. */
#include "conversion/context/notes_files.h"

#include "messages/error_reporting.h"
#include "messages/texts.h"
#include "platform/codepage.h"

namespace qv97::conversion {

namespace {

// Turns the status of the file operation just made into an exception, so it has to come directly
// after that operation. The status is read once into a local because both the test and the
// exception need it.
void Check(ConversionContext& ctx, NotesOperation operation, std::string_view path,
           std::string_view target) {
    const std::uint16_t status = ctx.sys.files.IoResult();
    if (status != 0) {
        throw NotesFileError(operation, platform::ResolvePath(path), std::string(target), status);
    }
}

// `file` arrives already in the Windows code page, while the rename target is still UTF-8 and is
// converted here. A listing failure leaves the switch and takes the final return.
std::string NotesFailureText(const NotesFileError& error, const std::string& file, char language) {
    using messages::Text;
    using messages::TextId;
    switch (error.operation) {
    case NotesOperation::Delete:
        return Text(TextId::NotesCannotDelete, language, {file});
    case NotesOperation::Rename:
        return Text(TextId::NotesCannotRename, language,
                    {file, platform::CodePage::Utf8ToAnsi(error.target)});
    case NotesOperation::List:
        break;
    }
    return Text(TextId::NotesCannotList, language, {file});
}

} // namespace

// The pattern is appended to `SwapFile` as it stands, with no separator added between them.
std::vector<platform::DirEntry> FindNotes(ConversionContext& ctx, std::string_view pattern) {
    auto& files = ctx.sys.files;
    files.ExpectNothingPending();
    std::vector<platform::DirEntry> found =
        files.FindNames(ctx.store.SwapFile + std::string(pattern));
    // A search that finds nothing, even no directory, is no error; any other failure is.
    const std::uint16_t status = files.IoResult();
    if (status != 0 && status != platform::status::kFileNotFound &&
        status != platform::status::kPathNotFound) {
        throw NotesFileError(NotesOperation::List, platform::ResolvePath(ctx.store.SwapFile), {},
                             status);
    }
    std::erase_if(found, [](const platform::DirEntry& e) {
        return e.name.find_first_of("/\\") != std::string::npos;
    });
    return found;
}

// Cuts the name off the end of the path, so the path must end with exactly that name:
// "T:/n/0051PAR1.NOT" has 17 characters, the name 12, and the first 5, "T:/n/", remain.
std::string DirectoryOf(const platform::DirEntry& entry) {
    return entry.path.substr(0, entry.path.size() - entry.name.size());
}

void DeleteNote(ConversionContext& ctx, const std::string& path) {
    ctx.sys.files.ExpectNothingPending();
    ctx.sys.files.Erase(path);
    Check(ctx, NotesOperation::Delete, path, {});
}

// `newName` is a bare name, joined to the directory the entry was found in. The entry itself is
// not updated and still holds the old path afterwards.
void RenameNote(ConversionContext& ctx, const platform::DirEntry& entry, std::string_view newName) {
    ctx.sys.files.ExpectNothingPending();
    ctx.sys.files.Rename(entry.path, DirectoryOf(entry) + std::string(newName));
    Check(ctx, NotesOperation::Rename, entry.path, newName);
}

// The list is complete before the first deletion. The first failure throws, leaving the later
// notes in place and the earlier ones already deleted; with no match nothing happens.
void DeleteNotes(ConversionContext& ctx, std::string_view pattern) {
    for (const auto& entry : FindNotes(ctx, pattern)) {
        DeleteNote(ctx, entry.path);
    }
}

namespace {
// Each phrase ends with a space because the constructor appends the path directly.
const char* Doing(NotesOperation op) {
    switch (op) {
    case NotesOperation::Delete:
        return "cannot delete notes file ";
    case NotesOperation::Rename:
        return "cannot rename notes file ";
    case NotesOperation::List:
        break;
    }
    return "cannot list notes directory ";
}
} // namespace

// The base class is initialized before the members, so the message is built while `file` and
// `newName` still hold their text; only then are they moved. The " to " part appears for a rename
// alone.
NotesFileError::NotesFileError(NotesOperation op, std::string file, std::string newName,
                               std::uint16_t code)
    : std::runtime_error(Doing(op) + file + (op == NotesOperation::Rename ? " to " + newName : "")),
      operation(op), path(std::move(file)), target(std::move(newName)), status(code) {}

void ReportNotesFileError(const NotesFileError& error, messages::Reporting& r,
                          std::string_view client) {
    // One box in the user's language; the console back end writes it to standard error.
    using messages::Text;
    using messages::TextId;
    const char language = r.Language;
    const std::string file = platform::CodePage::Utf8ToAnsi(platform::DisplayPath(error.path));
    // Three lines: the failed operation with its file, the meaning of the I/O status, and the
    // notice naming the client, whose text is passed on unconverted.
    const std::string text = NotesFailureText(error, file, language) + "\r\n" +
                             messages::ErrorMessage(error.status, language) + "\r\n" +
                             Text(TextId::NotesStopped, language, {client});
    messages::Ui(r).MessageBox(0, text, messages::Caption(language),
                               platform::mb::kOk | platform::mb::kIconStop |
                                   platform::mb::kTaskModal);
}

} // namespace qv97::conversion

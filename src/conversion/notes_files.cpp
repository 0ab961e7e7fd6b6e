/** @file notes_files.cpp The notes files of the temporary directory: finding, deleting and
 * renaming them for the clean-up, and the report of a note that could not be handled. */
#include "conversion/notes_files.h"

#include "messages/error_reporting.h"
#include "platform/codepage.h"

namespace qv97 {

namespace {

// Throws a NotesFileError when the file operation just made left a status other than 0, so it must
// directly follow the Erase or Rename it judges. The error carries the status on to
// ReportNotesFileError.
void Check(ConversionContext& ctx, NotesOperation operation, std::string_view path,
           std::string_view target) {
    const std::uint16_t status = ctx.sys.files.IoResult();
    if (status != 0) {
        throw NotesFileError(operation, platform::ResolvePath(path), std::string(target), status);
    }
}

} // namespace

// Cuts by length alone, so the path must end with the name; the separator stays: "C:\tmp\a.txt"
// with name "a.txt" gives "C:\tmp\".
std::string DirectoryOf(const platform::DirEntry& entry) {
    return entry.path.substr(0, entry.path.size() - entry.name.size());
}

std::vector<platform::DirEntry> FindNotes(ConversionContext& ctx, std::string_view pattern) {
    auto& files = ctx.sys.files;
    files.ClearPending();
    // The pattern is appended to SwapFile as it stands, with no separator put between them.
    std::vector<platform::DirEntry> found =
        files.FindFiles(ctx.store.SwapFile + std::string(pattern));
    // A search that finds nothing, even no directory, is no error.
    files.ClearPending();
    // Only entries with a bare name stay; one whose name holds a slash or backslash is dropped.
    std::erase_if(found, [](const platform::DirEntry& e) {
        return e.name.find_first_of("/\\") != std::string::npos;
    });
    return found;
}

void DeleteNote(ConversionContext& ctx, const std::string& path) {
    // Clears what an earlier operation left, so that Check judges this deletion alone.
    ctx.sys.files.ClearPending();
    ctx.sys.files.Erase(path);
    Check(ctx, NotesOperation::Delete, path, {});
}

// The note stays in its directory, as newName replaces only the last part of the path. The entry
// is not updated and still holds the old path afterwards.
void RenameNote(ConversionContext& ctx, const platform::DirEntry& entry, std::string_view newName) {
    ctx.sys.files.ClearPending();
    ctx.sys.files.Rename(entry.path, DirectoryOf(entry) + std::string(newName));
    Check(ctx, NotesOperation::Rename, entry.path, newName);
}

// The list is complete before the first deletion. The first failure throws: notes already deleted
// stay deleted, and the later ones are not tried.
void DeleteNotes(ConversionContext& ctx, std::string_view pattern) {
    for (const auto& entry : FindNotes(ctx, pattern)) {
        DeleteNote(ctx, entry.path);
    }
}

// The base class is initialised before the members, so the message is built from file and newName
// before they are moved from.
NotesFileError::NotesFileError(NotesOperation op, std::string file, std::string newName,
                               std::uint16_t code)
    : std::runtime_error((op == NotesOperation::Delete ? "cannot delete notes file "
                                                       : "cannot rename notes file ") +
                         file + (op == NotesOperation::Rename ? " to " + newName : "")),
      operation(op), path(std::move(file)), target(std::move(newName)), status(code) {}

int ReportNotesFileError(const NotesFileError& error, messages::Reporting& r) {
    // One box in the user's language; the console back end writes it to standard error.
    const bool french = r.Language == 'F';
    // The French literals below hold accents as single ANSI bytes, so the UTF-8 path is converted
    // to match them.
    const std::string file = platform::CodePage::Utf8ToAnsi(error.path);
    std::string text;
    if (error.operation == NotesOperation::Delete) {
        text = (french ? "Impossible de supprimer le fichier de notes "
                       : "Cannot delete the notes file ") +
               file;
    } else {
        const std::string target = platform::CodePage::Utf8ToAnsi(error.target);
        text = french ? "Impossible de renommer le fichier de notes " + file + " en " + target
                      : "Cannot rename the notes file " + file + " to " + target;
    }
    text += ".\r\n" + messages::ErrorMessage(error.status, r.Language) + "\r\n";
    // The literal is split after \xE9 because the following "e" would otherwise be read as another
    // hexadecimal digit of the escape.
    text += french ? "La conversion est arr\xEAt\xE9"
                     "e : rien n'a \xE9t\xE9 enregistr\xE9."
                   : "The conversion stopped: nothing was saved.";
    messages::Ui(r).MessageBox(0, text, french ? "Vardonne" : "Tavrel",
                               platform::mb::kOk | platform::mb::kIconStop |
                                   platform::mb::kTaskModal);
    // A failure never returns 0: status 5 gives 5, while 0 or 256 gives 255.
    return error.status >= 1 && error.status <= 255 ? error.status : 255;
}

} // namespace qv97

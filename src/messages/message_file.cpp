/** @file message_file.cpp Reading a numbered message from the message file, preparing its text and
 * showing it as its record asks. */
#include "messages/message_file.h"

#include "messages/error_reporting.h"
#include "messages/texts.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace qv97::messages {

namespace {

/// Gives a string back its value of entry when the scope ends, however it ends.
class Restore {
public:
    explicit Restore(std::string& target) : target_(target), saved_(target) {}
    ~Restore() { target_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    std::string& target_;
    std::string saved_;
};

/// Reads record `number` of the message file named by `path`, opened at the first message and
/// kept open for the next ones; after a wait for the person, only as long as the name names it
/// unchanged. The caller's pending file status is neither taken nor in the way: it is put aside
/// during the read and pending again afterwards.
TypErrorRecord ReadRecord(Reporting& r, const std::string& path, std::int16_t number) {
    platform::FileServices& files = r.sys.files;
    const platform::FileServices::StatusSetAside callers(files);
    TypErrorRecord record;
    std::uint16_t status = 0;
    std::unique_ptr<platform::BinaryFile>& file = r.messageFile;
    // Looked at again only after a wait for the person: a run that does not wait keeps its
    // message file as it opened it.
    const bool check = std::exchange(r.messageFileToCheck, false);
    if (!file || file->Name() != path || (check && !file->Unchanged())) {
        file = std::make_unique<platform::BinaryFile>(files, sizeof(TypErrorRecord));
        file->Assign(path);
        file->Reset(true);
        status = files.IoResult();
    }
    if (status == 0) {
        // Number 0 or below lies before the first record: the read meets no record there. A
        // size that cannot be told is a failed read too (its own status taken, not left to the
        // caller).
        const std::int64_t records = file->FileSize();
        const bool sized = files.IoResult() == 0;
        if (!sized || number < 1 || number > records) {
            status = platform::status::kDiskRead;
        } else {
            file->ReadAt(number - 1, &record);
            status = files.IoResult();
        }
    }
    // A record that would show a box with no text in either language is no message: the file
    // is damaged there (a file of zeros reads as such records), and a box without words tells
    // the person nothing.
    const bool empty = status == 0 && record.ErrorType != 1 && record.ErrorType < 10 &&
                       record.FrenchMessage.view().empty() && record.EnglishMessage.view().empty();
    if (empty) {
        status = platform::status::kDiskRead;
    }
    if (status != 0) {
        // Opened anew for the next message; a failing close of a file only read loses nothing.
        file.reset();
        throw FatalRuntimeError(status, platform::ResolvePath(path), number, empty);
    }
    return record;
}

} // namespace

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

unsigned MsgTypeStyle(MsgType typeMsg) {
    using namespace platform::mb;
    switch (typeMsg) {
    case MsgType::YesNoCancel:
        return kTaskModal | kIconQuestion | kYesNoCancel; // 0x2023
    case MsgType::YesNo:
        return kTaskModal | kIconQuestion | kYesNo; // 0x2024
    case MsgType::OkCancel:
        return kTaskModal | kIconExclamation | kOkCancel; // 0x2031
    case MsgType::Ok:
        break;
    }
    return kTaskModal | kIconExclamation | kOk; // 0x2030
}

FatalRuntimeError::FatalRuntimeError(std::uint16_t status, std::string path, std::int16_t number,
                                     bool empty)
    : std::runtime_error("runtime error " + std::to_string(status) +
                         (empty ? ": message " + std::to_string(number) + " of message file " +
                                      path + " is empty: the file is damaged"
                                : ": cannot read message " + std::to_string(number) +
                                      " from message file " + path)),
      code(status), file(std::move(path)), messageNumber(number), emptyMessage(empty) {}

void TFicMessage::ExtractMessage(Reporting& r, std::int16_t MessageNumber, std::string& StMessage,
                                 std::uint8_t* PtrMessageType) const {
    const std::string st = StMessage;
    r.CurrentFile = r.ProgPath + std::string(MsgErrorFile);
    const TypErrorRecord record = ReadRecord(r, r.CurrentFile, MessageNumber);

    std::string text = r.Language == 'F' ? record.FrenchMessage.str() : record.EnglishMessage.str();
    if (const auto hidden = text.find(kHiddenMark); hidden != std::string::npos) {
        text.erase(hidden, 1);
    }
    const auto posTilt = text.find(kInsertionMark);
    const auto posEntete = text.find(kCaptionSeparator);
    text = r.sys.codepage.OemToAnsi(text);
    if (posEntete != std::string::npos) {
        text[posEntete] = kCaptionSeparator; // the conversion turned it into another character
    }
    if (PtrMessageType != nullptr) {
        *PtrMessageType = record.ErrorType;
    }
    if (posTilt != std::string::npos) {
        text.replace(posTilt, 1, Trim(st));
    }
    if (text.size() > kMaxMessage) {
        text.resize(kMaxMessage);
    }
    StMessage = std::move(text);
}

std::string_view TFicMessage::WindowMsg(platform::UserInterface& ui, MsgType typeMsg,
                                        std::string_view caption, std::string_view text) {
    using namespace platform::mb;
    switch (ui.MessageBox(0, text, caption, MsgTypeStyle(typeMsg))) {
    case kIdYes:
        return kReplyYes;
    case kIdNo:
        return kReplyNo;
    case kIdOk:
        return kReplyOk;
    case kIdCancel:
        return kReplyCancel;
    default:
        return {};
    }
}

void TFicMessage::Message(Reporting& r, std::int16_t NoMsg, std::string& ReturnCode) const {
    std::string StrMessage = ReturnCode.substr(0, ReturnCode.find('\0')).substr(0, MsgLongMax);
    std::uint8_t ErrorType = 0;
    {
        const Restore currentFile(r.CurrentFile);
        ExtractMessage(r, NoMsg, StrMessage, &ErrorType);
    }

    std::string caption;
    if (const auto separator = StrMessage.find(kCaptionSeparator); separator != std::string::npos) {
        caption =
            Trim(std::string_view(StrMessage).substr(separator + 1)).substr(0, kMaxMessageCaption);
        StrMessage.resize(separator);
    } else {
        caption = Caption(r.Language);
    }
    if (StrMessage.size() > MsgLongMax) {
        StrMessage.resize(MsgLongMax);
    }
    const std::string text(Trim(StrMessage));

    // Every type but the window text (1) and those that show nothing (10 and above) shows a box
    // that waits for the person.
    platform::UserInterface& ui = ErrorType != 1 && ErrorType < 10 ? WaitingUi(r) : Ui(r);
    std::string_view reply;
    switch (ErrorType) {
    case 0:
    case 2:
    case 3:
    case 4:
        ui.MessageBeep(platform::beep::kExclamation);
        reply = WindowMsg(ui, MsgType::Ok, caption, text);
        break;
    case 1:
        ui.SetMainWindowText(r.MainWindow, text);
        return;
    case 5:
        reply = WindowMsg(ui, MsgType::YesNo, caption, text);
        break;
    case 6:
        reply = WindowMsg(ui, MsgType::OkCancel, caption, text);
        break;
    case 7:
    case 8:
        reply = WindowMsg(ui, MsgType::YesNoCancel, caption, text);
        break;
    case 9:
        ui.MessageBeep(platform::beep::kQuestion);
        reply = WindowMsg(ui, MsgType::YesNo, caption, text);
        break;
    default: // 10 and above: a message that shows nothing
        return;
    }
    if (!reply.empty()) {
        ReturnCode = std::string(reply);
    }
}

void ReportFatal(const FatalRuntimeError& error, Reporting& r) {
    std::fprintf(stderr, "%s: %s (%s)\n", std::string(platform::ProgramName()).c_str(),
                 error.what(), ErrorMessage(error.code, 'A').c_str());
    platform::UserInterface& ui = Ui(r);
    if (dynamic_cast<platform::ConsoleUserInterface*>(&ui) == nullptr) {
        // On a display standard error is not seen: the person gets the report in a box as well.
        const char language = r.Language;
        const std::string number = std::to_string(error.messageNumber);
        const std::string file = platform::CodePage::Utf8ToAnsi(error.file);
        const std::string text =
            Text(TextId::RuntimeError, language, {std::to_string(error.code)}) +
            (error.emptyMessage ? Text(TextId::EmptyMessage, language, {number, file})
                                : Text(TextId::CannotReadMessage, language, {number}) +
                                      Text(TextId::FromMessageFile, language, {file})) +
            "\r\n" + ErrorMessage(error.code, language);
        ui.MessageBox(0, text, Caption(language),
                      platform::mb::kOk | platform::mb::kIconStop | platform::mb::kTaskModal);
    }
}

} // namespace qv97::messages

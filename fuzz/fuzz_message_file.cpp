/** @file fuzz_message_file.cpp libFuzzer target of the message file: arbitrary bytes as
 * FJ7TEMSG.IFX, each message of it shown as a box, and the file turned into its readable source
 * and built again, which must give every record back. */
#include "fuzz_files.h"
#include "messages/message_builder.h"
#include "messages/message_file.h"
#include "platform/codepage.h"
#include "platform/services.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv97;

constexpr const char* kTarget = "fuzz_message_file";

messages::TypErrorRecord RecordAt(const std::vector<std::uint8_t>& file, std::size_t n) {
    messages::TypErrorRecord record;
    record.ErrorType = messages::kEmptyMessageType;
    if (n * sizeof record + sizeof record <= file.size()) {
        std::memcpy(&record, file.data() + n * sizeof record, sizeof record);
    }
    return record;
}

/// The source of the file, read and built again, holds every record as it was: its kind and
/// the texts up to their lengths.
void CheckRoundTrip(const std::uint8_t* data, std::size_t size, const platform::CodePage& cp) {
    const std::vector<std::uint8_t> file(data, data + size);
    const std::string source = messages::FormatMessageSource(file, cp);
    const std::vector<std::uint8_t> rebuilt =
        messages::BuildMessageFile(messages::ParseMessageSource(source), cp);
    const std::size_t records = size / sizeof(messages::TypErrorRecord);
    if (rebuilt.size() > size) {
        qv97::fuzz::Fault(kTarget, "the rebuilt file is longer");
    }
    for (std::size_t n = 0; n < records; ++n) {
        const messages::TypErrorRecord a = RecordAt(file, n);
        const messages::TypErrorRecord b = RecordAt(rebuilt, n);
        if (a.ErrorType != b.ErrorType || a.FrenchMessage.view() != b.FrenchMessage.view() ||
            a.EnglishMessage.view() != b.EnglishMessage.view()) {
            qv97::fuzz::Fault(kTarget, "a record did not come back from its source");
        }
    }
}

/// Shows messages of the file as the program does: every answer is one of the reply codes or
/// the caller's text, no box text is longer than a record's and no caption than 40 characters.
void CheckMessages(const std::uint8_t* data, std::size_t size, const platform::CodePage& cp) {
    qv97::fuzz::WriteInput("FJ7TEMSG.IFX", data, size);
    platform::Services sys{platform::FileServices{}, cp,
                           std::make_unique<platform::ScriptedUserInterface>()};
    auto& ui = static_cast<platform::ScriptedUserInterface&>(*sys.ui);
    messages::Reporting r{sys};
    r.ProgPath = qv97::fuzz::InputDirectory() + "/";
    r.Language = size > 0 && (data[0] & 1) != 0 ? 'F' : 'A';
    r.CurrentFile = "client file";
    const auto count = static_cast<std::int16_t>(
        std::min<std::size_t>(size / sizeof(messages::TypErrorRecord), 32000));
    for (const std::int16_t n : {std::int16_t{1}, std::int16_t{2}, count,
                                 static_cast<std::int16_t>(count + 1), std::int16_t{0}}) {
        const std::string insertion = " inserted ~ text ";
        std::string reply = insertion;
        try {
            messages::FicMessage.Message(r, n, reply);
        } catch (const messages::FatalRuntimeError& error) {
            // A record inside the file is read; one that would show a box without text is the
            // damage the error tells.
            if (n >= 1 && n <= count && !error.emptyMessage) {
                qv97::fuzz::Fault(kTarget, "a message inside the file could not be read");
            }
        }
        if (reply != insertion && reply != "Y" && reply != "N" && reply != "O" && reply != "Esc") {
            qv97::fuzz::Fault(kTarget, "an answer that is no reply code");
        }
        if (r.CurrentFile != "client file") {
            qv97::fuzz::Fault(kTarget, "CurrentFile was not given back");
        }
    }
    for (const auto& box : ui.boxes) {
        if (box.text.size() > messages::MsgLongMax ||
            box.caption.size() > messages::kMaxMessageCaption) {
            qv97::fuzz::Fault(kTarget, "a box longer than its limits");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const platform::CodePage codepage(850);
    CheckRoundTrip(data, size, codepage);
    CheckMessages(data, size, codepage);
    return 0;
}

/** @file main.cpp qv97msg: makes the message file FJ7TEMSG.IFX from a readable UTF-8 source of
 * bilingual messages, or prints the source of an existing message file. The source format is
 * described in messages/message_builder.h and by --help. */
#include "messages/error_reporting.h"
#include "messages/message_builder.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/whole_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage: qv97msg [--codepage N] SOURCE OUTPUT
       qv97msg [--codepage N] --dump MESSAGEFILE
       qv97msg --help

Builds a message file (163-byte records, texts in the OEM code page) from SOURCE, a UTF-8 text
of blocks, one per message:

    # a comment; blank lines are ignored
    [12] type=5
    fr=Remplacer le fichier ~ ?{159}Confirmation
    en=Replace the file ~ ?{159}Confirmation

  [n]        starts message n (1 to 32767); numbers may come in any order, and a number left
             out becomes an empty record of type 10, which shows nothing.
  type=t     the message's ErrorType, 0 to 255 (0 when left out): 0, 2-4 OK box with a sound,
             1 title of the main window, 5 Yes/No, 6 OK/Cancel, 7-8 Yes/No/Cancel, 9 Yes/No
             with a sound, 10 and above nothing.
  fr= en=    the French and English texts, exactly as written up to the end of the line, at
             most 80 bytes each once converted.
  In a text: ^ the first one is not shown; ~ where the caller's text goes; {n} the byte n of
  the file as it is (decimal, 0 to 255, not converted): {159} separates the message from its
  own caption, {123} is a literal "{".

Texts go from UTF-8 to the Windows code page and then to the OEM code page N (default: the
QV97_OEM_CODEPAGE environment variable, else 850; one that names no code page this system can
convert is an error). --dump prints the source of MESSAGEFILE, which builds the same file again.
Exit status 0 on success, 1 when a file cannot be read or written, the source is wrong or the
code page cannot be used, 2 for a wrong command line.
)";

/// The longest input read: a message file holds at most 32,767 records of 163 bytes, and its
/// source is of the same order.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t{64} << 20;

/// Reads a regular file of at most kMaxInputBytes whole (a pipe or a device is never waited on
/// or read); `error` says why it could not be.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
    qv97::platform::FileServices files;
    std::vector<std::uint8_t> read;
    const auto outcome = files.ReadSmallFile(path, kMaxInputBytes, read);
    if (outcome == qv97::platform::PlainFileRead::TooLarge) {
        error = "larger than 64 MiB";
        return false;
    }
    if (const std::uint16_t status = files.IoResult(); status != 0) {
        error = qv97::messages::ErrorMessage(status, 'A');
        return false;
    }
    bytes.assign(read.begin(), read.end());
    return true;
}

int Fail(const std::string& what) {
    std::cerr << "qv97msg: " << what << "\n";
    return 1;
}

/// The code page that --codepage gives, else the one of QV97_OEM_CODEPAGE; nothing, with the
/// reason, when the one named is no code page this system can convert.
qv97::platform::OemCodePageChoice ChooseCodePage(const std::optional<std::string>& given) {
    if (!given) {
        return qv97::platform::ChooseOemCodePage(qv97::platform::Settings::FromEnvironment());
    }
    qv97::platform::OemCodePageChoice chosen;
    int cp = 0;
    const auto [end, ec] = std::from_chars(given->data(), given->data() + given->size(), cp);
    if (ec != std::errc() || end != given->data() + given->size() || cp <= 0 || cp > 65535) {
        chosen.problem = "--codepage needs a code page number (1 to 65535), not \"" + *given + "\"";
    } else if (const std::string why = qv97::platform::CodePage::WhyUnusable(cp); !why.empty()) {
        chosen.problem = "--codepage " + *given + " " + why;
    } else {
        chosen.codepage.emplace(cp);
    }
    return chosen;
}

int MessageProgram(int argc, char** argv) {
    std::optional<std::string> codePageGiven;
    bool dump = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--dump") {
            dump = true;
        } else if (arg == "--codepage" && i + 1 < argc) {
            codePageGiven = argv[++i];
        } else if (!arg.empty() && arg.front() == '-') {
            std::cerr << "qv97msg: unknown option " << arg << "\n" << kUsage;
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != (dump ? 1U : 2U)) {
        std::cerr << kUsage;
        return 2;
    }
    const qv97::platform::OemCodePageChoice chosen = ChooseCodePage(codePageGiven);
    if (!chosen.codepage) {
        return Fail(chosen.problem);
    }
    const qv97::platform::CodePage& codepage = *chosen.codepage;

    std::string input;
    if (std::string error; !ReadWhole(files[0], input, error)) {
        return Fail("cannot read " + files[0] + ": " + error);
    }
    if (dump) {
        std::cout << qv97::messages::FormatMessageSource(
            std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), codepage);
        return 0;
    }

    std::vector<std::uint8_t> bytes;
    try {
        bytes =
            qv97::messages::BuildMessageFile(qv97::messages::ParseMessageSource(input), codepage);
    } catch (const std::invalid_argument& e) {
        return Fail(files[0] + ": " + e.what());
    }
    // A failed write leaves the message file that was there as it was.
    if (const std::optional<std::string> failed = qv97::platform::WriteWholeFile(files[1], bytes)) {
        return Fail(*failed);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return MessageProgram(argc, argv);
    } catch (const std::exception& e) {
        return Fail(std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail("internal error: an exception of no known kind");
    }
}

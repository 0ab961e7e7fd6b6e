/** @file main.cpp qv97file: prints a client file as JSON in UTF-8 with its scrambling undone
 * (dump), or writes a client file from such a JSON (pack). */
#include "client_json.h"
#include "file_io.h"
#include "platform/codepage.h"
#include "platform/settings.h"

#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The raw string needs its USAGE delimiter: the text holds "(set)", whose closing parenthesis and
// quote would end a plain raw string early. The exit statuses listed here must agree with Fail,
// Usage and main.
constexpr const char* kUsage = R"USAGE(Usage: qv97file dump FILE
       qv97file pack JSON FILE
       qv97file --help

dump  prints the whole content of the client file FILE as JSON (UTF-8) on standard output,
      with the scrambling of its texts undone. A password is never shown: "MotPasse" is ""
      when the file has none and "(set)" when it has one.
pack  writes the client file FILE from the JSON file JSON ("-" reads standard input). The
      file appears whole or not at all. A "MotPasse" of "(set)" or "" writes no password.
      Fields of the first record that the JSON leaves out are made as a save makes them,
      and a missing "RandCode" is drawn afresh.

The texts are in the OEM code page that QV97_OEM_CODEPAGE names (850 when it is not set).
The JSON form is described in docs/FORMAT.md. Exit status 0 on success, 1 when the input
is not a client file or not a valid JSON form, 2 for a wrong command line, a
QV97_OEM_CODEPAGE that names no code page this system can convert, or a QV97_PRODUCT_CODE
that is not one character.
)USAGE";

// Returns the exit status 1, so that a caller can report and leave in one statement. Messages go
// to standard error, which keeps standard output for the JSON alone.
int Fail(const std::string& what) {
    std::cerr << "qv97file: " << what << "\n";
    return 1;
}

int Usage() {
    std::cerr << kUsage;
    return 2;
}

std::string ReadJsonText(const std::string& path) {
    if (path == "-") {
        std::string text;
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            text.append(buffer, n);
        }
        // fread gives 0 at the end of the input and on an error alike. Without this test, input
        // cut short by an error would be parsed as if it were complete.
        if (std::ferror(stdin) != 0) {
            throw qv97::clientjson::Error("-: cannot read standard input");
        }
        return text;
    }
    const std::vector<std::uint8_t> bytes = qv97::clientjson::ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

// The whole JSON text is built before anything is printed, so a file that cannot be read or
// decoded leaves standard output empty.
int Dump(const std::string& file) {
    using namespace qv97::clientjson;
    std::vector<std::string> warnings;
    std::string text;
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(file);
        text = DumpClientFile(bytes, &warnings).dump(2) + "\n";
    } catch (const Error& e) {
        // ReadWholeFile already starts its messages with the path, while decoding errors do not.
        // For a file a.dat, "a.dat: is a directory" stays as it is, and any message without that
        // start gets "a.dat: " put before it.
        const std::string what = e.what();
        // Errors about the file's content do not name it yet.
        return Fail(what.starts_with(file + ":") ? what : file + ": " + what);
    }
    // Warnings do not change the exit status: the dump still follows and can return 0.
    for (const std::string& w : warnings) {
        std::cerr << "qv97file: " << file << ": warning: " << w << "\n";
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The result of fwrite is not looked at because a failed write shows up here. The flush pushes
    // out what is still buffered, so a full disk is noticed before 0 is returned.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return Fail("cannot write the dump to standard output");
    }
    return 0;
}

// The bytes are complete before the output is touched, so a JSON that is refused leaves an
// existing file alone.
int Pack(const std::string& json, const std::string& file) {
    using namespace qv97::clientjson;
    std::vector<std::uint8_t> bytes;
    try {
        const std::string text = ReadJsonText(json);
        try {
            // The inner handler puts the JSON's name before parse and schema errors, which carry
            // only a position. Read and write errors name their own path and go to the outer
            // handler.
            bytes = PackClientFile(ParseJsonText(text));
        } catch (const Error& e) {
            return Fail(json + ": " + e.what());
        }
        WriteFileAtomically(file, bytes);
    } catch (const Error& e) {
        return Fail(e.what());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // Answered before the settings are checked, so help is available even when a setting is
        // wrong.
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        // The texts of a client file are never read or written in another code page than the
        // one the office set, nor its product code taken from a setting it cannot be.
        constexpr std::array kUsed = {qv97::platform::Setting::OemCodePage,
                                      qv97::platform::Setting::ProductCode};
        // Comes before the command is looked at, so a bad setting is what gets reported even if
        // the command line is wrong too.
        if (const std::string problem =
                qv97::platform::SettingsProblem(qv97::platform::Settings::FromEnvironment(), kUsed);
            !problem.empty()) {
            std::cerr << "qv97file: " << problem << "\n";
            return 2;
        }
        if (args.size() == 2 && args[0] == "dump") {
            return Dump(args[1]);
        }
        if (args.size() == 3 && args[0] == "pack") {
            return Pack(args[1], args[2]);
        }
        return Usage();
    } catch (const std::exception& e) {
        // Dump and Pack handle Error themselves; what arrives here is another exception, such as a
        // failed allocation.
        return Fail(std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail("internal error: an exception of no known kind");
    }
}

/** @file qv97file_cli_test.cpp Tests of the qv97file program: its output, its exit status, and
 * the one error line and absent output file of every bad input. */
#include "client_json.h"
#include "support/file_contents.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace qv97::clientjson {
namespace {

namespace fs = std::filesystem;

using test::ProgramRun;
using test::ReadFileText;

// Runs the qv97file program as a child process and judges it by its exit status, its two output
// streams and the files it leaves. The fixture gives each test its own temporary directory, and
// the runs within a test share it, so later steps use files that earlier ones made. One test packs
// JSON, dumps it, packs the dump again and compares the two dumps. Another builds a set of bad
// inputs, takes the directory's listing, and expects the same listing after every failed run.
void WriteText(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Splits at newlines: "a\nb\n" gives "a" and "b", since a final newline adds no empty line. Empty
// text gives no lines, and a blank line in the middle counts as one. Without a last newline `end`
// is npos, and substr cuts the oversized length down to what is left.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class Qv97FileTest : public ::testing::Test {
protected:
    test::TempDir tmp{"qv97file"};
    // Initialised from `tmp`, so it must stay declared after it.
    const fs::path dir = tmp.path();

    /// Runs qv97file with these arguments (each a plain word without quotes).
    ProgramRun Qv97File(const std::string& args) const {
        return test::RunCommand(std::string(QV97FILE_PROGRAM) + " " + args, dir);
    }

    // A set, because directory iteration has no fixed order. Subdirectories and pipes are listed
    // too, but a change of content under the same name does not show here.
    [[nodiscard]] std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.insert(e.path().filename().string());
        }
        return names;
    }
};

constexpr std::string_view kClientJson = R"({
  "first": {"NoClient": "123456789", "RandCode": 12},
  "federal": {"numeric": {"1": {"3": 123456789}}, "alpha": {"1": {"2": "C\u00f4t\u00e9"}}},
  "notes": {"CLIENT1.NOT": "aGVsbG8a"}
})";

TEST_F(Qv97FileTest, PacksAndDumpsAClientFile) {
    WriteText(dir / "in.json", kClientJson);
    const ProgramRun pack =
        Qv97File("pack " + (dir / "in.json").string() + " " + (dir / "c.9J7").string());
    EXPECT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(pack.err, "");
    // A whole number of 506-byte records. An empty file would pass this too; the dump below is
    // what rules that out.
    EXPECT_EQ(fs::file_size(dir / "c.9J7") % 506, 0U);

    const ProgramRun dump = Qv97File("dump " + (dir / "c.9J7").string());
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    const Json j = Json::parse(dump.out);
    EXPECT_EQ(j["federal"]["alpha"]["1"]["2"], "C\xC3\xB4t\xC3\xA9"); // UTF-8 on the way out
    EXPECT_EQ(j["federal"]["numeric"]["1"]["3"], 123456789.0);
    EXPECT_EQ(j["notes"]["CLIENT1.NOT"], "aGVsbG8a");

    // Packing the dump again, from standard input, gives a file with the same content.
    WriteText(dir / "dump.json", dump.out);
    const ProgramRun again =
        Qv97File("pack - " + (dir / "d.9J7").string() + " <" + (dir / "dump.json").string());
    EXPECT_EQ(again.status, 0) << again.err;
    // The dumps are compared, not the bytes of the two packed files.
    EXPECT_EQ(Qv97File("dump " + (dir / "d.9J7").string()).out, dump.out);
    EXPECT_EQ(Entries(), (std::set<std::string>{"in.json", "c.9J7", "dump.json", "d.9J7"}));
}

TEST_F(Qv97FileTest, EveryBadInputGivesOneErrorLineAndNoFile) {
    WriteText(dir / "good.json", kClientJson);
    ASSERT_EQ(
        Qv97File("pack " + (dir / "good.json").string() + " " + (dir / "good").string()).status, 0);
    const std::string good = ReadFileText(dir / "good");
    WriteText(dir / "empty", "");
    // 1000 bytes are one record of 506 and 494 bytes of a second, so the length check must refuse
    // it.
    WriteText(dir / "short", good.substr(0, 1000));
    // Only the first byte differs, so the length is still right and the check of the first record
    // is the one reached.
    WriteText(dir / "nofirst", "A" + good.substr(1));
    // 1012 is 2 * 506: the length passes and only the content is wrong.
    WriteText(dir / "junk", std::string(1012, 'Z'));
    WriteText(dir / "syntax.json", "{\"first\": {");
    WriteText(dir / "array.json", "[1, 2]");
    WriteText(dir / "range.json", R"({"federal": {"numeric": {"1": {"9999": 1}}}})");
    WriteText(dir / "value.json", R"({"federal": {"numeric": {"1": {"3": 1e300}}}})");
    WriteText(dir / "text.json", R"({"federal": {"alpha": {"1": {"2": "\u0100"}}}})");
    WriteText(dir / "note.json", R"({"notes": {"../../etc.NOT": "YQ=="}})");
    fs::create_directory(dir / "subdir");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0); // never waited on
    // Taken once all the inputs exist; anything a run adds or removes afterwards shows as a
    // difference.
    const std::set<std::string> before = Entries();

    struct Case {
        std::string args;
        std::string error;
    };
    const std::string d = dir.string() + "/";
    const Case cases[] = {
        {"dump " + d + "missing", "cannot open"},
        {"dump " + d + "empty", "not a client file: it is empty"},
        {"dump " + d + "short", "not a whole number of 506-byte records"},
        {"dump " + d + "nofirst", "does not start with a first record"},
        {"dump " + d + "junk", "does not start with a first record"},
        {"dump " + d + "subdir", "is a directory"},
        {"dump " + d + "pipe", "is not a regular file (a pipe or a device)"},
        {"pack " + d + "pipe " + d + "out", "is not a regular file (a pipe or a device)"},
        {"pack " + d + "missing.json " + d + "out", "cannot open"},
        {"pack " + d + "syntax.json " + d + "out", "bad JSON: parse error at line 1"},
        {"pack " + d + "array.json " + d + "out", "expected an object"},
        {"pack " + d + "range.json " + d + "out", "field 9999 is out of range"},
        {"pack " + d + "value.json " + d + "out", "is out of range"},
        {"pack " + d + "text.json " + d + "out", "code page 1252 lacks"},
        {"pack " + d + "note.json " + d + "out", "cannot be carried"},
        {"pack " + d + "good.json " + d + "nodir/out", "cannot create a file in"},
        {"pack " + d + "good.json " + d + "subdir", "cannot put the file in place"},
        // A failed pack over an existing file leaves that file as it was.
        {"pack " + d + "range.json " + d + "good", "field 9999 is out of range"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = Qv97File(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        const std::vector<std::string> lines = Lines(r.err);
        // ASSERT, since lines[0] is read next and would not exist for an empty error output.
        ASSERT_EQ(lines.size(), 1U) << c.args << "\n" << r.err;
        EXPECT_TRUE(lines[0].starts_with("qv97file: ")) << lines[0];
        EXPECT_NE(lines[0].find(c.error), std::string::npos) << c.args << "\n" << lines[0];
        EXPECT_EQ(Entries(), before) << c.args; // no output file, no temporary file left
    }
    // The listing holds names only, so the content of the file the last case aims at is compared
    // here.
    EXPECT_EQ(ReadFileText(dir / "good"), good);
}

TEST_F(Qv97FileTest, AWrongCommandLineShowsTheUsage) {
    // Too few arguments, an unknown command and one argument too many: these end with status 2,
    // where a bad input file ends with 1.
    for (const char* args : {"", "dump", "pack x", "show x", "dump a b"}) {
        const ProgramRun r = Qv97File(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Usage: qv97file dump FILE"), std::string::npos) << args;
    }
    const ProgramRun help = Qv97File("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("(set)"), std::string::npos);
}

} // namespace
} // namespace qv97::clientjson

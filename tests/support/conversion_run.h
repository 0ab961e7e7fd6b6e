/** @file conversion_run.h qv97conv run as the host runs it, for the tests of whole conversions:
 * this year's model and last year's client are written with the file store, the program
 * converts, and this year's file is read back. */
#pragma once

#include "clientstore/reader.h"
#include "clientstore/writer.h"
#include "conversion/context/conversion_context.h"
#include "messages/message_builder.h"
#include "multipage/page_store.h"
#include "support/file_contents.h"
#include "support/page_lists.h"
#include "support/real.h"
#include "support/temp_dir.h"
#include "support/vocabulary.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv97::test {

namespace fs = std::filesystem;

inline constexpr const char* kClient = "123456789";
inline constexpr double kModelValue = 999;

/// The field a test marks a page with: one that the form's page rule carries into this year.
inline int MarkField(std::uint8_t form) {
    switch (form) {
    case 8:
        return 14;
    case 71:
        return 53;
    default:
        return 1;
    }
}

/// A client being written: its tables, page lists and notes, saved with the file store.
struct ClientBuilder {
    ClientBuilder(const std::string& param, const fs::path& notesDir, const fs::path& progDir) {
        ctx.rep.ProgPath = progDir.string() + "/";
        c.AllocateTables();
        c.Param = param;
        c.Param.resize(100, ' ');
        c.TypeProduit = ProductCodeFromEnvironment();
        ctx.store.ProductCode = c.TypeProduit;
        fs::create_directories(notesDir);
        ctx.store.SwapFile = notesDir.string() + "/";
    }
    TableNumerique& T1() { return *c.NT1; }
    TableNumerique& Tp1() { return *c.NTp1; }
    TableAlpha& AlphaT1() { return *c.AT1; }
    /// A notes file as the host writes it: the text and the end-of-file mark.
    void Note(const std::string& name, const std::string& text) {
        std::ofstream(ctx.store.SwapFile + name, std::ios::binary) << text << '\x1A';
    }
    void Page(std::uint8_t form, char typDeclar, std::uint8_t person, double mark) {
        c.SetPerson(person);
        LastPage(GetPtrMultiPage(ctx.pages, c, form, typDeclar, true))->Page.N[MarkField(form)] =
            R(mark);
        c.SetPerson(1);
    }
    /// Appends a cleared page to a person's list of a form and returns it for filling.
    Forms& NewPage(std::uint8_t form, char typDeclar, std::uint8_t person) {
        return test::NewPage(ctx.pages, person, form, typDeclar);
    }
    /// Saves as client `number` in `dir`, under last year's name when `lastYear`.
    void Save(const fs::path& dir, std::string_view number, bool lastYear) {
        c.NoClient.Assign(number);
        ctx.store.Conversion = lastYear;
        std::uint16_t status = 0;
        SaveClient(ctx.store, dir.string() + "/", number, status);
        ASSERT_EQ(status, 0);
    }

    ConversionContext ctx{std::make_unique<platform::ScriptedUserInterface>()};
    ClientModel& c = ctx.client;
};

/// This year's file as read back: the client and its notes.
struct Converted {
    Converted() { r.client.AllocateTables(); }
    bool Flag(int form, int person = 1) const { return (*r.client.TabInput)[person][form]; }
    bool FlagTp1(int form, int person = 1) const { return (*r.client.TabInputTp1)[person][form]; }
    double T1(int person, int field) const { return (*r.client.NT1)[person][field].ToDouble(); }
    double Tp1(int person, int field) const { return (*r.client.NTp1)[person][field].ToDouble(); }
    /// The pages of a person's list of a form, in list order.
    std::vector<Forms> PagesOf(std::uint8_t form, char typDeclar, std::uint8_t person) {
        return test::PagesOf(r.pages, person, form, typDeclar);
    }
    /// The marks of a person's pages of a form (ClientBuilder::Page), in list order.
    std::vector<double> Pages(std::uint8_t form, char typDeclar, std::uint8_t person) {
        r.client.SetPerson(person);
        std::vector<double> marks;
        for (TypFormsPtr p = GetPtrMultiPage(r.pages, r.client, form, typDeclar, false);
             p != nullptr; p = p->Next) {
            marks.push_back(p->Page.N[MarkField(form)].ToDouble());
        }
        return marks;
    }
    std::map<std::string, std::string> notes;
    ConversionContext r{std::make_unique<platform::ScriptedUserInterface>()};
};

/// A host directory, this year's model and last year's client of one run of qv97conv.
class ConversionRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* dir : {"host/tmp", "host/DATA", "96", "97", "windows"}) {
            fs::create_directories(root / dir);
        }
        // The notices of the client file store; qv97conv reads them from its current directory.
        const std::vector<messages::MessageSource> notices = {
            {32, 1, "Sauvegarde du client", "Saving the client"},
            {121, 1, "Chargement du client", "Loading the client"},
            {122, 1, "Client mod\xE8le", "Model client"},
            {245, 0, "Autre produit", "Another product"},
        };
        const std::vector<std::uint8_t> file = messages::BuildMessageFile(
            notices, platform::CodePage(platform::Settings::FromEnvironment().oemCodePage));
        WriteFileBytes(root / "host" / "FJ7TEMSG.IFX", file);
    }

    /// The host's parameters: language and edition code ("J": a client with a Quebec return).
    std::string Param(char language, char edition) const {
        std::string param = "TAVREL7A0N ";
        param[7] = language;
        param[10] = edition;
        return param;
    }
    void WriteHostParameters(const std::string& param) {
        std::ofstream(root / "host" / "INFO97.PRM") << param << "\r\n";
    }

    /// This year's model client: its own value in the fields the tests look at, and its
    /// standard texts.
    void WriteModel(const std::string& param) {
        ClientBuilder model(param, root / "build-model", root / "host");
        for (int p = 1; p <= kPersons; ++p) {
            for (const int field : {1560, 1563, 9, 2708, 2843}) {
                model.T1()[p][field] = R(kModelValue);
            }
            model.Tp1()[p][3161] = R(kModelValue);
            model.AlphaT1()[p][3].Assign("model");
        }
        model.Note("NOTEPAD1.NOT", "model notepad");
        model.Note("FREEL111.NOT", "model letter");
        model.Save(root / "host" / "DATA", "MODEL1   ", false);
        model.Save(root / "host" / "DATA", "MODEL1   ", true); // last year's, for new clients
    }

    /// The command that runs qv97conv as the host does, for a client and a directory of last
    /// year, its messages going to `log`; a second run waits `lockWait` seconds for the first.
    std::string Command(const std::string& client, const std::string& lastYearDir,
                        const std::string& log, int lockWait = 1) const {
        return "cd '" + (root / "host").string() +
               "' && QV97_UI=console QV97_LOCK_WAIT=" + std::to_string(lockWait) +
               " QV97_WINDIR='" + (root / "windows").string() + "' '" + QV97CONV_PATH + "' '" +
               (root / "host").string() + "/' '" + lastYearDir + "/' '" + (root / "97").string() +
               "/' " + client + " </dev/null 2>'" + (root / log).string() + "'";
    }
    /// Runs qv97conv as the host does; returns its exit status.
    int RunConversion(const std::string& client = kClient) {
        const int rc = std::system(Command(client, (root / "96").string(), "stderr.txt").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Stderr(const char* log = "stderr.txt") const { return ReadFileText(root / log); }

    fs::path ThisYearsFile() const { return root / "97" / "12345678.9J7"; }

    /// Reads this year's file of the client (or another file) back.
    void ReadBack(Converted& out, const std::string& param, const fs::path& file = {}) {
        const fs::path path = file.empty() ? ThisYearsFile() : file;
        ASSERT_TRUE(fs::exists(path)) << "no file written";
        const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        out.r.client.Param = param;
        out.r.client.Param.resize(100, ' ');
        out.r.store.ProductCode = ProductCodeFromEnvironment();
        MemoryNoteSink sink;
        DecodeOptions options;
        options.PrintCmdT1FromTP1 = false;
        ASSERT_EQ(DecodeClientFile(out.r.store, bytes, sink, options), 0);
        for (const Note& note : sink.notes) {
            std::string text(note.bytes.begin(), note.bytes.end());
            if (!text.empty() && text.back() == '\x1A') {
                text.pop_back();
            }
            out.notes[note.name] = text;
        }
    }

    /// The host directory, this year's model and last year's client to be filled, for a client
    /// with the host's language and edition code.
    ClientBuilder& LastYear(char language, char edition) {
        hostParam = Param(language, edition);
        WriteHostParameters(hostParam);
        WriteModel(hostParam);
        lastYear = std::make_unique<ClientBuilder>(hostParam, root / "build-client", root / "host");
        return *lastYear;
    }
    /// Saves last year's client, converts it and reads this year's file into `out`.
    void Convert(Converted& out) {
        lastYear->Save(root / "96", kClient, true);
        ASSERT_EQ(RunConversion(), 0) << Stderr();
        ReadBack(out, hostParam);
    }

    test::TempDir temp{"qv97-conv"};
    const fs::path root = temp.path();
    std::string hostParam;
    std::unique_ptr<ClientBuilder> lastYear;
};

} // namespace qv97::test

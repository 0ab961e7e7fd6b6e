/** @file carry_forward_test.cpp qv97conv as a whole program: last year's client file and this
 * year's model client are written, the program converts, and this year's file is read back. */
#include "clientstore/reader.h"
#include "clientstore/writer.h"
#include "conversion/conversion_context.h"
#include "conversion/driver.h"
#include "messages/message_builder.h"
#include "multipage/page_store.h"
#include "platform/file_lock.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv97 {
namespace {

namespace fs = std::filesystem;

Real48 R(double v) {
    return Real48::FromDouble(v);
}

constexpr const char* kClient = "123456789";
constexpr double kModelValue = 999;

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
        LastPage(GetPtrMultiPage(ctx.pages, c, form, typDeclar, true))->Page.N[1] = R(mark);
        c.SetPerson(1);
    }
    /// Saves as client `number` in `dir`, under last year's name when `lastYear`.
    void Save(const fs::path& dir, std::string_view number, bool lastYear) {
        c.NoClient.Assign(number);
        ctx.store.Conversion = lastYear;
        std::uint16_t status = 0;
        SaveClient(ctx.store, dir.string() + "/", number, status, "        ");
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
    std::vector<double> Pages(std::uint8_t form, char typDeclar, std::uint8_t person) {
        r.client.SetPerson(person);
        std::vector<double> marks;
        for (TypFormsPtr p = GetPtrMultiPage(r.pages, r.client, form, typDeclar, false);
             p != nullptr; p = p->Next) {
            marks.push_back(p->Page.N[1].ToDouble());
        }
        return marks;
    }
    std::map<std::string, std::string> notes;
    ConversionContext r{std::make_unique<platform::ScriptedUserInterface>()};
};

class CarryForwardTest : public ::testing::Test {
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
        const std::vector<std::uint8_t> file =
            messages::BuildMessageFile(notices, platform::CodePage::FromEnvironment());
        std::ofstream(root / "host" / "FJ7TEMSG.IFX", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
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
    /// year, its messages going to `log`.
    std::string Command(const std::string& client, const std::string& lastYearDir,
                        const std::string& log, int lockWait = 1) const {
        return "cd '" + (root / "host").string() +
               "' && QV97_UI=console QV97_LOCK_WAIT=" + std::to_string(lockWait) + " " +
               "QV97_WINDIR='" + (root / "windows").string() + "' '" + QV97CONV_PATH + "' '" +
               (root / "host").string() + "/' '" + lastYearDir + "/' '" + (root / "97").string() +
               "/' " + client + " </dev/null 2>'" + (root / log).string() + "'";
    }
    /// Runs qv97conv as the host does; returns its exit status.
    int RunConversion(const std::string& client = kClient) {
        const int rc = std::system(Command(client, (root / "96").string(), "stderr.txt").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Stderr(const char* log = "stderr.txt") const {
        std::ifstream in(root / log);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path ThisYearsFile() const { return root / "97" / "12345678.9J7"; }

    /// Reads this year's file of the client (or another file) back.
    void ReadBack(Converted& out, const std::string& param, const fs::path& file = {}) {
        std::ifstream in(file.empty() ? ThisYearsFile() : file, std::ios::binary);
        ASSERT_TRUE(in) << "no file written";
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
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

TEST_F(CarryForwardTest, ValuesReachThisYearsFieldsAndMarkTheirForms) {
    ClientBuilder& last = LastYear('A', 'J');
    TableNumerique& N = last.T1();
    N[1][1561] = R(1200.5); // form 15: 1561 -> 1560
    N[1][508] = R(5);       // form 29 holds only a field that never marks it
    N[1][385] = R(4);       // form 41 likewise
    N[1][218] = R(1);       // form 77 applies to the taxpayer
    N[1][4107] = R(3);      // form 119: 4107 -> 4100, never marks
    N[1][1591] = R(42);     // form 89: 1591 -> 72
    N[1][6] = R(0);
    N[1][9] = R(123);  // no row carries field 9: this year's model value stands
    N[2][1564] = R(7); // the spouse: form 15, 1564 -> 1563
    N[2][218] = R(2);  // form 77 does not apply to the spouse
    last.AlphaT1()[1][448].Assign("Montr\xE9"
                                  "al"); // form 101: 448 -> 3
    last.Tp1()[1][3166] = R(40);         // Quebec form 119: 3166 -> 3161
    last.Page(71, '1', 1, 71);           // carried
    last.Page(32, '1', 1, 32);           // not carried
    last.Note("NOTEPAD1.NOT", "client notepad");
    last.Note("CLIENT1.NOT", "client note");
    last.Note("123ABCDE.NOT", "a note attached to form 123");

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));

    EXPECT_EQ(out.T1(1, 1560), 1200.5);
    EXPECT_TRUE(out.Flag(15));
    EXPECT_EQ(out.T1(1, 508), 5);
    EXPECT_FALSE(out.Flag(29));
    EXPECT_EQ(out.T1(1, 385), 4);
    EXPECT_FALSE(out.Flag(41));
    EXPECT_EQ(out.T1(1, 2843), 0); // carried as a zero over the model's value
    EXPECT_EQ(out.T1(1, 4100), 3);
    EXPECT_FALSE(out.Flag(119));
    EXPECT_EQ(out.T1(1, 72), 42);
    EXPECT_TRUE(out.Flag(89));
    EXPECT_EQ(out.T1(1, 218), 1);
    EXPECT_TRUE(out.Flag(77));
    EXPECT_EQ(out.T1(1, 6), 1);
    EXPECT_EQ(out.T1(1, 9), kModelValue);
    EXPECT_EQ((*out.r.client.AT1)[1][3].view(), "Montr\xE9"
                                                "al");
    EXPECT_TRUE(out.Flag(101));

    EXPECT_EQ(out.T1(2, 1563), 7);
    EXPECT_EQ(out.T1(2, 1560), 0);
    EXPECT_TRUE(out.Flag(15, 2));
    EXPECT_EQ(out.T1(2, 218), 2);
    EXPECT_FALSE(out.Flag(77, 2));
    EXPECT_EQ(out.T1(2, 6), 1);

    EXPECT_EQ(out.Tp1(1, 3161), 40);
    EXPECT_TRUE(out.FlagTp1(119));
    EXPECT_FALSE(out.FlagTp1(119, 2));
    EXPECT_EQ(out.Tp1(2, 3161), 0);

    EXPECT_EQ(out.Pages(71, '1', 1), std::vector<double>{71});
    EXPECT_EQ(out.Pages(32, '1', 1), std::vector<double>{});
    EXPECT_EQ(out.notes["NOTEPAD1.NOT"], "model notepad");
    EXPECT_EQ(out.notes["FREEL111.NOT"], "model letter");
    EXPECT_EQ(out.notes["CLIENT1.NOT"], "client note");
    EXPECT_EQ(out.notes.count("123ABCDE.NOT"), 0u);
}

TEST_F(CarryForwardTest, DeceasedSpouseLeavesTheTaxpayerWidowed) {
    ClientBuilder& last = LastYear('A', ' ');
    TableNumerique& N = last.T1();
    N[2][49] = R(19960704); // the spouse died last year
    N[1][1] = R(2);
    N[2][2708] = R(50); // the spouse's share of a property
    N[1][1561] = R(10);
    N[2][1564] = R(20);
    last.Page(71, '1', 2, 72);
    last.Note("IMPRLA1B.NOT", "taxpayer");
    last.Note("IMPRLA2B.NOT", "spouse");

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 1), 3); // widowed
    EXPECT_EQ(out.T1(1, 2708), 100);
    EXPECT_EQ(out.T1(1, 1560), 10);
    // Only the taxpayer is converted: the spouse holds this year's model.
    EXPECT_EQ(out.T1(2, 1563), kModelValue);
    EXPECT_EQ(out.T1(2, 6), 0);
    EXPECT_FALSE(out.Flag(15, 2));
    EXPECT_EQ(out.Pages(71, '1', 2), std::vector<double>{});
    EXPECT_EQ(out.notes.count("IMPRLA1B.NOT"), 1u);
    EXPECT_EQ(out.notes.count("IMPRLA2B.NOT"), 0u);
}

TEST_F(CarryForwardTest, SpouseOfADeceasedTaxpayerTakesTheTaxpayersPlace) {
    ClientBuilder& last = LastYear('A', 'J');
    last.T1()[1][49] = R(19960704);
    last.Tp1()[1][659] = R(19960704);
    last.T1()[1][1561] = R(10);
    last.T1()[2][1561] = R(20);
    last.T1()[2][1564] = R(21);
    last.Tp1()[2][3166] = R(30);
    last.Page(71, '1', 1, 1);
    last.Page(71, '1', 2, 2);
    last.Page(71, '1', 2, 3);
    last.Page(8, '1', 2, 8); // a form whose pages both returns share
    last.Note("IMPRLA1B.NOT", "taxpayer");
    last.Note("IMPRLA2B.NOT", "spouse");

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 1560), 20);
    EXPECT_EQ(out.T1(1, 1563), 21);
    EXPECT_EQ(out.T1(1, 1), 3);
    EXPECT_EQ(out.Tp1(1, 3161), 30);
    EXPECT_TRUE(out.FlagTp1(119));
    EXPECT_EQ(out.T1(2, 1560), kModelValue);
    EXPECT_EQ(out.Pages(71, '1', 1), (std::vector<double>{2, 3}));
    EXPECT_EQ(out.Pages(71, '1', 2), std::vector<double>{});
    EXPECT_EQ(out.Pages(8, '1', 1), std::vector<double>{8});
    EXPECT_EQ(out.notes["IMPRLA1B.NOT"], "spouse");
    EXPECT_EQ(out.notes.count("IMPRLA2B.NOT"), 0u);
}

TEST_F(CarryForwardTest, BothDeceasedConvertsOnePerson) {
    ClientBuilder& last = LastYear('A', ' ');
    last.T1()[1][49] = R(19960301);
    last.T1()[2][49] = R(19960704);
    last.T1()[1][1561] = R(10);
    last.T1()[1][2708] = R(40);

    Converted out;
    ASSERT_NO_FATAL_FAILURE(Convert(out));
    EXPECT_EQ(out.T1(1, 1560), 0); // the taxpayer's own values are erased
    EXPECT_EQ(out.T1(1, 2708), 100);
    EXPECT_EQ(out.T1(1, 1), 3);
    EXPECT_EQ(out.T1(1, 6), 1);
    EXPECT_EQ(out.T1(2, 6), 0);
}

TEST_F(CarryForwardTest, NotesFileThatCannotBeDeletedStopsWithoutSaving) {
    ClientBuilder& last = LastYear('F', ' ');
    last.T1()[1][1561] = R(10);
    last.Save(root / "96", kClient, true);
    // A parked standard text that cannot be removed.
    fs::create_directory(root / "host" / "tmp" / "NOTEPAD1.MOD");

    EXPECT_EQ(RunConversion(), 7);
    EXPECT_FALSE(fs::exists(ThisYearsFile()));
    EXPECT_TRUE(fs::is_empty(root / "97"));
    const std::string err = Stderr();
    EXPECT_NE(err.find("NOTEPAD1.MOD"), std::string::npos) << err;
    EXPECT_NE(err.find("supprimer le fichier de notes"), std::string::npos) << err;
}

// ---------------------------------------------------------------------------------------------
// Runs that must not save

/// A run that stops: this year's file is left byte for byte and the one message names the client
/// and the file as it lies on the disk.
class StoppedRunTest : public CarryForwardTest {
protected:
    void SetUp() override {
        CarryForwardTest::SetUp();
        LastYear('A', ' ').T1()[1][1561] = R(10);
        lastYear->Save(root / "96", kClient, true);
        // This year's work on the client, which a failed run must leave as it is.
        fs::copy_file(LastYearsFile(), ThisYearsFile());
        thisYear = ReadFileBytes(ThisYearsFile());
    }
    fs::path LastYearsFile() const { return root / "96" / "12345678.9J6"; }
    static std::vector<char> ReadFileBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    /// Runs and checks what every stopped run must hold; returns the messages.
    std::string ExpectStopped(int status, const std::string& file,
                              const std::string& lastYearDir = {}) {
        const std::string dir = lastYearDir.empty() ? (root / "96").string() : lastYearDir;
        const int rc = std::system(Command(kClient, dir, "stderr.txt").c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, status);
        EXPECT_EQ(ReadFileBytes(ThisYearsFile()), thisYear);
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "97"), fs::directory_iterator()), 1)
            << "nothing beside this year's file";
        const std::string err = Stderr();
        EXPECT_NE(err.find(kClient), std::string::npos) << err;
        EXPECT_NE(err.find(file), std::string::npos) << err;
        return err;
    }
    std::vector<char> thisYear;
};

TEST_F(StoppedRunTest, ALoadThatFailsNeverOverwritesThisYearsFile) {
    const std::string last = LastYearsFile().string();
    const std::string prm = (root / "host" / "INFO97.PRM").string();
    const auto resize = [&](std::uintmax_t size) { fs::resize_file(LastYearsFile(), size); };
    const auto setByte = [&](std::streamoff at, char value) {
        std::fstream f(LastYearsFile(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        f.put(value);
    };
    const auto writeParam = [&](const std::string& text) {
        std::ofstream(prm, std::ios::binary | std::ios::trunc) << text;
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        int status;
        std::string file;
        const char* says;
        std::string lastYearDir = {};
    };
    const std::vector<Case> cases = {
        {"last year's directory mistyped", [] {}, 4, (root / "96x" / "12345678.9J6").string(),
         "Path not found", (root / "96x").string()},
        {"an empty file", [&] { resize(0); }, 4, last, "not a whole client file"},
        {"cut in a record", [&] { resize(fs::file_size(LastYearsFile()) - 100); }, 4, last,
         "not a whole client file"},
        {"no first record", [&] { setByte(0, 'A'); }, 4, last, "not a whole client file"},
        {"another product", [&] { setByte(371, 'X'); }, 4, last, "another product"},
        {"a directory", [&] { fs::remove(LastYearsFile()), fs::create_directory(LastYearsFile()); },
         4, last, "File access denied"},
        {"last year's file missing", [&] { fs::remove(LastYearsFile()); }, 5, last,
         "not replaced by the model client"},
        {"this year's model missing", [&] { fs::remove(root / "host" / "DATA" / "MODEL1__._J7"); },
         4, (root / "host" / "DATA" / "MODEL1__._J7").string(), "Files not found"},
        {"parameter file missing", [&] { fs::remove(prm); }, 2, prm, "Files not found"},
        {"parameter file empty", [&] { writeParam(""); }, 2, prm, "is empty"},
        {"parameter file cut", [&] { writeParam("TAVREL\r\n"); }, 2, prm, "too short"},
        {"parameter file binary", [&] { writeParam(std::string("TAVREL7A0NJ\0\x01\x02", 14)); }, 2,
         prm, "not text"},
        {"temporary directory that is a file",
         [&] { fs::remove_all(root / "host" / "tmp"), std::ofstream(root / "host" / "tmp"); }, 3,
         (root / "host" / "tmp" / "QV97CONV.LCK").string(), "Path not found"},
    };
    const std::vector<char> good = ReadFileBytes(LastYearsFile());
    const std::string param = hostParam + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const std::string err = ExpectStopped(c.status, c.file, c.lastYearDir);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Put back what the case damaged.
        fs::remove_all(LastYearsFile());
        std::ofstream(LastYearsFile(), std::ios::binary)
            .write(good.data(), static_cast<std::streamsize>(good.size()));
        writeParam(param);
        if (!fs::is_directory(root / "host" / "tmp")) {
            fs::remove(root / "host" / "tmp");
            fs::create_directory(root / "host" / "tmp");
        }
        if (!fs::exists(root / "host" / "DATA" / "MODEL1__._J7")) {
            WriteModel(hostParam);
        }
    }
    // With everything put back the same run converts.
    EXPECT_EQ(RunConversion(), 0) << Stderr();
    EXPECT_NE(ReadFileBytes(ThisYearsFile()), thisYear);
}

/// Runs of the conversion in this process, from the host directory as the host starts them, with
/// a fault plan for the file calls.
class FaultedRunTest : public StoppedRunTest {
protected:
    void SetUp() override {
        StoppedRunTest::SetUp();
        before = fs::current_path();
        fs::current_path(root / "host");
        settings.windowsDir = (root / "windows").string();
        settings.lockWait = std::chrono::milliseconds(0);
        parameters = {(root / "host").string() + "/", (root / "96").string() + "/",
                      (root / "97").string() + "/", kClient};
    }
    void TearDown() override { fs::current_path(before); }

    /// The file calls of a run, once a first run has left the client's notes in the temporary
    /// directory as every later run finds them; and the size of the file it writes.
    std::pair<std::uint64_t, std::uintmax_t> MeasureRun() {
        std::uint64_t calls = 0;
        EXPECT_EQ(Run({}), ExitStatus::Converted);
        EXPECT_EQ(Run({}, &calls), ExitStatus::Converted);
        return {calls, fs::file_size(ThisYearsFile())};
    }
    /// One run; `calls` receives the file calls it made.
    ExitStatus Run(const platform::FaultPlan& plan, std::uint64_t* calls = nullptr) {
        ConversionContext ctx(settings, std::make_unique<platform::ScriptedUserInterface>());
        ctx.sys.files.faults = plan;
        const ExitStatus status = qv97::RunConversion(ctx, parameters);
        if (calls != nullptr) {
            *calls = ctx.sys.files.faults.calls;
        }
        return status;
    }
    void PutThisYearsFileBack() {
        std::ofstream(ThisYearsFile(), std::ios::binary | std::ios::trunc)
            .write(thisYear.data(), static_cast<std::streamsize>(thisYear.size()));
    }
    /// This year's name holds the previous file or a whole converted one.
    void ExpectAWholeFile(std::uintmax_t newSize) {
        if (ReadFileBytes(ThisYearsFile()) != thisYear) {
            Converted out;
            EXPECT_EQ(fs::file_size(ThisYearsFile()), newSize);
            ASSERT_NO_FATAL_FAILURE(ReadBack(out, hostParam));
        }
    }
    /// Whatever a run left beside the file, the next one puts in order and converts.
    void ExpectTheNextRunRecovers() {
        EXPECT_EQ(Run({}), ExitStatus::Converted);
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "97"), fs::directory_iterator()), 1);
    }

    fs::path before;
    platform::Settings settings;
    std::vector<std::string> parameters;
};

TEST_F(FaultedRunTest, AFailureAtAnyFileCallLeavesThisYearsFileOrAWholeNewOne) {
    const auto [calls, newSize] = MeasureRun();
    ASSERT_GT(calls, 50U);
    int stopped = 0;
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        PutThisYearsFileBack();
        platform::FaultPlan plan;
        plan.callsBeforeFailure = n; // every call fails from the n-th on, as when the disk goes
        if (Run(plan) != ExitStatus::Converted) {
            ++stopped;
            EXPECT_EQ(ReadFileBytes(ThisYearsFile()), thisYear);
        }
        ExpectAWholeFile(newSize);
        ExpectTheNextRunRecovers();
    }
    EXPECT_GT(stopped, 50);
}

TEST_F(FaultedRunTest, AKillAtAnyFileCallLeavesAWholeFileAndTheNextRunRecovers) {
    const auto [calls, newSize] = MeasureRun();
    int killed = 0;
    for (std::uint64_t n = 0; n <= calls; ++n) {
        SCOPED_TRACE(n);
        PutThisYearsFileBack();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::FaultPlan plan;
            plan.callsBeforeKill = n;
            ::_exit(ExitCode(Run(plan)));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        ExpectAWholeFile(newSize);
        ExpectTheNextRunRecovers();
    }
    EXPECT_EQ(killed, static_cast<int>(calls)) << "killed at every file call of the run";
}

TEST_F(StoppedRunTest, AClientWithoutAFileOfEitherYearIsMadeFromTheModel) {
    fs::remove(LastYearsFile());
    fs::remove(ThisYearsFile());
    EXPECT_EQ(RunConversion(), 0) << Stderr();
    Converted out;
    ASSERT_NO_FATAL_FAILURE(ReadBack(out, hostParam));
    EXPECT_EQ(out.T1(1, 9), kModelValue); // no row carries field 9: the model's value stands
    EXPECT_EQ(out.T1(1, 1560), 0) << "last year's model carried, not last year's client";
}

TEST_F(StoppedRunTest, WhatAnInterruptedSaveLeftIsPutInOrderByTheNextRun) {
    // An old-kind save killed after renaming the previous file, and a new file begun beside it.
    fs::rename(ThisYearsFile(), root / "97" / "12345678.9JK");
    std::ofstream(root / "97" / "12345678.9JN") << "half a file";
    // Last year's file missing: the backup is this year's file again, which the model client
    // then does not replace.
    fs::remove(LastYearsFile());
    ExpectStopped(5, ThisYearsFile().string());
    EXPECT_FALSE(fs::exists(root / "97" / "12345678.9JK"));
    EXPECT_FALSE(fs::exists(root / "97" / "12345678.9JN"));
}

TEST_F(StoppedRunTest, ASecondRunWaitsForTheFirstThenGivesUp) {
    platform::FileLock held;
    std::uint16_t status = 0;
    ASSERT_EQ(held.Acquire((root / "host" / "tmp" / "QV97CONV.LCK").string(),
                           std::chrono::milliseconds(0), status),
              platform::FileLock::Outcome::Held);
    std::ofstream(root / "host" / "tmp" / "OTHER.NOT") << "the other run's note";
    const auto start = std::chrono::steady_clock::now();
    const std::string err = ExpectStopped(3, (root / "host").string());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_NE(err.find("another conversion is using the host directory"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "host" / "tmp" / "OTHER.NOT")) << "the other run's notes stay";
    held.Release();
    EXPECT_EQ(RunConversion(), 0) << Stderr();
}

TEST_F(CarryForwardTest, TwoClientsConvertedAtOnceInOneHostDirectoryKeepTheirOwnNotes) {
    ClientBuilder& last = LastYear('A', ' ');
    const fs::path notes = root / "build-client";
    for (const char* client : {"111111111", "222222222"}) {
        fs::remove_all(notes);
        fs::create_directories(notes);
        last.Note(std::string(client, 3) + ".NOT", std::string("note of ") + client);
        last.Save(root / "96", client, true);
    }
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        FILE* a = popen(Command("111111111", (root / "96").string(), "a.txt", 30).c_str(), "r");
        FILE* b = popen(Command("222222222", (root / "96").string(), "b.txt", 30).c_str(), "r");
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(WEXITSTATUS(pclose(a)), 0) << Stderr("a.txt");
        EXPECT_EQ(WEXITSTATUS(pclose(b)), 0) << Stderr("b.txt");
        for (const char* client : {"111111111", "222222222"}) {
            Converted out;
            ASSERT_NO_FATAL_FAILURE(ReadBack(
                out, hostParam, root / "97" / (std::string(client, 8) + "." + client[8] + "J7")));
            std::vector<std::string> names;
            for (const auto& [name, text] : out.notes) {
                if (name[0] == '1' || name[0] == '2') {
                    names.push_back(name);
                }
            }
            EXPECT_EQ(names, std::vector<std::string>{std::string(client, 3) + ".NOT"}) << client;
        }
    }
}

} // namespace
} // namespace qv97

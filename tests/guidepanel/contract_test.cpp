/** @file contract_test.cpp What a host can rely on when it calls the exports out of order or with
 * what they cannot use, and what it learns of the question titles file: each case with the last
 * error it leaves, the link word and what becomes of the panel. */
#include "panel_fixture.h"
#include "support/scoped_env.h"

#include <sys/stat.h>

namespace qv97::guidepanel::testing {
namespace {

/// A library with a host window and a block in a window world, the panel not yet made.
struct ContractHost {
    // Writes a titles file of two whole records before any export is called; a test that needs
    // other titles replaces it before the panel is made.
    explicit ContractHost(World kind) : world(MakeWorld(kind)) {
        TitlesFileBuilder titles;
        titles.Add(1, TitlesFileBuilder::Record("First"))
            .Add(2, TitlesFileBuilder::Record("Second"));
        titles.WriteTo(dir.path() / "IntrvA.r");
        library.titlesFile = (dir.path() / "IntrvA.r").string();
        world->RecordBoxes(boxes);
    }
    // The panel goes first, because DoneSltDll leaves a live panel standing. Where a test made no
    // panel, the first call only leaves STEPL97_ERROR_NO_PANEL.
    ~ContractHost() {
        DestroySltWndLink(library);
        DoneSltDll(library);
    }

    /// Makes the panel as the host does; the link word it leaves.
    STEPL97_WindowWord Create() {
        // The link word works both ways: the host's window goes in as the parent, and the panel's
        // window comes back, or 0 when the panel is refused.
        link = host.handle;
        CreateSltWndLink(library, &link);
        return link;
    }

    ContractHost(const ContractHost&) = delete;
    ContractHost& operator=(const ContractHost&) = delete;

    TempDir dir{"qv97-contract"};
    // Members are constructed in the order they are declared: host takes the world and the block,
    // and library takes the world's layer and views, so both must stay below them.
    std::unique_ptr<WindowWorld> world;
    TGuideBlock block{};
    FakeHost host{*world, block};
    Library library{world->Layer(), world->Views()};
    STEPL97_WindowWord link = 0;
    std::vector<std::string> boxes;
};

struct CallCase {
    const char* what;
    std::function<void(ContractHost&)> before; ///< the host's calls up to the case
    std::function<std::uint32_t(ContractHost&)> call;
    std::uint32_t error;       ///< the last error the call leaves
    bool panelAfter;           ///< a panel exists afterwards
    bool linkZero;             ///< the call wrote 0 into the link word
    bool emulatedOnly = false; ///< needs the test's hands on the window system
};

// Runs one case on a ContractHost of its own, so that no panel, block or last error is carried
// over from the case before.
void RunCase(World world, const CallCase& c) {
    ContractHost t(world);
    c.before(t);
    // The before step may have made a panel and left its window here. The call under test starts
    // from a valid parent again, so a refusal comes from the case and not from a stale link.
    t.link = t.host.handle;
    EXPECT_EQ(c.call(t), c.error);
    // The host can learn the outcome in two ways, from the return value and from the last error,
    // and the two must agree.
    EXPECT_EQ(t.world->LastError(), c.error);
    EXPECT_EQ(t.library.state.Form1 != nullptr, c.panelAfter);
    // When linkZero is false the link word is not checked at all; it does not mean that the word
    // must be other than 0.
    if (c.linkZero) {
        EXPECT_EQ(t.link, 0);
    }
}

const auto kInit = [](ContractHost& t) { InitSltDll(t.library, &t.block); };
// Create puts the panel's window into t.link, which RunCase then overwrites with the host's
// handle.
const auto kInitAndCreate = [](ContractHost& t) {
    InitSltDll(t.library, &t.block);
    t.Create();
};

/// Each case in each window world.
class Contract : public ::testing::TestWithParam<World> {};
// The empty first argument gives the test names no prefix; WorldName supplies the part that tells
// the worlds apart.
INSTANTIATE_TEST_SUITE_P(, Contract, ::testing::ValuesIn(kWorlds), WorldName);

// A refused create writes 0 into the link word it was given, but a refusal does not take away a
// panel that already exists: after the second create and after INITSLTDLL(NULL) the first panel is
// still there.
TEST_P(Contract, OutOfOrderOrUnusableArgumentsAreRefusedAndSaySo) {
    const CallCase cases[] = {
        {"CREATESLTWNDLINK as it should be", kInit,
         [](ContractHost& t) { return CreateSltWndLink(t.library, &t.link); }, STEPL97_ERROR_NONE,
         true, false},
        {"a second CREATESLTWNDLINK", kInitAndCreate,
         [](ContractHost& t) { return CreateSltWndLink(t.library, &t.link); },
         STEPL97_ERROR_PANEL_EXISTS, true, true},
        {"CREATESLTWNDLINK(NULL)", kInit,
         [](ContractHost& t) { return CreateSltWndLink(t.library, nullptr); },
         STEPL97_ERROR_NO_LINK, false, false},
        {"a link word of 0", kInit,
         [](ContractHost& t) {
             // Set inside the call and not in the before step, because RunCase puts the host's
             // handle into the link word between the two.
             t.link = 0;
             return CreateSltWndLink(t.library, &t.link);
         },
         STEPL97_ERROR_NO_PARENT, false, true},
        {"a link word naming no window", kInit,
         [](ContractHost& t) {
             t.link = 0x7777;
             return CreateSltWndLink(t.library, &t.link);
         },
         STEPL97_ERROR_NO_PARENT, false, true},
        {"CREATESLTWNDLINK before INITSLTDLL", [](ContractHost&) {},
         [](ContractHost& t) { return CreateSltWndLink(t.library, &t.link); },
         STEPL97_ERROR_NO_BLOCK, false, true},
        {"CREATESLTWNDLINK after DONESLTDLL",
         [](ContractHost& t) {
             // After DoneSltDll the library has no block any more, so a create ends with the same
             // error as one made before INITSLTDLL.
             InitSltDll(t.library, &t.block);
             DoneSltDll(t.library);
         },
         [](ContractHost& t) { return CreateSltWndLink(t.library, &t.link); },
         STEPL97_ERROR_NO_BLOCK, false, true},
        {"the window system's handles used up", kInit,
         [](ContractHost& t) {
             QvwCreateParams params{};
             // The cast holds only in the emulated world. The case sets emulatedOnly, its last
             // member, and the loop below skips it elsewhere.
             auto& windows = static_cast<EmulatedWorld&>(*t.world).windows;
             // Makes windows until CreateWindow answers 0, so that no handle is left for the
             // panel's own window. The parent is valid and the block is set, which leaves
             // STEPL97_ERROR_NO_WINDOW as the only refusal.
             while (windows.CreateWindow(params, {}) != 0) {
             }
             return CreateSltWndLink(t.library, &t.link);
         },
         STEPL97_ERROR_NO_WINDOW, false, true, true},
        {"INITSLTDLL(NULL)", kInitAndCreate,
         [](ContractHost& t) { return InitSltDll(t.library, nullptr); }, STEPL97_ERROR_NO_BLOCK,
         true, false},
        {"DESTROYSLTWNDLINK without a panel", kInit,
         [](ContractHost& t) { return DestroySltWndLink(t.library); }, STEPL97_ERROR_NO_PANEL,
         false, false},
        {"a page jump without a panel", kInit,
         [](ContractHost& t) { return GotoPage(t.library, page::kSave); }, STEPL97_ERROR_NO_PANEL,
         false, false},
        {"GOTOENTREVUEFROMPDMENU without a panel", kInit,
         [](ContractHost& t) { return GotoEntrevueFromPdMenu(t.library); }, STEPL97_ERROR_NO_PANEL,
         false, false},
        {"DONESLTDLL while the panel exists", kInitAndCreate,
         [](ContractHost& t) { return DoneSltDll(t.library); }, STEPL97_ERROR_NONE, true, false},
    };
    for (const CallCase& c : cases) {
        if (c.emulatedOnly && GetParam() != World::Emulated) {
            continue;
        }
        SCOPED_TRACE(c.what);
        RunCase(GetParam(), c);
    }
}

TEST_P(Contract, ARefusedSecondCreateLeavesTheFirstPanelAsItWas) {
    ContractHost t(GetParam());
    InitSltDll(t.library, &t.block);
    const STEPL97_WindowWord first = t.Create();
    // A link word of its own for the second call, so that the refusal's 0 does not overwrite the
    // first panel's window, which is needed below.
    STEPL97_WindowWord again = t.host.handle;
    CreateSltWndLink(t.library, &again);
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(t.world->Layer().Exists(first));
    GotoPage(t.library, page::kSave);
    // The log is not cleared first, so this single entry also shows that neither create left a
    // message in it.
    EXPECT_EQ(t.host.log, (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
}

TEST_P(Contract, AfterDoneSltDllTheLivePanelReadsAndSendsNothing) {
    ContractHost t(GetParam());
    InitSltDll(t.library, &t.block);
    t.Create();
    DoneSltDll(t.library);
    t.host.log.clear();
    // The click is still accepted, since the panel and its button remain usable; what has ended is
    // the traffic with the host, as the empty log shows for both the button and the page jump.
    EXPECT_TRUE(t.library.state.Form1->BitBtn1Next->Click());
    GotoPage(t.library, page::kPrint);
    EXPECT_TRUE(t.host.log.empty());
}

TEST_P(Contract, APageNumberOutsideTheFourPagesLeavesThePageAndRefreshesNothing) {
    ContractHost t(GetParam());
    InitSltDll(t.library, &t.block);
    t.Create();
    // The host answers by rewriting the shared block while the panel is still handling the click,
    // so the panel meets the unusable page number when it reads the block after GM_NEXTSTEP.
    t.host.on[GM_NEXTSTEP] = [](TGuideBlock& b, const QvwMessage&) {
        Apply(b, StepState{7, 3, 0, "Not shown", "Not shown"});
    };
    t.host.log.clear();
    t.library.state.Form1->BitBtn1Next->Click();
    // The three messages are sent in this order even though no page change follows: the bad number
    // stops the switch and the refresh, not the GM_PAGELEAVE.
    EXPECT_EQ(t.host.log, (Sequence{{GM_STEPBEGIN, 0, 0, S},
                                    {GM_NEXTSTEP, 0, page::kInterview, S},
                                    {GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(t.library.state.Form1->TabbedNotebook1->PageIndex(), page::kInterview);
    // Still empty: the texts the host put into the block together with the bad page number were
    // not taken over.
    EXPECT_EQ(t.library.state.Form1->Memo10->Text(), "");
}

TEST_P(Contract, TheTitlesAreReadInTheOfficesCodePageOrNoPanelIsMade) {
    struct Case {
        const char* setting; ///< QV97_OEM_CODEPAGE when the library is loaded
        std::uint32_t error; ///< what INITSLTDLL and CREATESLTWNDLINK leave
        const char* title;   ///< the title of byte 0x9B, Windows-1252; null: no panel
        const char* said;    ///< the one line on standard error
    };
    const Case cases[] = {
        {nullptr, STEPL97_ERROR_NONE, "\xF8", ""}, // o slash in 850
        {"437", STEPL97_ERROR_NONE, "\xA2", ""},   // the cent sign in 437
        {"abc", STEPL97_ERROR_OEM_CODEPAGE, nullptr,
         "STEPL97: QV97_OEM_CODEPAGE=abc is not a code page number (1 to 65535); no guide panel "
         "is made.\n"},
        {"12345", STEPL97_ERROR_OEM_CODEPAGE, nullptr,
         "STEPL97: QV97_OEM_CODEPAGE=12345 is not a code page this system can convert; no guide "
         "panel is made.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
        // Must come before the ContractHost below, whose library reads the variable as it is
        // constructed. A null setting stands for the variable being unset.
        const test::ScopedVariable setting("QV97_OEM_CODEPAGE", c.setting);
        ::testing::internal::CaptureStderr();
        {
            ContractHost t(GetParam()); // its library reads the setting, as the process's does at
                                        // its first call
            TitlesFileBuilder()
                .Add(1, TitlesFileBuilder::Record("\x9B"))
                .WriteTo(t.library.titlesFile);
            // A setting that cannot be used is refused here already and the block is not kept, yet
            // the create below reports the code page again and not STEPL97_ERROR_NO_BLOCK.
            EXPECT_EQ(InitSltDll(t.library, &t.block), c.error);
            EXPECT_EQ(t.world->LastError(), c.error);
            EXPECT_EQ(t.library.state.GuideBlock != nullptr, c.title != nullptr);
            t.link = t.host.handle;
            EXPECT_EQ(CreateSltWndLink(t.library, &t.link), c.error);
            EXPECT_EQ(t.world->LastError(), c.error);
            // The same refusal without a block: the setting is what the host must mend.
            if (c.title == nullptr) {
                EXPECT_EQ(t.link, 0);
                EXPECT_EQ(t.library.state.Form1, nullptr);
            } else {
                ASSERT_NE(t.library.state.Form1, nullptr);
                EXPECT_EQ(t.library.state.Form1->ComboBox1->Items(),
                          (std::vector<std::string>{c.title}));
            }
            // The complaint about the setting goes to standard error only; no error box is shown.
            EXPECT_TRUE(t.boxes.empty());
        }
        // Compared after the scope has closed, so the text covers the library's whole life. Two
        // calls are refused for each bad setting, but the line must appear once.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    }
}

// One state of the titles file: make puts it at the given path, and the rest is what the host then
// finds.
struct TitlesCase {
    const char* what;
    std::function<void(const std::filesystem::path& file)> make;
    std::uint32_t error;
    std::size_t titles;
    const char* box; ///< the error box shown, or null
};

TEST_P(Contract, TheHostLearnsWhatWasWrongWithTheTitlesFile) {
    ContractHost t(GetParam());
    // Turns a string into a make step. The content is captured by copy, because the step runs in
    // the loop below, long after this call's parameter is gone.
    const auto bytes = [](std::string content) {
        return
            [content](const std::filesystem::path& f) { TitlesFileBuilder::WriteFile(f, content); };
    };
    // The whole file from which the cut cases are made: without its last 30 bytes it ends inside
    // the second record, and its first 34 bytes end before the index.
    const std::string good = TitlesFileBuilder()
                                 .Add(1, TitlesFileBuilder::Record("One"))
                                 .Add(2, TitlesFileBuilder::Record("Two"))
                                 .Bytes();
    const TitlesCase cases[] = {
        {"a whole file", bytes(good), STEPL97_ERROR_NONE, 2, nullptr},
        {"no file", [](const std::filesystem::path&) {}, STEPL97_TITLES_NOT_READ, 0,
         "File not found"},
#ifndef _WIN32 // the pipes of the Linux build
        {"a pipe, never waited on",
         [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         STEPL97_TITLES_NOT_READ, 0, "Not a regular file"},
#endif
        {"a directory",
         [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         STEPL97_TITLES_NOT_READ, 0, "File access denied"},
        {"an empty file", bytes(""), STEPL97_TITLES_EMPTY, 0, nullptr},
        {"an index without entries", bytes(TitlesFileBuilder().Bytes()), STEPL97_TITLES_EMPTY, 0,
         nullptr},
        {"cut in its last record", bytes(good.substr(0, good.size() - 30)), STEPL97_TITLES_CUT, 0,
         nullptr},
        {"cut before its index", bytes(good.substr(0, 34)), STEPL97_TITLES_CUT, 0, nullptr},
        {"a record numbered 2000",
         bytes(TitlesFileBuilder()
                   .Add(1, TitlesFileBuilder::Record("One"))
                   .Add(2000, TitlesFileBuilder::Record("Lost"))
                   .Bytes()),
         STEPL97_TITLES_DAMAGED, 1, nullptr},
        {"a record without its T mark",
         bytes(TitlesFileBuilder().Add(1, std::string(80, '.')).Bytes()), STEPL97_TITLES_DAMAGED, 1,
         nullptr},
    };
    for (const TitlesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one host, and a create is refused while a panel exists, so the last
        // round's panel goes first. In the first round there is none, and the error this leaves is
        // overwritten by the calls below.
        DestroySltWndLink(t.library);
        // The previous case may have left a directory or a pipe under this name, so whatever is
        // there is removed before the next one is made.
        std::filesystem::remove_all(t.dir.path() / "IntrvA.r");
        t.boxes.clear();
        c.make(t.dir.path() / "IntrvA.r");
        InitSltDll(t.library, &t.block);
        ASSERT_NE(t.Create(), 0); // the panel is made all the same
        // Unlike the STEPL97_ERROR_ refusals of the other tests, a STEPL97_TITLES_ value comes
        // with a panel that was made, so a host cannot take every value other than
        // STEPL97_ERROR_NONE for a failed create.
        EXPECT_EQ(t.world->LastError(), c.error);
        ASSERT_NE(t.library.state.Form1, nullptr);
        const auto& items = t.library.state.Form1->ComboBox1->Items();
        // How many titles survive a cut is not pinned, only that fewer than the file's two are
        // listed; the count of 0 in those cases is not compared.
        if (c.error == STEPL97_TITLES_CUT) {
            EXPECT_LT(items.size(), 2U);
        } else {
            EXPECT_EQ(items.size(), c.titles);
        }
        EXPECT_EQ(t.boxes,
                  c.box != nullptr ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

TEST_P(Contract, OfTwoNamesDifferingOnlyInCaseTheOneFirstInByteOrderIsRead) {
    ContractHost t(GetParam());
    // No "IntrvA.r" itself: "INTRVA.R" comes before "intrva.r" in byte order, and is the one.
    std::filesystem::remove(t.dir.path() / "IntrvA.r");
    TitlesFileBuilder()
        .Add(1, TitlesFileBuilder::Record("Lower"))
        .WriteTo(t.dir.path() / "intrva.r");
    // Written second, so that "Upper" is also the expected title where the file system ignores
    // case and this file takes the place of the one above.
    TitlesFileBuilder()
        .Add(1, TitlesFileBuilder::Record("Upper"))
        .WriteTo(t.dir.path() / "INTRVA.R");
    InitSltDll(t.library, &t.block);
    t.Create();
    EXPECT_EQ(t.library.state.Form1->ComboBox1->Items(), (std::vector<std::string>{"Upper"}));
    // The exact name, when it is there, is read whatever else lies beside it.
    DestroySltWndLink(t.library);
    // All three spellings may now lie in the directory, and library.titlesFile has named this one
    // from the start.
    TitlesFileBuilder()
        .Add(1, TitlesFileBuilder::Record("Exact"))
        .WriteTo(t.dir.path() / "IntrvA.r");
    // No new InitSltDll is needed: the name is looked up and the titles are read when the panel is
    // made, so a file changed between destroy and create is picked up.
    t.Create();
    EXPECT_EQ(t.library.state.Form1->ComboBox1->Items(), (std::vector<std::string>{"Exact"}));
}

} // namespace
} // namespace qv97::guidepanel::testing

/** @file reentry_test.cpp The host calls any export from inside any message the panel sends it:
 * closing the guide when the person chose Save, Print or Help, creating a new panel on a page
 * change, jumping to another page in the middle of a step. Every export is called from inside
 * every message, under the sanitizers and in every window world; a panel destroyed there sends
 * nothing more and its code touches nothing freed, even when the host frees its block at once. */
#include "panel_fixture.h"

#include <memory>
#include <optional>

namespace qv97::guidepanel::testing {
namespace {

/// What the host does from inside the message.
enum class Reaction {
    Create,
    Destroy,
    Init,
    Done,
    GotoEntrevue,
    GotoControl,
    GotoSave,
    GotoPrint,
    GotoEntrevueFromPdMenu,
    DestroyAndCreate,       ///< a new panel in place of the one that sent the message
    DestroyDoneAndFreeBlock ///< the host tears everything down and frees its block at once
};

constexpr Reaction kReactions[] = {Reaction::Create,
                                   Reaction::Destroy,
                                   Reaction::Init,
                                   Reaction::Done,
                                   Reaction::GotoEntrevue,
                                   Reaction::GotoControl,
                                   Reaction::GotoSave,
                                   Reaction::GotoPrint,
                                   Reaction::GotoEntrevueFromPdMenu,
                                   Reaction::DestroyAndCreate,
                                   Reaction::DestroyDoneAndFreeBlock};

const char* Name(Reaction r) {
    static const char* const kNames[] = {"CREATESLTWNDLINK",
                                         "DESTROYSLTWNDLINK",
                                         "INITSLTDLL",
                                         "DONESLTDLL",
                                         "GOTOENTREVUE",
                                         "GOTOCONTROL",
                                         "GOTOSAVE",
                                         "GOTOPRINT",
                                         "GOTOENTREVUEFROMPDMENU",
                                         "DESTROYSLTWNDLINK + CREATESLTWNDLINK",
                                         "DESTROYSLTWNDLINK + DONESLTDLL + free(block)"};
    return kNames[static_cast<int>(r)];
}

/// One way the panel comes to send a message: the state it starts from and the person's input
/// or the host's call that sends it.
struct Trigger {
    const char* what;
    std::uint16_t message;
    std::uint16_t command; ///< for QVW_WM_COMMAND
    int startPage;
    int stepKind; ///< QuestionKind the host answers a step with
    std::function<void(Library&, TForm1&)> act;
};

const std::vector<Trigger>& Triggers() {
    static const std::vector<Trigger> triggers = {
        {"tab Save", GM_PAGELEAVE, 0, 0, 0,
         [](Library&, TForm1& f) { f.TabbedNotebook1->Choose(page::kSave); }},
        {"tab Verification", GM_VERIFYPAGE, 0, 0, 0,
         [](Library&, TForm1& f) { f.TabbedNotebook1->Choose(page::kVerification); }},
        {"GOTOCONTROL", GM_VERIFYPAGE, 0, 0, 0,
         [](Library& l, TForm1&) { GotoPage(l, page::kVerification); }},
        {"tab Interview", GM_INTERVIEWPAGE, 0, page::kSave, 0,
         [](Library&, TForm1& f) { f.TabbedNotebook1->Choose(page::kInterview); }},
        {"GOTOENTREVUEFROMPDMENU", GM_INTERVIEWPAGE, 0, 0, 0,
         [](Library& l, TForm1&) { GotoEntrevueFromPdMenu(l); }},
        {"Next", GM_STEPBEGIN, 0, 0, 0, [](Library&, TForm1& f) { f.BitBtn1Next->Click(); }},
        {"Next", GM_NEXTSTEP, 0, 0, 0, [](Library&, TForm1& f) { f.BitBtn1Next->Click(); }},
        {"Previous", GM_PREVSTEP, 0, 0, 0, [](Library&, TForm1& f) { f.BitBtn1Previous->Click(); }},
        {"Next to slips", GM_SLIPCHOSEN, 0, 0, kind::kSlips,
         [](Library&, TForm1& f) { f.BitBtn1Next->Click(); }},
        {"Next to statements", GM_STATEMENTCHOSEN, 0, 0, kind::kStatements,
         [](Library&, TForm1& f) { f.BitBtn1Next->Click(); }},
        {"Next to balances", GM_BALANCECHOSEN, 0, 0, kind::kBalances,
         [](Library&, TForm1& f) { f.BitBtn1Next->Click(); }},
        {"Next", GM_QUESTIONSHOWN, 0, 0, 0, [](Library&, TForm1& f) { f.BitBtn1Next->Click(); }},
        {"Help", GM_HELP, 0, 0, 0, [](Library&, TForm1& f) { f.BitBtn1Help->Click(); }},
        {"question list", GM_QUESTIONCHOSEN, 0, 0, 0,
         [](Library&, TForm1& f) { f.ComboBox1->Choose(3); }},
        {"Save", QVW_WM_COMMAND, CMD_SAVE, page::kSave, 0,
         [](Library&, TForm1& f) { f.BitBtn3Save->Click(); }},
        {"Printing Test", QVW_WM_COMMAND, CMD_PRINTTEST, page::kPrint, 0,
         [](Library&, TForm1& f) { f.BitBtn4Test->Click(); }},
        {"Printer Setup", QVW_WM_COMMAND, CMD_PRINTERSETUP, page::kPrint, 0,
         [](Library&, TForm1& f) { f.BitBtn4Configuration->Click(); }},
        {"Complete Return", QVW_WM_COMMAND, CMD_PRINTRETURN, page::kPrint, 0,
         [](Library&, TForm1& f) { f.BitBtn4Print->Click(); }},
        {"Form by Form", QVW_WM_COMMAND, CMD_FORMBYFORM, 0, 0,
         [](Library&, TForm1& f) { f.TabSet1->Choose(1); }},
        {"Next on Print", QVW_WM_COMMAND, CMD_GUIDEEND, page::kPrint, 0,
         [](Library&, TForm1& f) { f.BitBtn4Next->Click(); }},
    };
    return triggers;
}

/// One case: a fresh library, a host with its block on the heap, the panel on the start page.
class Case {
public:
    Case(World world, const std::string& titlesFile, const Trigger& trigger, Reaction reaction)
        : trigger_(trigger), reaction_(reaction), world_(MakeWorld(world)),
          library_(world_->Layer(), world_->Views()) {
        library_.titlesFile = titlesFile;
        world_->RecordBoxes(boxes_);
        block_ = std::make_unique<TGuideBlock>();
        host_ = world_->MakeHostWindow([this](const QvwMessage& m) { return Receive(m); });
        block_->HostWnd = host_;
        InitSltDll(library_, block_.get());
        link_ = host_;
        CreateSltWndLink(library_, &link_);
        first_ = link_;
        GotoPage(library_, trigger.startPage);
        armed_ = true;
    }

    ~Case() {
        DestroySltWndLink(library_);
        DoneSltDll(library_);
    }
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    void Run() {
        ASSERT_NE(library_.state.Form1, nullptr);
        trigger_.act(library_, *library_.state.Form1);
        world_->DeliverPosted();
        ASSERT_TRUE(reacted_) << "the message never came";
        Check();
    }

private:
    std::int32_t Receive(const QvwMessage& m) {
        log_.push_back(Row{m.message, m.wParam, m.lParam, m.posted != 0 ? P : S});
        if (m.message == GM_NEXTSTEP || m.message == GM_PREVSTEP) {
            if (block_) {
                Apply(*block_, StepState{0, 8, trigger_.stepKind, "Title", "Text"});
            }
        }
        const bool ours = m.message == trigger_.message &&
                          (m.message != QVW_WM_COMMAND || m.wParam == trigger_.command);
        if (armed_ && ours && !reacted_) {
            reacted_ = true;
            React();
            reactedAt_ = log_.size();
        }
        return m.message == GM_PAGELEAVE ? 1 : 0;
    }

    void React() {
        switch (reaction_) {
        case Reaction::Create:
            second_ = host_;
            CreateSltWndLink(library_, &second_);
            break;
        case Reaction::Destroy:
            DestroySltWndLink(library_);
            break;
        case Reaction::Init:
            InitSltDll(library_, block_.get());
            break;
        case Reaction::Done:
            DoneSltDll(library_);
            break;
        case Reaction::GotoEntrevue:
        case Reaction::GotoControl:
        case Reaction::GotoSave:
        case Reaction::GotoPrint:
            GotoPage(library_,
                     static_cast<int>(reaction_) - static_cast<int>(Reaction::GotoEntrevue));
            break;
        case Reaction::GotoEntrevueFromPdMenu:
            GotoEntrevueFromPdMenu(library_);
            break;
        case Reaction::DestroyAndCreate:
            DestroySltWndLink(library_);
            second_ = host_;
            CreateSltWndLink(library_, &second_);
            break;
        case Reaction::DestroyDoneAndFreeBlock:
            DestroySltWndLink(library_);
            DoneSltDll(library_);
            block_.reset(); // freed: a panel that read it now would be caught by the sanitizer
            break;
        }
        destroyed_ = reaction_ == Reaction::Destroy || reaction_ == Reaction::DestroyAndCreate ||
                     reaction_ == Reaction::DestroyDoneAndFreeBlock;
        if (destroyed_) {
            EXPECT_FALSE(world_->Layer().Exists(first_))
                << "the panel's window outlived the destroy";
        }
    }

    void Check() {
        const TForm1* panel = library_.state.Form1.get();
        if (destroyed_) {
            // Nothing more from the destroyed panel: what came after the destroy is the new
            // panel's, and a new panel sends nothing while it is created.
            EXPECT_EQ(log_.size(), reactedAt_) << "the destroyed panel went on sending";
            EXPECT_EQ(panel != nullptr, reaction_ == Reaction::DestroyAndCreate);
        }
        if (panel == nullptr || !block_ || library_.state.GuideBlock == nullptr) {
            return;
        }
        // The panel left is whole: one page on show, and it still answers the host.
        int pagesOnShow = 0;
        for (const Page* p : panel->TabbedNotebook1->Pages()) {
            pagesOnShow += p->Visible() ? 1 : 0;
        }
        EXPECT_EQ(pagesOnShow, 1);
        log_.clear();
        GotoEntrevueFromPdMenu(library_);
        ASSERT_FALSE(log_.empty());
        EXPECT_EQ(log_.back(), (Row{GM_QUESTIONSHOWN, 0, 0, S}));
    }

    const Trigger& trigger_;
    Reaction reaction_;
    std::unique_ptr<WindowWorld> world_;
    Library library_;
    std::vector<std::string> boxes_;
    std::unique_ptr<TGuideBlock> block_;
    QvwHandle host_ = 0;
    STEPL97_WindowWord link_ = 0;
    STEPL97_WindowWord second_ = 0;
    QvwHandle first_ = 0;
    Sequence log_;
    bool armed_ = false;
    bool reacted_ = false;
    bool destroyed_ = false;
    std::size_t reactedAt_ = 0;
};

/// Each case in each window world.
class Reentry : public ::testing::TestWithParam<World> {};
INSTANTIATE_TEST_SUITE_P(, Reentry, ::testing::ValuesIn(kWorlds), WorldName);

TEST_P(Reentry, EveryExportFromInsideEveryMessageOfThePanel) {
    TempDir dir{"qv97-reentry"};
    TitlesFileBuilder titles;
    for (int i = 1; i <= 12; ++i) {
        titles.Add(static_cast<std::int16_t>(i),
                   TitlesFileBuilder::Record("Q" + std::to_string(i)));
    }
    titles.WriteTo(dir.path() / "IntrvA.r");
    for (const Trigger& trigger : Triggers()) {
        for (const Reaction reaction : kReactions) {
            SCOPED_TRACE(std::string(Name(reaction)) + " inside " +
                         GuideMessageName(trigger.message, trigger.command) + " from " +
                         trigger.what);
            Case one(GetParam(), (dir.path() / "IntrvA.r").string(), trigger, reaction);
            one.Run();
        }
    }
}

} // namespace
} // namespace qv97::guidepanel::testing

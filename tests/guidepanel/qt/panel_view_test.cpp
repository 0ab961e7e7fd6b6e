/** @file panel_view_test.cpp The guide panel on Qt: real clicks on the drawn widgets reach the
 * handlers, and the widgets show what the controls hold. Runs on the offscreen platform. */
#include "guidepanel/qt/panel_view.h"
#include "panel_fixture.h"
#include "platform/window/qt_event_loop.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace qv97::guidepanel::testing {
namespace {

/// How the host prepares its window system before it creates the panel.
enum class HostSetUp {
    QtLoop,     ///< installs Qt's event loop, binds its QWidget
    WidgetOnly, ///< binds its QWidget and only runs QApplication's loop
};

/// The panel inside a host's QWidget, with posted messages travelling through Qt's queue.
class QtPanel : public PanelTest {
protected:
    // The base class has already made the world, the host window and the library when this body
    // runs. The panel itself is created later, in PanelTest::SetUp, so the view factory, the loop
    // and the widget binding are all in place before it.
    explicit QtPanel(HostSetUp setUp = HostSetUp::QtLoop)
        : windows(Emulated().windows), layer(Emulated().layer) {
        library.makeView = QtViewFactory();
        // In the WidgetOnly mode this callback is the one way Qt's loop gets installed, when the
        // panel asks for it. In the QtLoop mode the loop is there already.
        layer.ensureLoop = [this] { return platform::EnsureQtEventLoop(windows); };
        if (setUp == HostSetUp::QtLoop) {
            platform::UseQtEventLoop(windows);
        }
        hostWidget.resize(800, 600);
        // The binding has to stand before the panel is created: a panel whose parent window has no
        // QWidget bound stays undrawn, as PanelWithoutAWidget checks.
        windows.SetNativeView(host.handle, QVW_NATIVE_QWIDGET, &hostWidget);
    }

    // The base call creates the panel inside the still hidden host widget, and the wait then lets
    // the clicks fall on an exposed window. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        PanelTest::SetUp();
        hostWidget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hostWidget));
        root = QtViewWidget(form->View());
        ASSERT_NE(root, nullptr);
    }

    // Finds a widget by its object name, which is the name of the panel's control, at any depth
    // below root. A test that creates the panel anew must set root again first.
    template <typename W>
    W* Find(const char* name) {
        W* widget = root->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The point is taken from the tab's rectangle in the bar's own coordinates, so the click lands
    // on the tab whatever its width.
    void ClickTab(QTabBar* tabs, int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    /// How many entries of a group show as selected.
    int CheckedEntries(const char* group) {
        int checked = 0;
        // Goes over the radio buttons themselves and not the control's stored index, so 1 proves
        // that exactly one entry is drawn as selected.
        for (const QRadioButton* radio : Find<QWidget>(group)->findChildren<QRadioButton*>()) {
            checked += radio->isChecked() ? 1 : 0;
        }
        return checked;
    }

    /// What the host received, after Qt's loop has delivered what was posted.
    Sequence Received() {
        // Sent messages are in the log as soon as the action returns; this call adds the posted
        // ones. The log keeps growing, so a test clears it before the action it wants to see
        // alone.
        QCoreApplication::processEvents();
        return host.log;
    }

    // The cast holds because the constructor leaves PanelTest at its default, World::Emulated.
    EmulatedWorld& Emulated() { return static_cast<EmulatedWorld&>(*world); }

    // These two refer into the world owned by the base class, which is built before them and
    // outlives them.
    platform::WindowSystem& windows;
    SystemWindowLayer& layer;
    QWidget hostWidget;
    // Not owned: it belongs to the panel's view and dangles once the panel is destroyed.
    QWidget* root = nullptr;
};

TEST_F(QtPanel, PanelIsAChildAtTheOriginOfTheHostWidget) {
    EXPECT_EQ(root->parentWidget(), &hostWidget);
    EXPECT_EQ(root->geometry(), QRect(0, 0, 632, 461));
    EXPECT_TRUE(root->isVisible());
    // The panel's creation has replaced the host's handle in link with the panel's own, so this
    // asks for the widget of the panel's window.
    EXPECT_EQ(windows.NativeView(link, QVW_NATIVE_QWIDGET), root);
    // The fixture's titles file holds 90 records, and each gives one entry.
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 90);
    EXPECT_TRUE(Find<QWidget>("Image1")->isVisible());
    EXPECT_FALSE(Find<QWidget>("Image2")->isVisible());
    EXPECT_FALSE(Find<QWidget>("RadioGroup10")->isVisible());
    EXPECT_EQ(Find<QPushButton>("BitBtn1Previous")->toolTip(), "Va a la question precedente");
}

TEST_F(QtPanel, ClickOnNextRunsTheStepAndShowsTheAnswer) {
    // The fields are page 0, question 8, kind 0, title, text and help. The title holds the single
    // ANSI byte E9, as a host's block does.
    OnStep(GM_NEXTSTEP, {0, 8, 0, "D\xE9penses", "Text of the question", 1});
    QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton);
    EXPECT_EQ(
        Received(),
        (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    // The byte E9 must come out as one accented letter, written C3 A9 in UTF-8; a view that took
    // the block's bytes for UTF-8 would fail here.
    EXPECT_EQ(Find<QLabel>("Memo10")->text(), QString::fromUtf8("D\xC3\xA9penses"));
    // The list counts from 0 and the questions from 1, so question 8 stands at index 7.
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentIndex(), 7);
    EXPECT_TRUE(Find<QWidget>("Image2")->isVisible());
    EXPECT_FALSE(Find<QWidget>("Image1")->isVisible());
}

TEST_F(QtPanel, ClickOnAPageTabRunsThePageChangeBeforeTheSwitch) {
    auto* tabs = Find<QTabBar>("TabbedNotebook1Tabs");
    // A value no tab has, so the check below also fails if GM_PAGELEAVE never comes.
    int pageDuringLeave = -1;
    host.watch = [&](const QvwMessage& m) {
        if (m.message == GM_PAGELEAVE) {
            // Read while the host is still handling the message: the bar must show the old page
            // until the host has answered. FakeHost answers 1, and the change goes on.
            pageDuringLeave = tabs->currentIndex();
        }
    };
    // Written straight into the block with no step run, to show that the Verification page takes
    // its title from the block when it comes on show.
    Fill(block.StepTitle, "Item");
    ClickTab(tabs, 1);
    EXPECT_EQ(Received(), (Sequence{{GM_PAGELEAVE, 0, 0, S}, {GM_VERIFYPAGE, 1, 0, S}}));
    EXPECT_EQ(pageDuringLeave, 0);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(Find<QWidget>("Page1")->isVisible());
    EXPECT_FALSE(Find<QWidget>("Page0")->isVisible());
    EXPECT_EQ(Find<QLabel>("Memo20")->text(), "Item");
    EXPECT_FALSE(Find<QPushButton>("BitBtn2Help")->isEnabled());
    host.log.clear();
    ClickTab(tabs, 1); // the page on show
    EXPECT_EQ(Received(), Sequence{});
}

TEST_F(QtPanel, FormByFormIsPostedAndArrivesFromTheEventLoop) {
    auto* tabs = Find<QTabBar>("TabSet1");
    ClickTab(tabs, 1);
    // Reads the log directly, because Received would run Qt's loop and deliver the posted command
    // too early for this check.
    EXPECT_EQ(host.log, (Sequence{{GM_PAGELEAVE, 0, 0, S}})); // not yet
    EXPECT_EQ(Received(),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}));
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(QtPanel, ChoiceInTheQuestionListAndInAGroup) {
    auto* list = Find<QComboBox>("ComboBox1");
    list->setFocus();
    // The host turns the chosen question into a slips question while it handles the message, so
    // the panel has to read the block again afterwards and bring up the slips group.
    host.on[GM_QUESTIONCHOSEN] = [](TGuideBlock& b, const QvwMessage&) {
        b.QuestionKind = kind::kSlips;
    };
    QTest::keyClick(list, Qt::Key_Down);
    // The list starts at index 0; one step down gives index 1, which is question 2.
    EXPECT_EQ(block.QuestionNo, 2);
    // Showing the slips group reports its preselected entry, 1, in two messages. Both rows are
    // part of the expected order.
    EXPECT_EQ(Received(), (Sequence{{GM_QUESTIONCHOSEN, 0, 0, S},
                                    {GM_SLIPCHOSEN, 0, 1, S},
                                    {GM_SLIPCHOSEN, 0, 1, S}}));
    EXPECT_TRUE(Find<QWidget>("RadioGroup10")->isVisible());
    auto* t5 = Find<QRadioButton>("RadioGroup10Item10");
    EXPECT_EQ(t5->text(), "T5");
    EXPECT_TRUE(Find<QRadioButton>("RadioGroup10Item1")->isChecked());
    host.log.clear();
    QTest::mouseClick(t5, Qt::LeftButton, {}, QPoint(6, t5->height() / 2)); // on its circle
    EXPECT_EQ(Received(), (Sequence{{GM_SLIPCHOSEN, 0, 10, S}}));
    EXPECT_TRUE(t5->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioGroup10Item1")->isChecked());
}

TEST_F(QtPanel, ClickOnTheSelectedEntryOfAGroupKeepsItSelected) {
    // Each group comes on show with its entry selected; a click on that entry changes nothing,
    // and the next step that selects it again by code finds it shown as selected.
    const struct {
        int kind;
        const char* group;
        // The entry selected when the group comes on show: the second one for the slips, the first
        // for the two others.
        int selected;
    } cases[] = {{kind::kSlips, "RadioGroup10", 1},
                 {kind::kStatements, "RadioGroup11", 0},
                 {kind::kBalances, "RadioGroup12", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // Sets only the page, question 20, the kind and empty texts; help keeps its default of 1.
        // Each round replaces the reaction of the one before.
        OnStep(GM_NEXTSTEP, {0, 20, c.kind, "", ""});
        QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton);
        const std::string name = std::string(c.group) + "Item" + std::to_string(c.selected);
        auto* entry = Find<QRadioButton>(name.c_str());
        ASSERT_TRUE(entry->isVisible());
        ASSERT_TRUE(entry->isChecked());
        // The step has itself reported the preselected entry, so the log must be emptied before
        // the click can be seen to send nothing.
        host.log.clear();
        QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(6, entry->height() / 2));
        EXPECT_EQ(Received(), Sequence{});
        EXPECT_TRUE(entry->isChecked());
        // Guards against both ways a click can go wrong: the entry switched off, which gives 0, or
        // a second one left on, which gives 2.
        EXPECT_EQ(CheckedEntries(c.group), 1);

        QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton); // the same again
        EXPECT_TRUE(entry->isChecked());
        EXPECT_EQ(CheckedEntries(c.group), 1);
    }
}

/// The panel used from the keyboard alone: its window active, the keys sent to the widget that
/// has the focus, as a person's keys are.
class KeyboardPanel : public QtPanel {
protected:
    // Key tests need an active window as well as an exposed one, since the focus follows the
    // active window.
    void SetUp() override {
        QtPanel::SetUp();
        hostWidget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hostWidget));
    }

    // Asks the host's window and not the application, and gives an empty name when no widget has
    // the focus.
    [[nodiscard]] QString Focused() const {
        const QWidget* focus = hostWidget.focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }

    // Looks up the focus anew for each key, so a key pressed after the focus has moved goes to the
    // new widget. The assertion leaves only this helper, not the test that called it.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = hostWidget.focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    /// The widgets the Tab key visits from the one with the focus until it comes round again.
    QStringList TabRound() {
        const QString start = Focused();
        QStringList visited{start};
        // The limit ends the walk when the focus never returns to its start. On the first page
        // there are six stops: five presses each add a name and the sixth comes back to the start
        // and returns the list.
        for (int i = 0; i < 40; ++i) {
            Press(Qt::Key_Tab);
            if (Focused() == start) {
                return visited;
            }
            visited << Focused();
        }
        // The extra entry makes the list differ from any expected round, and the failure then
        // prints the path taken.
        return visited << "(no way round)";
    }
};

TEST_F(KeyboardPanel, TheTabKeyWalksEachPageFromTheTopDown) {
    EXPECT_EQ(Focused(), "TabbedNotebook1Tabs"); // the notebook is the active control
    EXPECT_EQ(TabRound(), (QStringList{"TabbedNotebook1Tabs", "ComboBox1", "BitBtn1Previous",
                                       "BitBtn1Help", "BitBtn1Next", "TabSet1"}));

    // A choice group on show is one stop, at its selected entry.
    OnStep(GM_NEXTSTEP, {0, 20, kind::kStatements, "", ""});
    QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton);
    // The round is listed from wherever the focus is, so it is put on the page tabs first to match
    // the expected order.
    Find<QWidget>("TabbedNotebook1Tabs")->setFocus();
    EXPECT_EQ(TabRound(),
              (QStringList{"TabbedNotebook1Tabs", "RadioGroup11Item0", "ComboBox1",
                           "BitBtn1Previous", "BitBtn1Help", "BitBtn1Next", "TabSet1"}));

    form->GotoPage(page::kPrint);
    Find<QWidget>("TabbedNotebook1Tabs")->setFocus();
    EXPECT_EQ(TabRound(), (QStringList{"TabbedNotebook1Tabs", "BitBtn4Test", "BitBtn4Configuration",
                                       "BitBtn4Print", "BitBtn4Previous", "BitBtn4Help",
                                       "BitBtn4Next", "TabSet4"}));
    // The round has ended on the page tabs, so one step back must wrap to the last stop.
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), "TabSet4");
}

TEST_F(KeyboardPanel, EnterPressesTheButtonAndTheFocusStaysWithTheStep) {
    OnStep(GM_NEXTSTEP, {1, 1, 0, "Item", "Text"});
    Find<QWidget>("BitBtn1Next")->setFocus();
    Press(Qt::Key_Return);
    // The host's step asks for page 1, so the panel runs a page change within the step:
    // GM_PAGELEAVE comes twice before GM_VERIFYPAGE, with no GM_QUESTIONSHOWN.
    EXPECT_EQ(Received(), (Sequence{{GM_STEPBEGIN, 0, 0, S},
                                    {GM_NEXTSTEP, 0, 0, S},
                                    {GM_PAGELEAVE, 0, 0, S},
                                    {GM_PAGELEAVE, 0, 0, S},
                                    {GM_VERIFYPAGE, 1, 0, S}}));
    // The step went on to Verification: its Next button has the focus, and Enter goes on.
    EXPECT_EQ(Focused(), "BitBtn2Next");
    OnStep(GM_NEXTSTEP, {2, 1, 0, "", ""});
    host.log.clear();
    // Key_Enter is the key of the number pad and Key_Return the main one; both must press the
    // focused button.
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), page::kSave);
    EXPECT_EQ(Focused(), "BitBtn3Next");

    // Save is three stops before Next on this page. The assertion after these keys stops the test
    // if that order changes, before a key reaches the wrong button.
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), "BitBtn3Save");
    host.log.clear();
    Press(Qt::Key_Return);
    EXPECT_EQ(Received(), (Sequence{{QVW_WM_COMMAND, CMD_SAVE, 0, S}}));
    EXPECT_EQ(Focused(), "BitBtn3Save");
    host.log.clear();
    // The command leaves the page and the focus as they were, so Space presses the same button
    // again.
    Press(Qt::Key_Space);
    EXPECT_EQ(Received(), (Sequence{{QVW_WM_COMMAND, CMD_SAVE, 0, S}}));
}

TEST_F(KeyboardPanel, ArrowKeysMoveInTheGroupsTheListAndTheTabs) {
    // The slips group: 18 entries down 5 columns of 4, "T4" (entry 1) selected on show.
    OnStep(GM_NEXTSTEP, {0, 20, kind::kSlips, "", ""});
    QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton);
    Find<QWidget>("TabbedNotebook1Tabs")->setFocus();
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), "RadioGroup10Item1");
    // Entries are numbered down the columns, four to a column: Down and Up change the number by 1,
    // Right and Left by 4. From 1 the keys lead to 2, 6, 5, 1 and 0.
    const struct {
        Qt::Key key;
        int selected;
    } moves[] = {
        {Qt::Key_Down, 2}, {Qt::Key_Right, 6}, {Qt::Key_Up, 5}, {Qt::Key_Left, 1}, {Qt::Key_Up, 0}};
    for (const auto& move : moves) {
        host.log.clear();
        Press(move.key);
        EXPECT_EQ(Received(), (Sequence{{GM_SLIPCHOSEN, 0, move.selected, S}})) << move.selected;
        const QString entry = "RadioGroup10Item" + QString::number(move.selected);
        EXPECT_EQ(Focused(), entry);
        EXPECT_TRUE(Find<QRadioButton>(entry.toLatin1().constData())->isChecked());
        EXPECT_EQ(CheckedEntries("RadioGroup10"), 1);
    }
    host.log.clear();
    // The moves above ended on entry 0, where Up and Left would lead to -1 and -4. The selection
    // stays and the host hears nothing.
    Press(Qt::Key_Up); // nothing before the first entry
    Press(Qt::Key_Left);
    Press(Qt::Key_Space); // the entry already selected
    EXPECT_EQ(Received(), Sequence{});
    EXPECT_EQ(CheckedEntries("RadioGroup10"), 1);

    // The question list.
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), "ComboBox1");
    host.log.clear();
    Press(Qt::Key_Down);
    // The step left the list on question 20, so one key down gives 21.
    EXPECT_EQ(block.QuestionNo, 21);
    // Only the first message is compared. The block still holds the slips kind, so reports of the
    // group's entry may follow, as in ChoiceInTheQuestionListAndInAGroup.
    EXPECT_EQ(Received().front(), (Row{GM_QUESTIONCHOSEN, 0, 0, S}));

    // The tab set, then the page tabs.
    Find<QWidget>("TabSet1")->setFocus();
    host.log.clear();
    Press(Qt::Key_Right);
    EXPECT_EQ(Received(),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}));
    Find<QWidget>("TabbedNotebook1Tabs")->setFocus();
    host.log.clear();
    Press(Qt::Key_Right);
    EXPECT_EQ(Received(), (Sequence{{GM_PAGELEAVE, 0, 0, S}, {GM_VERIFYPAGE, 1, 0, S}}));
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), page::kVerification);
    // A page change made on the tabs keeps the focus there, so further arrow keys go on through
    // the pages. A step made with Next moves it to the new page's Next button instead.
    EXPECT_EQ(Focused(), "TabbedNotebook1Tabs");
}

TEST_F(QtPanel, EveryControlTakingTheKeyboardHasANameForScreenReaders) {
    EXPECT_EQ(Find<QWidget>("BitBtn1Help")->accessibleName(), "Help");
    EXPECT_EQ(Find<QWidget>("ComboBox1")->accessibleName(), "Interview questions");
    EXPECT_EQ(Find<QWidget>("TabSet3")->accessibleName(), "Guide mode");
    EXPECT_EQ(Find<QWidget>("Memo11")->accessibleDescription(), "Question text");
    // Covers hidden pages too, as findChildren returns widgets whether or not they are on show.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // The panel's own widgets, named after their controls (not the parts Qt makes of them).
        const bool keyboard =
            (widget->focusPolicy() & Qt::TabFocus) != 0 || qobject_cast<QRadioButton*>(widget);
        if (widget->objectName().isEmpty() || !keyboard) {
            continue;
        }
        // Asks through Qt's accessibility interface, the way a screen reader does. A name may
        // therefore come from a button's own text as well as from accessibleName.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->objectName().toStdString();
    }
}

/// A Qt host that binds its widget and runs QApplication's loop, and nothing more.
class PanelInAPlainQtHost : public QtPanel {
protected:
    PanelInAPlainQtHost() : QtPanel(HostSetUp::WidgetOnly) {}
};

TEST_F(PanelInAPlainQtHost, PostedCommandsArriveFromQApplicationsLoop) {
    // The WidgetOnly constructor installs no loop, so a loop here can only have come through
    // ensureLoop during the panel's creation.
    EXPECT_TRUE(windows.HasEventLoop()); // the panel gave the window system Qt's loop
    ClickTab(Find<QTabBar>("TabSet1"), 1);
    EXPECT_EQ(host.log, (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(Received(),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}));
}

TEST(PanelWithoutAWidget, IsNotDrawnAndTheHostIsToldWhyOnce) {
    // A host window without a QWidget bound: the panel runs undrawn and says so, once.
    test::TempDir dir{"qv97-undrawn"};
    platform::WindowSystem windows;
    SystemWindowLayer layer{windows};
    layer.ensureLoop = [&windows] { return platform::EnsureQtEventLoop(windows); };
    TGuideBlock block{};
    FakeHost host{windows, block};
    Library library{layer, QtViewFactory()};
    // Only the path is set; this test writes no titles file there.
    library.titlesFile = (dir.path() / "IntrvA.r").string();
    // Answers message boxes at once with OK, so a box cannot hold up the test.
    windows.SetMessageBoxHandler([](QvwHandle, auto, auto, unsigned) { return QVW_IDOK; });
    InitSltDll(library, &block);
    ::testing::internal::CaptureStderr();
    // Creates and destroys two panels on one library, which shows that the notice is given once
    // for the library and not once for each panel.
    for (int i = 0; i < 2; ++i) {
        // A fresh word each time: it goes in as the host's handle and comes back as the panel's.
        std::uint16_t link = host.handle;
        CreateSltWndLink(library, &link);
        EXPECT_EQ(library.state.Form1->View(), nullptr);
        EXPECT_TRUE(windows.IsWindow(link)); // the panel and its messages all the same
        DestroySltWndLink(library);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "STEPL97: the guide panel is not drawn: its parent window 0x%04X has no "
                  "QWidget bound",
                  host.handle);
    // A search from the end that may start no later than position 0 can match only at the
    // beginning, so this checks that the output starts with the expected words.
    EXPECT_EQ(said.rfind(expected, 0), 0U) << said;
    EXPECT_NE(said.find("QvwSetNativeView"), std::string::npos);
    // One line end in the output of both rounds means that the second panel added nothing.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    // The callback is set above, yet an undrawn panel leaves the window system without a loop.
    EXPECT_FALSE(windows.HasEventLoop());
    DoneSltDll(library);
}

TEST_F(QtPanel, DisabledNavigationTakesNoClicks) {
    form->EnableNavigation(false);
    auto* next = Find<QPushButton>("BitBtn1Next");
    EXPECT_FALSE(next->isEnabled());
    // Both inputs must be ignored completely: not even the GM_PAGELEAVE that comes before a change
    // of tab may reach the host.
    QTest::mouseClick(next, Qt::LeftButton);
    ClickTab(Find<QTabBar>("TabSet1"), 1);
    EXPECT_EQ(Received(), Sequence{});
}

TEST_F(QtPanel, CommandButtonOnThePrintPage) {
    form->GotoPage(page::kPrint);
    // Drops whatever the page jump itself sent, so that only the button's command is compared.
    host.log.clear();
    QTest::mouseClick(Find<QPushButton>("BitBtn4Configuration"), Qt::LeftButton);
    EXPECT_EQ(Received(), (Sequence{{QVW_WM_COMMAND, CMD_PRINTERSETUP, 0, S}}));
}

TEST_F(QtPanel, DestroyingThePanelRemovesItsWidgets) {
    // A QPointer turns null when its widget is deleted. It is checked without running the loop, so
    // outside a click the widgets must go at once.
    QPointer<QWidget> drawn(root);
    DestroySltWndLink(library);
    EXPECT_TRUE(drawn.isNull());
    EXPECT_TRUE(hostWidget.findChildren<QPushButton*>().isEmpty());
}

TEST_F(QtPanel, TheHostClosesThePanelFromInsideAClickOnIt) {
    // The host closes the guide from the message of a click, with Qt's code of the clicked
    // widget still on the stack: the panel's widgets go from Qt's loop, and nothing more is sent.
    struct Input {
        const char* what;
        // The message at which the host closes the panel; it must also be the last one in the log.
        std::uint16_t message;
        std::function<void()> act;
    };
    const Input inputs[] = {
        {"Next", GM_NEXTSTEP,
         [this] { QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton); }},
        {"Help", GM_HELP,
         [this] { QTest::mouseClick(Find<QPushButton>("BitBtn1Help"), Qt::LeftButton); }},
        {"page tab", GM_PAGELEAVE, [this] { ClickTab(Find<QTabBar>("TabbedNotebook1Tabs"), 2); }},
        {"Form by Form", GM_PAGELEAVE, [this] { ClickTab(Find<QTabBar>("TabSet1"), 1); }},
        {"question list", GM_QUESTIONCHOSEN,
         [this] { QTest::keyClick(Find<QComboBox>("ComboBox1"), Qt::Key_Down); }},
        {"Enter on Next", GM_STEPBEGIN,
         [this] {
             auto* next = Find<QPushButton>("BitBtn1Next");
             next->setFocus();
             QTest::keyClick(next, Qt::Key_Return);
         }},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        // The first input uses the panel made by SetUp. Each input destroys its panel, so the
        // following ones create another and refresh form and root, which would otherwise point at
        // deleted objects.
        if (library.state.Form1 == nullptr) {
            link = host.handle;
            CreateSltWndLink(library, &link);
            form = library.state.Form1.get();
            root = QtViewWidget(form->View());
        }
        QPointer<QWidget> drawn(root);
        host.log.clear();
        // Removes the closing reaction of the previous input, which could otherwise close the
        // panel at an earlier message than the one under test.
        host.on.clear();
        host.on[input.message] = [this](TGuideBlock&, const QvwMessage&) {
            DestroySltWndLink(library);
        };
        input.act();
        // Taken before the loop runs, so a later difference means that something posted by the
        // destroyed panel still reached the host.
        const std::size_t atDestroy = host.log.size();
        // processEvents alone leaves deferred deletions waiting when no loop is running, so they
        // are asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(library.state.Form1, nullptr);
        EXPECT_TRUE(drawn.isNull());
        EXPECT_EQ(host.log.size(), atDestroy) << "the destroyed panel went on sending";
        // Keeps back() below from being called on an empty log.
        ASSERT_FALSE(host.log.empty());
        // Catches messages sent after the closing one within the same action. For Next the log
        // must end at GM_NEXTSTEP, without the GM_QUESTIONSHOWN that normally follows.
        EXPECT_EQ(host.log.back().message, input.message);
    }
    host.on.clear();
}

} // namespace
} // namespace qv97::guidepanel::testing

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform when it is constructed. A value
    // already set is kept, so the tests can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The fixtures hold QWidgets, which need a living QApplication, so it is created before any
    // test runs and lasts until all have ended.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

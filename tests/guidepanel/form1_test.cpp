/** @file form1_test.cpp The guide panel's handlers as the host sees them: for each action the
 * messages in order (number, wParam, lParam, sent or posted) and what the panel shows after, the
 * same in every window world. */
#include "panel_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace qv97::guidepanel::testing {
namespace {

using Panel = PanelInWorld;
// Runs each handler test once per entry of kWorlds and checks two things: the messages the host
// received and the state of the panel's controls. A test prepares the guide block either directly,
// with Apply or Fill, or through OnStep as the host's answer to a step message. Act then performs
// one action and returns the messages it caused. The panel reads the shared block again after the
// host has answered, so what a host handler writes there decides the page, the texts, the picture
// and the messages that follow.
INSTANTIATE_TEST_SUITE_P(, Panel, ::testing::ValuesIn(kWorlds), WorldName);

// The values are page 0, question 12, kind 0, title and text; a sixth, where given, is
// HelpAvailable, and without it Help ends up on. Question 12 stands at list index 11 and has
// picture 12 / 7 + 1 = 2.
const StepState kPlain{0, 12, 0, "Your address", "Did you move in 1997?"};

TEST_P(Panel, CreationShowsTheInterviewPageAsAChildOfTheHostWindow) {
    EXPECT_TRUE(host.log.empty());
    EXPECT_NE(link, host.handle); // the word now names the panel's own window
    const auto info = world->Layer().Info(link);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->parent, host.handle);
    EXPECT_EQ(info->x, 0);
    EXPECT_EQ(info->y, 0);
    EXPECT_EQ(info->width, 632);
    EXPECT_EQ(info->height, 461);
    EXPECT_TRUE(info->style & QVW_WS_CHILD);
    EXPECT_FALSE(info->style & QVW_WS_POPUP);
    EXPECT_FALSE(info->style & (QVW_WS_CAPTION | QVW_WS_BORDER | QVW_WS_THICKFRAME));
    EXPECT_EQ(info->visible, 1);

    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), 0);
    EXPECT_EQ(PictureOnShow(), 1);
    EXPECT_TRUE(form->Memo10->Visible() && form->Memo11->Visible());
    EXPECT_EQ(form->Memo10->Text(), "");
    EXPECT_EQ(form->Memo11->Text(), "");
    // The start at -1 matters later: the first selection made in a group is then a change and
    // fires its click handler, which is why a choice message comes twice on a group's first
    // showing.
    for (const RadioGroup* g : {form->RadioGroup10, form->RadioGroup11, form->RadioGroup12}) {
        EXPECT_FALSE(g->Visible());
        EXPECT_FALSE(g->Enabled());
        EXPECT_EQ(g->ItemIndex(), -1);
    }
    EXPECT_EQ(form->ComboBox1->Items().size(), 90U);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 0);
    for (const TabSet* t : form->TabSets()) {
        EXPECT_EQ(t->TabIndex(), 0);
    }
    // NavigationState gives 1 with the navigation controls all on, 0 with all off and -1 when they
    // are mixed, as when just one Help button is off.
    EXPECT_EQ(NavigationState(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_P(Panel, FormHoldsItsTextsSizesAndColours) {
    EXPECT_EQ(form->clientWidth, 632);
    EXPECT_EQ(form->colour, colour::kSilver);
    EXPECT_EQ(form->font.name, "MS Sans Serif");
    EXPECT_TRUE(form->font.bold);
    EXPECT_EQ(form->activeControl, form->TabbedNotebook1);
    std::vector<std::string> tabs;
    for (const Page* p : form->TabbedNotebook1->Pages()) {
        tabs.push_back(p->caption);
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Interview", "Verification", "Save", "Print"}));
    EXPECT_EQ(form->TabSet3->tabs, (std::vector<std::string>{"Steplet", "Form by Form"}));
    EXPECT_EQ(form->BitBtn1Previous->hint, "Va a la question precedente");
    EXPECT_EQ(form->BitBtn2Previous->hint, "");
    EXPECT_EQ(form->BitBtn4Next->caption, "Next");
    EXPECT_EQ(form->BitBtn3Save->caption, "Save");
    EXPECT_EQ(form->BitBtn4Test->caption, "Printing Test");
    EXPECT_EQ(form->BitBtn4Test->font.name, "System");
    EXPECT_EQ(form->BitBtn4Configuration->caption, "Printer Setup");
    EXPECT_EQ(form->BitBtn4Print->caption, "Complete Return");
    EXPECT_TRUE(form->BitBtn4Print->tabStop); // reachable from the keyboard, as every command
    EXPECT_EQ(form->Panel11->colour, colour::kDarkBlue);
    EXPECT_EQ(form->Panel43->colour, colour::kBlue);
    EXPECT_EQ(form->Memo10->font.colour, colour::kMaroon);
    EXPECT_EQ(form->RadioGroup10->items.size(), 18U);
    EXPECT_EQ(form->RadioGroup10->items[3], "T4A(OAS}");
    EXPECT_EQ(form->RadioGroup10->columns, 5);
    EXPECT_EQ(form->RadioGroup11->items[4], "Faming activities (T2042)");
    EXPECT_EQ(form->RadioGroup12->items.back(), "CNIL");
    EXPECT_EQ(form->RadioGroup12->caption, "Balances carried over");
    EXPECT_EQ(form->Memo30->Lines().size(), 3U);
    EXPECT_EQ(form->Memo41->Lines().back(), "configured.");
    EXPECT_EQ(form->ComboBox1->dropDownCount, 16);
    const Bounds next = form->BitBtn2Next->bounds;
    EXPECT_EQ(std::tie(next.x, next.y, next.width, next.height), std::make_tuple(532, 4, 90, 26));
}

TEST_P(Panel, TabOrderHoldsEveryControlThatTakesTheKeyboardOnce) {
    std::set<const Control*> keyboard;
    // The walk gathers the keyboard controls from the control tree itself, so the result does not
    // depend on TabOrder, which it is compared with. It is a std::function because a lambda cannot
    // call itself by its own name.
    const std::function<void(const Control&)> walk = [&](const Control& control) {
        if (TakesInput(control.Kind())) {
            keyboard.insert(&control);
        }
        for (const auto& child : control.Children()) {
            walk(*child);
        }
    };
    walk(*form);
    const std::vector<Control*> order = form->TabOrder();
    // The sizes are compared first because a set swallows duplicates: an order of A, B, B would
    // equal the set {A, B}, and just the count of 3 against 2 shows the control listed twice.
    EXPECT_EQ(order.size(), keyboard.size());
    EXPECT_EQ(std::set<const Control*>(order.begin(), order.end()), keyboard);
    for (const Control* control : keyboard) {
        EXPECT_TRUE(control->tabStop) << control->Name();
    }
}

TEST_P(Panel, NextToAPlainQuestion) {
    OnStep(GM_NEXTSTEP, kPlain);
    bool disabledDuringStep = false;
    // The watcher runs while the panel still waits for the host's answer, so it sees the controls
    // as they are in the middle of the step. After the click they are on again, and a check made
    // then could not tell.
    host.watch = [&](const QvwMessage& m) {
        if (m.message == GM_NEXTSTEP) {
            disabledDuringStep = NavigationState() == 0;
        }
    };
    EXPECT_EQ(
        Act([&] { form->BitBtn1Next->Click(); }),
        (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_TRUE(disabledDuringStep);
    EXPECT_EQ(form->Memo10->Text(), "Your address");
    EXPECT_EQ(form->Memo11->Text(), "Did you move in 1997?");
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 11);
    EXPECT_EQ(PictureOnShow(), 2);
    EXPECT_EQ(NavigationState(), 1);
}

TEST_P(Panel, SlipsGroupSendsTwiceWhenItsSelectionChangesAndOnceWhenItStays) {
    OnStep(GM_NEXTSTEP, {0, 20, kind::kSlips, "Slips", ""});
    const Sequence first{{GM_STEPBEGIN, 0, 0, S},
                         {GM_NEXTSTEP, 0, 0, S},
                         {GM_SLIPCHOSEN, 0, 1, S}, // from the group's click handler
                         {GM_SLIPCHOSEN, 0, 1, S}};
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }), first);
    EXPECT_TRUE(form->RadioGroup10->Visible() && form->RadioGroup10->Enabled());
    // Slips open on entry 1, whereas statements and balances open on entry 0.
    EXPECT_EQ(form->RadioGroup10->ItemIndex(), 1);
    EXPECT_FALSE(form->Memo10->Visible() || form->Memo11->Visible());
    EXPECT_FALSE(form->RadioGroup11->Visible() || form->RadioGroup12->Visible());

    // The group already stands at 1, so selecting 1 again is no change and its click handler stays
    // silent; the step's own GM_SLIPCHOSEN is the one that remains.
    const Sequence again{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_SLIPCHOSEN, 0, 1, S}};
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }), again);
}

TEST_P(Panel, StatementsGroupComesOnShowWithItsFirstEntry) {
    OnStep(GM_PREVSTEP, {0, 30, kind::kStatements, "Statements", ""});
    EXPECT_EQ(Act([&] { form->BitBtn1Previous->Click(); }),
              (Sequence{{GM_STEPBEGIN, 0, 0, S},
                        {GM_PREVSTEP, 0, 0, S},
                        {GM_STATEMENTCHOSEN, 0, 0, S},
                        {GM_STATEMENTCHOSEN, 0, 0, S}}));
    EXPECT_TRUE(form->RadioGroup11->Visible());
    EXPECT_EQ(form->RadioGroup11->ItemIndex(), 0);
}

TEST_P(Panel, BalancesByNextAlsoSendQuestionShown) {
    OnStep(GM_NEXTSTEP, {0, 40, kind::kBalances, "Balances", ""});
    // The pair of GM_BALANCECHOSEN comes from the change of selection from -1 to 0 and from the
    // step itself. Unlike a step to slips, this one then goes on to GM_QUESTIONSHOWN.
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }), (Sequence{{GM_STEPBEGIN, 0, 0, S},
                                                                  {GM_NEXTSTEP, 0, 0, S},
                                                                  {GM_BALANCECHOSEN, 0, 0, S},
                                                                  {GM_BALANCECHOSEN, 0, 0, S},
                                                                  {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_EQ(form->RadioGroup12->ItemIndex(), 0);
}

TEST_P(Panel, BalancesByATabClickSendNoQuestionShownAndShowTheFirstPicture) {
    form->GotoPage(page::kSave);
    // No step message is sent on a tab click, so the block is filled by hand beforehand. The panel
    // is moved to Save first because choosing the tab already on show would change nothing.
    Apply(block, {0, 40, kind::kBalances, "Balances", ""});
    EXPECT_EQ(Act([&] { form->TabbedNotebook1->Choose(page::kInterview); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S},
                        {GM_INTERVIEWPAGE, 0, 0, S},
                        {GM_BALANCECHOSEN, 0, 0, S},
                        {GM_BALANCECHOSEN, 0, 0, S}}));
    EXPECT_TRUE(form->RadioGroup12->Visible());
    EXPECT_EQ(form->RadioGroup12->ItemIndex(), 0);
    // By its number, question 40 would fall to picture 40 / 7 + 1 = 6; entering the page by its
    // tab shows picture 1 instead.
    EXPECT_EQ(PictureOnShow(), 1);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 0); // a page change leaves the list position
}

TEST_P(Panel, LastPictureKindSendsNoQuestionShownOnNextButDoesOnPrevious) {
    const StepState last{0, 5, kind::kLastPicture, "Summary", "All done"};
    OnStep(GM_NEXTSTEP, last);
    OnStep(GM_PREVSTEP, last);
    // The block is the same in both directions, so the difference lies in the handlers: for this
    // kind Next ends without GM_QUESTIONSHOWN, and Previous below sends it.
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }),
              (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}}));
    EXPECT_TRUE(form->Memo10->Visible() && form->Memo11->Visible());
    // The kind decides here, since question 5 alone would give 5 / 7 + 1 = 1.
    EXPECT_EQ(PictureOnShow(), 13);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 4);
    EXPECT_EQ(
        Act([&] { form->BitBtn1Previous->Click(); }),
        (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_PREVSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
}

TEST_P(Panel, KindElevenHundredLeavesTheListWithoutSelection) {
    OnStep(GM_NEXTSTEP, {0, 5, kind::kLastPictureNoListPosition, "Other", ""});
    Act([&] { form->BitBtn1Next->Click(); });
    // Question 5 would select index 4, as it does for the kind in the test above; this kind clears
    // the selection and keeps picture 13.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(PictureOnShow(), 13);
}

TEST_P(Panel, PictureFollowsTheQuestionNumberInGroupsOfSeven) {
    struct Case {
        int questionNo;
        int kind;
        int picture;
    };
    // The expected pictures follow the quotient of the number by 7, plus one, with 13 for a
    // quotient outside 0 to 11: 83 / 7 = 11 gives 12, and 84 / 7 = 12 gives 13. Integer division
    // cuts towards zero, so -6 has quotient 0 and picture 1, while -7 has quotient -1 and picture
    // 13. With kind 1000 or 1100 the picture is 13 even for question 3, which would otherwise have
    // picture 1.
    const Case cases[] = {{0, 0, 1},    {6, 0, 1},     {7, 0, 2},     {13, 0, 2},
                          {83, 0, 12},  {84, 0, 13},   {-6, 0, 1},    {-7, 0, 13},
                          {500, 0, 13}, {3, 1000, 13}, {3, 1100, 13}, {-50, 1000, 13}};
    for (const Case& c : cases) {
        block.QuestionNo = static_cast<std::int16_t>(c.questionNo);
        block.QuestionKind = static_cast<std::int16_t>(c.kind);
        // ShowPicture is called directly, so the two block fields are its whole input and no host
        // answer can change them in between.
        form->ShowPicture();
        EXPECT_EQ(PictureOnShow(), c.picture)
            << "QuestionNo " << c.questionNo << " kind " << c.kind;
    }
}

TEST_P(Panel, NextThatLandsOnVerification) {
    OnStep(GM_NEXTSTEP, {1, 12, 0, "Check your RRSP", "The limit is exceeded."});
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }),
              (Sequence{{GM_STEPBEGIN, 0, 0, S},
                        {GM_NEXTSTEP, 0, 0, S}, // the page on show before the answer
                        {GM_PAGELEAVE, 0, 0, S},
                        {GM_PAGELEAVE, 0, 0, S}, // the notebook's page change
                        {GM_VERIFYPAGE, 1, 0, S}}));
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), 1);
    EXPECT_EQ(form->Memo20->Text(), "Check your RRSP");
    EXPECT_EQ(form->Memo21->Text(), "The limit is exceeded.");
    EXPECT_TRUE(form->BitBtn2Help->Enabled()); // the step ends with HelpAvailable's rule
}

TEST_P(Panel, NextOnVerificationStaysAndRefreshesTheItem) {
    form->GotoPage(page::kVerification);
    OnStep(GM_NEXTSTEP, {1, 12, 0, "Second item", "Text"});
    // The 1 in lParam is the index of the page on show. The answer names that same page, so
    // neither GM_PAGELEAVE nor GM_VERIFYPAGE follows, and the step fills the memos from the block
    // by itself.
    EXPECT_EQ(Act([&] { form->BitBtn2Next->Click(); }),
              (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 1, S}}));
    EXPECT_EQ(form->Memo20->Text(), "Second item");
}

TEST_P(Panel, NextOnPrintEndsTheGuideAfterTheHandlerAndStays) {
    // With 0 here the Help buttons of Interview and Verification could end up off, and
    // NavigationState would then read -1 and not the 1 expected below.
    block.HelpAvailable = 1;
    form->GotoPage(page::kPrint);
    // Next on the last page sends no step messages. The command is posted, so the host handles it
    // only after the click handler has returned and could then destroy the panel without pulling
    // it from under a running handler.
    EXPECT_EQ(Act([&] { form->BitBtn4Next->Click(); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_GUIDEEND, 0, P}}));
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), page::kPrint);
    EXPECT_EQ(NavigationState(), 1);
}

TEST_P(Panel, PreviousOnPrintStepsBackToSave) {
    form->GotoPage(page::kPrint);
    OnStep(GM_PREVSTEP, {2, 1, 0, "", ""});
    // The button reports page 3 in lParam, and the host's answer, page 2, decides where the step
    // goes. The two GM_PAGELEAVE are the step's own and the notebook's; Save has no message for
    // being entered, so the sequence ends there.
    EXPECT_EQ(Act([&] { form->BitBtn4Previous->Click(); }), (Sequence{{GM_STEPBEGIN, 0, 0, S},
                                                                      {GM_PREVSTEP, 0, 3, S},
                                                                      {GM_PAGELEAVE, 0, 0, S},
                                                                      {GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), page::kSave);
}

TEST_P(Panel, StepToInterviewFromSaveRunsThePageChangeThenTheStepRefresh) {
    form->GotoPage(page::kSave);
    OnStep(GM_PREVSTEP, kPlain);
    EXPECT_EQ(Act([&] { form->BitBtn3Previous->Click(); }),
              (Sequence{{GM_STEPBEGIN, 0, 0, S},
                        {GM_PREVSTEP, 0, 2, S},
                        {GM_PAGELEAVE, 0, 0, S},
                        {GM_PAGELEAVE, 0, 0, S},
                        {GM_INTERVIEWPAGE, 0, 0, S},
                        {GM_QUESTIONSHOWN, 0, 0, S},    // page change refresh
                        {GM_QUESTIONSHOWN, 0, 0, S}})); // the step's own refresh
    EXPECT_EQ(PictureOnShow(), 2); // the step's refresh shows the question's picture
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 11);
}

TEST_P(Panel, PageNumberOutsideTheNotebookLeavesThePage) {
    OnStep(GM_NEXTSTEP, {7, 1, 0, "", ""});
    // Page 7 lies beyond the notebook's four pages, 0 to 3. The step still sends its own
    // GM_PAGELEAVE, but the notebook does not change page, so the second one seen on real page
    // changes is absent.
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }),
              (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), 0);
}

TEST_P(Panel, HelpAvailableZeroDisablesOnlyInterviewAndVerificationHelp) {
    OnStep(GM_NEXTSTEP, {0, 3, 0, "t", "x", 0});
    Act([&] { form->BitBtn1Next->Click(); });
    // Both buttons follow HelpAvailable after a step, although the Interview page alone is on
    // show.
    EXPECT_FALSE(form->BitBtn1Help->Enabled());
    EXPECT_FALSE(form->BitBtn2Help->Enabled());
    EXPECT_TRUE(form->BitBtn3Help->Enabled());
    EXPECT_TRUE(form->BitBtn4Help->Enabled());
    EXPECT_TRUE(form->BitBtn1Next->Enabled());
}

TEST_P(Panel, VerificationByATabClickDisablesItsHelpWhateverHelpAvailableSays) {
    block.HelpAvailable = 1;
    Fill(block.StepTitle, "Item");
    // A tab click does not end in the step's HelpAvailable rule, so the 1 set above does not bring
    // Verification's Help back. The same page reached by Next has it enabled.
    EXPECT_EQ(Act([&] { form->TabbedNotebook1->Choose(page::kVerification); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {GM_VERIFYPAGE, 1, 0, S}}));
    EXPECT_FALSE(form->BitBtn2Help->Enabled());
    EXPECT_TRUE(form->BitBtn1Help->Enabled());
    EXPECT_EQ(form->Memo20->Text(), "Item");
}

TEST_P(Panel, PageLeaveAnsweredWithLowByteZeroSkipsTheRefreshButSwitches) {
    // Only the low byte of the answer counts: 0x100 is not zero as a whole, but its low byte is,
    // so it must act just like 0. Each round returns to Save first, since the round before ended
    // on Verification.
    for (const std::int32_t answer : {0x000, 0x100}) {
        form->GotoPage(page::kSave);
        host.answers[GM_PAGELEAVE] = answer;
        Fill(block.StepTitle, "not shown");
        EXPECT_EQ(Act([&] { form->GotoPage(page::kVerification); }),
                  (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
        EXPECT_EQ(form->TabbedNotebook1->PageIndex(), page::kVerification);
        // Nothing has filled Memo20 in this test, so an empty text shows that the title waiting in
        // the block was not copied.
        EXPECT_EQ(form->Memo20->Text(), "");
        EXPECT_EQ(NavigationState(), -1); // navigation back on, Verification's Help off
    }
}

TEST_P(Panel, SaveAndPrintTabsSendOnlyPageLeave) {
    EXPECT_EQ(Act([&] { form->TabbedNotebook1->Choose(page::kSave); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(Act([&] { form->TabbedNotebook1->Choose(page::kPrint); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(Act([&] { form->TabbedNotebook1->Choose(page::kPrint); }), Sequence{});
}

TEST_P(Panel, TabSetsLeaveTheGuideWithFormByFormAndNeverDisableNavigation) {
    bool enabledDuringLeave = false;
    host.watch = [&](const QvwMessage&) { enabledDuringLeave = NavigationState() == 1; };
    // Tab 1 leaves the guide: GM_PAGELEAVE is sent at once, and the command is posted, to be
    // handled after the tab's handler is done. The way back to tab 0 sends GM_PAGELEAVE alone.
    EXPECT_EQ(Act([&] { form->TabSet1->Choose(1); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}));
    EXPECT_TRUE(enabledDuringLeave);
    EXPECT_EQ(form->TabSet1->TabIndex(), 1);
    EXPECT_EQ(Act([&] { form->TabSet1->Choose(0); }), (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(form->TabSet1->TabIndex(), 0);
    form->GotoPage(page::kPrint);
    EXPECT_EQ(Act([&] { form->TabSet4->Choose(1); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}));
}

TEST_P(Panel, ChoosingAQuestionInTheListWritesItsNumberFirst) {
    int numberSeen = 0;
    // The handler keeps the number it finds on arrival, before Apply writes to the block. List
    // index 29 has to be there already as question 30, because the host has no other way to learn
    // the choice: both message parameters are 0.
    host.on[GM_QUESTIONCHOSEN] = [&](TGuideBlock& b, const QvwMessage&) {
        numberSeen = b.QuestionNo;
        Apply(b, {0, b.QuestionNo, 0, "Chosen", "text", 0});
    };
    EXPECT_EQ(Act([&] { form->ComboBox1->Choose(29); }),
              (Sequence{{GM_QUESTIONCHOSEN, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_EQ(numberSeen, 30);
    EXPECT_EQ(form->Memo10->Text(), "Chosen");
    EXPECT_EQ(PictureOnShow(), 5);
    EXPECT_EQ(NavigationState(), 1); // Help stays enabled whatever HelpAvailable says
}

TEST_P(Panel, ChoosingABalanceQuestionInTheListSendsNoQuestionShown) {
    // The handler changes the kind alone, and the panel reads it after the answer. It then shows
    // the balances group, but ends without the GM_QUESTIONSHOWN that Next sends for the same kind.
    host.on[GM_QUESTIONCHOSEN] = [](TGuideBlock& b, const QvwMessage&) {
        b.QuestionKind = kind::kBalances;
    };
    EXPECT_EQ(Act([&] { form->ComboBox1->Choose(2); }), (Sequence{{GM_QUESTIONCHOSEN, 0, 0, S},
                                                                  {GM_BALANCECHOSEN, 0, 0, S},
                                                                  {GM_BALANCECHOSEN, 0, 0, S}}));
}

TEST_P(Panel, ChoiceGroupClicksSendTheChoiceWithNavigationOff) {
    OnStep(GM_NEXTSTEP, {0, 20, kind::kSlips, "Slips", ""});
    // The step puts the group on show; while it is hidden, Choose is refused, as the last check
    // below shows for RadioGroup12.
    Act([&] { form->BitBtn1Next->Click(); });
    bool offDuringChoice = false;
    host.watch = [&](const QvwMessage&) { offDuringChoice = NavigationState() == 0; };
    // Index 17 is the last of the group's 18 entries. A click sends the choice once, from the
    // click handler; the second message seen on steps is the step's own.
    EXPECT_EQ(Act([&] { form->RadioGroup10->Choose(17); }), (Sequence{{GM_SLIPCHOSEN, 0, 17, S}}));
    EXPECT_TRUE(offDuringChoice);
    EXPECT_EQ(NavigationState(), 1);
    EXPECT_EQ(Act([&] { form->RadioGroup10->Choose(17); }), Sequence{}); // no change
    EXPECT_FALSE(form->RadioGroup12->Choose(0)); // hidden: cannot be clicked
}

TEST_P(Panel, StatementAndBalanceClicks) {
    OnStep(GM_NEXTSTEP, {0, 20, kind::kStatements, "", ""});
    Act([&] { form->BitBtn1Next->Click(); });
    EXPECT_EQ(Act([&] { form->RadioGroup11->Choose(5); }),
              (Sequence{{GM_STATEMENTCHOSEN, 0, 5, S}}));
    // Another step is needed because the balances group is hidden while statements are on show and
    // could not be clicked.
    OnStep(GM_NEXTSTEP, {0, 21, kind::kBalances, "", ""});
    Act([&] { form->BitBtn1Next->Click(); });
    EXPECT_EQ(Act([&] { form->RadioGroup12->Choose(9); }), (Sequence{{GM_BALANCECHOSEN, 0, 9, S}}));
}

TEST_P(Panel, CommandButtonsSendTheirCommands) {
    form->GotoPage(page::kSave);
    // These commands are sent, not posted, so the host has dealt with them by the time Click
    // returns. GotoPage comes before each group of clicks because a button works only while its
    // page is on show.
    EXPECT_EQ(Act([&] { form->BitBtn3Save->Click(); }),
              (Sequence{{QVW_WM_COMMAND, CMD_SAVE, 0, S}}));
    form->GotoPage(page::kPrint);
    EXPECT_EQ(Act([&] { form->BitBtn4Test->Click(); }),
              (Sequence{{QVW_WM_COMMAND, CMD_PRINTTEST, 0, S}}));
    EXPECT_EQ(Act([&] { form->BitBtn4Configuration->Click(); }),
              (Sequence{{QVW_WM_COMMAND, CMD_PRINTERSETUP, 0, S}}));
    EXPECT_EQ(Act([&] { form->BitBtn4Print->Click(); }),
              (Sequence{{QVW_WM_COMMAND, CMD_PRINTRETURN, 0, S}}));
    EXPECT_FALSE(form->BitBtn3Save->Click()); // not on show
}

TEST_P(Panel, HelpSendsThePageOnShow) {
    for (int p = 0; p < 4; ++p) {
        // The answer 0 skips the page refresh, whose messages play no part in this test.
        host.answers[GM_PAGELEAVE] = 0;
        form->GotoPage(p);
        // Entering Verification turns its Help off even when the refresh is skipped; without this
        // call the click on page 1 would send nothing.
        form->EnableNavigation(true);
        EXPECT_EQ(Act([&] { form->HelpButtons()[static_cast<std::size_t>(p)]->Click(); }),
                  (Sequence{{GM_HELP, 0, p, S}}));
    }
}

TEST_P(Panel, JumpToThePageOnShowSendsNothing) {
    form->GotoPage(page::kSave);
    EXPECT_EQ(Act([&] { form->GotoPage(page::kSave); }), Sequence{});
    // A jump causes one GM_PAGELEAVE, the notebook's. Steps that change the page show two, as they
    // send one of their own before it.
    EXPECT_EQ(Act([&] { form->GotoPage(page::kInterview); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S},
                        {GM_INTERVIEWPAGE, 0, 0, S},
                        {GM_QUESTIONSHOWN, 0, 0, S}}));
}

TEST_P(Panel, InterviewFromTheMenuRefreshesEvenOnTheInterviewPage) {
    OnStep(GM_NEXTSTEP, {0, 20, kind::kSlips, "Slips", ""});
    Act([&] { form->BitBtn1Next->Click(); });
    // Help is switched off by hand so that its two buttons differ. If the menu path set Help
    // either on or off for both, one of them would change and the test would see it.
    form->BitBtn1Help->SetEnabled(false);
    // The kind is slips on purpose: the menu path shows the two memos whatever the kind says, and
    // hides the group that the step before had put on show.
    Apply(block, {0, 50, kind::kSlips, "From the menu", "Menu text"});
    bool helpTouched = false;
    bool stepControlsOff = false;
    host.watch = [&](const QvwMessage&) {
        helpTouched = form->BitBtn2Help->Enabled() != true || form->BitBtn1Help->Enabled();
        stepControlsOff = !form->BitBtn1Next->Enabled() && !form->TabSet4->Enabled();
    };
    EXPECT_EQ(Act([&] { form->GotoEntrevueFromPdMenu(); }),
              (Sequence{{GM_INTERVIEWPAGE, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_FALSE(helpTouched);
    EXPECT_TRUE(stepControlsOff);
    EXPECT_EQ(form->Memo10->Text(), "From the menu");
    EXPECT_TRUE(form->Memo10->Visible() && form->Memo11->Visible());
    EXPECT_FALSE(form->RadioGroup10->Visible() || form->RadioGroup10->Enabled());
    // Index 19 and picture 20 / 7 + 1 = 3 still belong to question 20; question 50 would give
    // index 49 and picture 8.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 19); // list position and picture stay
    EXPECT_EQ(PictureOnShow(), 3);
    EXPECT_TRUE(form->BitBtn1Next->Enabled());
    EXPECT_FALSE(form->BitBtn1Help->Enabled());
}

TEST_P(Panel, InterviewFromTheMenuOnAnotherPageRunsThePageChangeFirst) {
    form->GotoPage(page::kPrint);
    Apply(block, kPlain);
    // The first three rows are the notebook's page change with its refresh. The last two are the
    // menu path's own refresh, the same pair it sends when Interview is already on show.
    EXPECT_EQ(Act([&] { form->GotoEntrevueFromPdMenu(); }),
              (Sequence{{GM_PAGELEAVE, 0, 0, S},
                        {GM_INTERVIEWPAGE, 0, 0, S},
                        {GM_QUESTIONSHOWN, 0, 0, S},
                        {GM_INTERVIEWPAGE, 0, 0, S},
                        {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), 0);
}

TEST_P(Panel, TitleAndTextShowUpToTheFirstNulOrTheWholeField) {
    // Both fields are filled to the last byte with no NUL, so reading them as C strings would run
    // past their ends. The panel has to stop at the field sizes, 80 and 255.
    std::memset(block.StepTitle, 'A', sizeof block.StepTitle);
    std::memset(block.StepText, 'b', sizeof block.StepText);
    form->GotoEntrevueFromPdMenu();
    EXPECT_EQ(form->Memo10->Text(), std::string(80, 'A'));
    EXPECT_EQ(form->Memo11->Text(), std::string(255, 'b'));
    // A NUL in first place gives an empty title although 79 letters follow it, and one at index 3
    // leaves three letters of the text.
    block.StepTitle[0] = '\0';
    block.StepText[3] = '\0';
    form->GotoEntrevueFromPdMenu();
    EXPECT_EQ(form->Memo10->Text(), "");
    EXPECT_EQ(form->Memo11->Text(), "bbb");
    // The two accented letters are single bytes above 0x7F and must reach the memo without
    // conversion. A hex escape takes in every hex digit after it, so a letter from a to f directly
    // behind one would change the byte.
    Fill(block.StepTitle, "Revenu de retraite \xE0 l'\xE9tranger"); // shown unchanged
    form->GotoEntrevueFromPdMenu();
    EXPECT_EQ(form->Memo10->Text(), "Revenu de retraite \xE0 l'\xE9tranger");
}

TEST_P(Panel, HostWindowIsReadAfreshForEveryMessage) {
    FakeHost second(*world, block); // also points the block at itself
    block.HostWnd = host.handle;
    // The first host hands over to the second while it answers GM_STEPBEGIN. A handle read once at
    // the start of the click would send GM_NEXTSTEP to the first host, whose log would then hold
    // more than one row.
    host.on[GM_STEPBEGIN] = [&](TGuideBlock& b, const QvwMessage&) { b.HostWnd = second.handle; };
    OnStep(GM_NEXTSTEP, kPlain);
    second.on[GM_NEXTSTEP] = [](TGuideBlock& b, const QvwMessage&) { Apply(b, kPlain); };
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }), (Sequence{{GM_STEPBEGIN, 0, 0, S}}));
    EXPECT_EQ(second.log, (Sequence{{GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
}

TEST_P(Panel, ASecondBlockReplacesTheFirst) {
    TGuideBlock other{};
    other.HostWnd = host.handle;
    Fill(other.StepTitle, "Other block");
    InitSltDll(library, &other);
    form->GotoEntrevueFromPdMenu();
    EXPECT_EQ(form->Memo10->Text(), "Other block");
    // The library keeps the pointer and not a copy, and other ends with this test, so the
    // fixture's block is put back before anything else can read it.
    InitSltDll(library, &block);
}

TEST_P(Panel, WithoutABlockTheHandlersSendNothingAndDoNotFail) {
    // This takes the block away while the form still stands. The handle of the host window is in
    // the block, so the handlers are left with no window to send to and must come through without
    // reading it.
    DoneSltDll(library);
    EXPECT_EQ(Act([&] { form->BitBtn1Next->Click(); }), Sequence{});
    EXPECT_EQ(Act([&] { form->GotoEntrevueFromPdMenu(); }), Sequence{});
}

TEST_P(Panel, DestroyTakesThePanelWindowAway) {
    const QvwHandle panel = link;
    DestroySltWndLink(library);
    EXPECT_FALSE(world->Layer().Exists(panel));
    EXPECT_TRUE(world->Layer().Exists(host.handle));
    EXPECT_FALSE(library.state.Form1);
}

/// The question list without a titles file: the error box, an empty list, a panel all the same.
class PanelWithoutTitles : public PanelInWorld {
protected:
    // The path is set in the constructor because the panel must not be created before it is in
    // place. A missing directory gives "Path not found", as opposed to a missing file in a
    // directory that exists.
    PanelWithoutTitles() { library.titlesFile = (dir.path() / "missing" / "IntrvA.r").string(); }
};
INSTANTIATE_TEST_SUITE_P(, PanelWithoutTitles, ::testing::ValuesIn(kWorlds), WorldName);

TEST_P(PanelWithoutTitles, MissingPathIsReportedAndThePanelIsCreated) {
    EXPECT_EQ(boxes, (std::vector<std::string>{"Path not found"}));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->ComboBox1->Items().empty());
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(world->Layer().Info(link)->visible, 1);
}

// The directory exists here and the file alone is missing, which leads to the other error text;
// the panel must work with an empty list all the same.
class PanelWithMissingFile : public PanelInWorld {
protected:
    PanelWithMissingFile() { library.titlesFile = (dir.path() / "NoSuch.r").string(); }
};
INSTANTIATE_TEST_SUITE_P(, PanelWithMissingFile, ::testing::ValuesIn(kWorlds), WorldName);

TEST_P(PanelWithMissingFile, MissingFileShowsFileNotFound) {
    EXPECT_EQ(boxes, (std::vector<std::string>{"File not found"}));
    EXPECT_TRUE(form->ComboBox1->Items().empty());
    OnStep(GM_NEXTSTEP, kPlain);
    // The messages are the same as with a full list: the missing titles affect the list box and
    // not the step. Question 12 asks for index 11, which an empty list does not have.
    EXPECT_EQ(
        Act([&] { form->BitBtn1Next->Click(); }),
        (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1); // a position beyond the list selects nothing
}

} // namespace
} // namespace qv97::guidepanel::testing

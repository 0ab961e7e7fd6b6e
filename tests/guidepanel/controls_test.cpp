/** @file controls_test.cpp The behaviours of the control layer that shape the panel's messages:
 * when setting a control by code runs its handler, and what a person can click. */
#include "guidepanel/controls.h"
#include "panel_fixture.h"

#include <gtest/gtest.h>

namespace qv97::guidepanel {
namespace {

// The form makes its window through layer, and layer works on windows, so the three must be
// declared in this order. Handlers write to events, which thus shows both how often and when they
// ran.
class Controls : public ::testing::Test {
protected:
    platform::WindowSystem windows;
    testing::SystemWindowLayer layer{windows};
    Form form{"Form", layer};
    std::vector<std::string> events;
};

TEST_F(Controls, NotebookRunsItsHandlerBeforeTheSwitchAndNotForThePageOnShow) {
    form.SetVisible(true);
    auto* notebook = form.Add<Notebook>("Notebook");
    for (const char* c : {"A", "B", "C"}) {
        notebook->AddPage(c);
    }
    // Set after the pages are added, so adding them is not recorded. The handler reads PageIndex
    // itself to show that the old page is still current when it runs.
    notebook->onChange = [&](int page) {
        events.push_back("change to " + std::to_string(page) + " while on " +
                         std::to_string(notebook->PageIndex()));
    };
    notebook->SetPageIndex(2);
    notebook->SetPageIndex(2);
    notebook->SetPageIndex(5); // no such page
    EXPECT_TRUE(notebook->Choose(0));
    EXPECT_EQ(events,
              (std::vector<std::string>{"change to 2 while on 0", "change to 0 while on 2"}));
    EXPECT_TRUE(notebook->Pages()[0]->Visible());
    EXPECT_FALSE(notebook->Pages()[2]->Visible());
}

TEST_F(Controls, RadioGroupRunsItsClickOnlyWhenTheSelectionChanges) {
    auto* group = form.Add<RadioGroup>("Group");
    group->items = {"a", "b", "c"};
    // Here the handler sees the new index, whereas the notebook's handler runs while the old one
    // still holds.
    group->onClick = [&] { events.push_back(std::to_string(group->ItemIndex())); };
    group->SetItemIndex(1);
    group->SetItemIndex(1);
    group->SetItemIndex(0);
    // Clearing the selection with -1 is a change too and runs the handler.
    group->SetItemIndex(-1);
    EXPECT_EQ(events, (std::vector<std::string>{"1", "0", "-1"}));
}

TEST_F(Controls, ListPositionByCodeRunsNoClickButAPersonsChoiceDoes) {
    form.SetVisible(true);
    auto* list = form.Add<ComboBox>("List");
    list->AddItem("one");
    list->AddItem("two");
    list->onClick = [&] { events.push_back(std::to_string(list->ItemIndex())); };
    list->SetItemIndex(1);
    // With two entries there is no position 7: the list drops its selection and reads -1, where a
    // notebook given a wrong number keeps its page.
    list->SetItemIndex(7);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(list->Choose(1));
    EXPECT_TRUE(list->Choose(1)); // the same entry again is still a choice
    EXPECT_EQ(events, (std::vector<std::string>{"1", "1"}));
}

TEST_F(Controls, OnlyUsableControlsCanBeClicked) {
    form.SetVisible(true);
    auto* panel = form.Add<Panel>("Panel");
    auto* button = panel->Add<Button>("Button");
    button->onClick = [&] { events.push_back("click"); };
    EXPECT_TRUE(button->Click());
    panel->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    // Enabled again, so that the next refusal can come only from the hidden parent. The button's
    // own state is never touched.
    panel->SetEnabled(true);
    panel->SetVisible(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(events.size(), 1U);
}

TEST_F(Controls, MemoTextIsSplitIntoLinesAtCrLf) {
    auto* memo = form.Add<Memo>("Memo");
    memo->SetText("first\r\nsecond");
    EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"first", "second"}));
    // Lines drops the CR LF pairs, while Text gives them back.
    EXPECT_EQ(memo->Text(), "first\r\nsecond");
}

TEST_F(Controls, FormWindowIsMadeWithItsCreationParameters) {
    // The sizes must be set before the first call of Handle, which makes the window from them;
    // later calls return the same window.
    form.clientWidth = 300;
    form.clientHeight = 200;
    const QvwHandle h = form.Handle();
    EXPECT_EQ(form.Handle(), h);
    const auto info = windows.WindowInfo(h);
    ASSERT_TRUE(info);
    // Masked, because the style may carry other bits as well.
    EXPECT_EQ(info->style & QVW_WS_POPUP, QVW_WS_POPUP);
    EXPECT_EQ(info->width, 300);
    form.Show();
    // Asked for again, since info was taken before Show.
    EXPECT_EQ(windows.WindowInfo(h)->visible, 1);
}

} // namespace
} // namespace qv97::guidepanel

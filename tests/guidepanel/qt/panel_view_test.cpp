/** @file panel_view_test.cpp The guide panel on Qt: real clicks on the drawn widgets reach the
 * handlers, and the widgets show what the controls hold. Runs on the offscreen platform. */
#include "guidepanel/qt/panel_view.h"
#include "panel_fixture.h"
#include "platform/window/window_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace qv97::guidepanel::testing {
namespace {

/// The panel inside a host's QWidget, with posted messages travelling through Qt's queue.
class QtPanel : public PanelTest {
protected:
    QtPanel() {
        library.makeView = QtViewFactory();
        platform::UseQtEventLoop(windows);
        hostWidget.resize(800, 600);
        windows.SetNativeView(host.handle, QVW_NATIVE_QWIDGET, &hostWidget);
    }

    void SetUp() override {
        PanelTest::SetUp();
        hostWidget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hostWidget));
        root = QtViewWidget(form->View());
        ASSERT_NE(root, nullptr);
    }

    template <typename W>
    W* Find(const char* name) {
        W* widget = root->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void ClickTab(QTabBar* tabs, int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    /// What the host received, after Qt's loop has delivered what was posted.
    Sequence Received() {
        QCoreApplication::processEvents();
        return host.log;
    }

    QWidget hostWidget;
    QWidget* root = nullptr;
};

TEST_F(QtPanel, PanelIsAChildAtTheOriginOfTheHostWidget) {
    EXPECT_EQ(root->parentWidget(), &hostWidget);
    EXPECT_EQ(root->geometry(), QRect(0, 0, 632, 461));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(windows.NativeView(link, QVW_NATIVE_QWIDGET), root);
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 90);
    EXPECT_TRUE(Find<QWidget>("Image1")->isVisible());
    EXPECT_FALSE(Find<QWidget>("Image2")->isVisible());
    EXPECT_FALSE(Find<QWidget>("RadioGroup10")->isVisible());
    EXPECT_EQ(Find<QPushButton>("BitBtn1Previous")->toolTip(), "Va a la question precedente");
}

TEST_F(QtPanel, ClickOnNextRunsTheStepAndShowsTheAnswer) {
    OnStep(GM_NEXTSTEP, {0, 8, 0, "D\xE9penses", "Text of the question", 1});
    QTest::mouseClick(Find<QPushButton>("BitBtn1Next"), Qt::LeftButton);
    EXPECT_EQ(
        Received(),
        (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    EXPECT_EQ(Find<QLabel>("Memo10")->text(), QString::fromUtf8("D\xC3\xA9penses"));
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentIndex(), 7);
    EXPECT_TRUE(Find<QWidget>("Image2")->isVisible());
    EXPECT_FALSE(Find<QWidget>("Image1")->isVisible());
}

TEST_F(QtPanel, ClickOnAPageTabRunsThePageChangeBeforeTheSwitch) {
    auto* tabs = Find<QTabBar>("TabbedNotebook1Tabs");
    int pageDuringLeave = -1;
    host.watch = [&](const QvwMessage& m) {
        if (m.message == GM_PAGELEAVE) {
            pageDuringLeave = tabs->currentIndex();
        }
    };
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
    EXPECT_EQ(host.log, (Sequence{{GM_PAGELEAVE, 0, 0, S}})); // not yet
    EXPECT_EQ(Received(),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}));
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(QtPanel, ChoiceInTheQuestionListAndInAGroup) {
    auto* list = Find<QComboBox>("ComboBox1");
    list->setFocus();
    host.on[GM_QUESTIONCHOSEN] = [](TGuideBlock& b, const QvwMessage&) {
        b.QuestionKind = kind::kSlips;
    };
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(block.QuestionNo, 2);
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

TEST_F(QtPanel, DisabledNavigationTakesNoClicks) {
    form->EnableNavigation(false);
    auto* next = Find<QPushButton>("BitBtn1Next");
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    ClickTab(Find<QTabBar>("TabSet1"), 1);
    EXPECT_EQ(Received(), Sequence{});
}

TEST_F(QtPanel, CommandButtonOnThePrintPage) {
    form->GotoPage(page::kPrint);
    host.log.clear();
    QTest::mouseClick(Find<QPushButton>("BitBtn4Configuration"), Qt::LeftButton);
    EXPECT_EQ(Received(), (Sequence{{QVW_WM_COMMAND, CMD_PRINTERSETUP, 0, S}}));
}

TEST_F(QtPanel, DestroyingThePanelRemovesItsWidgets) {
    QPointer<QWidget> drawn(root);
    DestroySltWndLink(library);
    EXPECT_TRUE(drawn.isNull());
    EXPECT_TRUE(hostWidget.findChildren<QPushButton*>().isEmpty());
}

} // namespace
} // namespace qv97::guidepanel::testing

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

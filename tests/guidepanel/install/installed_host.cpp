/** @file installed_host.cpp A host built from the installed guide panel alone (its headers, its
 * CMake package, its libraries). It shows the panel in a Qt window the way a plain Qt program
 * does (a QWidget bound to its window, QApplication's loop and nothing more), uses every control
 * with real clicks and keys, and checks that every message and command of the panel reaches its
 * window, the two posted commands from the loop after the action that posted them. Exit status
 * 0 when everything arrived; the missing ones are named otherwise. */
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <set>
#include <stepl97/stepl97.h>
#include <stepl97/window.h>
#include <utility>
#include <vector>

namespace {

struct Host {
    STEPL97_GuideBlock block{};
    /// What arrived: the message number, and for a command its number too.
    std::set<std::pair<int, int>> received;
    std::set<int> postedCommands;
    bool postedInsideAnAction = false;
    bool acting = false;
    int steps = 0;
};

void Fill(char* field, std::size_t width, const char* utf8) {
    QvwUtf8ToAnsi(utf8, field, width);
}

/// The host's interview: Next gives the slips, the statements, the balances, then a plain
/// question; Previous and a choice in the list give a plain question.
void WriteStep(Host& host, int kind, int question) {
    host.block.PageNo = 0;
    host.block.QuestionKind = static_cast<std::int16_t>(kind);
    host.block.QuestionNo = static_cast<std::int16_t>(question);
    host.block.HelpAvailable = 1;
    Fill(host.block.StepTitle, sizeof host.block.StepTitle, "Question");
    Fill(host.block.StepText, sizeof host.block.StepText, "Text of the question");
}

std::int32_t Procedure(void* user, const QvwMessage* m) {
    Host& host = *static_cast<Host*>(user);
    if (m->message == QVW_WM_CREATE || m->message == QVW_WM_DESTROY) {
        return 0;
    }
    host.received.insert({m->message, m->message == QVW_WM_COMMAND ? m->wParam : 0});
    if (m->posted != 0) {
        host.postedCommands.insert(m->wParam);
        host.postedInsideAnAction = host.postedInsideAnAction || host.acting;
    }
    switch (m->message) {
    case STEPL97_GM_PAGELEAVE:
        return 1;
    case STEPL97_GM_NEXTSTEP: {
        static constexpr int kKinds[] = {200, 300, 900, 0};
        const int step = std::min(host.steps++, 3);
        WriteStep(host, kKinds[step], 9 + 7 * step);
        return 0;
    }
    case STEPL97_GM_PREVSTEP:
    case STEPL97_GM_QUESTIONCHOSEN:
        WriteStep(host, 0, host.block.QuestionNo);
        return 0;
    case QVW_WM_COMMAND:
        if (m->wParam == STEPL97_CMD_GUIDEEND) {
            QvwPostQuitMessage(0);
        }
        return 0;
    default:
        return 0;
    }
}

template <typename W>
W* Part(QWidget& window, const char* name) {
    W* widget = window.findChild<W*>(name);
    if (widget == nullptr) {
        std::fprintf(stderr, "installed_host: the panel has no %s\n", name);
    }
    return widget;
}

void ClickTab(QWidget& window, const char* bar, int index) {
    if (auto* tabs = Part<QTabBar>(window, bar)) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
}

void Click(QWidget& window, const char* name) {
    if (auto* widget = Part<QWidget>(window, name)) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    }
}

/// Every control of the panel, as a person would use it.
void UseThePanel(Host& host, QWidget& window) {
    host.acting = true;
    Click(window, "BitBtn1Next");       // slips: STEPL97_GM_SLIPCHOSEN
    Click(window, "RadioGroup10Item4"); // STEPL97_GM_SLIPCHOSEN
    Click(window, "BitBtn1Next");       // statements: STEPL97_GM_STATEMENTCHOSEN
    Click(window, "BitBtn1Next"); // balances: STEPL97_GM_BALANCECHOSEN, STEPL97_GM_QUESTIONSHOWN
    if (auto* list = Part<QComboBox>(window, "ComboBox1")) {
        QTest::keyClick(list, Qt::Key_Down); // STEPL97_GM_QUESTIONCHOSEN
    }
    Click(window, "BitBtn1Help");               // STEPL97_GM_HELP
    Click(window, "BitBtn1Previous");           // STEPL97_GM_STEPBEGIN, STEPL97_GM_PREVSTEP
    ClickTab(window, "TabbedNotebook1Tabs", 1); // STEPL97_GM_PAGELEAVE, STEPL97_GM_VERIFYPAGE
    ClickTab(window, "TabbedNotebook1Tabs", 0); // STEPL97_GM_INTERVIEWPAGE
    GOTOSAVE();
    Click(window, "BitBtn3Save"); // STEPL97_CMD_SAVE
    GOTOPRINT();
    Click(window, "BitBtn4Test");          // STEPL97_CMD_PRINTTEST
    Click(window, "BitBtn4Configuration"); // STEPL97_CMD_PRINTERSETUP
    Click(window, "BitBtn4Print");         // STEPL97_CMD_PRINTRETURN
    ClickTab(window, "TabSet4", 1);        // STEPL97_CMD_FORMBYFORM, posted
    Click(window, "BitBtn4Next");          // STEPL97_CMD_GUIDEEND, posted: the host then ends
    host.acting = false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(632, 461);

    static Host host;
    QvwCreateParams params{};
    params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
    params.width = 632;
    params.height = 461;
    const QvwHandle handle = QvwCreateWindow(&params, &Procedure, &host);
    QvwSetNativeView(handle, QVW_NATIVE_QWIDGET, &window);
    host.block.HostWnd = handle;
    INITSLTDLL(&host.block);
    std::uint16_t link = handle;
    CREATESLTWNDLINK(&link);
    window.show();

    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(&window)) {
            QCoreApplication::exit(2);
            return;
        }
        UseThePanel(host, window);
    });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); }); // never wait for ever
    const int code = app.exec();
    const bool drawn = window.findChild<QWidget*>("Form1") != nullptr;
    if (argc > 1 && drawn) {
        window.grab().save(argv[1]);
    }
    DESTROYSLTWNDLINK();
    DONESLTDLL();
    QvwDestroyWindow(handle);

    const std::vector<std::pair<const char*, std::pair<int, int>>> expected = {
        {"STEPL97_GM_VERIFYPAGE", {STEPL97_GM_VERIFYPAGE, 0}},
        {"STEPL97_GM_INTERVIEWPAGE", {STEPL97_GM_INTERVIEWPAGE, 0}},
        {"STEPL97_GM_PAGELEAVE", {STEPL97_GM_PAGELEAVE, 0}},
        {"STEPL97_GM_STEPBEGIN", {STEPL97_GM_STEPBEGIN, 0}},
        {"STEPL97_GM_NEXTSTEP", {STEPL97_GM_NEXTSTEP, 0}},
        {"STEPL97_GM_PREVSTEP", {STEPL97_GM_PREVSTEP, 0}},
        {"STEPL97_GM_SLIPCHOSEN", {STEPL97_GM_SLIPCHOSEN, 0}},
        {"STEPL97_GM_STATEMENTCHOSEN", {STEPL97_GM_STATEMENTCHOSEN, 0}},
        {"STEPL97_GM_HELP", {STEPL97_GM_HELP, 0}},
        {"STEPL97_GM_QUESTIONSHOWN", {STEPL97_GM_QUESTIONSHOWN, 0}},
        {"STEPL97_GM_BALANCECHOSEN", {STEPL97_GM_BALANCECHOSEN, 0}},
        {"STEPL97_GM_QUESTIONCHOSEN", {STEPL97_GM_QUESTIONCHOSEN, 0}},
        {"STEPL97_CMD_PRINTRETURN", {QVW_WM_COMMAND, STEPL97_CMD_PRINTRETURN}},
        {"STEPL97_CMD_PRINTERSETUP", {QVW_WM_COMMAND, STEPL97_CMD_PRINTERSETUP}},
        {"STEPL97_CMD_PRINTTEST", {QVW_WM_COMMAND, STEPL97_CMD_PRINTTEST}},
        {"STEPL97_CMD_FORMBYFORM", {QVW_WM_COMMAND, STEPL97_CMD_FORMBYFORM}},
        {"STEPL97_CMD_GUIDEEND", {QVW_WM_COMMAND, STEPL97_CMD_GUIDEEND}},
        {"STEPL97_CMD_SAVE", {QVW_WM_COMMAND, STEPL97_CMD_SAVE}},
    };
    bool complete = code == 0 && drawn;
    if (code != 0) {
        std::fprintf(stderr,
                     "installed_host: the loop ended with %d, not by STEPL97_CMD_GUIDEEND\n", code);
    }
    if (!drawn) {
        std::fputs("installed_host: the panel was not drawn in the host's widget\n", stderr);
    }
    for (const auto& [name, key] : expected) {
        if (host.received.count(key) == 0) {
            std::fprintf(stderr, "installed_host: %s never arrived\n", name);
            complete = false;
        }
    }
    if (host.postedCommands != std::set<int>{STEPL97_CMD_FORMBYFORM, STEPL97_CMD_GUIDEEND} ||
        host.postedInsideAnAction) {
        std::fputs("installed_host: STEPL97_CMD_FORMBYFORM and STEPL97_CMD_GUIDEEND must be posted "
                   "and arrive "
                   "from the loop\n",
                   stderr);
        complete = false;
    }
    if (complete) {
        std::puts("installed_host: the panel was drawn and every message and command arrived");
    }
    return complete ? 0 : 1;
}

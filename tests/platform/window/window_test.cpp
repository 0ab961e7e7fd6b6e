/** @file window_test.cpp Tests of the window layer: handles, child windows, sent and posted
 * messages, the event loop and toolkit hooks. */
#ifdef QV97_WINDOW_QT
#include "platform/window/window_qt.h"
#endif
#include "platform/window/window_system.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

// Exercises the window layer through its C++ class and through its C functions. The WindowSystem
// tests each build their own object, so handles and queues are not shared between them, and watch
// deliveries through a procedure or hook that writes into local variables. Without event loop
// hooks, a sent message runs the procedure at once while a posted one waits for RunEventLoop; with
// hooks, running and quitting go to the toolkit. RunCHost is compiled as C, hence the C linkage
// here.
extern "C" int RunCHost(void);

namespace qv97::platform {
namespace {

QvwCreateParams TopLevel(std::int16_t width = 640, std::int16_t height = 480) {
    QvwCreateParams p{};
    p.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
    p.x = QVW_CW_USEDEFAULT;
    p.y = QVW_CW_USEDEFAULT;
    p.width = width;
    p.height = height;
    return p;
}

// Leaves out QVW_WS_VISIBLE and asks for the default position, which for a child comes out as 0, 0
// inside its parent. The parent handle is not checked here, so a test can pass a bad one on
// purpose.
QvwCreateParams ChildOf(QvwHandle parent) {
    QvwCreateParams p{};
    p.style = QVW_WS_CHILD;
    p.x = QVW_CW_USEDEFAULT;
    p.y = QVW_CW_USEDEFAULT;
    p.width = 632;
    p.height = 461;
    p.parent = parent;
    return p;
}

/// A window that records what reaches it.
struct Recorder {
    std::vector<QvwMessage> log;
    // The returned lambda holds the address of this Recorder, not a copy, so the entries land in
    // the log the test reads. The Recorder must therefore not be moved while the procedure is in
    // use. The same answer is given to every message, the creation message included.
    WindowSystem::Procedure Procedure(std::int32_t answer = 0) {
        return [this, answer](const QvwMessage& m) {
            log.push_back(m);
            return answer;
        };
    }
};

TEST(WindowSystem, HandlesAreSixteenBitNonZeroAndDistinct) {
    WindowSystem windows;
    std::set<QvwHandle> seen;
    for (int i = 0; i < 50; ++i) {
        const QvwHandle h = windows.CreateWindow(TopLevel(), {});
        EXPECT_NE(h, 0);
        // insert reports false for a value already in the set. All 50 windows stay open, so this
        // compares live handles with each other.
        EXPECT_TRUE(seen.insert(h).second);
    }
    EXPECT_FALSE(windows.IsWindow(0));
}

TEST(WindowSystem, ChildWindowGoesToTheOriginOfItsParentAndNeedsOne) {
    WindowSystem windows;
    const QvwHandle host = windows.CreateWindow(TopLevel(), {});
    const QvwHandle child = windows.CreateWindow(ChildOf(host), {});
    ASSERT_NE(child, 0);
    const auto info = windows.WindowInfo(child);
    // Stops the test here, since the lines below dereference the result.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->parent, host);
    EXPECT_EQ(info->x, 0);
    EXPECT_EQ(info->y, 0);
    EXPECT_EQ(info->width, 632);
    EXPECT_EQ(info->height, 461);
    EXPECT_EQ(info->visible, 0);
    EXPECT_EQ(windows.CreateWindow(ChildOf(0x7777), {}), 0); // no such parent
}

TEST(WindowSystem, SendRunsTheProcedureAtOnceAndReturnsItsAnswer) {
    WindowSystem windows;
    Recorder host;
    const QvwHandle h = windows.CreateWindow(TopLevel(), host.Procedure(0x1234));
    host.log.clear(); // the creation message
    // The negative lParam shows that the sign survives the trip to the procedure.
    EXPECT_EQ(windows.SendMessage(h, 2064, 0, -3), 0x1234);
    ASSERT_EQ(host.log.size(), 1U);
    EXPECT_EQ(host.log[0].window, h);
    EXPECT_EQ(host.log[0].message, 2064);
    EXPECT_EQ(host.log[0].lParam, -3);
    EXPECT_EQ(host.log[0].posted, 0);
    EXPECT_EQ(windows.SendMessage(0x7777, 1, 0, 0), 0); // no window, no answer
}

TEST(WindowSystem, PostedMessagesWaitForTheLoopAndKeepTheirOrder) {
    WindowSystem windows;
    Recorder host;
    const QvwHandle h = windows.CreateWindow(TopLevel(), host.Procedure());
    host.log.clear();
    EXPECT_TRUE(windows.PostMessage(h, QVW_WM_COMMAND, 1104, 0));
    EXPECT_TRUE(windows.PostMessage(h, QVW_WM_COMMAND, 1106, 0));
    // Posting must not call the procedure; both messages are still queued at this point.
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(windows.PostMessage(0x7777, 1, 0, 0));
    EXPECT_EQ(windows.RunEventLoop(), 0); // nothing more to do without a toolkit loop
    ASSERT_EQ(host.log.size(), 2U);
    EXPECT_EQ(host.log[0].wParam, 1104);
    EXPECT_EQ(host.log[1].wParam, 1106);
    EXPECT_EQ(host.log[0].posted, 1);
}

TEST(WindowSystem, QuitEndsTheLoopAfterWhatWasPostedBeforeIt) {
    WindowSystem windows;
    Recorder host;
    const QvwHandle h = windows.CreateWindow(TopLevel(), host.Procedure());
    host.log.clear();
    windows.PostMessage(h, 1, 0, 0);
    // The quit takes its place in the queue between messages 1 and 2. The loop delivers 1, meets
    // the quit and returns its code 3, leaving 2 undelivered.
    windows.PostQuitMessage(3);
    windows.PostMessage(h, 2, 0, 0);
    EXPECT_EQ(windows.RunEventLoop(), 3);
    ASSERT_EQ(host.log.size(), 1U);
    EXPECT_EQ(windows.QueuedMessages(), 1U);
}

TEST(WindowSystem, DestroyTakesChildrenFirstAndDropsTheirQueuedMessages) {
    WindowSystem windows;
    std::vector<QvwHandle> destroyed;
    // Both windows get this procedure, and both write to the same vector, so it records the order
    // of destruction across the two.
    const auto noteDestroy = [&destroyed](const QvwMessage& m) {
        if (m.message == QVW_WM_DESTROY) {
            destroyed.push_back(m.window);
        }
        return 0;
    };
    const QvwHandle host = windows.CreateWindow(TopLevel(), noteDestroy);
    const QvwHandle child = windows.CreateWindow(ChildOf(host), noteDestroy);
    // No loop runs in this test, so only the destruction of the child can bring the queue count
    // back to 0.
    windows.PostMessage(child, 5, 0, 0);
    EXPECT_TRUE(windows.DestroyWindow(host));
    EXPECT_EQ(destroyed, (std::vector<QvwHandle>{child, host}));
    EXPECT_FALSE(windows.IsWindow(child));
    EXPECT_EQ(windows.QueuedMessages(), 0U);
    EXPECT_FALSE(windows.DestroyWindow(host));
}

TEST(WindowSystem, AProcedureMayDestroyItsOwnWindowWhileItRuns) {
    WindowSystem windows;
    QvwHandle self = 0;
    // self is captured by reference because the procedure is built before CreateWindow returns the
    // handle; during the creation message it still reads 0.
    self = windows.CreateWindow(TopLevel(), [&windows, &self](const QvwMessage& m) {
        if (m.message == 99) {
            windows.DestroyWindow(self);
            return 1;
        }
        return 0;
    });
    // The answer 1 must reach the sender although the window, and with it the registration of the
    // procedure, is gone by the time it returns.
    EXPECT_EQ(windows.SendMessage(self, 99, 0, 0), 1);
    EXPECT_FALSE(windows.IsWindow(self));
}

TEST(WindowSystem, AToolkitLoopIsWokenForEachPostAndRunsTheLoop) {
    WindowSystem windows;
    struct Loop {
        int wakes = 0;
        // Starts at a value no quit in this test uses, so a hook that is never called shows up.
        int quitCode = -1;
    } loop;
    QvwEventLoop hooks{};
    hooks.user = &loop;
    // The hooks are plain C function pointers, so the lambdas cannot capture; their state arrives
    // through user.
    hooks.wake = [](void* u) { ++static_cast<Loop*>(u)->wakes; };
    hooks.run = [](void*) { return 11; };
    hooks.quit = [](void* u, int code) { static_cast<Loop*>(u)->quitCode = code; };
    windows.SetEventLoop(&hooks);
    const QvwHandle h = windows.CreateWindow(TopLevel(), {});
    windows.PostMessage(h, 1, 0, 0);
    windows.PostMessage(h, 2, 0, 0);
    EXPECT_EQ(loop.wakes, 2);
    // The run hook returns 11 without dispatching anything, so both posted messages are still
    // queued afterwards.
    EXPECT_EQ(windows.RunEventLoop(), 11);
    windows.PostQuitMessage(4);
    EXPECT_EQ(loop.quitCode, 4);
    // Counts the two messages posted earlier; the quit went to its hook and adds nothing.
    EXPECT_EQ(windows.DispatchPostedMessages(), 2);
}

TEST(WindowSystem, NativeViewsAreBoundByKind) {
    WindowSystem windows;
    const QvwHandle h = windows.CreateWindow(TopLevel(), {});
    // Only the address matters: the test compares pointers and never uses the value.
    int widget = 0;
    EXPECT_TRUE(windows.SetNativeView(h, QVW_NATIVE_QWIDGET, &widget));
    EXPECT_EQ(windows.NativeView(h, QVW_NATIVE_QWIDGET), &widget);
    EXPECT_EQ(windows.NativeView(h, 2), nullptr);
    EXPECT_FALSE(windows.SetNativeView(0x7777, QVW_NATIVE_QWIDGET, &widget));
}

TEST(WindowSystem, MessageBoxGoesToTheInstalledHandler) {
    WindowSystem windows;
    std::string seen;
    windows.SetMessageBoxHandler(
        [&seen](QvwHandle, std::string_view text, std::string_view caption, unsigned style) {
            seen = std::string(caption) + "|" + std::string(text) + "|" + std::to_string(style);
            return QVW_IDOK;
        });
    EXPECT_EQ(windows.MessageBox(0, "File not found", "STEPL97", QVW_MB_ICONSTOP), QVW_IDOK);
    // The handler puts the caption first, and 16 is QVW_MB_ICONSTOP in decimal.
    EXPECT_EQ(seen, "STEPL97|File not found|16");
}

TEST(WindowLayerC, Utf8TextFillsAWindows1252FieldUpToItsWidth) {
    // Expected fields with NULs inside are built with an explicit length, or the string would end
    // at the first one. In the fourth case the euro sign and the dash shrink from three bytes to
    // one each, and the last character, which Windows-1252 lacks, becomes a question mark: 5 bytes
    // written, 3 NULs of padding.
    const struct {
        const char* utf8;
        std::string field; // the whole field of 8 bytes
        std::size_t written;
    } cases[] = {
        {"D\xC3\xA9p\xC3\xB4t", std::string("D\xE9p\xF4t\0\0\0", 8), 5},
        {"exactly8", "exactly8", 8},  // no NUL: the field is full
        {"nine char", "nine cha", 8}, // cut at the width
        {"\xE2\x82\xAC \xE2\x80\x94 \xE6\x97\xA5", std::string("\x80 \x97 ?\0\0", 8), 5},
        {"\xFF", std::string("?\0\0\0\0\0\0\0", 8), 1}, // malformed UTF-8
        {nullptr, std::string(8, '\0'), 0},
    };
    for (const auto& c : cases) {
        char field[8];
        // Prefilled with a visible character, so any byte the call leaves untouched fails the
        // comparison of all 8.
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(QvwUtf8ToAnsi(c.utf8, field, sizeof field), c.written) << c.field;
        EXPECT_EQ(std::string(field, sizeof field), c.field);
    }
}

TEST(WindowLayerC, Windows1252TextBecomesUtf8CutBetweenCharacters) {
    char out[8];
    // Three plain letters and two accented ones of 2 bytes each make 7, which with the closing NUL
    // exactly fills the 8 bytes.
    EXPECT_EQ(QvwAnsiToUtf8("D\xE9p\xF4t", 5, out, sizeof out), 7U);
    EXPECT_STREQ(out, "D\xC3\xA9p\xC3\xB4t");
    EXPECT_EQ(QvwAnsiToUtf8("ab\0cd", 5, out, sizeof out), 2U); // ends at the NUL
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(QvwAnsiToUtf8("abcdef\xE9", 7, out, sizeof out), 6U); // "é" needs 2 of the 1 left
    EXPECT_STREQ(out, "abcdef");
    // 3 bytes for the euro sign and 1 for the question mark.
    EXPECT_EQ(QvwAnsiToUtf8("\x80\x81", 2, out, sizeof out), 4U); // euro sign, undefined byte
    EXPECT_STREQ(out, "\xE2\x82\xAC?");
    EXPECT_EQ(QvwAnsiToUtf8("abc", 3, out, 0), 0U);
}

TEST(WindowLayerC, AHostInCCreatesItsWindowSendsPostsAndRunsTheLoop) {
    // A result other than 0 is the number of the step in RunCHost that failed.
    EXPECT_EQ(RunCHost(), 0);
}

} // namespace
} // namespace qv97::platform

namespace qv97::platform {
namespace {

#ifdef QV97_WINDOW_QT
TEST(QtGlue, UseQtEventLoopWithoutAQApplicationIsRefusedAndTheLoopKeepsItsQuitCode) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(QvwUseQtEventLoop(), 0);
    // Read before the next call into the layer, so the error belongs to the refused call above.
    EXPECT_EQ(QvwGetLastError(), QVW_ERROR_NO_QAPPLICATION);
    EXPECT_EQ(QvwEnsureQtEventLoop(), 0);
    // The boxes stay on standard error instead of aborting the process for want of widgets.
    EXPECT_EQ(QvwMessageBox(0, "File not found", "STEPL97", QVW_MB_OK | QVW_MB_ICONSTOP), QVW_IDOK);
    // Ends the capture, so it has to follow the calls whose output is checked.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("QvwUseQtEventLoop: no QApplication exists"), std::string::npos);
    EXPECT_NE(said.find("STEPL97: File not found"), std::string::npos);
    QvwPostQuitMessage(7);
    // The quit posted beforehand ends the loop with its own code, which shows that the refused
    // calls left the layer's own loop working.
    EXPECT_EQ(QvwRunEventLoop(), 7);
}
#endif

} // namespace
} // namespace qv97::platform

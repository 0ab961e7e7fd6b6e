/** @file win32_panel_test.cpp STEPL97.dll on the system's own windows: a real host window whose
 * window procedure records what reaches it, the panel a child of it, drawn with the system's
 * controls, and the person's clicks sent to those controls. The messages reach the host
 * in the same order and with the same values as through the window layer of the Linux build. */
// Before the system's header, whose macros would rename the test window system's functions.
#include "guidepanel/message_names.h"
#include "guidepanel/stepl97.h"
#include "panel_fixture.h"

#include <gtest/gtest.h>
#include <string>
// The common controls' header needs the system's before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace qv97::guidepanel::testing {
namespace {

/// The exports of the built STEPL97.dll, which lies beside this program.
struct Exports {
    Exports() : module(::LoadLibraryW(L"STEPL97.dll")) {
        const auto find = [this](const char* name) {
            return reinterpret_cast<void (*)()>(::GetProcAddress(module, name));
        };
        create = reinterpret_cast<STEPL97_PFN_CREATESLTWNDLINK>(find("CREATESLTWNDLINK"));
        destroy = reinterpret_cast<STEPL97_PFN_DESTROYSLTWNDLINK>(find("DESTROYSLTWNDLINK"));
        init = reinterpret_cast<STEPL97_PFN_INITSLTDLL>(find("INITSLTDLL"));
        done = reinterpret_cast<STEPL97_PFN_DONESLTDLL>(find("DONESLTDLL"));
        print = reinterpret_cast<STEPL97_PFN_GOTOPRINT>(find("GOTOPRINT"));
    }
    HMODULE module;
    STEPL97_PFN_CREATESLTWNDLINK create = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK destroy = nullptr;
    STEPL97_PFN_INITSLTDLL init = nullptr;
    STEPL97_PFN_DONESLTDLL done = nullptr;
    STEPL97_PFN_GOTOPRINT print = nullptr;
};

HWND Widen(STEPL97_WindowWord word) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<INT32>(word)));
}

/// A host window on the system's window manager that records every guide message and command,
/// and answers GM_PAGELEAVE with 1.
class Win32Host {
public:
    explicit Win32Host(TGuideBlock& block) : block_(block) {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &Win32Host::Procedure;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = L"qv97TestHost";
        ::RegisterClassExW(&type); // a second registration fails harmlessly
        window = ::CreateWindowExW(0, L"qv97TestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                   0, 700, 540, nullptr, nullptr, type.hInstance, this);
        block.HostWnd = static_cast<STEPL97_WindowWord>(reinterpret_cast<UINT_PTR>(window));
    }
    ~Win32Host() { ::DestroyWindow(window); }
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    /// Delivers what was posted, as the host's message loop does.
    void Pump() {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    HWND window = nullptr;
    Sequence log;
    std::function<void(TGuideBlock&, UINT)> on;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Host*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        const bool guide = message >= GM_VERIFYPAGE && message <= GM_QUESTIONCHOSEN;
        const bool command = message == WM_COMMAND && lParam == 0;
        if (self == nullptr || (!guide && !command)) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        // Posted when it came through the queue: InSendMessage tells a sent one within the thread
        // only through the time it was sent, so the message's time of the queue is used instead.
        const bool posted = ::InSendMessage() == FALSE && self->sending_ == 0;
        self->log.push_back(Row{static_cast<std::uint16_t>(message),
                                static_cast<std::uint16_t>(wParam),
                                static_cast<std::int32_t>(lParam), posted ? P : S});
        if (self->on) {
            self->on(self->block_, message);
        }
        return message == GM_PAGELEAVE ? 1 : 0;
    }

public:
    /// Counts the panel's code running: what reaches the host meanwhile was sent from it.
    int sending_ = 0;

private:
    TGuideBlock& block_;
};

struct Search {
    const std::string* name;
    HWND found;
};

BOOL CALLBACK Visit(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    const auto* own = static_cast<const char*>(::GetPropW(child, L"STEPL97.Control"));
    if (own != nullptr && *search->name == own) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

/// The control window of a panel control, by the control's name.
HWND ControlWindow(HWND panel, const std::string& name) {
    Search search{&name, nullptr};
    ::EnumChildWindows(panel, &Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// The tooltip window owned by `owner`, if any.
HWND TooltipsOf(HWND owner) {
    HWND tips = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    while (tips != nullptr && ::GetWindow(tips, GW_OWNER) != owner) {
        tips = ::FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr);
    }
    return tips;
}

class Win32Panel : public ::testing::Test {
protected:
    Win32Panel() {
        TitlesFileBuilder builder;
        for (int i = 1; i <= 90; ++i) {
            builder.Add(static_cast<std::int16_t>(i),
                        TitlesFileBuilder::Record("Question " + std::to_string(i)));
        }
        // The library reads the titles file in the host's current directory.
        builder.WriteTo(dir.path() / "IntrvA.r");
        ::SetCurrentDirectoryW(dir.path().wstring().c_str());
    }

    void SetUp() override {
        ASSERT_NE(dll.module, nullptr);
        ASSERT_EQ(dll.init(&block), 1);
        STEPL97_WindowWord link = block.HostWnd;
        dll.create(&link);
        ASSERT_EQ(::GetLastError(), STEPL97_ERROR_NONE);
        panel = Widen(link);
        host.log.clear();
    }

    void TearDown() override {
        dll.destroy();
        dll.done();
        ::SetCurrentDirectoryW(L"C:\\");
    }

    /// A person's click on the control's window, the posted messages then delivered.
    Sequence Click(const std::string& name) {
        HWND button = ControlWindow(panel, name);
        EXPECT_NE(button, nullptr) << name;
        host.log.clear();
        ++host.sending_;
        ::SendMessageW(button, BM_CLICK, 0, 0);
        --host.sending_;
        host.Pump();
        return host.log;
    }

    TempDir dir{"qv97-win32-panel"};
    TGuideBlock block{};
    Win32Host host{block};
    Exports dll;
    HWND panel = nullptr;
};

TEST_F(Win32Panel, ThePanelIsAChildWindowOfTheHostsAtItsOriginWithItsControls) {
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel, host.window);
    EXPECT_EQ(::GetParent(panel), host.window);
    EXPECT_NE(::GetWindowLongW(panel, GWL_STYLE) & WS_CHILD, 0);
    RECT client{};
    ::GetClientRect(panel, &client);
    EXPECT_EQ(client.right, kPanelWidth);
    EXPECT_EQ(client.bottom, kPanelHeight);
    POINT origin{0, 0};
    ::MapWindowPoints(panel, host.window, &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_NE(::IsWindowVisible(panel), FALSE);
    // The question list holds the titles, the first one chosen.
    HWND list = ControlWindow(panel, "ComboBox1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 90);
    EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
    // The hints of the buttons that have one are the tooltips of their windows (the tooltip
    // window is owned by the host's, the top window of the panel).
    HWND tips = TooltipsOf(host.window);
    ASSERT_NE(tips, nullptr);
    wchar_t hint[100] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = panel;
    tool.uId = reinterpret_cast<UINT_PTR>(ControlWindow(panel, "BitBtn1Previous"));
    tool.lpszText = hint;
    ASSERT_NE(::SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)), 0);
    EXPECT_EQ(std::wstring(hint), L"Va a la question precedente");
    // Only the Interview page's controls are on show.
    EXPECT_NE(::IsWindowVisible(ControlWindow(panel, "BitBtn1Next")), FALSE);
    EXPECT_EQ(::IsWindowVisible(ControlWindow(panel, "BitBtn4Print")), FALSE);
}

TEST_F(Win32Panel, NextClickedSendsTheStepToTheHostsWindowProcedureAndShowsItsAnswer) {
    host.on = [](TGuideBlock& b, UINT message) {
        if (message == GM_NEXTSTEP) {
            Apply(b, {0, 12, 0, "Your address", "Did you move in 1997?"});
        }
    };
    EXPECT_EQ(
        Click("BitBtn1Next"),
        (Sequence{{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));
    wchar_t title[100] = {};
    ::GetWindowTextW(ControlWindow(panel, "Memo10"), title, 100);
    EXPECT_EQ(std::wstring(title), L"Your address");
    EXPECT_EQ(::SendMessageW(ControlWindow(panel, "ComboBox1"), CB_GETCURSEL, 0, 0), 11);
    EXPECT_NE(::IsWindowEnabled(ControlWindow(panel, "BitBtn1Next")), FALSE);
}

TEST_F(Win32Panel, ASlipsStepShowsTheGroupsEntriesInPlaceOfTheTexts) {
    host.on = [](TGuideBlock& b, UINT message) {
        if (message == GM_NEXTSTEP) {
            Apply(b, {0, 20, kind::kSlips, "Information slips", ""});
        }
    };
    EXPECT_EQ(Click("BitBtn1Next"), (Sequence{{GM_STEPBEGIN, 0, 0, S},
                                              {GM_NEXTSTEP, 0, 0, S},
                                              {GM_SLIPCHOSEN, 0, 1, S},
                                              {GM_SLIPCHOSEN, 0, 1, S}}));
    HWND first = ControlWindow(panel, "RadioGroup10"); // the group's first entry
    ASSERT_NE(first, nullptr);
    EXPECT_NE(::IsWindowVisible(first), FALSE);
    EXPECT_EQ(::SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    HWND second = ::GetWindow(first, GW_HWNDNEXT);
    EXPECT_EQ(::SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED); // the slips' second entry
    EXPECT_EQ(::IsWindowVisible(ControlWindow(panel, "Memo11")), FALSE);
}

TEST_F(Win32Panel, ACommandIsPostedThroughTheQueueAndASentOneArrivesAtOnce) {
    dll.print();
    host.Pump();
    EXPECT_NE(::IsWindowVisible(ControlWindow(panel, "BitBtn4Print")), FALSE);
    EXPECT_EQ(Click("BitBtn4Print"), (Sequence{{QVW_WM_COMMAND, CMD_PRINTRETURN, 0, S}}));
    EXPECT_EQ(Click("BitBtn4Next"),
              (Sequence{{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_GUIDEEND, 0, P}}));
}

TEST_F(Win32Panel, ATabChosenOnTheNotebookRunsThePageChangeBeforeItSwitches) {
    HWND tabs = ControlWindow(panel, "TabbedNotebook1");
    ASSERT_NE(tabs, nullptr);
    host.log.clear();
    // The tab control switches, then tells its parent; the panel asks the notebook.
    ::SendMessageW(tabs, TCM_SETCURSEL, page::kSave, 0);
    NMHDR changed{tabs, static_cast<UINT_PTR>(::GetDlgCtrlID(tabs)), TCN_SELCHANGE};
    ++host.sending_;
    ::SendMessageW(panel, WM_NOTIFY, changed.idFrom, reinterpret_cast<LPARAM>(&changed));
    --host.sending_;
    host.Pump();
    EXPECT_EQ(host.log, (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    EXPECT_EQ(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0), page::kSave);
    EXPECT_NE(::IsWindowVisible(ControlWindow(panel, "BitBtn3Save")), FALSE);
}

TEST_F(Win32Panel, TheHostDestroyingThePanelInsideAMessageTakesItsWindowAtOnce) {
    host.on = [this](TGuideBlock&, UINT message) {
        if (message == GM_STEPBEGIN) {
            dll.destroy();
        }
    };
    EXPECT_EQ(Click("BitBtn1Next"), (Sequence{{GM_STEPBEGIN, 0, 0, S}}));
    EXPECT_EQ(::IsWindow(panel), FALSE);
    EXPECT_EQ(TooltipsOf(host.window), nullptr); // nor its tooltips, once its code returned
    dll.destroy();                               // nothing more to destroy
    EXPECT_EQ(::GetLastError(), STEPL97_ERROR_NO_PANEL);
}

} // namespace
} // namespace qv97::guidepanel::testing

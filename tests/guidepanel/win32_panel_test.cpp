/** @file win32_panel_test.cpp STEPL97.dll on the system's own windows: a real host window whose
 * window procedure records what reaches it, the panel a child of it, drawn with the system's
 * controls, and the person's clicks sent to those controls. The messages reach the host
 * in the same order and with the same values as through the window layer of the Linux build. */
// Before the system's header, whose macros would rename the test window system's functions.
#include "guidepanel/message_names.h"
#include "guidepanel/stepl97.h"
#include "panel_fixture.h"

#include <cwchar>
#include <gtest/gtest.h>
#include <string>
#include <vector>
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
        verification = reinterpret_cast<STEPL97_PFN_GOTOCONTROL>(find("GOTOCONTROL"));
        save = reinterpret_cast<STEPL97_PFN_GOTOSAVE>(find("GOTOSAVE"));
        print = reinterpret_cast<STEPL97_PFN_GOTOPRINT>(find("GOTOPRINT"));
        interviewFromMenu =
            reinterpret_cast<STEPL97_PFN_GOTOENTREVUEFROMPDMENU>(find("GOTOENTREVUEFROMPDMENU"));
    }
    HMODULE module;
    STEPL97_PFN_CREATESLTWNDLINK create = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK destroy = nullptr;
    STEPL97_PFN_INITSLTDLL init = nullptr;
    STEPL97_PFN_DONESLTDLL done = nullptr;
    STEPL97_PFN_GOTOCONTROL verification = nullptr;
    STEPL97_PFN_GOTOSAVE save = nullptr;
    STEPL97_PFN_GOTOPRINT print = nullptr;
    STEPL97_PFN_GOTOENTREVUEFROMPDMENU interviewFromMenu = nullptr;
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

    /// Delivers what was posted and the keys pressed, as the host's message loop does; with
    /// `dialogKeys`, the loop first offers each message to IsDialogMessageW for the host's window,
    /// as a host with dialog controls of its own does.
    void Pump() {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            dispatching_ = &message;
            if (!dialogKeys || ::IsDialogMessageW(window, &message) == 0) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            dispatching_ = nullptr;
        }
    }

    HWND window = nullptr;
    Sequence log;
    std::function<void(TGuideBlock&, UINT)> on;
    bool dialogKeys = false;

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
        // Posted when the loop is delivering it from the queue; sent when it arrives otherwise
        // (from the panel's code, within the thread).
        const MSG* queued = self->dispatching_;
        const bool posted = queued != nullptr && queued->hwnd == window &&
                            queued->message == message && queued->wParam == wParam;
        self->log.push_back(Row{static_cast<std::uint16_t>(message),
                                static_cast<std::uint16_t>(wParam),
                                static_cast<std::int32_t>(lParam), posted ? P : S});
        if (self->on) {
            self->on(self->block_, message);
        }
        return message == GM_PAGELEAVE ? 1 : 0;
    }

    const MSG* dispatching_ = nullptr; ///< the message the loop is delivering, if any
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

/// Gathers the windows of the panel's controls.
BOOL CALLBACK CollectControls(HWND child, LPARAM data) {
    if (::GetPropW(child, L"STEPL97.Control") != nullptr) {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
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
        ::SetForegroundWindow(host.window); // where the keyboard's keys go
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
        ::SendMessageW(button, BM_CLICK, 0, 0);
        host.Pump();
        return host.log;
    }

    /// A new panel in the place of the test's, on a block of the first question.
    void Recreate() {
        dll.destroy();
        Apply(block, {});
        host.on = nullptr;
        host.dialogKeys = false;
        STEPL97_WindowWord link = block.HostWnd;
        dll.create(&link);
        ASSERT_EQ(::GetLastError(), STEPL97_ERROR_NONE);
        panel = Widen(link);
        host.log.clear();
    }

    /// A key pressed and let go on the keyboard (with Shift held for `shift`), then delivered by
    /// the host's loop: what reached the host meanwhile.
    Sequence Press(WORD key, bool shift = false) {
        std::vector<INPUT> keys;
        const auto add = [&keys](WORD code, bool up) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = code;
            input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            keys.push_back(input);
        };
        if (shift) {
            add(VK_SHIFT, false);
        }
        add(key, false);
        add(key, true);
        if (shift) {
            add(VK_SHIFT, true);
        }
        host.log.clear();
        EXPECT_EQ(::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)),
                  keys.size());
        host.Pump();
        return host.log;
    }

    /// The control that has the focus: its name, and for an entry of a choice group the entry's
    /// text after it ("RadioGroup10/T4").
    std::string Focused() const {
        HWND focus = ::GetFocus();
        const auto* own = static_cast<const char*>(::GetPropW(focus, L"STEPL97.Control"));
        if (own == nullptr) {
            return focus == nullptr ? "(nothing)" : focus == panel ? "(the panel)" : "(another)";
        }
        std::string name = own;
        if (::GetParent(focus) != panel) {
            wchar_t text[64] = {};
            ::GetWindowTextW(focus, text, 64);
            name += "/" + std::string(text, text + std::wcslen(text));
        }
        return name;
    }

    /// Gives the focus to a control, named as Focused() names it.
    void Focus(const std::string& name) {
        const std::size_t slash = name.find('/');
        HWND window = ControlWindow(panel, name.substr(0, slash));
        if (slash != std::string::npos && window != nullptr) {
            const std::wstring entry(name.begin() + static_cast<std::ptrdiff_t>(slash) + 1,
                                     name.end());
            window = ::FindWindowExW(window, nullptr, L"Button", entry.c_str());
        }
        ASSERT_NE(window, nullptr) << name;
        ::SetFocus(window);
        ASSERT_EQ(Focused(), name);
    }

    /// The host's answer to Next: a slips question, whose group comes on show.
    void SlipsStep() {
        host.on = [](TGuideBlock& b, UINT message) {
            if (message == GM_NEXTSTEP) {
                Apply(b, {0, 20, kind::kSlips, "Information slips", ""});
            }
        };
        Click("BitBtn1Next");
        host.on = nullptr;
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
    HWND frame = ControlWindow(panel, "RadioGroup10"); // the group's frame holds its entries
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(::IsWindowVisible(frame), FALSE);
    HWND first = ::GetWindow(frame, GW_CHILD);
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
    ::SendMessageW(panel, WM_NOTIFY, changed.idFrom, reinterpret_cast<LPARAM>(&changed));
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

/// How the host's loop delivers the keys: straight to the focused control, or offered first to
/// IsDialogMessageW for the host's window.
struct Loop {
    const char* name;
    bool dialogKeys;
};
constexpr Loop kLoops[] = {{"a plain loop", false}, {"a loop with IsDialogMessageW", true}};

TEST_F(Win32Panel, TabAndShiftTabWalkTheTabStopsOnShowInTheOrderOfThePanelsControls) {
    struct Case {
        const char* page;
        std::function<void()> reach;
        std::vector<std::string> stops; ///< from the row of page tabs on
    };
    const std::vector<Case> cases = {
        {"Interview",
         [] {},
         {"TabbedNotebook1", "ComboBox1", "BitBtn1Previous", "BitBtn1Help", "BitBtn1Next",
          "TabSet1"}},
        {"Interview with the slips group on show",
         [this] { SlipsStep(); },
         {"TabbedNotebook1", "RadioGroup10/T4", "ComboBox1", "BitBtn1Previous", "BitBtn1Help",
          "BitBtn1Next", "TabSet1"}},
        // Reached by its tab, the page's Help button is disabled.
        {"Verification",
         [this] { dll.verification(); },
         {"TabbedNotebook1", "BitBtn2Previous", "BitBtn2Next", "TabSet2"}},
        {"Save",
         [this] { dll.save(); },
         {"TabbedNotebook1", "BitBtn3Save", "BitBtn3Previous", "BitBtn3Help", "BitBtn3Next",
          "TabSet3"}},
        // Its commands from the top down, then the button bar.
        {"Print",
         [this] { dll.print(); },
         {"TabbedNotebook1", "BitBtn4Test", "BitBtn4Configuration", "BitBtn4Print",
          "BitBtn4Previous", "BitBtn4Help", "BitBtn4Next", "TabSet4"}},
    };
    for (const Loop& loop : kLoops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.page) + ", " + loop.name);
            Recreate();
            c.reach();
            host.Pump();
            host.dialogKeys = loop.dialogKeys;
            Focus("TabbedNotebook1");
            std::vector<std::string> forward;
            std::vector<std::string> back;
            for (std::size_t i = 0; i < c.stops.size(); ++i) {
                EXPECT_EQ(Press(VK_TAB), Sequence{});
                forward.push_back(Focused());
            }
            for (std::size_t i = 0; i < c.stops.size(); ++i) {
                EXPECT_EQ(Press(VK_TAB, true), Sequence{});
                back.push_back(Focused());
            }
            // One stop per key, round from the last to the first and back.
            std::vector<std::string> expectedForward(c.stops.begin() + 1, c.stops.end());
            expectedForward.push_back(c.stops.front());
            const std::vector<std::string> expectedBack(c.stops.rbegin(), c.stops.rend());
            EXPECT_EQ(forward, expectedForward);
            EXPECT_EQ(back, expectedBack);
        }
    }
}

TEST_F(Win32Panel, WhenTheHostsLoopRunsTheDialogKeysTabGoesOnFromThePanelsEndsToTheHosts) {
    // A control of the host's own beside the panel, after it in the order of the windows.
    HWND own =
        ::CreateWindowExW(0, L"BUTTON", L"Host", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 640, 10, 50,
                          24, host.window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(own, nullptr);
    HWND first = ControlWindow(panel, "TabbedNotebook1");
    HWND last = ControlWindow(panel, "TabSet1");
    struct Move {
        bool shift;
        HWND to;
    };
    const Move moves[] = {{false, own}, {false, first}, {true, own}, {true, last}};
    host.dialogKeys = true;
    ::SetFocus(last);
    for (const Move& move : moves) {
        Press(VK_TAB, move.shift);
        EXPECT_EQ(::GetFocus(), move.to)
            << (move.shift ? "Shift+Tab" : "Tab") << " to " << Focused();
    }
    ::DestroyWindow(own);
}

TEST_F(Win32Panel, TheArrowKeysChooseTheNextEntryOfTheGroupThroughItsClick) {
    // The slips group: 18 entries in 5 columns of 4, "T4" chosen when it comes on show.
    struct Move {
        WORD key;
        const char* entry;   ///< chosen and focused after the key
        std::int32_t chosen; ///< the position the host is told of; -1 when nothing changes
    };
    const Move moves[] = {
        {VK_DOWN, "T4A", 2}, {VK_RIGHT, "T4F", 6}, {VK_LEFT, "T4A", 2}, {VK_UP, "T4", 1},
        {VK_UP, "T3", 0},    {VK_UP, "T3", -1},    {VK_LEFT, "T3", -1},
    };
    for (const Loop& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        Recreate();
        SlipsStep();
        host.dialogKeys = loop.dialogKeys;
        Focus("RadioGroup10/T4");
        HWND frame = ControlWindow(panel, "RadioGroup10");
        for (const Move& move : moves) {
            SCOPED_TRACE(move.entry);
            const Sequence told = Press(move.key);
            const Sequence expected =
                move.chosen < 0 ? Sequence{} : Sequence{{GM_SLIPCHOSEN, 0, move.chosen, S}};
            EXPECT_EQ(told, expected);
            EXPECT_EQ(Focused(), std::string("RadioGroup10/") + move.entry);
            // Only the chosen entry is checked, and it is the group's one tab stop.
            for (HWND entry = ::GetWindow(frame, GW_CHILD); entry != nullptr;
                 entry = ::GetWindow(entry, GW_HWNDNEXT)) {
                const bool chosen = entry == ::GetFocus();
                EXPECT_EQ(::SendMessageW(entry, BM_GETCHECK, 0, 0),
                          chosen ? BST_CHECKED : BST_UNCHECKED);
                EXPECT_EQ((::GetWindowLongW(entry, GWL_STYLE) & WS_TABSTOP) != 0, chosen);
            }
        }
    }
}

TEST_F(Win32Panel, TheArrowKeysOnTheTabsAndTheQuestionListChooseThroughTheirControls) {
    // The system's own controls move on the arrow keys; the panel's controls decide, as on a
    // click: a tab change runs its handler before the switch.
    struct Case {
        const char* control;
        WORD key;
        Sequence told;
    };
    const Case cases[] = {
        {"TabbedNotebook1", VK_RIGHT, {{GM_PAGELEAVE, 0, 0, S}, {GM_VERIFYPAGE, 1, 0, S}}},
        {"TabSet1", VK_RIGHT, {{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_FORMBYFORM, 0, P}}},
        {"ComboBox1", VK_DOWN, {{GM_QUESTIONCHOSEN, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}},
    };
    for (const Loop& loop : kLoops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + ", " + loop.name);
            Recreate();
            host.dialogKeys = loop.dialogKeys;
            Focus(c.control);
            EXPECT_EQ(Press(c.key), c.told);
            EXPECT_EQ(Focused(), c.control);
        }
        EXPECT_EQ(block.QuestionNo, 2); // the list's second entry, chosen last
    }
}

TEST_F(Win32Panel, SpaceAndEnterPressTheFocusedButtonThroughItsClick) {
    struct Case {
        const char* button;
        WORD key;
        std::function<void()> reach;
        Sequence told;
    };
    const std::vector<Case> cases = {
        {"BitBtn1Next",
         VK_RETURN,
         [] {},
         {{GM_STEPBEGIN, 0, 0, S}, {GM_NEXTSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}},
        {"BitBtn1Previous",
         VK_SPACE,
         [] {},
         {{GM_STEPBEGIN, 0, 0, S}, {GM_PREVSTEP, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}},
        {"BitBtn1Help", VK_SPACE, [] {}, {{GM_HELP, 0, 0, S}}},
        {"BitBtn1Help", VK_RETURN, [] {}, {{GM_HELP, 0, 0, S}}},
        {"BitBtn3Save", VK_RETURN, [this] { dll.save(); }, {{QVW_WM_COMMAND, CMD_SAVE, 0, S}}},
        {"BitBtn4Print",
         VK_RETURN,
         [this] { dll.print(); },
         {{QVW_WM_COMMAND, CMD_PRINTRETURN, 0, S}}},
        {"BitBtn4Next",
         VK_RETURN,
         [this] { dll.print(); },
         {{GM_PAGELEAVE, 0, 0, S}, {QVW_WM_COMMAND, CMD_GUIDEEND, 0, P}}},
    };
    for (const Loop& loop : kLoops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) +
                         (c.key == VK_SPACE ? " by Space, " : " by Enter, ") + loop.name);
            Recreate();
            c.reach();
            host.Pump();
            host.dialogKeys = loop.dialogKeys;
            Focus(c.button);
            // Only the button's own messages: no default command of the host's (IDOK).
            EXPECT_EQ(Press(c.key), c.told);
            EXPECT_EQ(Focused(), c.button);
        }
    }
}

TEST_F(Win32Panel, TheFocusStaysOnAControlOnShowWhenItsControlGoesOrIsDisabled) {
    struct Case {
        const char* what;
        const char* focused; ///< before the action
        std::function<void()> act;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"Next by Enter, the host moving on to Verification", "BitBtn1Next",
         [this] {
             host.on = [](TGuideBlock& b, UINT message) {
                 if (message == GM_NEXTSTEP) {
                     Apply(b, {1, 1, 0, "Verification", "Item"});
                 }
             };
             Press(VK_RETURN);
         },
         "BitBtn2Next"},
        {"the host's jump to Print", "BitBtn1Next", [this] { dll.print(); }, "BitBtn4Next"},
        {"the host's jump to Print from the question list", "ComboBox1", [this] { dll.print(); },
         "BitBtn4Next"},
        // Verification reached by its tab has its Help button disabled.
        {"the host's jump to Verification", "BitBtn1Help", [this] { dll.verification(); },
         "BitBtn2Next"},
        {"the host's return to a plain question, the slips group hidden", "RadioGroup10/T4",
         [this] { dll.interviewFromMenu(); }, "BitBtn1Next"},
        {"a click on Next", "TabSet1", [this] { Click("BitBtn1Next"); }, "BitBtn1Next"},
        {"the host giving the panel's window the focus", "(another)", [this] { ::SetFocus(panel); },
         "TabbedNotebook1"},
        {"a click on the Save tab", "BitBtn1Next",
         [this] {
             HWND tabs = ControlWindow(panel, "TabbedNotebook1");
             RECT tab{};
             ::SendMessageW(tabs, TCM_GETITEMRECT, page::kSave, reinterpret_cast<LPARAM>(&tab));
             const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
             ::SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
             ::SendMessageW(tabs, WM_LBUTTONUP, 0, at);
             EXPECT_NE(::IsWindowVisible(ControlWindow(panel, "BitBtn3Save")), FALSE);
         },
         "TabbedNotebook1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recreate();
        if (std::string(c.focused).rfind("RadioGroup10", 0) == 0) {
            SlipsStep();
        }
        if (std::string(c.focused) == "(another)") {
            ::SetFocus(host.window);
        } else {
            Focus(c.focused);
        }
        c.act();
        host.Pump();
        EXPECT_EQ(Focused(), c.after);
        host.on = nullptr;
    }
}

TEST_F(Win32Panel, EveryControlThatTakesInputHasTheNameAScreenReaderReads) {
    SlipsStep(); // the slips group's windows on show
    // A control's name is its window's text; a drop-down list shows its entry there, and takes
    // its name from the hidden label just before it in the order of the windows, as the system
    // does.
    const auto nameOf = [](HWND window) {
        wchar_t type[32] = {};
        ::GetClassNameW(window, type, 32);
        HWND named = window;
        if (std::wstring(type) == L"ComboBox") {
            named = ::GetWindow(window, GW_HWNDPREV);
            ::GetClassNameW(named, type, 32);
            EXPECT_EQ(std::wstring(type), L"Static");
            EXPECT_EQ(::IsWindowVisible(named), FALSE);
        }
        wchar_t text[100] = {};
        ::GetWindowTextW(named, text, 100);
        return std::string(text, text + std::wcslen(text));
    };
    struct Named {
        const char* control;
        const char* name;
    };
    const Named pinned[] = {
        {"TabbedNotebook1", "Guide pages"},
        {"TabSet1", "Guide mode"},
        {"ComboBox1", "Interview questions"},
        {"BitBtn1Help", "Help"},
        {"BitBtn1Next", "Next"},
        {"BitBtn4Configuration", "Printer Setup"},
        {"RadioGroup10", "Information slips"},
        {"RadioGroup11", "Statements - Self-employment or rental income"},
    };
    for (const Named& row : pinned) {
        EXPECT_EQ(nameOf(ControlWindow(panel, row.control)), row.name) << row.control;
    }
    // A group's frame is a group box holding its entries, which are named by their texts.
    HWND frame = ControlWindow(panel, "RadioGroup10");
    EXPECT_EQ(::GetWindowLongW(frame, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
    HWND entry = ::GetWindow(frame, GW_CHILD);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(nameOf(entry), "T3");
    // And none of the windows that take input goes without a name.
    std::vector<HWND> windows;
    ::EnumChildWindows(panel, &CollectControls, reinterpret_cast<LPARAM>(&windows));
    int inputs = 0;
    for (HWND window : windows) {
        wchar_t type[32] = {};
        ::GetClassNameW(window, type, 32);
        const std::wstring kind = type;
        if (kind == L"Button" || kind == L"ComboBox" || kind == WC_TABCONTROLW) {
            ++inputs;
            EXPECT_NE(nameOf(window), "")
                << static_cast<const char*>(::GetPropW(window, L"STEPL97.Control"));
        }
    }
    EXPECT_GT(inputs, 30);
}

} // namespace
} // namespace qv97::guidepanel::testing

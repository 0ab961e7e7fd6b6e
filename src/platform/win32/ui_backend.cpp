/** @file ui_backend.cpp The windowed user interface on Windows: the system's message boxes, beeps
 * and a plain main window. */
#include "platform/ui_backend.h"

#include "platform/win32/wide.h"

#include <map>
#include <windows.h>
// The interface's own names, not the system's macros for its functions.
#undef MessageBox

namespace qv97::platform {

namespace {

// Handles in the interface are the program's own numbers, and a map ties each to a system window.
// CreateMainWindow makes the entry, RunMainWindow shows the window and pumps messages until it is
// gone, then drops the entry, and the destructor destroys windows still listed. The system ties a
// window and its messages to the thread that created it, so these calls belong on one thread.
constexpr wchar_t kMainWindowClass[] = L"qv97MainWindow";

// Default handling is enough here: on WM_CLOSE it destroys the window, and RunMainWindow notices
// that.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(window, message, wParam, lParam);
}

class Win32UserInterface : public UserInterface {
public:
    ~Win32UserInterface() override {
        for (const auto& [handle, window] : windows_) {
            if (::IsWindow(window) != 0) {
                ::DestroyWindow(window);
            }
        }
    }

    // An owner that is not in the map, such as 0 before any window exists, becomes a null HWND,
    // and the box then has no owner.
    int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) override {
        // The style and the answers are the system's own numbers.
        return ::MessageBoxW(Window(owner), win32::WideFrom1252(text).c_str(),
                             win32::WideFrom1252(caption).c_str(), style);
    }

    void MessageBeep(unsigned kind) override { ::MessageBeep(kind); }

    void SetMainWindowText(WindowHandle window, std::string_view text) override {
        if (HWND hwnd = Window(window)) {
            ::SetWindowTextW(hwnd, win32::WideFrom1252(text).c_str());
        }
    }

    // Returns 0 when the system makes no window. The style lacks WS_VISIBLE, so the window stays
    // hidden until RunMainWindow shows it.
    WindowHandle CreateMainWindow(std::string_view caption) override {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &MainWindowProc;
        type.hInstance = instance;
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW); // NOLINT: the system's own cursor
        // The system takes a colour index plus one here, so that index 0 can be told from a null
        // brush.
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        type.lpszClassName = kMainWindowClass;
        ::RegisterClassExW(&type); // a second registration fails harmlessly
        HWND hwnd = ::CreateWindowExW(0, kMainWindowClass, win32::WideFrom1252(caption).c_str(),
                                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 480, 320,
                                      nullptr, nullptr, instance, nullptr);
        if (hwnd == nullptr) {
            return 0;
        }
        WindowHandle handle = NextWindowHandle(lastHandle_);
        while (windows_.count(handle) != 0) { // after a wrap of the counter, skip live windows
            handle = NextWindowHandle(lastHandle_);
        }
        windows_[handle] = hwnd;
        return handle;
    }

    void RunMainWindow(WindowHandle window) override {
        HWND hwnd = Window(window);
        if (hwnd == nullptr) {
            return;
        }
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        MSG msg{};
        // Destroying the window posts no WM_QUIT, so IsWindow is asked before each wait;
        // GetMessageW alone would block after the close. A result of 0 (WM_QUIT) or -1 (an error)
        // also ends the loop.
        while (::IsWindow(hwnd) != 0 && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // From here the handle finds nothing: a new caption for it is ignored and a second run
        // returns at once.
        windows_.erase(window);
    }

private:
    HWND Window(WindowHandle handle) const {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : it->second;
    }

    std::map<WindowHandle, HWND> windows_;
    WindowHandle lastHandle_ = 0;
};

} // namespace

std::unique_ptr<UserInterface> LoadWindowUserInterface(const Settings& /*settings*/,
                                                       std::string& /*why*/) {
    return std::make_unique<Win32UserInterface>();
}

} // namespace qv97::platform

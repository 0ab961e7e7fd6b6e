/** @file panel_view.cpp The Win32 drawing of the guide panel: child windows built from the control
 * tree, kept in step with the controls, and the person's clicks and keys handed to the controls,
 * which decide what happens (a tab change runs its handler before the switch, as the panel
 * expects). The keyboard works whether or not the host's message loop calls IsDialogMessageW, and
 * each control that takes input has a name a screen reader reads. */
#include "guidepanel/win32/panel_view.h"

#include "guidepanel/win32/artwork.h"
#include "platform/win32/wide.h"

#include <algorithm>
#include <commctrl.h>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace qv97::guidepanel::win32 {

namespace {

using platform::win32::WideFrom1252;

/// Posted to the panel's window when the focus may have fallen off its controls (the control
/// that held it was hidden or disabled): handled once the panel's code has returned.
constexpr UINT kMendFocus = WM_APP + 1;
/// The subclasses of the panel's control windows: the keys of each control that takes input, and
/// the frame of a choice group, which holds its entries.
constexpr UINT_PTR kKeysSubclass = 1;
constexpr UINT_PTR kGroupSubclass = 2;

bool KeyDown(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

/// The arrow of a key, if it is one.
std::optional<Arrow> ArrowOfKey(WPARAM key) {
    switch (key) {
    case VK_UP:
        return Arrow::Up;
    case VK_DOWN:
        return Arrow::Down;
    case VK_LEFT:
        return Arrow::Left;
    case VK_RIGHT:
        return Arrow::Right;
    default:
        return std::nullopt;
    }
}

bool IsPushButton(const Control& control) {
    return control.Kind() == ControlKind::Button || control.Kind() == ControlKind::PictureButton;
}

/// The text of a control's window: its caption, or where it shows none (a picture button, a row
/// of tabs), the name a screen reader gives it.
std::wstring WindowText(const Control& control, const std::string& caption) {
    return WideFrom1252(caption.empty() ? control.accessibleName : caption);
}

COLORREF Gdi(Rgb c) {
    return RGB(c.r, c.g, c.b);
}

/// The control's place in the panel's window: its bounds moved by those of the controls it lies
/// in (the form's window is the panel's own).
RECT PlaceOf(const Control& control) {
    int x = control.bounds.x;
    int y = control.bounds.y;
    for (const Control* up = control.Parent(); up != nullptr && up->Kind() != ControlKind::Form;
         up = up->Parent()) {
        x += up->bounds.x;
        y += up->bounds.y;
    }
    return RECT{x, y, x + control.bounds.width, y + control.bounds.height};
}

/// Visible, and every control it lies in visible too, up to the form (whose window shows it).
bool ShownInForm(const Control& control) {
    for (const Control* c = &control; c != nullptr && c->Kind() != ControlKind::Form;
         c = c->Parent()) {
        if (!c->Visible()) {
            return false;
        }
    }
    return true;
}

class Win32PanelView final : public ControlView, public Win32MessageSink {
public:
    explicit Win32PanelView(TForm1& form) : form_(form), panel_(ToHwnd(form.Handle())) {
        tips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  panel_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        Build(form);
        OrderWindows(form);
        form.Windows().BindView(form.Handle(), kWin32View, static_cast<Win32MessageSink*>(this));
        SyncAll(form);
    }

    ~Win32PanelView() override {
        if (form_.HandleAllocated()) {
            form_.Windows().BindView(form_.Handle(), kWin32View, nullptr);
        }
        for (auto& [control, entry] : entries_) {
            for (HWND window : entry.windows) {
                ::RemoveWindowSubclass(window, &Win32PanelView::KeysProc, kKeysSubclass);
                ::RemoveWindowSubclass(window, &Win32PanelView::GroupProc, kGroupSubclass);
            }
        }
        for (auto& [control, entry] : entries_) {
            for (HWND window : entry.windows) {
                if (::IsWindow(window) != 0 && ::GetParent(window) == panel_) {
                    ::DestroyWindow(window); // a group's entries go with its frame
                }
            }
        }
        for (const auto& [control, label] : labels_) {
            if (::IsWindow(label) != 0) {
                ::DestroyWindow(label);
            }
        }
        if (::IsWindow(tips_) != 0) {
            ::DestroyWindow(tips_); // owned by the host's window, which outlives the panel
        }
        for (const auto& [key, font] : fonts_) {
            ::DeleteObject(font);
        }
        for (const auto& [key, brush] : brushes_) {
            ::DeleteObject(brush);
        }
        for (HBITMAP picture : pictures_) {
            ::DeleteObject(picture);
        }
    }

    Win32PanelView(const Win32PanelView&) = delete;
    Win32PanelView& operator=(const Win32PanelView&) = delete;

    void Changed(Control& control) override {
        switch (control.Kind()) {
        case ControlKind::Form:
        case ControlKind::Page:
        case ControlKind::Panel:
        case ControlKind::Notebook:
            // What lies in it comes and goes with it.
            SyncAll(control);
            Repaint(control);
            break;
        default:
            Sync(control);
            break;
        }
    }

    void Retire() override {
        if (::IsWindow(panel_) != 0) {
            ::ShowWindow(panel_, SW_HIDE);
        }
    }

    bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) override;

private:
    struct Entry {
        std::vector<HWND> windows; ///< one, or a group's frame then its entries
    };
    struct Target {
        Control* control = nullptr;
        int item = -1; ///< the entry of a radio group
    };

    HWND Make(const wchar_t* type, const std::wstring& text, DWORD style, const RECT& place,
              Control& control, int item = -1, HWND parent = nullptr);
    /// The name a screen reader gives the control that follows: a hidden text just before it in
    /// the order of the windows, as the system takes a control's name from its label.
    void Label(const Control& control, const RECT& place);
    void BuildGroup(RadioGroup& group);
    /// Puts the windows of the tab stops first in the order of the panel's windows, in the
    /// order of its controls, each after its label: the system's own moves (a host's
    /// IsDialogMessageW, a screen reader's reading order) then follow the panel's.
    void OrderWindows(const TForm1& form);
    void Build(Control& control);
    void BuildOwn(Control& control);
    void SyncAll(Control& control) {
        Sync(control);
        for (const auto& child : control.Children()) {
            SyncAll(*child);
        }
    }
    void Sync(Control& control);
    void Repaint(const Control& control) {
        const RECT place = control.Kind() == ControlKind::Form
                               ? RECT{0, 0, form_.clientWidth, form_.clientHeight}
                               : PlaceOf(control);
        ::InvalidateRect(panel_, &place, TRUE);
    }
    void Paint(HDC dc, const Control& control);
    void PaintGroup(HWND frame, const RadioGroup& group);
    HFONT FontOf(const Font& font);
    HBRUSH BrushOf(COLORREF colour);
    void Command(Target target, UINT code);
    void TabChanged(Target target);
    void DrawPictureButton(const DRAWITEMSTRUCT& item, const Button& button);

    // The keyboard.
    static LRESULT CALLBACK KeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR subclass, DWORD_PTR self);
    static LRESULT CALLBACK GroupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR subclass, DWORD_PTR self);
    /// What of a key the control takes for itself when the host's loop runs the dialog keys
    /// (IsDialogMessageW): the Tab key, a group's arrows, a button's Enter.
    LRESULT KeysWanted(HWND window, LPARAM lParam) const;
    /// A key pressed on a control window; true when the panel took it. The panel may be gone when
    /// it returns.
    bool Key(HWND window, WPARAM key, LPARAM flags);
    [[nodiscard]] Control* ControlOf(HWND window) const {
        const auto it = byWindow_.find(window);
        return it == byWindow_.end() ? nullptr : it->second;
    }
    /// The window that takes the focus for a control: a group's chosen entry (its first while
    /// none is), the control's own window otherwise.
    [[nodiscard]] HWND FocusWindow(const Control& control) const;
    /// Takes input, and is on show and enabled, in the panel and on the screen.
    [[nodiscard]] bool Focusable(const Control& control) const;
    /// The next tab stop on show from a control in the order of the panel's controls (the one
    /// before with `backwards`), round from the last to the first; `round` tells when it went
    /// round.
    const Control* NextStop(const Control& from, bool backwards, bool& round) const;
    /// Where the focus belongs once the control that had it may no longer hold it: that control,
    /// or its counterpart on the page now on show (the Next button of one page for another's),
    /// else the Next button of the page on show, else its first tab stop.
    [[nodiscard]] const Control* FocusTarget(const Control* had) const;
    void KeepFocus(const Control* had);
    /// The focus fell off the panel's controls (to the panel's window, or to no window while the
    /// host's window is active): it goes back where it belongs.
    void MendFocus();

    /// Runs a person's input into the panel, the focus kept where it belongs afterwards. The host
    /// may destroy the panel from inside it: the panel's code stays alive until the input is done,
    /// and nothing of the view is touched after.
    template <typename F>
    void Input(F&& input) {
        const PanelGate::Scope scope(form_.FormGate());
        const Control* had = ControlOf(::GetFocus());
        input();
        if (had != nullptr && !form_.Retired()) {
            KeepFocus(had); // a step disables its buttons, and may change the page
        }
    }

    TForm1& form_;
    HWND panel_;
    std::map<const Control*, Entry> entries_;
    std::map<int, Target> byId_;
    std::map<HWND, Control*> byWindow_;
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
    std::vector<HBITMAP> pictures_;
    HWND tips_ = nullptr;                   ///< the controls' hints
    std::map<const Control*, HWND> labels_; ///< the hidden names of the controls that show none
    const Control* lastFocused_ = nullptr;
    int nextId_ = 100;
};

HWND Win32PanelView::Make(const wchar_t* type, const std::wstring& text, DWORD style,
                          const RECT& place, Control& control, int item, HWND parent) {
    const int id = nextId_++;
    HWND window = ::CreateWindowExW(
        0, type, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, place.left, place.top,
        place.right - place.left, place.bottom - place.top, parent != nullptr ? parent : panel_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    if (TakesInput(control.Kind()) && !(control.Kind() == ControlKind::RadioGroup && item < 0)) {
        ::SetWindowSubclass(window, &Win32PanelView::KeysProc, kKeysSubclass,
                            reinterpret_cast<DWORD_PTR>(this));
    }
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control.font)), FALSE);
    ::SetPropW(window, L"STEPL97.Control", const_cast<char*>(control.Name().c_str()));
    if (!control.hint.empty() && tips_ != nullptr) {
        // The control's hint shows when the pointer rests on it.
        std::wstring hint = WideFrom1252(control.hint);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = panel_;
        tool.uId = reinterpret_cast<UINT_PTR>(window);
        tool.lpszText = hint.data();
        ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    byId_[id] = Target{&control, item};
    byWindow_[window] = &control;
    entries_[&control].windows.push_back(window);
    return window;
}

void Win32PanelView::Build(Control& control) {
    BuildOwn(control);
    if (control.Kind() != ControlKind::RadioGroup) {
        for (const auto& child : control.Children()) {
            Build(*child);
        }
    }
}

void Win32PanelView::BuildOwn(Control& control) {
    const DWORD input = TakesInput(control.Kind()) && control.tabStop ? WS_TABSTOP : 0;
    switch (control.Kind()) {
    case ControlKind::Form:
    case ControlKind::Page:
    case ControlKind::Panel:
        return; // painted by the panel's window
    case ControlKind::Notebook: {
        // The row of tabs above the pages; the frame of the pages is painted.
        auto& notebook = static_cast<Notebook&>(control);
        RECT place = PlaceOf(control);
        place.bottom = place.top + notebook.Pages().front()->bounds.y;
        Label(control, place);
        // A click on a tab leaves the focus on the row of tabs.
        HWND tabs = Make(WC_TABCONTROLW, WindowText(control, ""), input | TCS_FOCUSONBUTTONDOWN,
                         place, control);
        ::SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(notebook.tabFont)), FALSE);
        int index = 0;
        for (const Page* page : notebook.Pages()) {
            std::wstring caption = WideFrom1252(page->caption);
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = caption.data();
            ::SendMessageW(tabs, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&tab));
        }
        return;
    }
    case ControlKind::TabSet: {
        auto& tabSet = static_cast<TabSet&>(control);
        Label(control, PlaceOf(control));
        HWND tabs = Make(WC_TABCONTROLW, WindowText(control, ""),
                         input | TCS_BOTTOM | TCS_FOCUSONBUTTONDOWN, PlaceOf(control), control);
        int index = 0;
        for (const std::string& text : tabSet.tabs) {
            std::wstring caption = WideFrom1252(text);
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = caption.data();
            ::SendMessageW(tabs, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&tab));
        }
        return;
    }
    case ControlKind::Button:
    case ControlKind::PictureButton:
        // A picture button draws itself; its window's text is its name for a screen reader.
        Make(L"BUTTON", WindowText(control, static_cast<Button&>(control).caption),
             input | (control.Kind() == ControlKind::Button ? BS_PUSHBUTTON : BS_OWNERDRAW),
             PlaceOf(control), control);
        return;
    case ControlKind::Memo: {
        const auto& memo = static_cast<const Memo&>(control);
        Make(L"STATIC", WideFrom1252(memo.Text()),
             SS_LEFT | SS_NOPREFIX | (memo.border ? WS_BORDER : 0), PlaceOf(control), control);
        return;
    }
    case ControlKind::Image: {
        HWND image = Make(L"STATIC", L"", SS_BITMAP, PlaceOf(control), control);
        HBITMAP picture = Picture(static_cast<Image&>(control).picture);
        pictures_.push_back(picture);
        ::SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
        return;
    }
    case ControlKind::RadioGroup:
        BuildGroup(static_cast<RadioGroup&>(control));
        return;
    case ControlKind::ComboBox: {
        const auto& combo = static_cast<const ComboBox&>(control);
        RECT place = PlaceOf(control);
        Label(control, place);
        place.bottom += combo.itemHeight * combo.dropDownCount; // the list that drops down
        Make(L"COMBOBOX", L"", input | CBS_DROPDOWNLIST | WS_VSCROLL, place, control);
        return;
    }
    }
}

void Win32PanelView::Label(const Control& control, const RECT& place) {
    HWND label = ::CreateWindowExW(0, L"STATIC", WideFrom1252(control.accessibleName).c_str(),
                                   WS_CHILD | SS_NOPREFIX, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, panel_,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (label != nullptr) {
        labels_[&control] = label;
    }
}

void Win32PanelView::BuildGroup(RadioGroup& group) {
    // The group's frame is a group box window with the group's caption, and its entries radio
    // buttons inside it: a screen reader reads the caption with the entry. The frame paints
    // itself whole (a group box leaves what lies under it unpainted) and hands its entries'
    // notifications to the panel's window.
    const RECT place = PlaceOf(group);
    HWND frame =
        Make(L"BUTTON", WideFrom1252(group.caption), BS_GROUPBOX | WS_CLIPCHILDREN, place, group);
    if (frame == nullptr) {
        return;
    }
    ::SetWindowLongPtrW(frame, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(frame, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    ::SetWindowSubclass(frame, &Win32PanelView::GroupProc, kGroupSubclass,
                        reinterpret_cast<DWORD_PTR>(this));
    // Entries run down each column, then on to the next one.
    const int count = static_cast<int>(group.items.size());
    const int columns = std::max(group.columns, 1);
    const int rows = group.Rows();
    const int top = 14;
    const int width = (place.right - place.left - 12) / columns;
    const int height = (place.bottom - place.top - top - 2) / rows;
    for (int i = 0; i < count; ++i) {
        const int x = 6 + (i / rows) * width;
        const int y = top + (i % rows) * height;
        Make(L"BUTTON", WideFrom1252(group.items[static_cast<std::size_t>(i)]),
             BS_RADIOBUTTON | (i == 0 ? WS_GROUP : 0), RECT{x, y, x + width, y + height}, group, i,
             frame);
    }
}

void Win32PanelView::OrderWindows(const TForm1& form) {
    HWND previous = HWND_TOP;
    const auto after = [&previous](HWND window) {
        ::SetWindowPos(window, previous, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        previous = window;
    };
    for (const Control* control : form.TabOrder()) {
        if (const auto label = labels_.find(control); label != labels_.end()) {
            after(label->second);
        }
        if (const auto entry = entries_.find(control);
            entry != entries_.end() && !entry->second.windows.empty()) {
            after(entry->second.windows.front()); // a group's frame, with its entries in it
        }
    }
}

void Win32PanelView::Sync(Control& control) {
    const auto it = entries_.find(&control);
    if (it == entries_.end()) {
        return;
    }
    const std::vector<HWND>& windows = it->second.windows;
    if (windows.empty()) {
        return;
    }
    const bool shown = ShownInForm(control);
    for (HWND window : windows) {
        ::ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
        if (TakesInput(control.Kind())) {
            ::EnableWindow(window, control.Enabled() ? TRUE : FALSE);
        }
    }
    HWND first = windows.front();
    switch (control.Kind()) {
    case ControlKind::Notebook:
        ::SendMessageW(first, TCM_SETCURSEL, static_cast<Notebook&>(control).PageIndex(), 0);
        break;
    case ControlKind::TabSet:
        ::SendMessageW(first, TCM_SETCURSEL, static_cast<TabSet&>(control).TabIndex(), 0);
        break;
    case ControlKind::Button:
    case ControlKind::PictureButton:
        ::SetWindowTextW(first, WindowText(control, static_cast<Button&>(control).caption).c_str());
        break;
    case ControlKind::Memo:
        ::SetWindowTextW(first, WideFrom1252(static_cast<Memo&>(control).Text()).c_str());
        break;
    case ControlKind::RadioGroup: {
        // Exactly the group's selection is checked, and the Tab key stops at that one entry of
        // the group (the first while none is); the arrow keys move on from there.
        const int selected = static_cast<RadioGroup&>(control).ItemIndex();
        const int tabStop = std::max(selected, 0);
        for (std::size_t i = 1; i < windows.size(); ++i) {
            const int item = static_cast<int>(i) - 1;
            ::SendMessageW(windows[i], BM_SETCHECK, item == selected ? BST_CHECKED : BST_UNCHECKED,
                           0);
            const LONG_PTR style = ::GetWindowLongPtrW(windows[i], GWL_STYLE);
            ::SetWindowLongPtrW(windows[i], GWL_STYLE,
                                item == tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
        }
        break;
    }
    case ControlKind::ComboBox: {
        auto& combo = static_cast<ComboBox&>(control);
        const auto count = static_cast<std::size_t>(::SendMessageW(first, CB_GETCOUNT, 0, 0));
        if (count != combo.Items().size()) {
            ::SendMessageW(first, CB_RESETCONTENT, 0, 0);
            for (const std::string& item : combo.Items()) {
                ::SendMessageW(first, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(WideFrom1252(item).c_str()));
            }
        }
        ::SendMessageW(first, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
        break;
    }
    default:
        break;
    }
}

void Win32PanelView::Paint(HDC dc, const Control& control) {
    if (!ShownInForm(control)) {
        return;
    }
    const RECT place = PlaceOf(control);
    if (control.Kind() == ControlKind::Page || control.Kind() == ControlKind::Panel) {
        ::FillRect(dc, &place, BrushOf(Gdi(control.colour)));
    }
    if (control.Kind() == ControlKind::Panel && static_cast<const Panel&>(control).borderLine) {
        ::FrameRect(dc, &place, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    if (control.Kind() == ControlKind::Notebook) {
        const auto& notebook = static_cast<const Notebook&>(control);
        RECT frame = PlaceOf(*notebook.Pages().front());
        ::InflateRect(&frame, 3, 3);
        ::DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    }
    if (control.Kind() == ControlKind::RadioGroup) {
        return; // its frame window paints it
    }
    for (const auto& child : control.Children()) {
        Paint(dc, *child);
    }
}

void Win32PanelView::PaintGroup(HWND frame, const RadioGroup& group) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(frame, &paint);
    RECT place{};
    ::GetClientRect(frame, &place);
    ::FillRect(dc, &place, BrushOf(Gdi(group.colour)));
    HGDIOBJ old = ::SelectObject(dc, FontOf(group.font));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    RECT edge = place;
    edge.top += metrics.tmHeight / 2;
    ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    const std::wstring caption = WideFrom1252(group.caption);
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, Gdi(group.colour));
    ::SetTextColor(dc, Gdi(group.font.colour));
    ::TextOutW(dc, 8, 0, caption.c_str(), static_cast<int>(caption.size()));
    ::SelectObject(dc, old);
    ::EndPaint(frame, &paint);
}

HFONT Win32PanelView::FontOf(const Font& font) {
    const auto key = std::make_tuple(font.name, font.pixels, font.bold);
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    HFONT made =
        ::CreateFontW(-font.pixels, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, WideFrom1252(font.name).c_str());
    fonts_[key] = made;
    return made;
}

HBRUSH Win32PanelView::BrushOf(COLORREF colour) {
    if (const auto it = brushes_.find(colour); it != brushes_.end()) {
        return it->second;
    }
    HBRUSH made = ::CreateSolidBrush(colour);
    brushes_[colour] = made;
    return made;
}

void Win32PanelView::Command(Target target, UINT code) {
    Control* control = target.control;
    switch (control->Kind()) {
    case ControlKind::Button:
    case ControlKind::PictureButton:
        if (code == BN_CLICKED) {
            Input([control] { static_cast<Button*>(control)->Click(); });
        }
        break;
    case ControlKind::RadioGroup:
        if (code == BN_CLICKED && target.item >= 0) {
            const int item = target.item;
            Input([control, item] { static_cast<RadioGroup*>(control)->Choose(item); });
        }
        break;
    case ControlKind::ComboBox:
        if (code == CBN_SELCHANGE) {
            auto* combo = static_cast<ComboBox*>(control);
            HWND list = entries_[control].windows.front();
            const int chosen = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
            Input([combo, chosen] { combo->Choose(chosen); });
        }
        break;
    default:
        break;
    }
}

void Win32PanelView::TabChanged(Target target) {
    // The tab control has switched by itself: it shows the control's tab again, and the control
    // decides (its handler runs before it switches, and may refuse).
    Control* control = target.control;
    HWND tabs = entries_[control].windows.front();
    const int chosen = static_cast<int>(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    if (control->Kind() == ControlKind::Notebook) {
        auto* notebook = static_cast<Notebook*>(control);
        ::SendMessageW(tabs, TCM_SETCURSEL, notebook->PageIndex(), 0);
        Input([notebook, chosen] { notebook->Choose(chosen); });
    } else if (control->Kind() == ControlKind::TabSet) {
        auto* tabSet = static_cast<TabSet*>(control);
        ::SendMessageW(tabs, TCM_SETCURSEL, tabSet->TabIndex(), 0);
        Input([tabSet, chosen] { tabSet->Choose(chosen); });
    }
}

void Win32PanelView::DrawPictureButton(const DRAWITEMSTRUCT& item, const Button& button) {
    RECT face = item.rcItem;
    const bool down = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = (item.itemState & ODS_DISABLED) == 0;
    ::DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
    const int shift = down ? 1 : 0;
    const int glyph = 18;
    const int top = (face.top + face.bottom - glyph) / 2 + shift;
    const RECT cell{face.left + 6 + shift, top, face.left + 6 + shift + glyph, top + glyph};
    DrawHelpGlyph(item.hDC, cell, enabled);
    // The caption, not the window's text (its name for a screen reader).
    const std::wstring caption = WideFrom1252(button.caption);
    RECT text{cell.right + 4, face.top + shift, face.right - 4 + shift, face.bottom + shift};
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = ::SelectObject(
        item.hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    ::DrawTextW(item.hDC, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(item.hDC, old);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = face;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(item.hDC, &focus);
    }
}

LRESULT CALLBACK Win32PanelView::KeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR /*subclass*/, DWORD_PTR self) {
    auto* view = reinterpret_cast<Win32PanelView*>(self);
    switch (message) {
    case WM_GETDLGCODE:
        return ::DefSubclassProc(window, message, wParam, lParam) |
               view->KeysWanted(window, lParam);
    case WM_KEYDOWN:
        if (view->Key(window, wParam, lParam)) {
            return 0; // the panel may be gone: nothing of it is touched
        }
        break;
    case WM_ERASEBKGND:
        if (const Control* control = view->ControlOf(window);
            control != nullptr &&
            (control->Kind() == ControlKind::Notebook || control->Kind() == ControlKind::TabSet)) {
            // Beside its tabs, a row of tabs shows the panel's face, not the system's.
            RECT all{};
            ::GetClientRect(window, &all);
            ::FillRect(reinterpret_cast<HDC>(wParam), &all, view->BrushOf(Gdi(control->colour)));
            return 1;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\t') {
            return 0; // the Tab key has moved the focus already
        }
        break;
    case WM_SETFOCUS:
        view->lastFocused_ = view->ControlOf(window);
        break;
    case WM_KILLFOCUS:
        if (wParam == 0) {
            // Disabled while it had the focus, the focus is nowhere.
            ::PostMessageW(view->panel_, kMendFocus, 0, 0);
        }
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, &Win32PanelView::KeysProc, kKeysSubclass);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32PanelView::GroupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR /*subclass*/, DWORD_PTR self) {
    auto* view = reinterpret_cast<Win32PanelView*>(self);
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // The entries' clicks and colours are the panel's (a click may free the view).
        return ::SendMessageW(view->panel_, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        if (const Control* group = view->ControlOf(window); group != nullptr) {
            view->PaintGroup(window, static_cast<const RadioGroup&>(*group));
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // Handed the focus by its entry as it was hidden: the frame takes no input.
        ::PostMessageW(view->panel_, kMendFocus, 0, 0);
        break;
    case WM_ENABLE:
        // A group box paints itself at once on these; the frame is painted whole instead.
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_UPDATEUISTATE: {
        const LRESULT answer = ::DefSubclassProc(window, message, wParam, lParam);
        ::InvalidateRect(window, nullptr, TRUE);
        return answer;
    }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, &Win32PanelView::GroupProc, kGroupSubclass);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT Win32PanelView::KeysWanted(HWND window, LPARAM lParam) const {
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    const Control* control = ControlOf(window);
    if (key == nullptr || control == nullptr ||
        (key->message != WM_KEYDOWN && key->message != WM_CHAR)) {
        return 0;
    }
    if (key->wParam == VK_TAB) {
        // The host's loop moves the focus between the controls of its window: the panel takes
        // the Tab key within itself, and leaves it to the host from its last stop (its first,
        // with Shift), so that the focus goes on to the host's next control.
        bool round = false;
        NextStop(*control, KeyDown(VK_SHIFT), round);
        return round ? 0 : DLGC_WANTTAB;
    }
    if (control->Kind() == ControlKind::RadioGroup && ArrowOfKey(key->wParam)) {
        return DLGC_WANTARROWS; // the group decides
    }
    if (IsPushButton(*control) && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
        return DLGC_WANTMESSAGE; // the button's own click, not the host's default one
    }
    return 0;
}

bool Win32PanelView::Key(HWND window, WPARAM key, LPARAM flags) {
    Control* control = ControlOf(window);
    if (control == nullptr || KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) {
        return false;
    }
    if (key == VK_TAB) {
        bool round = false;
        if (const Control* next = NextStop(*control, KeyDown(VK_SHIFT), round); next != nullptr) {
            ::SetFocus(FocusWindow(*next));
        }
        return true;
    }
    const std::optional<Arrow> arrow = ArrowOfKey(key);
    if (control->Kind() == ControlKind::RadioGroup && arrow && !KeyDown(VK_SHIFT)) {
        auto* group = static_cast<RadioGroup*>(control);
        const int entry = group->EntryTowards(*arrow);
        Input([group, entry] { group->Choose(entry); }); // the focus follows the choice
        return true;
    }
    const bool repeated = (flags & (1 << 30)) != 0; // held down: one press only
    if (IsPushButton(*control) && key == VK_RETURN && !KeyDown(VK_SHIFT)) {
        if (!repeated) {
            auto* button = static_cast<Button*>(control);
            Input([button] { button->Click(); });
        }
        return true;
    }
    return false;
}

HWND Win32PanelView::FocusWindow(const Control& control) const {
    const auto it = entries_.find(&control);
    if (it == entries_.end() || it->second.windows.empty()) {
        return nullptr;
    }
    const std::vector<HWND>& windows = it->second.windows;
    if (control.Kind() == ControlKind::RadioGroup) {
        const auto entry = static_cast<std::size_t>(
            std::max(static_cast<const RadioGroup&>(control).ItemIndex(), 0));
        return entry + 1 < windows.size() ? windows[entry + 1] : nullptr;
    }
    return windows.front();
}

bool Win32PanelView::Focusable(const Control& control) const {
    HWND window = FocusWindow(control);
    return TakesInput(control.Kind()) && control.Usable() && window != nullptr &&
           ::IsWindowVisible(window) != 0 && ::IsWindowEnabled(window) != 0;
}

const Control* Win32PanelView::NextStop(const Control& from, bool backwards, bool& round) const {
    const std::vector<Control*> order = form_.TabOrder();
    const int count = static_cast<int>(order.size());
    int at = backwards ? 0 : count - 1; // from outside the order: the first, or the last
    for (int i = 0; i < count; ++i) {
        if (order[static_cast<std::size_t>(i)] == &from) {
            at = i;
        }
    }
    for (int step = 1; step <= count; ++step) {
        const int ahead = at + (backwards ? -step : step);
        const Control& control = *order[static_cast<std::size_t>((ahead % count + count) % count)];
        if (control.tabStop && Focusable(control)) {
            round = ahead < 0 || ahead >= count;
            return &control;
        }
    }
    return nullptr;
}

const Control* Win32PanelView::FocusTarget(const Control* had) const {
    const auto page = static_cast<std::size_t>(form_.TabbedNotebook1->PageIndex());
    const auto onPage = [page](const auto& perPage) -> const Control* {
        return page < perPage.size() ? perPage[page] : nullptr;
    };
    std::vector<const Control*> candidates;
    if (had != nullptr) {
        const Control* same = had;
        const auto samePlace = [&](const auto& perPage) {
            for (const auto* control : perPage) {
                if (control == had) {
                    same = onPage(perPage);
                }
            }
        };
        samePlace(form_.NextButtons());
        samePlace(form_.PreviousButtons());
        samePlace(form_.HelpButtons());
        samePlace(form_.TabSets());
        candidates.push_back(same);
    }
    candidates.push_back(onPage(form_.NextButtons()));
    for (const Control* control : form_.TabOrder()) {
        if (control->tabStop) {
            candidates.push_back(control);
        }
    }
    for (const Control* control : candidates) {
        if (control != nullptr && Focusable(*control)) {
            return control;
        }
    }
    return nullptr;
}

void Win32PanelView::KeepFocus(const Control* had) {
    const Control* target = FocusTarget(had);
    HWND window = target != nullptr ? FocusWindow(*target) : nullptr;
    if (window != nullptr && ::GetFocus() != window) {
        ::SetFocus(window);
    }
}

void Win32PanelView::MendFocus() {
    if (form_.Retired() || ::IsWindowVisible(panel_) == 0 || ::IsWindowEnabled(panel_) == 0) {
        return;
    }
    HWND focus = ::GetFocus();
    const Control* on = ControlOf(focus);
    const bool fallen = focus == panel_ ||
                        (focus == nullptr && ::GetActiveWindow() == ::GetAncestor(panel_, GA_ROOT));
    if (!fallen && (on == nullptr || Focusable(*on))) {
        return; // on a control of the panel's that can hold it, or on one of the host's
    }
    KeepFocus(lastFocused_ != nullptr ? lastFocused_ : form_.activeControl);
}

bool Win32PanelView::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT& answer) {
    switch (message) {
    case WM_COMMAND: {
        const auto it = byId_.find(LOWORD(wParam));
        if (it == byId_.end()) {
            return false;
        }
        Command(it->second, HIWORD(wParam)); // may free this view: nothing after it
        answer = 0;
        return true;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        const auto it = byId_.find(static_cast<int>(header->idFrom));
        if (it == byId_.end() || header->code != TCN_SELCHANGE) {
            return false;
        }
        TabChanged(it->second); // may free this view
        answer = 0;
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const auto it = byWindow_.find(reinterpret_cast<HWND>(lParam));
        if (it == byWindow_.end()) {
            return false;
        }
        auto* dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, Gdi(it->second->font.colour));
        ::SetBkColor(dc, Gdi(it->second->colour));
        answer = reinterpret_cast<LRESULT>(BrushOf(Gdi(it->second->colour)));
        return true;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const Control* control = ControlOf(item->hwndItem);
        if (control == nullptr || !IsPushButton(*control)) {
            return false;
        }
        DrawPictureButton(*item, static_cast<const Button&>(*control));
        answer = TRUE;
        return true;
    }
    case WM_ERASEBKGND:
        answer = 1; // WM_PAINT paints everything
        return true;
    case WM_SETFOCUS:
        // The panel's window itself has no use for the focus: its control does. While the
        // panel's code runs, the controls are not yet in their new state: the focus is placed
        // once it has returned.
        if (form_.FormGate() != nullptr && form_.FormGate()->Busy()) {
            ::PostMessageW(panel_, kMendFocus, 0, 0);
        } else {
            MendFocus();
        }
        answer = 0;
        return true;
    case kMendFocus:
        MendFocus();
        answer = 0;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(window, &paint);
        RECT all{};
        ::GetClientRect(window, &all);
        ::FillRect(dc, &all, BrushOf(Gdi(form_.colour)));
        Paint(dc, form_);
        ::EndPaint(window, &paint);
        answer = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<ControlView> MakeWin32View(TForm1& form) {
    return std::make_unique<Win32PanelView>(form);
}

ViewFactory Win32ViewFactory() {
    return [](TForm1& form, std::string& notDrawn) -> std::unique_ptr<ControlView> {
        if (!form.HandleAllocated()) {
            notDrawn = "the panel has no window";
            return nullptr;
        }
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_TAB_CLASSES | ICC_STANDARD_CLASSES;
        ::InitCommonControlsEx(&controls);
        return MakeWin32View(form);
    };
}

} // namespace qv97::guidepanel::win32

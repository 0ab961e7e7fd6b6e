/** @file panel_view.cpp The Win32 drawing of the guide panel: child windows built from the control
 * tree, kept in step with the controls, and the person's clicks handed to the controls, which
 * decide what happens (a tab change runs its handler before the switch, as the panel expects). */
#include "guidepanel/win32/panel_view.h"

#include "guidepanel/win32/artwork.h"
#include "platform/win32/wide.h"

#include <commctrl.h>
#include <map>
#include <tuple>
#include <vector>

namespace qv97::guidepanel::win32 {

namespace {

using platform::win32::WideFrom1252;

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
        form.Windows().BindView(form.Handle(), kWin32View, static_cast<Win32MessageSink*>(this));
        SyncAll(form);
    }

    ~Win32PanelView() override {
        if (form_.HandleAllocated()) {
            form_.Windows().BindView(form_.Handle(), kWin32View, nullptr);
        }
        for (auto& [control, entry] : entries_) {
            for (HWND window : entry.windows) {
                if (::IsWindow(window) != 0 && ::GetParent(window) == panel_) {
                    ::DestroyWindow(window);
                }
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
        case ControlKind::RadioGroup:
            Sync(control);
            Repaint(control); // its frame and caption come and go with it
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
        std::vector<HWND> windows; ///< one, or a group's box then its entries
    };
    struct Target {
        Control* control = nullptr;
        int item = -1; ///< the entry of a radio group
    };

    HWND Make(const wchar_t* type, const std::wstring& text, DWORD style, const RECT& place,
              Control& control, int item = -1);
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
    void PaintGroup(HDC dc, const RadioGroup& group, const RECT& place);
    HFONT FontOf(const Font& font);
    HBRUSH BrushOf(COLORREF colour);
    void Command(Target target, UINT code);
    void TabChanged(Target target);
    void DrawPictureButton(const DRAWITEMSTRUCT& item);

    /// Runs a person's input into the panel. The host may destroy the panel from inside it: the
    /// panel's code stays alive until the input is done, and nothing of the view is touched after.
    template <typename F>
    void Input(F&& input) {
        const PanelGate::Scope scope(form_.FormGate());
        input();
    }

    TForm1& form_;
    HWND panel_;
    std::map<const Control*, Entry> entries_;
    std::map<int, Target> byId_;
    std::map<HWND, Control*> byWindow_;
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
    std::vector<HBITMAP> pictures_;
    HWND tips_ = nullptr; ///< the controls' hints
    int nextId_ = 100;
};

HWND Win32PanelView::Make(const wchar_t* type, const std::wstring& text, DWORD style,
                          const RECT& place, Control& control, int item) {
    const int id = nextId_++;
    HWND window = ::CreateWindowExW(
        0, type, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, place.left, place.top,
        place.right - place.left, place.bottom - place.top, panel_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return nullptr;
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
        HWND tabs = Make(WC_TABCONTROLW, L"", input, place, control);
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
        HWND tabs = Make(WC_TABCONTROLW, L"", input | TCS_BOTTOM, PlaceOf(control), control);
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
        Make(L"BUTTON", WideFrom1252(static_cast<Button&>(control).caption), input | BS_PUSHBUTTON,
             PlaceOf(control), control);
        return;
    case ControlKind::PictureButton:
        Make(L"BUTTON", WideFrom1252(static_cast<Button&>(control).caption), input | BS_OWNERDRAW,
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
    case ControlKind::RadioGroup: {
        auto& group = static_cast<RadioGroup&>(control);
        const RECT place = PlaceOf(control);
        // The group's frame and caption are painted by the panel's window (a group box window
        // would leave what lay under it unpainted); its entries are radio buttons.
        // Entries run down each column, then on to the next one.
        const int count = static_cast<int>(group.items.size());
        const int columns = group.columns > 0 ? group.columns : 1;
        const int rows = count > 0 ? (count + columns - 1) / columns : 1;
        const int top = place.top + 14;
        const int width = (place.right - place.left - 12) / columns;
        const int height = (place.bottom - top - 2) / rows;
        for (int i = 0; i < count; ++i) {
            const int x = place.left + 6 + (i / rows) * width;
            const int y = top + (i % rows) * height;
            Make(L"BUTTON", WideFrom1252(group.items[static_cast<std::size_t>(i)]),
                 BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                 RECT{x, y, x + width, y + height}, control, i);
        }
        return;
    }
    case ControlKind::ComboBox: {
        const auto& combo = static_cast<const ComboBox&>(control);
        RECT place = PlaceOf(control);
        place.bottom += combo.itemHeight * combo.dropDownCount; // the list that drops down
        Make(L"COMBOBOX", L"", input | CBS_DROPDOWNLIST | WS_VSCROLL, place, control);
        return;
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
        ::SetWindowTextW(first, WideFrom1252(static_cast<Button&>(control).caption).c_str());
        break;
    case ControlKind::Memo:
        ::SetWindowTextW(first, WideFrom1252(static_cast<Memo&>(control).Text()).c_str());
        break;
    case ControlKind::RadioGroup: {
        const int selected = static_cast<RadioGroup&>(control).ItemIndex();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            ::SendMessageW(windows[i], BM_SETCHECK,
                           static_cast<int>(i) == selected ? BST_CHECKED : BST_UNCHECKED, 0);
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
        PaintGroup(dc, static_cast<const RadioGroup&>(control), place);
        return;
    }
    for (const auto& child : control.Children()) {
        Paint(dc, *child);
    }
}

void Win32PanelView::PaintGroup(HDC dc, const RadioGroup& group, const RECT& place) {
    ::FillRect(dc, &place, BrushOf(Gdi(group.colour)));
    HGDIOBJ old = ::SelectObject(dc, FontOf(group.font));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    RECT frame = place;
    frame.top += metrics.tmHeight / 2;
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring caption = WideFrom1252(group.caption);
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, Gdi(group.colour));
    ::SetTextColor(dc, Gdi(group.font.colour));
    ::TextOutW(dc, place.left + 8, place.top, caption.c_str(), static_cast<int>(caption.size()));
    ::SelectObject(dc, old);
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

void Win32PanelView::DrawPictureButton(const DRAWITEMSTRUCT& item) {
    RECT face = item.rcItem;
    const bool down = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = (item.itemState & ODS_DISABLED) == 0;
    ::DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
    const int shift = down ? 1 : 0;
    const int glyph = 18;
    const int top = (face.top + face.bottom - glyph) / 2 + shift;
    const RECT cell{face.left + 6 + shift, top, face.left + 6 + shift + glyph, top + glyph};
    DrawHelpGlyph(item.hDC, cell, enabled);
    wchar_t caption[64] = {};
    ::GetWindowTextW(item.hwndItem, caption, 64);
    RECT text{cell.right + 4, face.top + shift, face.right - 4 + shift, face.bottom + shift};
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = ::SelectObject(
        item.hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    ::DrawTextW(item.hDC, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(item.hDC, old);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = face;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(item.hDC, &focus);
    }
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
        if (byWindow_.count(item->hwndItem) == 0) {
            return false;
        }
        DrawPictureButton(*item);
        answer = TRUE;
        return true;
    }
    case WM_ERASEBKGND:
        answer = 1; // WM_PAINT paints everything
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

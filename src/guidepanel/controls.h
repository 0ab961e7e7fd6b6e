/** @file controls.h The small control layer the guide panel is built of: a form with a tabbed
 * notebook, tab sets, panels, buttons, text boxes, pictures, choice groups and a drop-down list.
 * The controls hold their whole state and run their event handlers without any display; a view
 * (the Qt rendering, or none in tests) follows them through ControlView. */
#pragma once

#include "guidepanel/window_layer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::guidepanel {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// The standard colours the panel uses, and its dark blue.
namespace colour {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kDarkBlue{0, 64, 128};
} // namespace colour

struct Font {
    std::string name = "MS Sans Serif";
    int pixels = 13;
    bool bold = false;
    Rgb colour = colour::kBlack;
};

/// Place and size in the parent's client area.
struct Bounds {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class ControlKind {
    Form,
    Notebook,
    Page,
    TabSet,
    Panel,
    Button,
    PictureButton,
    Memo,
    Image,
    RadioGroup,
    ComboBox
};

/// Whether a person uses controls of this kind (clicks them, or keys): the others, text boxes,
/// pictures, panels and pages, are display only.
constexpr bool TakesInput(ControlKind kind) {
    switch (kind) {
    case ControlKind::Notebook:
    case ControlKind::TabSet:
    case ControlKind::Button:
    case ControlKind::PictureButton:
    case ControlKind::RadioGroup:
    case ControlKind::ComboBox:
        return true;
    default:
        return false;
    }
}

class Control;
class Form;

/// Keeps a form alive while the panel's own code runs. The host may destroy the panel from
/// inside any message the panel sends it, while the handler that sent it is still on the stack:
/// the form is then retired at once (its window gone, its messages stopped) and freed only when
/// the last piece of panel code has returned. Every way into the panel's code (an export, a
/// person's click, a callback of the drawing) holds a Scope.
class PanelGate {
public:
    PanelGate() = default;
    PanelGate(const PanelGate&) = delete;
    PanelGate& operator=(const PanelGate&) = delete;
    ~PanelGate();

    /// Panel code running; a null gate counts nothing.
    class Scope {
    public:
        explicit Scope(PanelGate* gate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PanelGate* gate_;
    };

    [[nodiscard]] bool Busy() const { return depth_ > 0; }
    /// Retires the form now and frees it once no panel code runs any more (at once when none
    /// runs).
    void Release(std::unique_ptr<Form> form);

private:
    void FreeReleased();

    int depth_ = 0;
    std::vector<std::unique_ptr<Form>> released_;
};

/// Follows the controls of a form: told after any change of a control's state.
class ControlView {
public:
    virtual ~ControlView() = default;
    virtual void Changed(Control& control) = 0;
    /// The form is retired: the drawing disappears and takes no more input; it is destroyed
    /// with the form.
    virtual void Retire() {}
};

class Control {
public:
    Control(ControlKind kind, std::string name, Control* parent);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    [[nodiscard]] ControlKind Kind() const { return kind_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] Control* Parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Control>>& Children() const {
        return children_;
    }

    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// On show: visible itself and every control it lies in visible too.
    [[nodiscard]] bool Showing() const;
    /// What a person can click: on show and enabled, itself and every control it lies in.
    [[nodiscard]] bool Usable() const;

    Bounds bounds;
    Rgb colour = colour::kSilver;
    Font font;
    std::string hint; ///< tooltip text; empty for none
    /// What a screen reader calls the control where its caption does not say it (a picture
    /// button, the question list); for a text box, what its text is.
    std::string accessibleName;
    bool tabStop = true;

    /// Creates a child control owned by this one.
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)..., this);
        T* raw = child.get();
        children_.push_back(std::move(child));
        return raw;
    }

    /// Attaches a view to this control and every control in it (nullptr detaches).
    void SetView(ControlView* view);

    /// The gate of the form this control lies in (null for a control outside a form).
    [[nodiscard]] PanelGate* Gate() const;

protected:
    void NotifyChanged();

private:
    ControlKind kind_;
    std::string name_;
    Control* parent_;
    std::vector<std::unique_ptr<Control>> children_;
    bool visible_ = true;
    bool enabled_ = true;
    ControlView* view_ = nullptr;
};

/// A plain container, optionally with a single border line.
class Panel : public Control {
public:
    Panel(std::string name, Control* parent)
        : Control(ControlKind::Panel, std::move(name), parent) {}
    bool borderLine = false; ///< a single border line around the panel
    int borderWidth = 0;     ///< blank pixels inside the border line
};

class Button : public Control {
public:
    Button(std::string name, Control* parent)
        : Button(ControlKind::Button, std::move(name), parent) {}
    std::string caption;
    std::function<void()> onClick;
    /// A person's click: runs the handler when the button can be clicked; false otherwise.
    bool Click();

protected:
    Button(ControlKind kind, std::string name, Control* parent)
        : Control(kind, std::move(name), parent) {}
};

/// A button that shows a picture; the picture holds several images (up, disabled, down, held).
class PictureButton : public Button {
public:
    PictureButton(std::string name, Control* parent)
        : Button(ControlKind::PictureButton, std::move(name), parent) {}
    int glyphImages = 4;
};

/// A multi-line text box; its lines are Windows-1252 texts.
class Memo : public Control {
public:
    Memo(std::string name, Control* parent) : Control(ControlKind::Memo, std::move(name), parent) {}
    /// Replaces the text; a text is split into lines at CR LF.
    void SetText(std::string_view ansi);
    void SetLines(std::vector<std::string> lines);
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
    /// The lines joined with CR LF.
    [[nodiscard]] std::string Text() const;
    bool border = false;
    bool readOnly = false;

private:
    std::vector<std::string> lines_;
};

class Image : public Control {
public:
    Image(std::string name, Control* parent)
        : Control(ControlKind::Image, std::move(name), parent) {}
    int picture = 0; ///< which of the form's pictures it shows
};

/// The arrow keys that move the choice within a group.
enum class Arrow { Up, Down, Left, Right };

/// A group of mutually exclusive choices.
class RadioGroup : public Control {
public:
    RadioGroup(std::string name, Control* parent)
        : Control(ControlKind::RadioGroup, std::move(name), parent) {}
    std::string caption;
    int columns = 1;
    std::vector<std::string> items;
    std::function<void()> onClick;

    [[nodiscard]] int ItemIndex() const { return itemIndex_; }
    /// Sets the selection (-1: none); the click handler runs when the selection changes, whether
    /// the code or a person changes it.
    void SetItemIndex(int index);
    /// A person's click on an entry; false when the group cannot be clicked.
    bool Choose(int index);

    /// Entries per column: they run down each column, then on to the next one (at least one).
    [[nodiscard]] int Rows() const;
    /// The entry an arrow key moves the choice to: up and down to the entry before or after,
    /// left and right to the next column; the first entry while none is chosen; the chosen one
    /// where the key leads past the first or the last entry.
    [[nodiscard]] int EntryTowards(Arrow arrow) const;

private:
    int itemIndex_ = -1;
};

/// A drop-down list without free text.
class ComboBox : public Control {
public:
    ComboBox(std::string name, Control* parent)
        : Control(ControlKind::ComboBox, std::move(name), parent) {}
    int dropDownCount = 8;
    int itemHeight = 13;
    std::function<void()> onClick;

    [[nodiscard]] const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string ansi);
    [[nodiscard]] int ItemIndex() const { return itemIndex_; }
    /// Sets the position by code: no handler runs. A position outside the list selects nothing.
    void SetItemIndex(int index);
    /// A person's choice of an entry: sets the position and runs the click handler.
    bool Choose(int index);

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

/// A row of tabs; the change handler runs before the tab switches and gets the new tab.
class TabSet : public Control {
public:
    TabSet(std::string name, Control* parent)
        : Control(ControlKind::TabSet, std::move(name), parent) {}
    std::vector<std::string> tabs;
    std::function<void(int newTab)> onChange;

    [[nodiscard]] int TabIndex() const { return tabIndex_; }
    /// Switches to a tab, by code or by a person; nothing when it is already the current one.
    void SetTabIndex(int index);
    /// A person's click on a tab; false when the tab set cannot be clicked.
    bool Choose(int index);

private:
    int tabIndex_ = 0;
};

class Page : public Control {
public:
    Page(std::string name, Control* parent) : Control(ControlKind::Page, std::move(name), parent) {}
    std::string caption;
};

/// Pages under a row of tabs; only the current page is on show. Setting the page, by code or by
/// a click on a tab, runs the change handler with the new page number before the switch, and does
/// nothing when that page is already on show.
class Notebook : public Control {
public:
    Notebook(std::string name, Control* parent)
        : Control(ControlKind::Notebook, std::move(name), parent) {}
    std::function<void(int newPage)> onChange;
    Font tabFont;

    Page* AddPage(std::string caption);
    [[nodiscard]] const std::vector<Page*>& Pages() const { return pages_; }
    [[nodiscard]] int PageIndex() const { return pageIndex_; }
    /// A page outside the notebook leaves the page as it is.
    void SetPageIndex(int index);
    /// A person's click on a tab; false when the notebook cannot be clicked.
    bool Choose(int index);

private:
    std::vector<Page*> pages_;
    int pageIndex_ = 0;
};

/// A form: a top-level control with its own window in the window layer.
class Form : public Control {
public:
    Form(std::string name, WindowLayer& windows, PanelGate* gate = nullptr);
    ~Form() override;

    [[nodiscard]] PanelGate* FormGate() const { return gate_; }
    /// Destroyed by its owner while its code may still run: its window goes at once, and it
    /// stays inert (no message leaves it) until it is freed.
    virtual void Retire();
    [[nodiscard]] bool Retired() const { return retired_; }

    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    Control* activeControl = nullptr;

    /// The form's window, created on first use with the parameters of CreateParams.
    QvwHandle Handle();
    [[nodiscard]] bool HandleAllocated() const { return handle_ != 0; }
    /// Creates the window when needed and puts it on show.
    void Show();

    [[nodiscard]] WindowLayer& Windows() const { return windows_; }

protected:
    /// The window's creation parameters; a form adjusts them after the defaults (a popup window
    /// without border or caption, at the default place, of the form's client size).
    virtual void CreateParams(QvwCreateParams& params);

private:
    void DestroyHandle();
    static std::int32_t Procedure(void* form, const QvwMessage* message);

    WindowLayer& windows_;
    PanelGate* gate_;
    QvwHandle handle_ = 0;
    bool created_ = false;
    bool retired_ = false;
};

} // namespace qv97::guidepanel

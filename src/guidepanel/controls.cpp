/** @file controls.cpp The guide panel's controls: their state, the order in which setting them
 * runs their handlers, and the form's window. */
#include "guidepanel/controls.h"

#include <algorithm>

namespace qv97::guidepanel {

// A scope opened while these forms die takes the count from 1 to 2 and back, so its exit never
// reaches the freeing branch in the middle of the clear.
PanelGate::~PanelGate() {
    depth_ = 1; // whatever the forms' destruction runs frees nothing more meanwhile
    released_.clear();
}

PanelGate::Scope::Scope(PanelGate* gate) : gate_(gate) {
    if (gate_ != nullptr) {
        ++gate_->depth_;
    }
}

// Only the outermost scope frees. A handler that releases its own form raises the count from 1 to
// 2 and leaves it at 1, so the form stays parked in released_ until the click that ran the handler
// ends.
PanelGate::Scope::~Scope() {
    if (gate_ == nullptr) {
        return;
    }
    if (gate_->depth_ == 1) {
        gate_->FreeReleased(); // still counted as running: a form's destruction re-enters nothing
    }
    --gate_->depth_;
}

// The list is moved out before it is cleared because a form's destruction may release another
// form. That one lands in released_, not in the vector being emptied, and the loop takes it on the
// next turn.
void PanelGate::FreeReleased() {
    while (!released_.empty()) {
        std::vector<std::unique_ptr<Form>> forms = std::move(released_);
        released_.clear();
        forms.clear();
    }
}

// The window goes at once through Retire, the object only when the last scope closes, so code
// still running in the form's controls can finish.
void PanelGate::Release(std::unique_ptr<Form> form) {
    if (!form) {
        return;
    }
    const Scope scope(this); // frees the form on the way out when no other panel code runs
    form->Retire();
    released_.push_back(std::move(form));
}

Control::Control(ControlKind kind, std::string name, Control* parent)
    : kind_(kind), name_(std::move(name)), parent_(parent) {
    if (parent != nullptr) {
        font = parent->font; // a control takes its parent's font until it is given its own
        view_ = parent->view_;
    }
}

Control::~Control() = default;

void Control::SetVisible(bool visible) {
    if (visible_ != visible) {
        visible_ = visible;
        NotifyChanged();
    }
}

void Control::SetEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        NotifyChanged();
    }
}

bool Control::Showing() const {
    for (const Control* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) {
            return false;
        }
    }
    return true;
}

bool Control::Usable() const {
    for (const Control* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_ || !c->enabled_) {
            return false;
        }
    }
    return true;
}

void Control::SetView(ControlView* view) {
    view_ = view;
    for (const auto& child : children_) {
        child->SetView(view);
    }
}

// Null when the topmost control is not a form. Scope accepts that and then counts nothing.
PanelGate* Control::Gate() const {
    const Control* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return root->kind_ == ControlKind::Form ? static_cast<const Form*>(root)->FormGate() : nullptr;
}

void Control::NotifyChanged() {
    if (view_ != nullptr) {
        view_->Changed(*this);
    }
}

// The scope comes first so that it is destroyed last: onClick may release the form that owns this
// button, and the button must outlive the call. True means the button was usable, even with no
// handler set.
bool Button::Click() {
    const PanelGate::Scope scope(Gate());
    if (!Usable()) {
        return false;
    }
    if (onClick) {
        onClick();
    }
    return true;
}

// Splits at CR LF pairs only; a lone LF stays inside its line. Text ending in a pair yields a last
// empty line ("a\r\n" gives "a" and ""), and empty text gives one empty line, so Text returns what
// was set.
void Memo::SetText(std::string_view ansi) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = ansi.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(ansi.substr(start));
            break;
        }
        lines.emplace_back(ansi.substr(start, end - start));
        start = end + 2;
    }
    SetLines(std::move(lines));
}

void Memo::SetLines(std::vector<std::string> lines) {
    if (lines != lines_) {
        lines_ = std::move(lines);
        NotifyChanged();
    }
}

std::string Memo::Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i != 0) {
            text += "\r\n";
        }
        text += lines_[i];
    }
    return text;
}

// An index out of range clears the selection to -1. The handler runs for changes made by code too,
// clearing included, and already sees the new index.
void RadioGroup::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items.size())) {
        index = -1;
    }
    if (index == itemIndex_) {
        return; // the same selection again runs no handler
    }
    itemIndex_ = index;
    NotifyChanged();
    if (onClick) {
        onClick();
    }
}

bool RadioGroup::Choose(int index) {
    const PanelGate::Scope scope(Gate());
    if (!Usable() || index < 0 || index >= static_cast<int>(items.size())) {
        return false;
    }
    SetItemIndex(index);
    return true;
}

// Entries divided by columns, rounded up and at least 1: 7 entries in 3 columns give (7 + 2) / 3 =
// 3 rows.
int RadioGroup::Rows() const {
    const int count = static_cast<int>(items.size());
    const int across = std::max(columns, 1);
    return std::max((count + across - 1) / across, 1);
}

// Entries run down each column, so Left and Right move by a whole column. With 7 entries in 3
// rows, Right from 1 gives 4, while Right from 5 would give 8 and stays at 5. With nothing
// selected, any arrow gives the first entry. The selection itself is not changed here.
int RadioGroup::EntryTowards(Arrow arrow) const {
    if (itemIndex_ < 0) {
        return items.empty() ? -1 : 0;
    }
    const int step = arrow == Arrow::Up || arrow == Arrow::Down ? 1 : Rows();
    const int target =
        arrow == Arrow::Up || arrow == Arrow::Left ? itemIndex_ - step : itemIndex_ + step;
    return target >= 0 && target < static_cast<int>(items.size()) ? target : itemIndex_;
}

void ComboBox::AddItem(std::string ansi) {
    items_.push_back(std::move(ansi));
    NotifyChanged();
}

void ComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        index = -1;
    }
    if (index != itemIndex_) {
        itemIndex_ = index;
        NotifyChanged();
    }
}

// Unlike the radio group, the handler runs from here and not from SetItemIndex, so choosing the
// entry already selected runs it again and a change made by code does not.
bool ComboBox::Choose(int index) {
    const PanelGate::Scope scope(Gate());
    if (!Usable() || index < 0 || index >= static_cast<int>(items_.size())) {
        return false;
    }
    SetItemIndex(index);
    if (onClick) {
        onClick();
    }
    return true;
}

// An index out of range is ignored, not turned into -1. The handler runs before tabIndex_ moves,
// so it can still read the tab being left.
void TabSet::SetTabIndex(int index) {
    if (index < 0 || index >= static_cast<int>(tabs.size()) || index == tabIndex_) {
        return;
    }
    if (onChange) {
        onChange(index);
    }
    tabIndex_ = index;
    NotifyChanged();
}

bool TabSet::Choose(int index) {
    const PanelGate::Scope scope(Gate());
    if (!Usable()) {
        return false;
    }
    SetTabIndex(index);
    return true;
}

Page* Notebook::AddPage(std::string caption) {
    Page* page = Add<Page>("Page" + std::to_string(pages_.size()));
    page->caption = std::move(caption);
    // Only the first page starts visible; the test must come before the page joins the list.
    page->SetVisible(pages_.empty());
    pages_.push_back(page);
    return page;
}

void Notebook::SetPageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size()) || index == pageIndex_) {
        return;
    }
    if (onChange) {
        onChange(index); // before the switch: the handler still sees the old page on show
    }
    pages_[static_cast<std::size_t>(pageIndex_)]->SetVisible(false);
    pageIndex_ = index;
    pages_[static_cast<std::size_t>(pageIndex_)]->SetVisible(true);
    NotifyChanged();
}

bool Notebook::Choose(int index) {
    const PanelGate::Scope scope(Gate());
    if (!Usable()) {
        return false;
    }
    SetPageIndex(index);
    return true;
}

Form::Form(std::string name, WindowLayer& windows, PanelGate* gate)
    : Control(ControlKind::Form, std::move(name), nullptr), windows_(windows), gate_(gate) {
    SetVisible(false);
}

Form::~Form() {
    DestroyHandle();
}

// handle_ is cleared before the window goes, so a destroy message or a second call arriving
// meanwhile finds nothing left to do.
void Form::DestroyHandle() {
    if (handle_ != 0) {
        const QvwHandle handle = handle_;
        handle_ = 0;
        windows_.Destroy(handle);
    }
}

void Form::Retire() {
    retired_ = true;
    DestroyHandle();
}

void Form::CreateParams(QvwCreateParams& params) {
    params.style = QVW_WS_POPUP;
    params.x = QVW_CW_USEDEFAULT;
    params.y = QVW_CW_USEDEFAULT;
    params.width = static_cast<std::int16_t>(clientWidth);
    params.height = static_cast<std::int16_t>(clientHeight);
    params.parent = 0;
    // The pointer borrows the form's own string, so it holds only while caption is left unchanged.
    params.caption = caption.c_str();
}

std::int32_t Form::Procedure(void* form, const QvwMessage* message) {
    auto* self = static_cast<Form*>(form);
    if (message->message == QVW_WM_DESTROY && message->window == self->handle_) {
        self->handle_ = 0; // destroyed with its parent window
    }
    return 0;
}

QvwHandle Form::Handle() {
    // Made once: a window its parent took down with it is not made again.
    if (handle_ == 0 && !created_ && !retired_) {
        // Set before the window is made, so a creation that fails or calls back into Handle does
        // not start another.
        created_ = true;
        QvwCreateParams params{};
        CreateParams(params);
        handle_ = windows_.Create(params, &Form::Procedure, this);
    }
    return handle_;
}

void Form::Show() {
    if (Handle() != 0) {
        windows_.Show(handle_, true);
    }
    // The form counts as visible even when it has no window, which Showing and Usable of its
    // controls depend on.
    SetVisible(true);
}

} // namespace qv97::guidepanel

/** @file panel_view.cpp The Qt 6 drawing of the guide panel: widgets built from the control tree,
 * refreshed whenever a control changes, and the person's clicks handed to the controls, which
 * decide what happens (tab changes run their handler before the switch, as the panel expects). */
#include "guidepanel/qt/panel_view.h"

#include "guidepanel/resources/artwork.h"
#include "platform/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace qv97::guidepanel {

namespace {

/// A tab bar that does not switch by itself: a click or an arrow key asks the control, which runs
/// its change handler and switches; the bar then shows the control's tab.
class ModelTabBar : public QTabBar {
public:
    explicit ModelTabBar(QWidget* parent) : QTabBar(parent) {}
    std::function<void(int)> onChoose;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton) {
            Choose(tabAt(event->position().toPoint()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            event->accept();
            Choose(currentIndex() + (event->key() == Qt::Key_Left ? -1 : 1));
            return;
        }
        QTabBar::keyPressEvent(event);
    }

private:
    void Choose(int index) {
        if (index >= 0 && index < count() && onChoose) {
            onChoose(index);
        }
    }
};

/// A radio button that does not check or uncheck itself: a click, or the space bar, asks the
/// group, which decides the selection; the button then shows the group's selection. A click on
/// the entry already selected thus leaves it selected. The arrow keys move the selection within
/// the group.
class ModelRadioButton : public QRadioButton {
public:
    ModelRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}
    std::function<void(int key)> onArrow;

protected:
    void nextCheckState() override {}
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (onArrow && event->modifiers() == Qt::NoModifier) {
                event->accept();
                onArrow(event->key());
                return;
            }
            break;
        default:
            break;
        }
        QRadioButton::keyPressEvent(event);
    }
};

/// A push button that Enter and Return press, as the space bar does, wherever it stands.
class ModelPushButton : public QPushButton {
public:
    ModelPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

/// The arrow of a key, for a choice group.
Arrow ArrowOf(int key) {
    switch (key) {
    case Qt::Key_Up:
        return Arrow::Up;
    case Qt::Key_Down:
        return Arrow::Down;
    case Qt::Key_Left:
        return Arrow::Left;
    default:
        return Arrow::Right;
    }
}

QString ToQt(std::string_view ansi) {
    return QString::fromStdString(platform::DisplayText(ansi));
}

QColor ToQt(Rgb c) {
    return {c.r, c.g, c.b};
}

QFont ToQt(const Font& f) {
    // The panel's fonts where they are installed, else the face it is designed for, Liberation
    // Sans Narrow (fonts-liberation, which scripts/install-deps.sh installs), else the nearest.
    QFont font;
    font.setFamilies({QString::fromStdString(f.name), "Liberation Sans Narrow", "Arial Narrow",
                      "DejaVu Sans Condensed", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(f.pixels);
    font.setBold(f.bold);
    return font;
}

void Paint(QWidget* widget, const Control& control) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQt(control.colour));
    palette.setColor(QPalette::WindowText, ToQt(control.font.colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QRect ToQt(const Bounds& b) {
    return {b.x, b.y, b.width, b.height};
}

/// A text box's lines: kept as its lines when they fit its width in its font or one up to two
/// pixels smaller (the faces at hand run wider than the panel's own), wrapped otherwise.
void ShowLines(QLabel* label, const Memo& memo) {
    QFont font = ToQt(memo.font);
    const QString text = ToQt(memo.Text());
    const QStringList lines = text.split('\n');
    for (int pixels = memo.font.pixels; pixels >= memo.font.pixels - 2; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
            return metrics.horizontalAdvance(line.trimmed()) <= memo.bounds.width;
        });
        if (fits) {
            label->setFont(font);
            label->setWordWrap(false);
            label->setText(text);
            return;
        }
    }
    label->setFont(ToQt(memo.font));
    label->setWordWrap(true);
    label->setText(text);
}

class QtPanelView final : public ControlView {
public:
    QtPanelView(TForm1& form, QWidget* parent) : form_(form) {
        root_ = Build(form, parent);
        const auto info = form.Windows().Info(form.Handle());
        root_->setGeometry(info ? info->x : 0, info ? info->y : 0, form.clientWidth,
                           form.clientHeight);
        form.Windows().BindView(form.Handle(), QVW_NATIVE_QWIDGET, root_.data());
        SyncAll(form);
        ApplyTabOrder();
        // The active control takes the focus; for the notebook, its row of tabs.
        if (const auto active = entries_.find(form.activeControl); active != entries_.end()) {
            QWidget* focus =
                active->second.tabs ? active->second.tabs.data() : active->second.widget.data();
            if (focus != nullptr) {
                focus->setFocus();
            }
        }
    }

    ~QtPanelView() override {
        if (form_.HandleAllocated()) {
            form_.Windows().BindView(form_.Handle(), QVW_NATIVE_QWIDGET, nullptr);
        }
        if (*running_ == 0) {
            delete root_.data(); // unless the host's widget took it down already
            return;
        }
        // The host destroyed the panel from inside a person's input: Qt's code of the widget
        // that took it is still on the stack, so the widgets go from Qt's loop, cut off from the
        // panel that is gone.
        for (const QMetaObject::Connection& connection : connections_) {
            QObject::disconnect(connection);
        }
        for (auto& [control, entry] : entries_) {
            // QPointer reads its object afresh at each use: the one read is the one cleared.
            if (ModelTabBar* const tabs = entry.tabs.data(); tabs != nullptr) {
                tabs->onChoose = nullptr;
            }
            for (const auto& radio : entry.radios) {
                if (auto* model = dynamic_cast<ModelRadioButton*>(radio.data())) {
                    model->onArrow = nullptr;
                }
            }
        }
        if (root_) {
            root_->hide();
            root_->deleteLater();
        }
    }

    void Retire() override {
        if (root_) {
            root_->hide();
        }
    }

    QtPanelView(const QtPanelView&) = delete;
    QtPanelView& operator=(const QtPanelView&) = delete;

    void Changed(Control& control) override { Sync(control); }

    [[nodiscard]] QWidget* Root() const { return root_.data(); }

private:
    struct Entry {
        QPointer<QWidget> widget;
        QPointer<ModelTabBar> tabs;                 // notebook and tab set
        std::vector<QPointer<QRadioButton>> radios; // radio group
    };

    QWidget* Build(Control& control, QWidget* parent);
    QWidget* BuildOwn(Control& control, QWidget* parent, Entry& entry);
    void SyncAll(Control& control) {
        Sync(control);
        for (const auto& child : control.Children()) {
            SyncAll(*child);
        }
    }
    void Sync(Control& control);
    /// The widgets that take the keyboard focus for a control (a group: each of its entries).
    std::vector<QWidget*> FocusWidgets(const Control& control);
    void ApplyTabOrder();
    /// A button of a step that took the focus keeps it: the step disables it (the focus moves on)
    /// and may change the page, so the focus goes back to it, or to the button in its place on
    /// the page now on show.
    void KeepFocusAfterClick(Button& clicked);
    void MoveInGroup(RadioGroup& group, int key);

    /// Runs a person's input into the panel. The host may destroy the panel from inside it: the
    /// panel's code stays alive until the input is done, and the widgets, whose Qt code is still
    /// on the stack, are deleted later from Qt's loop.
    template <typename F>
    void Input(F&& input) {
        const std::shared_ptr<int> running = running_; // outlives the view
        ++*running;
        {
            const PanelGate::Scope scope(form_.FormGate());
            input();
        } // may free the form and this view: nothing of them is touched below
        --*running;
    }
    template <typename Sender, typename Signal, typename Slot>
    void Connect(Sender* sender, Signal signal, Slot slot) {
        connections_.push_back(QObject::connect(sender, signal, slot));
    }

    TForm1& form_;
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
    std::vector<QMetaObject::Connection> connections_;
    QPointer<QWidget> root_;
    std::map<const Control*, Entry> entries_;
};

QWidget* QtPanelView::Build(Control& control, QWidget* parent) {
    Entry& entry = entries_[&control];
    QWidget* widget = BuildOwn(control, parent, entry);
    widget->setObjectName(QString::fromStdString(control.Name()));
    widget->setFont(ToQt(control.font));
    if (!control.hint.empty()) {
        widget->setToolTip(ToQt(control.hint));
    }
    if (!control.accessibleName.empty()) {
        // A text box is read out by its text; the name says what the text is.
        if (control.Kind() == ControlKind::Memo) {
            widget->setAccessibleDescription(ToQt(control.accessibleName));
        } else {
            widget->setAccessibleName(ToQt(control.accessibleName));
        }
    }
    if (control.Kind() != ControlKind::Form) {
        widget->setGeometry(ToQt(control.bounds));
    }
    entry.widget = widget;
    if (control.Kind() != ControlKind::RadioGroup) {
        for (const auto& child : control.Children()) {
            Build(*child, widget);
        }
    }
    return widget;
}

QWidget* QtPanelView::BuildOwn(Control& control, QWidget* parent, Entry& entry) {
    switch (control.Kind()) {
    case ControlKind::Form:
    case ControlKind::Page: {
        auto* widget = new QWidget(parent);
        Paint(widget, control);
        return widget;
    }
    case ControlKind::Notebook: {
        auto& notebook = static_cast<Notebook&>(control);
        auto* widget = new QWidget(parent);
        Paint(widget, control);
        auto* frame = new QFrame(widget);
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setGeometry(ToQt(notebook.Pages().front()->bounds).adjusted(-3, -3, 3, 3));
        auto* tabs = new ModelTabBar(widget);
        tabs->setObjectName(QString::fromStdString(notebook.Name() + "Tabs"));
        tabs->setFont(ToQt(notebook.tabFont));
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
        for (const Page* page : notebook.Pages()) {
            tabs->addTab(ToQt(page->caption));
        }
        tabs->setGeometry(2, 0, notebook.bounds.width - 4, notebook.Pages().front()->bounds.y - 2);
        tabs->onChoose = [this, &notebook](int index) {
            Input([&notebook, index] { notebook.Choose(index); });
        };
        entry.tabs = tabs;
        return widget;
    }
    case ControlKind::TabSet: {
        auto& tabSet = static_cast<TabSet&>(control);
        auto* tabs = new ModelTabBar(parent);
        tabs->setShape(QTabBar::RoundedSouth);
        tabs->setExpanding(false);
        for (const std::string& caption : tabSet.tabs) {
            tabs->addTab(ToQt(caption));
        }
        tabs->onChoose = [this, &tabSet](int index) {
            Input([&tabSet, index] { tabSet.Choose(index); });
        };
        entry.tabs = tabs;
        return tabs;
    }
    case ControlKind::Panel: {
        const auto& panel = static_cast<const Panel&>(control);
        auto* frame = new QFrame(parent);
        Paint(frame, control);
        if (panel.borderLine) {
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
        }
        return frame;
    }
    case ControlKind::Button:
    case ControlKind::PictureButton: {
        auto& button = static_cast<Button&>(control);
        auto* push = new ModelPushButton(ToQt(button.caption), parent);
        if (control.Kind() == ControlKind::PictureButton) {
            const QImage glyph = HelpGlyph();
            const int s = kHelpGlyphSize;
            QIcon icon;
            icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, s, s)), QIcon::Normal);
            icon.addPixmap(QPixmap::fromImage(glyph.copy(s, 0, s, s)), QIcon::Disabled);
            icon.addPixmap(QPixmap::fromImage(glyph.copy(2 * s, 0, s, s)), QIcon::Active);
            push->setIcon(icon);
            push->setIconSize(QSize(s, s));
        }
        push->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        Connect(push, &QPushButton::clicked, [this, &button, push] {
            Input([this, &button, push] {
                const bool focused = push->window()->focusWidget() == push;
                button.Click();
                if (focused && !form_.Retired()) {
                    KeepFocusAfterClick(button);
                }
            });
        });
        return push;
    }
    case ControlKind::Memo: {
        auto* label = new QLabel(parent);
        Paint(label, control);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    case ControlKind::Image: {
        auto* label = new QLabel(parent);
        label->setPixmap(QPixmap::fromImage(Picture(static_cast<Image&>(control).picture)));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    case ControlKind::RadioGroup: {
        auto& group = static_cast<RadioGroup&>(control);
        auto* box = new QGroupBox(ToQt(group.caption), parent);
        Paint(box, control);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setSpacing(0);
        // Entries run down each column, then on to the next one.
        const int count = static_cast<int>(group.items.size());
        const int rows = group.Rows();
        for (int i = 0; i < count; ++i) {
            auto* radio = new ModelRadioButton(ToQt(group.items[static_cast<std::size_t>(i)]), box);
            radio->setObjectName(QString::fromStdString(group.Name() + "Item" + std::to_string(i)));
            radio->setAutoExclusive(false); // the group's selection comes from the control
            Connect(radio, &QRadioButton::clicked,
                    [this, &group, i] { Input([&group, i] { group.Choose(i); }); });
            radio->onArrow = [this, &group](int key) {
                Input([this, &group, key] { MoveInGroup(group, key); });
            };
            grid->addWidget(radio, i % rows, i / rows);
            entry.radios.emplace_back(radio);
        }
        return box;
    }
    case ControlKind::ComboBox: {
        auto& combo = static_cast<ComboBox&>(control);
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        list->setMaxVisibleItems(combo.dropDownCount);
        Connect(list, &QComboBox::activated,
                [this, &combo](int index) { Input([&combo, index] { combo.Choose(index); }); });
        return list;
    }
    }
    return new QWidget(parent);
}

void QtPanelView::Sync(Control& control) {
    const auto it = entries_.find(&control);
    QWidget* widget = it == entries_.end() ? nullptr : it->second.widget.data();
    if (widget == nullptr) {
        return; // no widget, or Qt has already destroyed it
    }
    Entry& entry = it->second;
    widget->setVisible(control.Visible());
    if (TakesInput(control.Kind())) {
        widget->setEnabled(control.Enabled());
    } // text boxes, pictures and panels are display only: drawn as they are
    switch (control.Kind()) {
    case ControlKind::Notebook:
        if (entry.tabs) {
            entry.tabs->setCurrentIndex(static_cast<Notebook&>(control).PageIndex());
        }
        break;
    case ControlKind::TabSet:
        if (entry.tabs) {
            entry.tabs->setCurrentIndex(static_cast<TabSet&>(control).TabIndex());
        }
        break;
    case ControlKind::Memo:
        ShowLines(static_cast<QLabel*>(widget), static_cast<Memo&>(control));
        break;
    case ControlKind::RadioGroup: {
        // Exactly the group's selection is checked. The Tab key stops at one entry of the group,
        // the selected one (the first while none is); the arrow keys move on from there.
        const int selected = static_cast<RadioGroup&>(control).ItemIndex();
        const int tabStop = std::max(selected, 0);
        for (std::size_t i = 0; i < entry.radios.size(); ++i) {
            if (entry.radios[i]) {
                entry.radios[i]->setChecked(static_cast<int>(i) == selected);
                entry.radios[i]->setFocusPolicy(static_cast<int>(i) == tabStop ? Qt::StrongFocus
                                                                               : Qt::ClickFocus);
            }
        }
        break;
    }
    case ControlKind::ComboBox: {
        auto& combo = static_cast<ComboBox&>(control);
        auto* list = static_cast<QComboBox*>(widget);
        const QSignalBlocker quiet(list);
        if (list->count() != static_cast<int>(combo.Items().size())) {
            list->clear();
            for (const std::string& item : combo.Items()) {
                list->addItem(ToQt(item));
            }
        }
        list->setCurrentIndex(combo.ItemIndex());
        break;
    }
    default:
        break;
    }
}

std::vector<QWidget*> QtPanelView::FocusWidgets(const Control& control) {
    std::vector<QWidget*> widgets;
    const auto it = entries_.find(&control);
    if (it == entries_.end()) {
        return widgets;
    }
    const Entry& entry = it->second;
    if (entry.tabs) {
        widgets.push_back(entry.tabs.data());
    } else if (!entry.radios.empty()) {
        for (const auto& radio : entry.radios) {
            if (radio) {
                widgets.push_back(radio.data());
            }
        }
    } else if (entry.widget) {
        widgets.push_back(entry.widget.data());
    }
    return widgets;
}

void QtPanelView::ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (const Control* control : form_.TabOrder()) {
        for (QWidget* widget : FocusWidgets(*control)) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, widget);
            }
            previous = widget;
        }
    }
}

void QtPanelView::KeepFocusAfterClick(Button& clicked) {
    Control* target = &clicked;
    const auto page = static_cast<std::size_t>(form_.TabbedNotebook1->PageIndex());
    const auto samePlace = [&](const auto& buttons) {
        for (const auto* button : buttons) {
            if (button == &clicked && page < buttons.size()) {
                target = buttons[page];
            }
        }
    };
    samePlace(form_.NextButtons());
    samePlace(form_.PreviousButtons());
    samePlace(form_.HelpButtons());
    if (!target->Usable()) {
        return; // e.g. a Help button the host has switched off: Qt moved the focus on already
    }
    const auto it = entries_.find(target);
    if (it != entries_.end() && it->second.widget) {
        it->second.widget->setFocus(Qt::OtherFocusReason);
    }
}

void QtPanelView::MoveInGroup(RadioGroup& group, int key) {
    const auto it = entries_.find(&group);
    if (it == entries_.end()) {
        return;
    }
    const int target = group.EntryTowards(ArrowOf(key));
    group.Choose(target); // runs the group's click handler when the selection changes
    if (form_.Retired()) {
        return;
    }
    const auto& radios = entries_[&group].radios;
    if (target >= 0 && target < static_cast<int>(radios.size()) && radios[target]) {
        radios[static_cast<std::size_t>(target)]->setFocus(Qt::TabFocusReason);
    }
}

} // namespace

std::unique_ptr<ControlView> MakeQtView(TForm1& form, QWidget* parent) {
    return std::make_unique<QtPanelView>(form, parent);
}

QWidget* QtViewWidget(ControlView* view) {
    auto* qtView = dynamic_cast<QtPanelView*>(view);
    return qtView != nullptr ? qtView->Root() : nullptr;
}

ViewFactory QtViewFactory() {
    return [](TForm1& form, std::string& notDrawn) -> std::unique_ptr<ControlView> {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            notDrawn = "no QApplication runs in this process";
            return nullptr;
        }
        WindowLayer& windows = form.Windows();
        const auto info = windows.Info(form.Handle());
        if (!info) {
            notDrawn = "the host window link word names no window to be its parent";
            return nullptr;
        }
        auto* parent = static_cast<QWidget*>(windows.BoundView(info->parent, QVW_NATIVE_QWIDGET));
        if (parent == nullptr) {
            char handle[8];
            std::snprintf(handle, sizeof handle, "0x%04X", info->parent);
            notDrawn = std::string("its parent window ") + handle +
                       " has no QWidget bound (QvwSetNativeView with QVW_NATIVE_QWIDGET, before "
                       "CREATESLTWNDLINK)";
            return nullptr;
        }
        windows.EnsureQtEventLoop(); // the posted commands arrive from QApplication's loop
        return MakeQtView(form, parent);
    };
}

} // namespace qv97::guidepanel

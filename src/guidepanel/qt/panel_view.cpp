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
#include <map>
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

QString ToQt(std::string_view ansi) {
    return QString::fromStdString(platform::DisplayText(ansi));
}

QColor ToQt(Rgb c) {
    return {c.r, c.g, c.b};
}

QFont ToQt(const Font& f) {
    // The panel's fonts where they are installed, else the nearest narrow sans-serif faces.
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
        const auto info = form.Windows().WindowInfo(form.Handle());
        root_->setGeometry(info ? info->x : 0, info ? info->y : 0, form.clientWidth,
                           form.clientHeight);
        form.Windows().SetNativeView(form.Handle(), QVW_NATIVE_QWIDGET, root_.data());
        SyncAll(form);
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
            form_.Windows().SetNativeView(form_.Handle(), QVW_NATIVE_QWIDGET, nullptr);
        }
        delete root_.data(); // unless the host's widget took it down already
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

    TForm1& form_;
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
        tabs->onChoose = [&notebook](int index) { notebook.Choose(index); };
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
        tabs->onChoose = [&tabSet](int index) { tabSet.Choose(index); };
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
        auto* push = new QPushButton(ToQt(button.caption), parent);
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
        QObject::connect(push, &QPushButton::clicked, [&button] { button.Click(); });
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
        const int columns = std::max(1, group.columns);
        const int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            auto* radio = new QRadioButton(ToQt(group.items[static_cast<std::size_t>(i)]), box);
            radio->setObjectName(QString::fromStdString(group.Name() + "Item" + std::to_string(i)));
            radio->setAutoExclusive(false); // the group's selection comes from the control
            QObject::connect(radio, &QRadioButton::clicked, [&group, i] { group.Choose(i); });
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
        QObject::connect(list, &QComboBox::activated, [&combo](int index) { combo.Choose(index); });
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
    switch (control.Kind()) {
    case ControlKind::Notebook:
    case ControlKind::TabSet:
    case ControlKind::Button:
    case ControlKind::PictureButton:
    case ControlKind::RadioGroup:
    case ControlKind::ComboBox:
        widget->setEnabled(control.Enabled());
        break;
    default:
        break; // text boxes, pictures and panels are display only: drawn as they are
    }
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
        const int selected = static_cast<RadioGroup&>(control).ItemIndex();
        for (std::size_t i = 0; i < entry.radios.size(); ++i) {
            if (entry.radios[i]) {
                entry.radios[i]->setChecked(static_cast<int>(i) == selected);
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

} // namespace

std::unique_ptr<ControlView> MakeQtView(TForm1& form, QWidget* parent) {
    return std::make_unique<QtPanelView>(form, parent);
}

QWidget* QtViewWidget(ControlView* view) {
    auto* qtView = dynamic_cast<QtPanelView*>(view);
    return qtView != nullptr ? qtView->Root() : nullptr;
}

ViewFactory QtViewFactory() {
    return [](TForm1& form) -> std::unique_ptr<ControlView> {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            return nullptr;
        }
        const auto info = form.Windows().WindowInfo(form.Handle());
        if (!info) {
            return nullptr;
        }
        auto* parent =
            static_cast<QWidget*>(form.Windows().NativeView(info->parent, QVW_NATIVE_QWIDGET));
        if (parent == nullptr) {
            return nullptr;
        }
        return MakeQtView(form, parent);
    };
}

} // namespace qv97::guidepanel

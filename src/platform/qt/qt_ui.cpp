/** @file qt_ui.cpp The Qt 6 back end of the user interface, built as a module that the program
 * loads only when it runs on a display: real message boxes, beeps and the plain main window. */
#include "platform/ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace qv97::platform {

namespace {

QString ToQt(std::string_view ansi) {
    return QString::fromStdString(DisplayText(ansi));
}

QMessageBox::StandardButton ToQtButton(int id) {
    switch (id) {
    case mb::kIdOk:
        return QMessageBox::Ok;
    case mb::kIdCancel:
        return QMessageBox::Cancel;
    case mb::kIdAbort:
        return QMessageBox::Abort;
    case mb::kIdRetry:
        return QMessageBox::Retry;
    case mb::kIdIgnore:
        return QMessageBox::Ignore;
    case mb::kIdYes:
        return QMessageBox::Yes;
    case mb::kIdNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon ToQtIcon(unsigned style) {
    switch (style & mb::kIconMask) {
    case mb::kIconStop:
        return QMessageBox::Critical;
    case mb::kIconQuestion:
        return QMessageBox::Question;
    case mb::kIconExclamation:
        return QMessageBox::Warning;
    case mb::kIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

/// The plain top-level window of a program; it tells its owner when it is closed.
class MainWindow : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (onClose) {
            onClose();
        }
    }
};

/// Keeps the Escape key and the window's close box from closing a box that has no Cancel button: on
/// the old platform such a box (Yes/No, Abort/Retry/Ignore) had to be answered with a button.
class EscapeBlocker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            return true;
        }
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class QtUserInterface : public UserInterface {
public:
    ~QtUserInterface() override {
        windows_.clear();
        app_.reset();
    }

    int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) override {
        EnsureApplication();
        QMessageBox box(ToQtIcon(style), ToQt(caption), ToQt(text), QMessageBox::NoButton,
                        Window(owner));
        box.setTextFormat(Qt::PlainText);
        for (int id : mb::Buttons(style)) {
            box.addButton(ToQtButton(id));
        }
        box.setDefaultButton(ToQtButton(mb::DefaultButton(style)));
        const int escapeId = mb::EscapeButton(style);
        EscapeBlocker blocker;
        if (escapeId != 0) {
            box.setEscapeButton(ToQtButton(escapeId));
        } else {
            box.installEventFilter(&blocker);
        }
        if ((style & mb::kTaskModal) != 0) {
            box.setWindowModality(Qt::ApplicationModal);
        }
        box.exec();
        const QAbstractButton* clicked = box.clickedButton();
        if (clicked == nullptr) {
            return escapeId != 0 ? escapeId : mb::DefaultButton(style);
        }
        for (int id : mb::Buttons(style)) {
            if (box.button(ToQtButton(id)) == clicked) {
                return id;
            }
        }
        return escapeId;
    }

    void MessageBeep(unsigned /*kind*/) override {
        EnsureApplication();
        QApplication::beep();
    }

    void SetMainWindowText(WindowHandle window, std::string_view text) override {
        if (QWidget* widget = Window(window)) {
            widget->setWindowTitle(ToQt(text));
        }
    }

    WindowHandle CreateMainWindow(std::string_view caption) override {
        EnsureApplication();
        WindowHandle handle = NextWindowHandle(lastHandle_);
        while (windows_.count(handle) != 0) { // after a wrap of the counter, skip live windows
            handle = NextWindowHandle(lastHandle_);
        }
        auto window = std::make_unique<MainWindow>();
        window->setWindowTitle(ToQt(caption));
        window->resize(480, 320);
        windows_[handle] = std::move(window);
        return handle;
    }

    void RunMainWindow(WindowHandle window) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) {
            return;
        }
        MainWindow& main = *it->second;
        QEventLoop loop;
        main.onClose = [&loop] { loop.quit(); };
        main.show();
        loop.exec();
        main.onClose = nullptr;
    }

private:
    void EnsureApplication() {
        if (QApplication::instance() == nullptr) {
            app_ = std::make_unique<QApplication>(argc_, argv_);
        }
    }

    QWidget* Window(WindowHandle handle) const {
        auto it = windows_.find(handle);
        return it == windows_.end() ? nullptr : it->second.get();
    }

    // QApplication keeps references to its arguments for its whole life.
    char name_[5] = {'q', 'v', '9', '7', '\0'};
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
    std::unique_ptr<QApplication> app_;
    std::map<WindowHandle, std::unique_ptr<MainWindow>> windows_;
    WindowHandle lastHandle_ = 0;
};

bool DisplayUsable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

} // namespace qv97::platform

/// The module's one entry: a new Qt back end, or null when no display is there to show it (Qt
/// would end the process when it finds none).
extern "C" __attribute__((visibility("default"))) qv97::platform::UserInterface*
qv97_qtui_create_v1() {
    if (!qv97::platform::DisplayUsable()) {
        return nullptr;
    }
    return new qv97::platform::QtUserInterface();
}

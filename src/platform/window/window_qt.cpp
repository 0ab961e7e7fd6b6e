/** @file window_qt.cpp A window system on Qt 6: posted messages travel through Qt's event queue,
 * the loop is QApplication's and the message boxes are QMessageBox. */
#include "platform/ui.h"
#include "platform/window/qt_event_loop.h"
#include "platform/window/window_system.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace qv97::platform {

namespace {

void Wake(void* user) {
    auto* windows = static_cast<WindowSystem*>(user);
    if (QCoreApplication::instance() == nullptr) {
        return; // Qt has gone: the message waits for QvwDispatchPostedMessages
    }
    // Queued: the messages reach their window once control is back in Qt's loop, after the
    // handler that posted them has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [windows] { windows->DispatchPostedMessages(); },
        Qt::QueuedConnection);
}

int Run(void* user) {
    auto* windows = static_cast<WindowSystem*>(user);
    if (QCoreApplication::instance() == nullptr) {
        // Qt has gone: the built-in loop, which delivers what is queued and ends with the quit
        // code once it meets the quit request.
        windows->SetEventLoop(nullptr);
        return windows->RunEventLoop();
    }
    return QCoreApplication::exec();
}

void Quit(void* user, int exitCode) {
    auto* windows = static_cast<WindowSystem*>(user);
    if (QCoreApplication::instance() == nullptr) {
        windows->SetEventLoop(nullptr); // Qt has gone: the request waits in the queue
        windows->PostQuitMessage(exitCode);
        return;
    }
    QCoreApplication::exit(exitCode);
}

int QtMessageBox(WindowSystem& windows, QvwHandle owner, std::string_view text,
                 std::string_view caption, unsigned style) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No widgets can be made without a QApplication: the box goes to standard error.
        windows.SetMessageBoxHandler(nullptr);
        return windows.MessageBox(owner, text, caption, style);
    }
    QWidget* parent = static_cast<QWidget*>(windows.NativeView(owner, QVW_NATIVE_QWIDGET));
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdString(DisplayText(caption)));
    box.setText(QString::fromStdString(DisplayText(text)));
    box.setIcon((style & mb::kIconMask) == mb::kIconStop ? QMessageBox::Critical
                                                         : QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return QVW_IDOK;
}

} // namespace

void DeliverPostedMessagesFromQt(WindowSystem& windows) {
    const QvwEventLoop loop{&windows, &Wake, &Run, &Quit};
    windows.SetEventLoop(&loop);
}

bool HasQApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool UseQtEventLoop(WindowSystem& windows) {
    if (!HasQApplication()) {
        return false;
    }
    DeliverPostedMessagesFromQt(windows);
    windows.SetMessageBoxHandler(
        [&windows](QvwHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) { return QtMessageBox(windows, owner, text, caption, style); });
    return true;
}

bool EnsureQtEventLoop(WindowSystem& windows) {
    if (windows.HasEventLoop()) {
        return true;
    }
    if (!HasQApplication()) {
        return false;
    }
    DeliverPostedMessagesFromQt(windows);
    return true;
}

} // namespace qv97::platform

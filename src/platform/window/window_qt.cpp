/** @file window_qt.cpp The window layer on Qt 6: posted messages travel through Qt's event queue,
 * the loop is QApplication's and the message boxes are QMessageBox. */
#include "platform/window/window_qt.h"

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
    if (QCoreApplication::instance() == nullptr) {
        // Qt has gone: deliver what is queued, as the loop without a toolkit does.
        static_cast<WindowSystem*>(user)->DispatchPostedMessages();
        return 0;
    }
    return QCoreApplication::exec();
}

void Quit(void* /*user*/, int exitCode) {
    QCoreApplication::exit(exitCode);
}

int QtMessageBox(WindowSystem& windows, QvwHandle owner, std::string_view text,
                 std::string_view caption, unsigned style) {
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

void UseQtEventLoop(WindowSystem& windows) {
    DeliverPostedMessagesFromQt(windows);
    windows.SetMessageBoxHandler(
        [&windows](QvwHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) { return QtMessageBox(windows, owner, text, caption, style); });
}

} // namespace qv97::platform

extern "C" void QvwUseQtEventLoop(void) {
    qv97::platform::UseQtEventLoop(qv97::platform::WindowSystem::Process());
}

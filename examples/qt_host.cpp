/** @file qt_host.cpp A host of the guide panel in a Qt 6 window: the panel draws inside the
 * QWidget bound to the host window and runs in QApplication's loop. With a file name, it draws
 * the window into that PNG file and ends. */
#include "interview.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <stepl97/window_qt.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QvwUseQtEventLoop(); // posted commands arrive from Qt's loop, boxes are Qt's

    QWidget window;
    window.setWindowTitle("STEPL97 in a Qt host");
    window.setFixedSize(632, 461);
    static Interview interview;
    QvwCreateParams params{};
    params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
    params.width = 632;
    params.height = 461;
    const QvwHandle host = QvwCreateWindow(&params, InterviewProc, &interview);
    QvwSetNativeView(host, QVW_NATIVE_QWIDGET, &window); // the panel draws inside this widget

    InterviewStart(&interview, host);
    INITSLTDLL(&interview.block);
    std::uint16_t link = host;
    CREATESLTWNDLINK(&link);
    GOTOENTREVUEFROMPDMENU(); // shows the block's first question
    window.show();

    if (argc > 1) {
        QTimer::singleShot(0, [&] { app.exit(window.grab().save(argv[1]) ? 0 : 1); });
    }
    const int code = app.exec(); // or QvwRunEventLoop(): the same loop

    DESTROYSLTWNDLINK();
    DONESLTDLL();
    QvwDestroyWindow(host);
    return code;
}

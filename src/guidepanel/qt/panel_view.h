/** @file panel_view.h The guide panel drawn with Qt 6 Widgets: one widget per control, kept in
 * step with the controls, and clicks, tab choices and list choices passed back to them. */
#pragma once

#include "guidepanel/library.h"

#include <memory>

class QWidget;

namespace qv97::guidepanel {

/// Draws a new panel inside the QWidget bound to its parent window, when a QApplication runs and
/// the parent has one; otherwise the panel runs without a display and the reason is given. A
/// panel drawn in a process whose window system has no event loop yet gets Qt's, so that the
/// commands it posts reach the host from QApplication::exec.
ViewFactory QtViewFactory();

/// Draws the form as a child of `parent` at its origin, and binds the drawing to the form's
/// window. Every widget is named after its control (QObject::objectName).
std::unique_ptr<ControlView> MakeQtView(TForm1& form, QWidget* parent);

/// The top widget of a form's drawing (null for another view).
QWidget* QtViewWidget(ControlView* view);

} // namespace qv97::guidepanel

#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace veltran {

/** The About text: its lines joined by CR LF. */
QString AboutText();

/** Shows the About text modally; titled "关于..." with an owner, the program's title without. */
void ShowAbout(QWidget* owner);

/**
 * The converter's start: the About text on the user's first start (remembered in
 * "FirstRunMe"), slot 1 of the rule table marked Unset, then showMainWindow.
 */
void Main(const std::function<void()>& showMainWindow);

} // namespace veltran

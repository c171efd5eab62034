#pragma once

#include "RuleTable.h"

#include <QString>

#include <functional>

class QWidget;

namespace veltran {

/**
 * The program-wide rule table: start-up marks slot 1, the charset header and the rule
 * editor fill it, and each conversion of a run is handed a copy of it.
 */
RuleTable& ProgramRuleTable();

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

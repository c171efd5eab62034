#pragma once

class QApplication;
class QFont;

namespace veltran {

/** A proportional Chinese UI font at 9 points: 宋体 where it exists, else the desktop's sans CJK.
 */
QFont UiFont();

/**
 * Makes Qt's own words (standard buttons, pickers) Chinese whatever the locale, since every
 * other word of the program is, and gives the whole program UiFont. False when Qt's Chinese
 * translations are not installed: Qt's words then stay English.
 */
bool UseChineseDesktop(QApplication& app);

} // namespace veltran

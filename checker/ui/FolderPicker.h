#pragma once

#include <QString>

class QWidget;

namespace quarrin::ui {

/** Qt's own folder picker (in Chinese where Qt's translations are installed), opening on the
 *  folder when it exists. The chosen folder with native separators; empty on cancel. */
QString PickFolder(QWidget* owner, const QString& title, const QString& startFolder);

} // namespace quarrin::ui

#include "FolderPicker.h"

#include <QDir>
#include <QFileDialog>

namespace quarrin::ui {

QString PickFolder(QWidget* owner, const QString& title, const QString& startFolder) {
    const QString start = QDir(startFolder).exists() ? startFolder : QDir::homePath();
    // Qt's dialog, not the desktop's: it speaks the program's language whatever the desktop's.
    const QString folder = QFileDialog::getExistingDirectory(
        owner, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
}

} // namespace quarrin::ui

#include "ExportFolders.h"

#include "ExportList.h"
#include "QtPathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace quarrin::ui {

ExportFolders ExportFolders::ForThisProgram() {
    return {QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)};
}

ExportOutcome WriteExportFile(const ExportFolders& folders, const std::vector<PathText>& entries) {
    const QString besideProgram = QDir(folders.ProgramFolder).filePath(ExportFileName);
    if (ExportList(entries, ToPathText(besideProgram)))
        return {ExportOutcome::BesideProgram, besideProgram};

    // The program's folder may be read-only (installed system-wide): use the user's own.
    const QString inUserData = QDir(folders.UserDataFolder).filePath(ExportFileName);
    if (!folders.UserDataFolder.isEmpty() && QDir().mkpath(folders.UserDataFolder) &&
        ExportList(entries, ToPathText(inUserData)))
        return {ExportOutcome::InUserDataFolder, inUserData};
    return {ExportOutcome::NotWritten,
            folders.UserDataFolder.isEmpty() ? besideProgram : inUserData};
}

} // namespace quarrin::ui

/*
 * Writes the export beside the program and, if that fails, into the per-user data folder. It
 * reports where the file landed, or which file was tried last.
 */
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
    const ExportResult written = ExportList(entries, ToPathText(besideProgram));
    if (written.Ok())
        return {ExportOutcome::BesideProgram, besideProgram};
    // The target is one of the listed files: stop here rather than try the second folder.
    if (written.Result == ExportResult::ListedFile)
        return {ExportOutcome::ListedFile, besideProgram};

    // The program's folder may be read-only (installed system-wide): use the user's own.
    const QString inUserData = QDir(folders.UserDataFolder).filePath(ExportFileName);
    // An empty data folder path, or one that cannot be made, skips the second try.
    if (!folders.UserDataFolder.isEmpty() && QDir().mkpath(folders.UserDataFolder)) {
        const ExportResult second = ExportList(entries, ToPathText(inUserData));
        if (second.Ok())
            return {ExportOutcome::InUserDataFolder, inUserData};
        if (second.Result == ExportResult::ListedFile)
            return {ExportOutcome::ListedFile, inUserData};
    }
    // Without a data folder, the last file tried was the one beside the program.
    return {ExportOutcome::NotWritten,
            folders.UserDataFolder.isEmpty() ? besideProgram : inUserData};
}

} // namespace quarrin::ui

#pragma once

#include "PathText.h"

#include <QString>

#include <vector>

namespace quarrin::ui {

/** Where the export may go: beside the program first, the per-user data folder second. */
struct ExportFolders {
    QString ProgramFolder;
    QString UserDataFolder;

    static ExportFolders ForThisProgram();
};

/** Where an export ended up; File is the last file tried when nothing could be written. */
struct ExportOutcome {
    enum Place { BesideProgram, InUserDataFolder, ListedFile, NotWritten };
    Place Where = NotWritten;
    QString File;
};

inline const QString ExportFileName = QStringLiteral("result.txt");

/** Writes the list as "result.txt" into the first of the folders that takes it; never over
 *  one of the listed files (ListedFile, that file). */
ExportOutcome WriteExportFile(const ExportFolders& folders, const std::vector<PathText>& entries);

} // namespace quarrin::ui

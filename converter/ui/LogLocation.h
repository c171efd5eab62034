#pragma once

#include <QString>

/** "Veltran.log" in folder, joined by exactly one separator; the folder's prefix kept as is. */
QString LogFilePathIn(const QString& folder);

/** Beside the program when that folder can be written, otherwise in the user's data folder. */
QString ProgramLogFilePath();

/** "Veltran.log" in the folder Veltran of the user's data folder, which is created when missing. */
QString UserDataLogFilePath();

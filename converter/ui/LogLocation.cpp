#include "LogLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool CanWrite(const QString& file) {
    const QFileInfo info(file);
    if (info.exists())
        return info.isFile() && info.isWritable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

QString LogFilePathIn(const QString& folder) {
    const QString native = QDir::toNativeSeparators(folder);
    const QString name = QStringLiteral("Veltran.log");
    return native.endsWith(QDir::separator()) ? native + name : native + QDir::separator() + name;
}

QString ProgramLogFilePath() {
    const QString beside = LogFilePathIn(QCoreApplication::applicationDirPath());
    return CanWrite(beside) ? beside : UserDataLogFilePath();
}

QString UserDataLogFilePath() {
    // The shared data folder plus the program's own: the per-application location would
    // add the organization's folder too, and both are named Veltran.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Veltran");
    QDir().mkpath(folder);
    return LogFilePathIn(folder);
}

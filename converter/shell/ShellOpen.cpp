#include "ShellOpen.h"

#include "ShowMessage.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace veltran {

namespace {

EditorStarter& Starter() {
    static EditorStarter starter;
    return starter;
}

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// The desktop entry that xdg-mime names for text/plain, started through gio. gio ends
// once the editor is launched, or with an error when it cannot be (a terminal editor
// without a terminal, a missing program), so its exit code tells whether the user will
// see the file; a gio that takes longer than that is taken as started.
bool StartPlainTextHandler(const QString& path, QString& error) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    const QString entryId = query.waitForFinished(3000) && query.exitCode() == 0
                                ? QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed()
                                : QString();
    const QString entry =
        entryId.isEmpty() ? QString()
                          : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryId);
    if (entry.isEmpty()) {
        error = QStringLiteral("系统没有设置纯文本文件的默认程序。");
        return false;
    }
    QProcess launch;
    launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry, path});
    if (!launch.waitForStarted(3000)) {
        error = QStringLiteral("无法启动 gio：") + launch.errorString();
        return false;
    }
    if (!launch.waitForFinished(5000))
        return true;
    if (launch.exitStatus() == QProcess::NormalExit && launch.exitCode() == 0)
        return true;
    const QString said = QString::fromLocal8Bit(launch.readAllStandardError()).trimmed();
    error = QStringLiteral("无法启动文本编辑器 %1").arg(entryId) +
            (said.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + said);
    return false;
}
#endif

bool StartSystemEditor(const QString& path, QString& error) {
#if defined(Q_OS_WIN)
    // The path always goes in double quotes, so a path with spaces stays one argument:
    // notepad.exe "path".
    QProcess editor;
    editor.setProgram(QStringLiteral("notepad.exe"));
    editor.setNativeArguments(QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'));
    if (editor.startDetached())
        return true;
    error = editor.errorString();
    return false;
#elif defined(Q_OS_MACOS)
    if (QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-t"), path}))
        return true;
    error = QStringLiteral("无法启动文本编辑器。");
    return false;
#else
    // The file's own type may belong to a browser (a page) rather than an editor, so the
    // desktop's handler for plain text is asked. Handing the file to xdg-open instead would
    // report success even where nothing opens.
    return StartPlainTextHandler(path, error);
#endif
}

} // namespace

void OpenUrl(const QString& address) {
    if (Opener()) {
        Opener()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

EditorStart StartTextEditor(const QString& path, QString& error) {
    if (path.isEmpty())
        return EditorStart::NoFile;
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile() || file.isHidden())
        return EditorStart::NoFile;
    const bool started = Starter() ? Starter()(path, error) : StartSystemEditor(path, error);
    return started ? EditorStart::Started : EditorStart::Failed;
}

void OpenInNotepad(const QString& path, QWidget* owner) {
    QString error;
    if (StartTextEditor(path, error) == EditorStart::Failed)
        ShowPlainMessage(error, QStringLiteral("错误"), MbOk | MbIconError, owner);
}

void OpenInNotepad(const std::filesystem::path& path, QWidget* owner) {
#if defined(Q_OS_WIN)
    OpenInNotepad(QString::fromStdWString(path.native()), owner);
#else
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || path.filename().native().starts_with('.'))
        return;
    // gio takes a file's address wherever it takes its path.
    const QString address =
        QStringLiteral("file://") +
        QString::fromLatin1(QByteArray::fromStdString(path.native()).toPercentEncoding("/"));
    QString reason;
    const bool started =
        Starter() ? Starter()(address, reason) : StartSystemEditor(address, reason);
    if (!started)
        ShowPlainMessage(reason, QStringLiteral("错误"), MbOk | MbIconError, owner);
#endif
}

void SetEditorStarter(EditorStarter starter) {
    Starter() = std::move(starter);
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

} // namespace veltran

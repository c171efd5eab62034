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
// The desktop entry that xdg-mime names for text/plain, started through gio.
bool StartPlainTextHandler(const QString& path) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!query.waitForFinished(3000) || query.exitCode() != 0)
        return false;
    const QString entryId = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (entryId.isEmpty())
        return false;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryId);
    return !entry.isEmpty() &&
           QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("launch"), entry, path});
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
    // desktop's handler for plain text is asked first.
    if (StartPlainTextHandler(path))
        return true;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    error = QStringLiteral("无法启动文本编辑器：") + path;
    return false;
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

void OpenInNotepad(const QString& path, QWidget* owner) {
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile() || file.isHidden())
        return;
    QString error;
    const bool started = Starter() ? Starter()(path, error) : StartSystemEditor(path, error);
    if (!started)
        ShowPlainMessage(error, QStringLiteral("错误"), MbOk | MbIconError, owner);
}

void SetEditorStarter(EditorStarter starter) {
    Starter() = std::move(starter);
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

} // namespace veltran

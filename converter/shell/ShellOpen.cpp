#include "ShellOpen.h"

#include "ShowMessage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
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

bool StartSystemEditor(const QString& path, QString& error) {
#if defined(Q_OS_WIN)
    // QProcess quotes the path, so the command line is: notepad.exe "path".
    QProcess editor;
    editor.setProgram(QStringLiteral("notepad.exe"));
    editor.setArguments({path});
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

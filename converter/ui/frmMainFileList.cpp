// The file list's handlers: adding, removing and opening entries, and drops on the list.
#include "frmMain.h"

#include "FilePickers.h"
#include "FileSearch.h"
#include "FolderAdd.h"
#include "ListEntry.h"
#include "PathDisplay.h"
#include "PlatformFile.h"
#include "ShellOpen.h"
#include "ShowMessage.h"
#include "frmFind.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <vector>

using namespace veltran;

namespace {

const QString FileFilter = QStringLiteral(
    "网页文件(*.htm; *.html)|*.htm;*.html|脚本文件(*.vbs; *.js)|*.vbs;*.js|ASP文件(*.asp)|*.asp|"
    "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
const QString SearchingText = QStringLiteral("查找文件，请稍侯...");
const QString EscapeHint = QStringLiteral("(ESC 中断)");

// Entries are compared as the file system compares names, so an add never lists a file
// twice: a second pass of the same conversion would garble it.
QByteArray PathKey(const QString& path) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return path.toCaseFolded().toUtf8();
#else
    return path.toUtf8();
#endif
}

// A name no text reaches is compared byte for byte; no text's key equals it, as those are
// valid UTF-8 and its bytes are not.
QByteArray EntryKey(const QListWidgetItem& entry) {
    return HasKeptPath(entry) ? NativeBytes(EntryPath(entry)) : PathKey(entry.text());
}

// toLocalFile() decodes a name that is not UTF-8 lossily; the encoded form, as a file
// manager sends it, still holds the name's own bytes.
std::filesystem::path LocalPath(const QUrl& url) {
#if !defined(Q_OS_WIN)
    if (url.host().isEmpty())
        return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
            .toStdString();
#endif
    return FileSystemPath(QDir::toNativeSeparators(url.toLocalFile()));
}

// Collects what is new to the list and hands it over in batches.
class ListAppender {
  public:
    explicit ListAppender(QListWidget* list) : List(list) {
        Listed.reserve(list->count());
        for (int i = 0; i < list->count(); ++i)
            Listed.insert(EntryKey(*list->item(i)));
    }

    void Add(const QString& path) {
        if (Take(PathKey(path), FileSystemPath(path)))
            Pending << path;
    }

    void Add(const std::filesystem::path& path) {
        if (TextKeepsPath(path)) {
            Add(PathText(path));
            return;
        }
        // The entry shows what can be read of the name and keeps the path that reaches it.
        if (!Take(NativeBytes(path), path))
            return;
        Kept.emplace_back(Pending.size(), path);
        Pending << DisplayPathText(path);
    }

    // One insertion for the whole batch: the list lays itself out once, not per entry.
    void Flush() {
        const int first = List->count();
        List->addItems(Pending);
        for (const auto& [offset, path] : Kept)
            KeepEntryPath(*List->item(first + static_cast<int>(offset)), path);
        Pending.clear();
        Kept.clear();
    }

  private:
    // A link beside its target, or another spelling of a listed path, is the same file.
    // The listed entries' identities are read only once a name new to the list comes.
    bool Take(const QByteArray& key, const std::filesystem::path& path) {
        if (Listed.contains(key))
            return false;
        if (!IdentitiesRead) {
            for (int i = 0; i < List->count(); ++i)
                if (const auto identity = IdentityOf(EntryPath(*List->item(i))))
                    Identities.insert(*identity);
            IdentitiesRead = true;
        }
        const auto identity = IdentityOf(path);
        if (identity && !Identities.insert(*identity).second)
            return false;
        Listed.insert(key);
        return true;
    }

    QListWidget* List;
    QSet<QByteArray> Listed;
    std::set<FileIdentity> Identities;
    bool IdentitiesRead = false;
    QStringList Pending;
    std::vector<std::pair<qsizetype, std::filesystem::path>> Kept; // by index in Pending
};

// Routes the list's key presses and drops to the window's handlers.
class ListEvents : public QObject {
  public:
    std::function<void(int key)> KeyPress;
    std::function<bool()> AcceptsDrops;
    std::function<void(const std::vector<std::filesystem::path>& paths)> Drop;

    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            KeyPress(static_cast<QKeyEvent*>(event)->key());
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (AcceptsDrops() && !LocalPaths(drag->mimeData()).empty())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::filesystem::path> paths = LocalPaths(drop->mimeData());
            if (!AcceptsDrops() || paths.empty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The add may show a modal window; the drag source must not wait for it.
            QTimer::singleShot(0, this, [this, paths = std::move(paths)] {
                if (AcceptsDrops())
                    Drop(paths);
            });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

  private:
    static std::vector<std::filesystem::path> LocalPaths(const QMimeData* data) {
        std::vector<std::filesystem::path> paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(LocalPath(url));
        return paths;
    }
};

} // namespace

// The window's side of a folder add: the stop flag and its prompt, and the list, which
// shows what was found so far whenever the window gets to repaint.
class frmMain::FolderAddAnswers : public FolderAddHost {
  public:
    explicit FolderAddAnswers(frmMain& window) : Window(window), Appender(window.lstFiles) {
        SinceShown.start();
    }

    bool Yield(bool atOnce) override {
        if (SinceShown.elapsed() >= 50)
            ShowFound();
        return Window.YieldEvents(atOnce);
    }
    bool StopRequested() override { return Window.StopRequested; }
    void ClearStopRequest() override { Window.StopRequested = false; }
    bool ConfirmStop() override {
        ShowFound();
        return ShowPlainMessage(QStringLiteral("确定要终止当前的查找过程吗？"),
                                QStringLiteral("中断"), MbOkCancel | MbIconQuestion | MbDefButton2,
                                &Window) == IdOk;
    }
    void Add(const std::filesystem::path& path) override { Appender.Add(path); }

    /** Hands the files found so far to the list. */
    void ShowFound() {
        const int listed = Window.lstFiles->count();
        Appender.Flush();
        // The list lays new entries out only when it gets to it, and paints none of its
        // entries before that: laid out now, a repaint during the search shows them all.
        if (Window.lstFiles->count() != listed)
            Window.lstFiles->doItemsLayout();
        SinceShown.restart();
    }

  private:
    frmMain& Window;
    ListAppender Appender;
    QElapsedTimer SinceShown;
};

void frmMain::ConnectFileListHandlers() {
    // Every entry is one line of text; telling the view so keeps large lists quick.
    lstFiles->setUniformItemSizes(true);
    lstFiles->viewport()->setAcceptDrops(true);

    auto* events = new ListEvents(this);
    events->KeyPress = [this](int key) { lstFiles_KeyPress(key); };
    // Only while adding is possible: not during a run nor during another add.
    events->AcceptsDrops = [this] { return cmdAddFile->isEnabled() && lstFiles->isEnabled(); };
    events->Drop = [this](const std::vector<std::filesystem::path>& paths) {
        lstFiles_Drop(paths);
    };
    lstFiles->installEventFilter(events);
    lstFiles->viewport()->installEventFilter(events);

    connect(cmdAddFile, &QPushButton::clicked, this, &frmMain::cmdAddFile_Click);
    connect(cmdAddDir, &QPushButton::clicked, this, &frmMain::cmdAddDir_Click);
    connect(cmdRemoveFile, &QPushButton::clicked, this, &frmMain::cmdRemoveFile_Click);
    connect(cmdRemoveUnsel, &QPushButton::clicked, this, &frmMain::cmdRemoveUnsel_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmMain::cmdRemoveAll_Click);
    connect(lstFiles, &QListWidget::doubleClicked, this, &frmMain::lstFiles_DblClick);
}

void frmMain::cmdAddFile_Click() {
    // The paths stay apart (a name may hold the "|" that ChooseFiles joins with) and are
    // the files themselves, whatever charset their names are in. The picker opens where
    // the last files were taken.
    const std::vector<std::filesystem::path> chosen = ChooseFileSystemPaths(
        QStringLiteral("添加文件..."), FileFilter, true, LastFileFolder, this);
    if (chosen.empty())
        return;
    LastFileFolder = chosen.front().parent_path();
    AppendEntries(chosen);
}

void frmMain::cmdAddDir_Click() {
    const std::filesystem::path folder = BrowseForFolderPath(
        QStringLiteral("选择目录..."),
        LastFolderPath.empty() ? FileSystemPath(LastFolder) : LastFolderPath, this);
    if (folder.empty())
        return;
    AddFolders({folder});
}

void frmMain::lstFiles_Drop(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& path : paths) {
        std::error_code unreadable;
        if (std::filesystem::is_directory(path, unreadable))
            folders.push_back(path / ""); // a folder is named with its final separator
        else if (std::filesystem::is_regular_file(path, unreadable))
            files.push_back(path);
    }
    if (!files.empty())
        AppendEntries(files);
    if (!folders.empty())
        AddFolders(folders);
}

void frmMain::AddFolders(const std::vector<std::filesystem::path>& folders) {
    LastFolder = DisplayPathText(folders.front());
    LastFolderPath = folders.front();
    if (FileTypes.isEmpty())
        FileTypes = QString::fromStdU16String(std::u16string(DefaultFilePatterns));

    QString patterns;
    QString content;
    bool matchCase = false;
    {
        frmFind options(this);
        options.txtType->setText(FileTypes);
        options.txtType->setCursorPosition(FileTypes.size());
        options.txtInText->setPlainText(ContainsText);
        options.chkUcase->setChecked(MatchCase);
        options.exec();
        if (options.Tag != QStringLiteral("*")) {
            patterns = options.TrimmedTypes();
            content = options.ContentText();
        }
        matchCase = options.chkUcase->isChecked();
    }
    if (patterns.isEmpty())
        return;
    FileTypes = patterns;
    ContainsText = content;
    MatchCase = matchCase;
    SetInfoCaption(!ContainsText.isEmpty() ? SearchingText + EscapeHint : SearchingText);
    CenterInfoLabel();
    cmdConvertInfo->show();
    for (QPushButton* button :
         {cmdAddDir, cmdAddFile, cmdStartConvert, cmdRemoveFile, cmdRemoveUnsel, cmdRemoveAll})
        button->setEnabled(false);
    FolderAddAnswers host(*this);
    std::vector<UnreadableFolder> unreadable;
    if (AddFolderFiles(
            {folders, FileTypes.toStdU16String(), ContainsText.toStdU16String(), MatchCase}, host,
            &unreadable) == FolderAddEnd::Abandoned)
        return; // the window is closing
    host.ShowFound();

    EnableListButtons();
    cmdAddDir->setEnabled(true);
    cmdAddFile->setEnabled(true);
    cmdConvertInfo->hide();
    if (!unreadable.empty())
        ShowUnreadableFolders(unreadable);
}

void frmMain::ShowUnreadableFolders(const std::vector<UnreadableFolder>& unreadable) {
    // A box the screen can hold: the first few by name, the rest counted.
    constexpr size_t NamedAtMost = 10;
    QString text =
        QStringLiteral("有 %1 个文件夹无法读取，其中的文件没有添加：\n").arg(unreadable.size());
    for (size_t i = 0; i < unreadable.size() && i < NamedAtMost; ++i) {
        const bool denied = unreadable[i].Error == std::errc::permission_denied;
        text += QStringLiteral("\n") + PathText(unreadable[i].Folder) +
                (denied ? QStringLiteral("（没有权限）")
                        : QStringLiteral("（%1）").arg(
                              QString::fromLocal8Bit(unreadable[i].Error.message())));
    }
    if (unreadable.size() > NamedAtMost)
        text += QStringLiteral("\n……");
    ShowPlainMessage(text, QStringLiteral("提示"), MbOk | MbIconWarning, this);
}

void frmMain::AppendEntries(const QStringList& paths) {
    ListAppender appender(lstFiles);
    for (const QString& path : paths)
        appender.Add(path);
    appender.Flush();
    EnableListButtons();
}

void frmMain::AppendEntries(const std::vector<std::filesystem::path>& paths) {
    ListAppender appender(lstFiles);
    for (const std::filesystem::path& path : paths)
        appender.Add(path);
    appender.Flush();
    EnableListButtons();
}

void frmMain::EnableListButtons() {
    const bool listed = lstFiles->count() > 0;
    for (QPushButton* button : {cmdStartConvert, cmdRemoveFile, cmdRemoveUnsel, cmdRemoveAll})
        button->setEnabled(listed);
}

void frmMain::cmdRemoveFile_Click() {
    if (lstFiles->selectionModel()->hasSelection())
        RemoveEntries(false);
}

void frmMain::cmdRemoveUnsel_Click() {
    RemoveEntries(true);
}

void frmMain::cmdRemoveAll_Click() {
    lstFiles->clear();
    EnableListButtons();
}

void frmMain::RemoveEntries(bool keepSelected) {
    // From the end, a whole run of neighbouring entries at a time: removing entry by
    // entry from a long list would move the rest of it each time.
    for (int i = lstFiles->count() - 1; i >= 0;) {
        if (lstFiles->item(i)->isSelected() == keepSelected) {
            --i;
            continue;
        }
        const int last = i;
        while (i >= 0 && lstFiles->item(i)->isSelected() != keepSelected)
            --i;
        lstFiles->model()->removeRows(i + 1, last - i);
    }
    lstFiles->setFocus();
    if (lstFiles->count() < 1)
        EnableListButtons();
}

void frmMain::lstFiles_DblClick() {
    const int current = lstFiles->currentRow();
    // An entry whose text does not spell its name opens by the path it keeps.
    if (current > -1 && HasKeptPath(*lstFiles->item(current)))
        veltran::OpenInNotepad(EntryPath(*lstFiles->item(current)), this);
    else
        OpenInNotepad(current > -1 ? lstFiles->item(current)->text() : QString());
}

void frmMain::lstFiles_KeyPress(int key) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lstFiles->currentRow() > -1)
        lstFiles_DblClick();
    // Delete does what the button does, and only while the button could be clicked.
    if (key == Qt::Key_Delete && cmdRemoveFile->isEnabled())
        cmdRemoveFile_Click();
}

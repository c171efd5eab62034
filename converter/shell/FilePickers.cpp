/*
 * Every file or folder picker goes through one route: a public function fills a PickerRequest, Ask
 * hands it to the responder set with SetPickerResponder when one is set and to the platform
 * otherwise, and the caller turns the returned paths into what it needs. On Windows and macOS the
 * answer comes from Qt's dialogs, which read the Folder text. Elsewhere it comes from PathPicker,
 * which reads FolderPath instead. The responder is one static shared by every call, so it answers
 * every later picker until an empty one replaces it.
 */
#include "FilePickers.h"

#include "PathPicker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace veltran {

namespace {

// A function-local static, so it exists before the first picker is asked for; while it stays
// empty, the platform answers.
PickerResponder& Responder() {
    static PickerResponder responder;
    return responder;
}

std::filesystem::path FileSystemPath(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

// native() is a wide string on Windows and a narrow one elsewhere, so the matching QString
// constructor is chosen per platform.
QString PathText(const std::filesystem::path& path) {
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    return QString::fromStdString(path.native());
#endif
}

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
// Their file systems keep every name in Unicode, which the platform's dialogs show.
std::vector<std::filesystem::path> AskPlatform(const PickerRequest& request) {
    QStringList chosen;
    if (request.Kind == PickerKind::Folder) {
        const QString folder = QFileDialog::getExistingDirectory(
            request.Owner, request.Title, request.Folder, QFileDialog::ShowDirsOnly);
        if (!folder.isEmpty())
            chosen << folder;
    } else {
        const QString filters = request.NameFilters.join(QStringLiteral(";;"));
        // The dialog starts on the first filter; value(0) gives an empty string when there are
        // none.
        QString selected = request.NameFilters.value(0);
        const QString start = QDir(request.Folder).filePath(request.FileName);
        // The descriptions already name their patterns; Qt's copy of them stays hidden.
        const auto options = QFileDialog::HideNameFilterDetails;
        if (request.Kind == PickerKind::OneFile) {
            const QString file = QFileDialog::getOpenFileName(request.Owner, request.Title, start,
                                                              filters, &selected, options);
            if (!file.isEmpty())
                chosen << file;
        } else {
            chosen = QFileDialog::getOpenFileNames(request.Owner, request.Title, start, filters,
                                                   &selected, options);
        }
    }
    std::vector<std::filesystem::path> paths;
    for (const QString& path : chosen)
        paths.push_back(FileSystemPath(QDir::toNativeSeparators(path)));
    return paths;
}
#else
// Qt's picker decodes names as UTF-8 and neither shows nor returns the GBK names older
// sites are full of: the program's own picker lists every name and returns the path.
std::vector<std::filesystem::path> AskPlatform(const PickerRequest& request) {
    const PathPicker::Mode mode = request.Kind == PickerKind::Folder ? PathPicker::Mode::Folder
                                  : request.Kind == PickerKind::OneFile
                                      ? PathPicker::Mode::OneFile
                                      : PathPicker::Mode::SeveralFiles;
    PathPicker picker(mode, request.Title, request.NameFilters, request.Owner);
    // The folder is handed over as a path, not as text, so a name that is not valid UTF-8 can
    // still be shown.
    picker.ShowFolder(request.FolderPath);
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.Chosen();
}
#endif

std::vector<std::filesystem::path> Ask(const PickerRequest& request) {
    return Responder() ? Responder()(request) : AskPlatform(request);
}

QString WithTrailingSeparator(const QString& folder) {
    // Adds the platform separator only when it is missing, so a folder that already ends in one is
    // returned unchanged.
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

// "desc|*.a;*.b|..." becomes {"desc (*.a *.b)", ...}. "*.*" means every file, as it does
// in the dialogs the filter strings were written for, so it becomes "*" here.
QStringList QtNameFilters(const QString& filter) {
    // A blank filter still offers one entry that matches every file.
    if (filter.trimmed().isEmpty())
        return {QStringLiteral("所有文件(*.*) (*)")};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in pairs of a description and its patterns; a last description with no patterns
    // after it is dropped. For example, "Web|*.htm;*.*" splits into two parts, and the pair gives
    // "Web (*.htm *)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

} // namespace

void SetPickerResponder(PickerResponder responder) {
    Responder() = std::move(responder);
}

std::filesystem::path BrowseForFolderPath(const QString& title,
                                          const std::filesystem::path& initialFolder,
                                          QWidget* owner) {
    PickerRequest request;
    request.Kind = PickerKind::Folder;
    request.Title = title;
    if (!initialFolder.empty()) {
        // Appending an empty name puts exactly one separator at the end of the starting folder.
        request.FolderPath = initialFolder / "";
        request.Folder = QDir::toNativeSeparators(PathText(request.FolderPath));
    }
    request.Owner = owner;
    const std::vector<std::filesystem::path> chosen = Ask(request);
    // A cancel comes back as an empty list; an empty first path is treated the same way.
    if (chosen.empty() || chosen.front().empty())
        return {};
    // Exactly one separator at the end; a root keeps the one it has.
    return chosen.front() / "";
}

QString BrowseForFolder(const QString& title, const QString& initialFolder, QWidget* owner) {
    const std::filesystem::path folder = BrowseForFolderPath(
        title, initialFolder.isEmpty() ? std::filesystem::path() : FileSystemPath(initialFolder),
        owner);
    return folder.empty() ? QString()
                          : WithTrailingSeparator(QDir::toNativeSeparators(PathText(folder)));
}

std::vector<std::filesystem::path> ChooseFileSystemPaths(const QString& title,
                                                         const QString& filter, bool multiSelect,
                                                         const std::filesystem::path& initialFolder,
                                                         QWidget* owner) {
    PickerRequest request;
    request.Kind = multiSelect ? PickerKind::SeveralFiles : PickerKind::OneFile;
    request.Title = title;
    // With no starting folder, the picker opens in the application's directory.
    request.FolderPath = initialFolder.empty()
                             ? FileSystemPath(QCoreApplication::applicationDirPath())
                             : initialFolder;
    request.Folder = QDir::toNativeSeparators(PathText(request.FolderPath));
    request.NameFilters = QtNameFilters(filter);
    request.Owner = owner;
    std::vector<std::filesystem::path> chosen = Ask(request);
    // A responder may return several paths even for one file; a single-file request keeps only the
    // first.
    if (!multiSelect && chosen.size() > 1)
        chosen.resize(1);
    return chosen;
}

QStringList ChooseFilePaths(const QString& title, const QString& initialName, const QString& filter,
                            bool multiSelect, QWidget* owner) {
    PickerRequest request;
    request.Kind = multiSelect ? PickerKind::SeveralFiles : PickerKind::OneFile;
    request.Title = title;
    // Here the text is set first and the path is derived from it, and the trimmed initial name
    // goes into FileName.
    request.Folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    request.FolderPath = FileSystemPath(request.Folder);
    request.FileName = initialName.trimmed();
    request.NameFilters = QtNameFilters(filter);
    request.Owner = owner;
    std::vector<std::filesystem::path> chosen = Ask(request);
    if (!multiSelect && chosen.size() > 1)
        chosen.resize(1);
    QStringList paths;
    for (const std::filesystem::path& path : chosen)
        paths << QDir::toNativeSeparators(PathText(path));
    return paths;
}

QString ChooseFiles(const QString& title, const QString& initialName, const QString& filter,
                    bool multiSelect, QWidget* owner) {
    // Joins the chosen paths with '|', so a cancel gives an empty string.
    return ChooseFilePaths(title, initialName, filter, multiSelect, owner).join(QLatin1Char('|'));
}

} // namespace veltran

#include "FilePickers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace veltran {

namespace {

PickerResponder& Responder() {
    static PickerResponder responder;
    return responder;
}

QStringList AskPlatform(const PickerRequest& request) {
    if (request.Kind == PickerKind::Folder) {
        const QString folder = QFileDialog::getExistingDirectory(
            request.Owner, request.Title, request.Folder, QFileDialog::ShowDirsOnly);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    const QString start = QDir(request.Folder).filePath(request.FileName);
    const QString filters = request.NameFilters.join(QStringLiteral(";;"));
    QString selected = request.NameFilters.value(0);
    // The descriptions already name their patterns; Qt's copy of them stays hidden.
    const auto options = QFileDialog::HideNameFilterDetails;
    if (request.Kind == PickerKind::OneFile) {
        const QString file = QFileDialog::getOpenFileName(request.Owner, request.Title, start,
                                                          filters, &selected, options);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    return QFileDialog::getOpenFileNames(request.Owner, request.Title, start, filters, &selected,
                                         options);
}

QStringList Ask(const PickerRequest& request) {
    return Responder() ? Responder()(request) : AskPlatform(request);
}

QString WithTrailingSeparator(const QString& folder) {
    return folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

// "desc|*.a;*.b|..." becomes {"desc (*.a *.b)", ...}. "*.*" means every file, as it does
// in the dialogs the filter strings were written for, so it becomes "*" here.
QStringList QtNameFilters(const QString& filter) {
    if (filter.trimmed().isEmpty())
        return {QStringLiteral("所有文件(*.*) (*)")};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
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

QString BrowseForFolder(const QString& title, const QString& initialFolder, QWidget* owner) {
    PickerRequest request;
    request.Kind = PickerKind::Folder;
    request.Title = title;
    request.Folder = initialFolder.isEmpty()
                         ? QString()
                         : WithTrailingSeparator(QDir::toNativeSeparators(initialFolder));
    request.Owner = owner;
    const QStringList chosen = Ask(request);
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return {};
    return WithTrailingSeparator(QDir::toNativeSeparators(chosen.front()));
}

QStringList ChooseFilePaths(const QString& title, const QString& initialName, const QString& filter,
                            bool multiSelect, QWidget* owner) {
    PickerRequest request;
    request.Kind = multiSelect ? PickerKind::SeveralFiles : PickerKind::OneFile;
    request.Title = title;
    request.Folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    request.FileName = initialName.trimmed();
    request.NameFilters = QtNameFilters(filter);
    request.Owner = owner;
    QStringList chosen = Ask(request);
    if (!multiSelect && chosen.size() > 1)
        chosen.resize(1);
    for (QString& path : chosen)
        path = QDir::toNativeSeparators(path);
    return chosen;
}

QString ChooseFiles(const QString& title, const QString& initialName, const QString& filter,
                    bool multiSelect, QWidget* owner) {
    return ChooseFilePaths(title, initialName, filter, multiSelect, owner).join(QLatin1Char('|'));
}

} // namespace veltran

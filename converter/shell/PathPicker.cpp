/*
 * Shows a dialog that lists one folder at a time, folders first and then the files the selected
 * filter lets through, and returns the chosen entries as std::filesystem::path values rather than
 * as their display text. ShowFolder settles Current and calls Fill, which rebuilds the tree and
 * the Listed vector together. Each item stores its index into Listed, so EntryPath recovers the
 * exact path even when the shown name cannot spell it. Activating an entry or pressing Open either
 * enters a folder through ShowFolder or fills Result and accepts the dialog.
 */
#include "PathPicker.h"

#include "NamePattern.h"
#include "PathDisplay.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace veltran {

namespace {

// The order matches the header labels set in the constructor.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };
// Both roles live on the name column. The item holds an index into Listed rather than the path,
// because the path may not survive a trip through QString.
constexpr int PathIndexRole = Qt::UserRole;
constexpr int IsFolderRole = Qt::UserRole + 1;

// "网页文件(*.htm; *.html) (*.htm *.html)" gives {"*.htm", "*.html"}.
std::vector<std::u16string> FilterPatterns(const QString& filter) {
    // Anchored at the end by \s*$, so only the last parenthesised group counts: the example's
    // "(*.htm; *.html)" is passed over. A filter with no trailing group gives "*".
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch found = patterns.match(filter);
    std::vector<std::u16string> list;
    // Split on spaces only, dropping empty parts. An empty "()" gives an empty list, and Fill then
    // keeps every file.
    for (const QString& pattern : (found.hasMatch() ? found.captured(1) : QStringLiteral("*"))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list.push_back(pattern.toStdU16String());
    return list;
}

QString SizeText(std::uintmax_t bytes) {
    // Rounds up to whole kilobytes: 0 bytes gives 0, 1 and 1024 give 1, and 1025 gives 2.
    return QStringLiteral("%1 KB").arg(QLocale::c().toString(qulonglong((bytes + 1023) / 1024)));
}

QString DateText(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    // An unreadable time leaves the column blank instead of failing the listing.
    if (error)
        return {};
    const auto moment = std::chrono::file_clock::to_sys(written);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
    // fromSecsSinceEpoch reads the seconds as UTC and shows them in local time, to the minute.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString TypeText(const std::filesystem::path& name, bool folder) {
    if (folder)
        return QStringLiteral("文件夹");
    // extension() keeps its dot, which mid(1) drops: "a.htm" gives "HTM" followed by the file
    // label. A name with no extension gets the plain file label.
    const QString extension = DisplayPathText(name.extension()).mid(1).toUpper();
    return extension.isEmpty() ? QStringLiteral("文件") : extension + QStringLiteral(" 文件");
}

} // namespace

// Builds the widgets only. Nothing is listed until ShowFolder is called, so callers must call it
// before exec.
PathPicker::PathPicker(Mode mode, const QString& title, const QStringList& nameFilters,
                       QWidget* owner)
    : QDialog(owner), PickMode(mode), Filters(nameFilters) {
    setObjectName(QStringLiteral("PathPicker"));
    setWindowTitle(title);
    setSizeGripEnabled(true);

    auto* lblFolder = new QLabel(QStringLiteral("查找范围(&I)："), this);
    txtFolder = new QLineEdit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    lblFolder->setBuddy(txtFolder);
    cmdUp = new QPushButton(QStringLiteral("上一级(&U)"), this);
    cmdUp->setObjectName(QStringLiteral("cmdUp"));
    cmdUp->setAutoDefault(false);

    lstEntries = new QTreeWidget(this);
    lstEntries->setObjectName(QStringLiteral("lstEntries"));
    lstEntries->setRootIsDecorated(false);
    lstEntries->setUniformRowHeights(true);
    lstEntries->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"),
                                 QStringLiteral("类型"), QStringLiteral("修改日期")});
    // Only SeveralFiles lets more than one entry be selected.
    lstEntries->setSelectionMode(mode == Mode::SeveralFiles ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
    // Every heading whole: the name takes what the other columns leave.
    QHeaderView* header = lstEntries->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column : {SizeColumn, TypeColumn, DateColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Right-aligned to match the size cells that Fill aligns the same way.
    lstEntries->headerItem()->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);

    auto* lblFilter = new QLabel(QStringLiteral("文件类型(&T)："), this);
    cmbFilter = new QComboBox(this);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    cmbFilter->addItems(Filters);
    lblFilter->setBuddy(cmbFilter);
    // Folder mode never lists files, so the filter would have nothing to act on.
    if (mode == Mode::Folder) {
        lblFilter->hide();
        cmbFilter->hide();
    }

    cmdOpen = new QPushButton(
        mode == Mode::Folder ? QStringLiteral("选择(&O)") : QStringLiteral("打开(&O)"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With autoDefault off for Up and Cancel, cmdOpen stays the only default button.
    cmdCancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblFolder);
    top->addWidget(txtFolder, 1);
    top->addWidget(cmdUp);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblFilter);
    bottom->addWidget(cmbFilter, 1);
    // Fills the space the hidden filter widgets leave, keeping the buttons on the right.
    bottom->addStretch(mode == Mode::Folder ? 1 : 0);
    bottom->addWidget(cmdOpen);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstEntries, 1);
    layout->addLayout(bottom);

    // ShowFolder normalises the parent; the button is disabled at a root, where there is no parent
    // to go to.
    connect(cmdUp, &QPushButton::clicked, this, [this] { ShowFolder(Current.parent_path()); });
    connect(txtFolder, &QLineEdit::returnPressed, this, [this] {
        // A typed folder; a name the text cannot spell is reached through the list.
        ShowFolder(
            std::filesystem::path(QDir::fromNativeSeparators(txtFolder->text()).toStdU16String()));
    });
    // Fill is connected after addItems, so filling the combo does not list an empty Current.
    connect(lstEntries, &QTreeWidget::itemActivated, this, &PathPicker::EntryActivated);
    connect(cmbFilter, &QComboBox::currentIndexChanged, this, &PathPicker::Fill);
    connect(cmdOpen, &QPushButton::clicked, this, &PathPicker::cmdOpen_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    const QFontMetrics metrics(font());
    // About 60 average wide characters by 28 lines, so the size follows the font.
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 60, metrics.height() * 28);
}

void PathPicker::ShowFolder(std::filesystem::path folder) {
    std::error_code error;
    // On error current_path gives an empty path, which the loop below leaves empty.
    if (folder.empty())
        folder = std::filesystem::current_path(error);
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path(); // "/site/" is "/site", whose parent is "/"
    // Climbs until a folder exists: "/site/missing/deeper" ends at "/site" when only that exists.
    // A root or an emptied relative path stops the loop even when it is not a folder.
    while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    Current = folder;
    // Only the shown text is converted; Current keeps the real path.
    txtFolder->setText(QDir::toNativeSeparators(DisplayPathText(Current)));
    // A root such as "/" has no relative path, so Up is disabled there.
    cmdUp->setEnabled(Current.has_relative_path());
    Fill();
}

void PathPicker::Fill() {
    lstEntries->clear();
    // Cleared together, since each item's index refers to Listed's positions.
    Listed.clear();
    struct Found {
        std::filesystem::path Path;
        QString Name;
        bool Folder;
    };
    std::vector<Found> found;
    std::vector<NamePattern> patterns;
    // In Folder mode the combo is empty, so the text gives no trailing group and the pattern is
    // "*".
    for (const std::u16string& pattern : FilterPatterns(cmbFilter->currentText()))
        patterns.emplace_back(pattern);
    std::error_code error;
    for (std::filesystem::directory_iterator next(Current, error), end; !error && next != end;
         next.increment(error)) {
        const std::filesystem::path name = next->path().filename();
        if (name.native().starts_with('.'))
            continue; // hidden, as the platform's pickers leave them out
        std::error_code unreadable;
        // directory_entry::is_directory follows symlinks. An entry whose type cannot be read
        // counts as a file.
        const bool folder = next->is_directory(unreadable);
        if (!folder) {
            if (PickMode == Mode::Folder)
                continue;
            const std::u32string upper = UpperCaseName(name);
            // A file stays when any pattern matches its upper-cased name; folders are never
            // filtered.
            if (!patterns.empty() &&
                std::none_of(patterns.begin(), patterns.end(),
                             [&](const NamePattern& pattern) { return pattern.Matches(upper); }))
                continue;
        }
        found.push_back({next->path(), DisplayPathText(name), folder});
    }
    // Folders sort before files, then names sort in locale order on the shown text, not on raw
    // bytes.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.Folder != b.Folder)
            return a.Folder;
        return QString::localeAwareCompare(a.Name, b.Name) < 0;
    });
    QList<QTreeWidgetItem*> items;
    for (const Found& entry : found) {
        auto* item = new QTreeWidgetItem;
        item->setText(NameColumn, entry.Name);
        std::error_code unreadable;
        if (!entry.Folder) {
            const std::uintmax_t size = std::filesystem::file_size(entry.Path, unreadable);
            // The size stays blank when it cannot be read.
            if (!unreadable)
                item->setText(SizeColumn, SizeText(size));
            item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setText(TypeColumn, TypeText(entry.Path.filename(), entry.Folder));
        item->setText(DateColumn, DateText(entry.Path));
        // The index is Listed's size before the push_back below, so it points at this entry's
        // path.
        item->setData(NameColumn, PathIndexRole, qulonglong(Listed.size()));
        item->setData(NameColumn, IsFolderRole, entry.Folder);
        item->setIcon(NameColumn, style()->standardIcon(entry.Folder ? QStyle::SP_DirIcon
                                                                     : QStyle::SP_FileIcon));
        Listed.push_back(entry.Path);
        items << item;
    }
    lstEntries->addTopLevelItems(items);
    if (!items.isEmpty())
        lstEntries->setCurrentItem(items.front(), 0, QItemSelectionModel::NoUpdate);
}

bool PathPicker::IsFolderEntry(const QTreeWidgetItem* item) const {
    return item->data(NameColumn, IsFolderRole).toBool();
}

const std::filesystem::path& PathPicker::EntryPath(const QTreeWidgetItem* item) const {
    // at() throws for an index outside the latest Fill; items only come from that Fill.
    return Listed.at(item->data(NameColumn, PathIndexRole).toULongLong());
}

void PathPicker::EntryActivated(QTreeWidgetItem* item) {
    if (IsFolderEntry(item)) {
        ShowFolder(EntryPath(item));
        return;
    }
    // Activating a file chooses that one file and closes, even in SeveralFiles mode.
    Result = {EntryPath(item)};
    accept();
}

void PathPicker::cmdOpen_Click() {
    const QList<QTreeWidgetItem*> selected = lstEntries->selectedItems();
    if (PickMode == Mode::Folder) {
        // Only folders are listed in this mode: one selected folder is the answer, otherwise the
        // folder being shown.
        Result = {selected.size() == 1 ? EntryPath(selected.front()) : Current};
        accept();
        return;
    }
    // A lone selected folder is entered rather than returned.
    if (selected.size() == 1 && IsFolderEntry(selected.front())) {
        ShowFolder(EntryPath(selected.front()));
        return;
    }
    std::vector<std::filesystem::path> files;
    // In the list's order, as the user sees them.
    for (int i = 0; i < lstEntries->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstEntries->topLevelItem(i);
        // Folders selected together with files are left out.
        if (item->isSelected() && !IsFolderEntry(item))
            files.push_back(EntryPath(item));
    }
    // With no file selected the dialog stays open.
    if (files.empty())
        return;
    Result = std::move(files);
    accept();
}

} // namespace veltran

#pragma once

#include <QDialog>
#include <QStringList>

#include <filesystem>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace veltran {

/**
 * The program's own folder and file picker, for file systems whose names Qt's picker can
 * neither show nor give back: a name in another charset than UTF-8 is listed (shown as
 * DisplayPathText shows it) and chosen by the path itself.
 */
class PathPicker : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Folder, OneFile, SeveralFiles };

    /** nameFilters in Qt's form, "description (*.a *.b)"; the first is selected. */
    PathPicker(Mode mode, const QString& title, const QStringList& nameFilters, QWidget* owner);

    /** Lists the folder, or the nearest folder above it that exists. */
    void ShowFolder(std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return Current; }

    /** What the user chose, once the dialog was accepted: files, or one folder. */
    const std::vector<std::filesystem::path>& Chosen() const { return Result; }

    QLineEdit* txtFolder;
    QPushButton* cmdUp;
    QTreeWidget* lstEntries;
    QComboBox* cmbFilter;
    QPushButton* cmdOpen;
    QPushButton* cmdCancel;

  private:
    void Fill();
    void EntryActivated(QTreeWidgetItem* item);
    void cmdOpen_Click();
    bool IsFolderEntry(const QTreeWidgetItem* item) const;
    const std::filesystem::path& EntryPath(const QTreeWidgetItem* item) const;

    Mode PickMode;
    QStringList Filters;
    std::filesystem::path Current;
    std::vector<std::filesystem::path> Listed; // by the index an entry keeps
    std::vector<std::filesystem::path> Result;
};

} // namespace veltran

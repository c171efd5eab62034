#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <vector>

class QWidget;

namespace veltran {

enum class PickerKind { Folder, OneFile, SeveralFiles };

/** What a picker asks the user, in the dialog's own terms. */
struct PickerRequest {
    PickerKind Kind = PickerKind::Folder;
    QString Title;
    QString Folder;                   // the folder the dialog opens on, as text
    std::filesystem::path FolderPath; // the same, exactly
    QString FileName;                 // the name it proposes; file pickers only
    QStringList NameFilters; // Qt's form, "description (*.a *.b)"; the first one is selected
    QWidget* Owner = nullptr;
};

/** The chosen paths in the dialog's order; empty on cancel. */
using PickerResponder = std::function<std::vector<std::filesystem::path>(const PickerRequest&)>;

/** While a responder is set, no dialog opens: the responder answers every picker. Empty restores.
 */
void SetPickerResponder(PickerResponder responder);

/**
 * Asks for a folder, opening on initialFolder. The result ends in exactly one separator
 * (a root stays as it is), with the platform's separators; empty when the user cancelled.
 */
QString BrowseForFolder(const QString& title, const QString& initialFolder, QWidget* owner);

/**
 * Asks for one existing file, or several when multiSelect is set, in the folder the
 * program lies in. filter holds "|"-separated pairs of a description and its
 * ";"-separated patterns; a blank one offers all files. The full paths come in the
 * dialog's order with the platform's separators; empty when the user cancelled.
 */
QStringList ChooseFilePaths(const QString& title, const QString& initialName, const QString& filter,
                            bool multiSelect, QWidget* owner);

/**
 * BrowseForFolder for names no text may spell: the folder itself, ending in a separator;
 * empty when the user cancelled. Where Qt's picker cannot list such names, the program's
 * own picker (PathPicker.h) asks.
 */
std::filesystem::path BrowseForFolderPath(const QString& title,
                                          const std::filesystem::path& initialFolder,
                                          QWidget* owner);

/**
 * ChooseFilePaths for names no text may spell, opening in initialFolder (the program's
 * folder when it is empty): the files themselves.
 */
std::vector<std::filesystem::path> ChooseFileSystemPaths(const QString& title,
                                                         const QString& filter, bool multiSelect,
                                                         const std::filesystem::path& initialFolder,
                                                         QWidget* owner);

/** ChooseFilePaths joined by "|". A name holding "|" cannot be told apart here: lists take
 * ChooseFilePaths. */
QString ChooseFiles(const QString& title, const QString& initialName, const QString& filter,
                    bool multiSelect, QWidget* owner);

} // namespace veltran

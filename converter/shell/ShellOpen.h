#pragma once

#include <QString>

#include <filesystem>
#include <functional>

class QWidget;

namespace veltran {

/** Asks the desktop to open a web address; a failure is ignored and shows nothing. */
void OpenUrl(const QString& address);

/**
 * Opens an existing ordinary file in the system text editor without waiting for it.
 * An empty path, a missing, hidden or non-regular file: nothing happens. An editor that
 * cannot be started: a "错误" box with the reason, owned by owner.
 */
void OpenInNotepad(const QString& path, QWidget* owner);

/**
 * OpenInNotepad for a file whose name no text spells (a name in another charset than
 * UTF-8): the editor is handed the file's address, file:// with the name's bytes escaped.
 */
void OpenInNotepad(const std::filesystem::path& path, QWidget* owner);

enum class EditorStart { Started, NoFile, Failed };

/**
 * OpenInNotepad without the box: NoFile for an empty path or a missing, hidden or
 * non-regular file; Failed, with the reason, when no editor could be started.
 */
EditorStart StartTextEditor(const QString& path, QString& error);

/** Starts the editor on path; false with a reason when it could not. */
using EditorStarter = std::function<bool(const QString& path, QString& error)>;
using UrlOpener = std::function<void(const QString& address)>;

/** Replace the desktop calls, so tests see them and start nothing; empty restores. */
void SetEditorStarter(EditorStarter starter);
void SetUrlOpener(UrlOpener opener);

} // namespace veltran

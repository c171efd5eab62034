#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

class QListWidgetItem;

namespace veltran {

/**
 * The path's text in the file system's own spelling, UTF-16 on Windows and UTF-8
 * elsewhere. A name stored in another charset gets replacement characters, and that
 * text then no longer leads back to the file; the list shows such a name through
 * DisplayPathText instead and keeps the path with the entry.
 */
QString PathText(const std::filesystem::path& path);

std::filesystem::path FileSystemPath(const QString& text);

/** The path's native code units as they sit in memory. */
QByteArray NativeBytes(const std::filesystem::path& path);

/** True when the path's text leads back to the very same path. */
bool TextKeepsPath(const std::filesystem::path& path);

/** Keeps the path with an entry whose text does not lead back to it. */
void KeepEntryPath(QListWidgetItem& entry, const std::filesystem::path& path);

/** The file an entry stands for: the path kept with it, otherwise its text. */
std::filesystem::path EntryPath(const QListWidgetItem& entry);

/** True when the entry holds a path its text does not give. */
bool HasKeptPath(const QListWidgetItem& entry);

} // namespace veltran

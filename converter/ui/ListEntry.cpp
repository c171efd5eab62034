/*
 * Converts paths between native code units, Qt text and list entries. An entry whose shown text
 * would not lead back to its file carries the exact native bytes in its Qt::UserRole data, and
 * EntryPath prefers those bytes over the text.
 */
#include "ListEntry.h"

#include <QByteArray>
#include <QListWidgetItem>

#include <cstring>

namespace veltran {

namespace {

using NativeString = std::filesystem::path::string_type;

template <typename Char> QString NativeText(const std::basic_string<Char>& native) {
    if constexpr (sizeof(Char) == 1)
        return QString::fromStdString(native);
    else
        return QString::fromStdWString(native);
}

NativeString FromNativeBytes(const QByteArray& bytes) {
    // The unit count is bytes divided by the code unit size: 10 bytes give 5 units where units are
    // 2 bytes wide, and 10 units where they are 1 byte wide.
    NativeString native(static_cast<size_t>(bytes.size()) / sizeof(NativeString::value_type),
                        NativeString::value_type());
    std::memcpy(native.data(), bytes.constData(), native.size() * sizeof(NativeString::value_type));
    return native;
}

} // namespace

QByteArray NativeBytes(const std::filesystem::path& path) {
    const NativeString& native = path.native();
    return QByteArray(reinterpret_cast<const char*>(native.data()),
                      static_cast<qsizetype>(native.size() * sizeof(NativeString::value_type)));
}

QString PathText(const std::filesystem::path& path) {
    return NativeText(path.native());
}

std::filesystem::path FileSystemPath(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

bool TextKeepsPath(const std::filesystem::path& path) {
    // Compares native code units after a round trip through QString, not the shown text.
    return FileSystemPath(PathText(path)).native() == path.native();
}

void KeepEntryPath(QListWidgetItem& entry, const std::filesystem::path& path) {
    entry.setData(Qt::UserRole, NativeBytes(path));
}

std::filesystem::path EntryPath(const QListWidgetItem& entry) {
    if (HasKeptPath(entry))
        return FromNativeBytes(entry.data(Qt::UserRole).toByteArray());
    return FileSystemPath(entry.text());
}

bool HasKeptPath(const QListWidgetItem& entry) {
    // Any other data in UserRole, or none, counts as no kept path.
    return entry.data(Qt::UserRole).typeId() == QMetaType::QByteArray;
}

} // namespace veltran

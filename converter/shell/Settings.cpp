/*
 * Reads and writes text values in the "Parameter" group. Each call opens its own QSettings: the
 * native store for "Veltran" when no folder has been set, otherwise Veltran.ini inside that
 * folder. The folder is looked up on every call, so UseSettingsFolder affects every later read and
 * write.
 */
#include "Settings.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace veltran {

namespace {

QString& SettingsFolder() {
    // An empty folder selects the native store.
    static QString folder;
    return folder;
}

std::unique_ptr<QSettings> OpenStore() {
    auto store =
        SettingsFolder().isEmpty()
            ? std::make_unique<QSettings>(QStringLiteral("Veltran"), QStringLiteral("Veltran"))
            : std::make_unique<QSettings>(
                  QDir(SettingsFolder()).filePath(QStringLiteral("Veltran.ini")),
                  QSettings::IniFormat);
    store->beginGroup(QStringLiteral("Parameter"));
    return store;
}

} // namespace

QString ReadSetting(const QString& key, const QString& defaultValue) {
    return OpenStore()->value(key, defaultValue).toString();
}

int ReadSettingNumber(const QString& key) {
    bool isNumber = false;
    // Spaces around the value are ignored: " 12 " gives 12, "abc" gives 0, and an absent key reads
    // as "0".
    const int value = ReadSetting(key, QStringLiteral("0")).trimmed().toInt(&isNumber);
    return isNumber ? value : 0;
}

void WriteSetting(const QString& key, const QString& value) {
    // The temporary QSettings is destroyed at the end of this statement, which writes the value
    // out.
    OpenStore()->setValue(key, value);
}

void UseSettingsFolder(const QString& folder) {
    SettingsFolder() = folder;
}

} // namespace veltran

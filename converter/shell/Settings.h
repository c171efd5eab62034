#pragma once

#include <QString>

namespace veltran {

// The converter's per-user settings: section "Parameter" of the application
// "Veltran", every value stored as text.

/** The stored text, or defaultValue when the key is absent or cannot be read. */
QString ReadSetting(const QString& key, const QString& defaultValue);

/** The stored value as a whole number; 0 when absent or not a number. */
int ReadSettingNumber(const QString& key);

void WriteSetting(const QString& key, const QString& value);

/** Keeps the settings in an INI file inside folder from now on; tests use it to spare the user's.
 */
void UseSettingsFolder(const QString& folder);

} // namespace veltran

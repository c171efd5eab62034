#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace veltran {

/**
 * A moment in the system's general date format: the short date, a space and the
 * long time, as the given locale writes them, without a time-zone name; in the C locale,
 * which has no formats of its own, "yyyy-MM-dd HH:mm:ss".
 * The run log and the charset header both write their times through this.
 */
QString GeneralDateText(const QDateTime& moment, const QLocale& locale = QLocale::system());

} // namespace veltran

#include "GeneralDate.h"

#include <QRegularExpression>

namespace veltran {

namespace {

// Qt's long time formats carry a time-zone name ("t") that the system's general
// date format has not, and some use the day-period letter "B" that Qt cannot
// format; the latter stands for the AM/PM marker.
QString LongTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\[?\\bt\\b\\]?\\s*"));
    format.replace(zone, QStringLiteral(" "));
    format.replace(QLatin1Char('B'), QStringLiteral("AP"));
    return format.trimmed();
}

} // namespace

QString GeneralDateText(const QDateTime& moment, const QLocale& locale) {
    // The C locale's formats are English ("15 Jun 2006"); a moment written without a
    // locale is written the neutral way.
    if (locale.language() == QLocale::C)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), LongTimeFormat(locale));
}

} // namespace veltran

/*
 * Checks GeneralDateText for one fixed moment in three locales: the short date, a space and the
 * long time without a zone, or the fixed neutral form in the C locale.
 */
#include "GeneralDate.h"

#include <QTest>

using veltran::GeneralDateText;

class GeneralDateTest : public QObject {
    Q_OBJECT
  private slots:
    void writesShortDateSpaceLongTimeWithoutZone_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh_CN") << "zh_CN"
                               << "2006/6/15 09:05:07";
        QTest::newRow("en_US") << "en_US"
                               << "6/15/06 9:05:07 AM";
        // The C locale (C.UTF-8, POSIX) has no date format of its own.
        QTest::newRow("C") << "C"
                           << "2006-06-15 09:05:07";
    }
    void writesShortDateSpaceLongTimeWithoutZone() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The single-digit hour shows each locale's padding: zh_CN pads it and en_US does not.
        const QDateTime moment(QDate(2006, 6, 15), QTime(9, 5, 7));
        QCOMPARE(GeneralDateText(moment, QLocale(locale)), expected);
    }
};

QTEST_GUILESS_MAIN(GeneralDateTest)
#include "GeneralDateTest.moc"

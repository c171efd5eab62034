// Runs under LANG=C.UTF-8 (see CMakeLists.txt): Qt's words must be Chinese all the same.
#include "ChineseDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

class ChineseDesktopTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before all tests: under a Chinese system locale the checks would pass anyway and
    // prove nothing, and UseChineseDesktop fails when Qt's Chinese translations are missing.
    void initTestCase() {
        QVERIFY2(QLocale::system().language() != QLocale::Chinese, "the test needs another locale");
        QVERIFY(veltran::UseChineseDesktop(*qApp));
    }

    void standardButtonsReadChinese_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是(Y)");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否(N)");
    }
    void standardButtonsReadChinese() {
        QFETCH(int, button);
        QFETCH(QString, caption);
        QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("正文"),
                        QMessageBox::StandardButtons(button));
        box.show();
        // Mnemonic markers are removed before comparing, so "是(&Y)" compares as "是(Y)".
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text().remove('&'), caption);
    }

    void filePickerReadsChinese() {
        QFileDialog picker(nullptr, QStringLiteral("添加文件..."));
        // The non-native dialog is built from Qt widgets, so its "lookInLabel" child exists and
        // shows Qt's translated text.
        picker.setOption(QFileDialog::DontUseNativeDialog);
        picker.show();
        const auto* lookIn = picker.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
        QVERIFY(lookIn->text().contains(QStringLiteral("查找")));
    }

    // The label is created after UseChineseDesktop, so it takes the application font: it must not
    // be fixed-pitch, must be 9 points and must have a glyph for 备.
    void windowsUseAProportionalChineseFont() {
        QLabel label(QStringLiteral("文件列表(注意备份)："));
        const QFontInfo shown(label.font());
        QVERIFY2(!shown.fixedPitch(), qPrintable(shown.family()));
        QCOMPARE(shown.pointSize(), 9);
        QVERIFY(QFontMetrics(label.font()).inFont(QChar(u'备')));
    }
};

QTEST_MAIN(ChineseDesktopTest)
#include "ChineseDesktopTest.moc"

/*
 * Qt Test cases for the start-up sequence and the About box. Each test gets a fresh temporary
 * settings folder, so FirstRunMe starts out unset. BoxAnswerer answers and records the About box.
 * StoredFirstRunMe reads the stored value straight from the ini file.
 */
#include "StartUp.h"
#include "MessageBoxTesting.h"
#include "RuleTable.h"
#include "Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace veltran;
using veltran::testing::BoxAnswerer;

namespace {

// The lines are joined with CR LF; the two empty lines at the end of the list leave the text
// ending in two CR LF. The author and home-page lines must match the credit constants.
const QString ExpectedAbout = "GB/BIG5/UTF-8 文件编码批量转换程序。\r\n"
                              "\r\n"
                              "功    能：将 GB/BIG5/UTF-8 编码的文件相互转换，\r\n"
                              "          主要应用于网站编码方式的整体转换上。\r\n"
                              "\r\n"
                              "软件版本：1.3\r\n"
                              "编译日期：2006/06/15 \r\n"
                              "\r\n"
                              "程序作者：Veltran 项目组\r\n"
                              "作者主页：https://veltran.example.org/\r\n"
                              "\r\n";

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test; the member keeps the folder alive until the next init replaces it.
    void init() {
        Store = std::make_unique<QTemporaryDir>();
        UseSettingsFolder(Store->path());
    }

    // The window callback records how many boxes had already been seen, and the sentinel 99 fails
    // the test if it never runs. Exactly one means the About box came before the window. Slot 1 is
    // preset to Replace to show that Main resets it.
    void firstStartShowsAboutBeforeTheMainWindow() {
        BoxAnswerer user{IdOk};
        size_t boxesBeforeWindow = 99;
        ProgramRuleTable()[0].Kind = Replace;
        Main([&] { boxesBeforeWindow = user.Seen.size(); });

        QCOMPARE(boxesBeforeWindow, size_t(1));
        const auto& about = user.Seen.front();
        QCOMPARE(about.Title, QString("GB/BIG5/UTF-8 文件编码转换"));
        QCOMPARE(about.Text, ExpectedAbout);
        QCOMPARE(about.Buttons, QStringList{"OK，知道了"});
        QCOMPARE(about.Icon, QMessageBox::Information);
        QCOMPARE(about.Owner, nullptr);
        QCOMPARE(StoredFirstRunMe(), QVariant("1"));
        QCOMPARE(ProgramRuleTable()[0].Kind, Unset);
    }

    // "abc" reads as 0, so the About box shows and the value is rewritten as "1"; "1" is left as
    // stored.
    void storedFirstRunMeDecidesOnTheAbout_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("aboutShown");
        QTest::newRow("shown before") << "1" << false;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("not a number is repaired") << "abc" << true;
    }
    void storedFirstRunMeDecidesOnTheAbout() {
        QFETCH(QString, stored);
        QFETCH(bool, aboutShown);
        WriteSetting("FirstRunMe", stored);
        BoxAnswerer user{IdOk};
        bool windowShown = false;
        Main([&] { windowShown = true; });

        QVERIFY(windowShown);
        QCOMPARE(user.Seen.size(), size_t(aboutShown ? 1 : 0));
        QCOMPARE(StoredFirstRunMe(), QVariant(aboutShown ? "1" : stored));
    }

    void aboutWithAnOwnerIsTitledAbout() {
        QWidget owner;
        BoxAnswerer user{IdOk};
        ShowAbout(&owner);
        QCOMPARE(user.Seen.front().Title, QString("关于..."));
        QCOMPARE(user.Seen.front().Text, ExpectedAbout);
        QCOMPARE(user.Seen.front().Owner, &owner);
    }

  private:
    // Reads the Parameter group of the ini file directly, so the test checks what is on disk
    // rather than what the settings functions report.
    QVariant StoredFirstRunMe() const {
        QSettings file(Store->filePath("Veltran.ini"), QSettings::IniFormat);
        return file.value("Parameter/FirstRunMe");
    }

    std::unique_ptr<QTemporaryDir> Store;
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"

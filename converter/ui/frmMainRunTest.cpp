/*
 * Drives the main conversion window through whole runs by clicking its start button, then checks
 * what the user would see and what ends up on disk: recorded message boxes, file bytes and .bak
 * backups, list entries and their tooltips, the run log and any request to open it. Each test gets
 * a fresh scratch folder, settings pointed into it, an editor-call recorder and a window from
 * init, and cleanup releases them in reverse order. AddFiles writes GB2312 pages, so a default run
 * is expected to turn each one into UTF-8 with a byte-order mark and keep the original as a .bak
 * file. DuringRun lets a test act on the window from the run's own event yields, which is how
 * progress captions, locked controls and stop requests are observed. LogLines and CheckTime read
 * the CRLF log back and match its timestamps against the run's time span.
 */
#include "ContentCodec.h"
#include "FilePickerTesting.h"
#include "FindOptionsTesting.h"
#include "GeneralDate.h"
#include "LogLocation.h"
#include "MessageBoxTesting.h"
#include "Settings.h"
#include "ShellOpen.h"
#include "WindowTesting.h"
#include "frmLog.h"
#include "frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace veltran;
using veltran::testing::BoxAnswerer;
using veltran::testing::EditorCalls;
using veltran::testing::MainWindowProbe;
using veltran::testing::OptionsAnswer;
using veltran::testing::OptionsAnswerer;
using veltran::testing::PickerAnswerer;
using veltran::testing::PrepareWindowTests;
using veltran::testing::ScratchFolder;

namespace {

const QByteArray GbText("\xD6\xD0\xCE\xC4"); // 中文 in GB2312
// What a default run is expected to write for a GbText page: the UTF-8 bytes with a leading
// byte-order mark.
const QByteArray Utf8TextWithMark("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87");

// Returns an empty array when the file can't be opened, so a missing file compares equal to empty
// content instead of failing here.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For names that no QString reaches.
QByteArray ReadBytes(const std::filesystem::path& path) {
    // Binary mode through a std::filesystem::path keeps the name's native bytes as they are; a
    // file that can't be opened yields an empty array.
    std::ifstream file(path, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

// Runs a check inside every event yield of a run, as a user acting meanwhile would.
class DuringRun : public QObject {
  public:
    // A zero-interval timer fires each time the event loop gets control, so the check runs at
    // every yield the run makes and stops when this object is destroyed.
    explicit DuringRun(std::function<void()> check) : Check(std::move(check)) {
        connect(&Poll, &QTimer::timeout, this, [this] { Check(); });
        Poll.start(0);
    }

  private:
    std::function<void()> Check;
    // Declared after Check, so it is destroyed first and no timeout can call a function that is
    // already gone.
    QTimer Poll;
};

// The text before the first newline; outcome boxes put their headline there, ahead of the counts
// line.
QString FirstLine(const QString& text) {
    return text.section('\n', 0, 0);
}

// The row of the single selected item, or -1 when none or several are selected; the watchers use
// the highlighted row to act while a chosen entry is being worked on.
int HighlightedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.size() == 1 ? list->row(selected.front()) : -1;
}

} // namespace

class BatchWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { PrepareWindowTests(); }

    // The settings folder is pointed into the scratch folder before the window is built, and the
    // log path is redirected there too, so each test starts with its own settings and no log.
    void init() {
        Folder = std::make_unique<ScratchFolder>();
        UseSettingsFolder(Folder->path());
        Editor = std::make_unique<EditorCalls>();
        Window = std::make_unique<frmMain>();
        MainWindowProbe(*Window).LogFilePath() = Folder->filePath("Veltran.log");
        Window->show();
    }

    // Releases in the reverse of init's order, so the window goes first while the folder it writes
    // into still exists.
    void cleanup() {
        Window.reset();
        Editor.reset();
        Folder.reset();
    }

    // GB is both source and target and no content rule is on, so the run is refused with a single
    // hint box: no page, backup or log is written.
    void sameEncodingsWithoutRulesOnlyShowTheHint() {
        const QStringList files = AddFiles(2);
        Window->optGb->setChecked(true);
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(user.Seen[0].Title, QString("提示"));
        QCOMPARE(user.Seen[0].Text, QString("编码格式和文件内容均不做改变，不需要处理。"));
        QCOMPARE(user.Seen[0].Icon, QMessageBox::Critical);
        QCOMPARE(ReadBytes(files[0]), GbText);
        QVERIFY(!QFile::exists(files[0] + ".bak"));
        QVERIFY(!QFile::exists(MainWindowProbe(*Window).LogFilePath()));
    }

    // The same encodings as above, but the text rule gives the run something to do, so it goes
    // ahead and reports completion.
    void sameEncodingsWithRulesRun() {
        const QStringList files = AddFiles(1);
        Window->optGb->setChecked(true);
        Window->chkText->setChecked(true);
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(FirstLine(user.Seen.back().Text), QString("文件处理完成。"));
        // No rule found anything: the file's bytes would not change, so it keeps them.
        QCOMPARE(ReadBytes(files[0]), GbText);
        QVERIFY(!QFile::exists(files[0] + ".bak"));
    }

    // The first answer goes to the confirmation shown when backups are off; the second closes the
    // outcome box if the run goes ahead.
    void runWithoutBackupAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("我再看看 changes nothing") << IdCancel;
        QTest::newRow("OK，知道了 runs") << IdOk;
    }
    void runWithoutBackupAsksFirst() {
        QFETCH(int, answer);
        const QStringList files = AddFiles(2);
        Window->chkBackup->setChecked(false);
        BoxAnswerer user{answer, IdOk};
        Start();

        const auto& confirm = user.Seen.front();
        QCOMPARE(confirm.Title, QString("开始"));
        QCOMPARE(
            confirm.Text,
            QString("处理过程将覆写源文件并且不再提示，请做好备份措施。虽然您可以随时终止处理过程"
                    "，但已处理的文件将不可再还原。确定要继续吗？"));
        QCOMPARE(confirm.Buttons, QStringList({"OK，知道了", "我再看看"}));
        QCOMPARE(confirm.DefaultButton, IdCancel);
        QCOMPARE(confirm.Icon, QMessageBox::Question);
        QCOMPARE(confirm.Owner, Window.get());
        // Declining leaves every page as it was and writes no log; accepting converts the pages
        // without leaving a .bak beside them.
        if (answer == IdCancel) {
            QCOMPARE(user.Seen.size(), size_t(1));
            QCOMPARE(ReadBytes(files[1]), GbText);
            QVERIFY(!QFile::exists(MainWindowProbe(*Window).LogFilePath()));
        } else {
            QCOMPARE(FirstLine(user.Seen.back().Text), QString("文件处理完成。"));
            QCOMPARE(ReadBytes(files[1]), Utf8TextWithMark);
            QVERIFY(!QFile::exists(files[1] + ".bak"));
        }
    }

    // The rows fit an update every (entries / 100 + 1)th entry with a truncated percent. For 250
    // entries that is every third entry: 83 updates, 3/250 giving 1 %, and 249/250 giving 99 % at
    // row 248. For 100 entries it is every second entry: 50 updates, starting at 2 % and ending at
    // 100 %.
    void progressShowsTheLastIntervalthEntry_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("updates");
        QTest::addColumn<int>("firstPercent");
        QTest::addColumn<int>("lastPercent");
        QTest::addColumn<int>("lastHighlighted");
        QTest::newRow("1 entry") << 1 << 1 << 100 << 100 << 0;
        QTest::newRow("99 entries, every one") << 99 << 99 << 1 << 100 << 98;
        QTest::newRow("100 entries, every second") << 100 << 50 << 2 << 100 << 99;
        QTest::newRow("250 entries, every third, never 100") << 250 << 83 << 1 << 99 << 248;
    }
    void progressShowsTheLastIntervalthEntry() {
        QFETCH(int, entries);
        QFETCH(int, updates);
        QFETCH(int, firstPercent);
        QFETCH(int, lastPercent);
        QFETCH(int, lastHighlighted);
        // Real files first and last; the entries between name missing files, which fail
        // at once, so the run stays quick.
        const QStringList files = AddFiles(entries == 1 ? 1 : 2);
        // Keeps the second real file for the last row and fills rows 1 to entries-2 with names of
        // files that don't exist; for 250 entries that is 248 missing names.
        if (entries > 1) {
            // takeItem hands the removed item to the caller, so the unique_ptr deletes it once its
            // text has been copied.
            const std::unique_ptr<QListWidgetItem> taken(Window->lstFiles->takeItem(1));
            const QString last = taken->text();
            for (int i = 1; i < entries - 1; ++i)
                Window->lstFiles->addItem(Folder->filePath(QString("missing %1.htm").arg(i)));
            Window->lstFiles->addItem(last);
        }
        QStringList captions;
        // Records the caption only when it differs from the last one recorded, so a caption
        // repeated between updates counts once.
        DuringRun watcher([&] {
            if (captions.isEmpty() || captions.back() != Window->lblInfo->text())
                captions << Window->lblInfo->text();
        });
        BoxAnswerer user{IdOk};
        Start();

        // The first caption is the plain busy text, shown before any progress update.
        QCOMPARE(captions.front(), QString("正在处理，请稍侯...(ESC 中断)"));
        // Every progress update is followed by a yield, so each caption was seen.
        QCOMPARE(captions.size(), 1 + updates);
        QCOMPARE(captions[1], QString("正在处理，已完成 %1 %...(ESC 中断)").arg(firstPercent));
        QCOMPARE(captions.back(), QString("正在处理，已完成 %1 %...(ESC 中断)").arg(lastPercent));
        QCOMPARE(HighlightedRow(Window->lstFiles), lastHighlighted);
        QCOMPARE(user.Seen.back().Title, QString("完成"));
        // Only the two real files convert; the last one also gets a backup because the backup
        // option is on by default.
        QCOMPARE(ReadBytes(files.front()), Utf8TextWithMark);
        QCOMPARE(ReadBytes(files.back()), Utf8TextWithMark);
        QCOMPARE(ReadBytes(files.back() + ".bak"), GbText);
    }

    void runningStateLocksTheListAndLeavesOptionsUsable() {
        AddFiles(3);
        QMap<QString, bool> enabledDuringRun;
        bool panelShown = false;
        // Samples only while the stop button is enabled, that is during the run; each sample
        // overwrites the one before, so the map ends up holding the state seen at the run's last
        // yield.
        DuringRun watcher([&] {
            if (!Window->cmdStopConvert->isEnabled())
                return;
            panelShown = Window->cmdConvertInfo->isVisible();
            for (QWidget* control : Window->findChildren<QWidget*>())
                if (!control->objectName().isEmpty())
                    enabledDuringRun[control->objectName()] = control->isEnabled();
        });
        BoxAnswerer user{IdOk};
        Start();

        QVERIFY(panelShown);
        // A locked name missing from the map reads as true and fails, so each listed control must
        // really have been seen disabled.
        for (const char* locked :
             {"lstFiles", "cmdStartConvert", "chkBackup", "chkText", "cmdAddFile", "cmdAddDir",
              "cmdRemoveFile", "cmdRemoveUnsel", "cmdRemoveAll", "cmdExit"})
            QVERIFY2(!enabledDuringRun.value(locked, true), locked);
        // Here a missing name reads as false, so each of these must have been seen enabled.
        for (const char* usable : {"optFrmUTF8", "optGb", "chkU8BOM", "cmdAbout"})
            QVERIFY2(enabledDuringRun.value(usable), usable);

        // After the run the progress panel hides, stop is disabled, and the list and the main
        // buttons are usable again.
        QVERIFY(!Window->cmdConvertInfo->isVisible());
        QVERIFY(!Window->cmdStopConvert->isEnabled());
        for (QWidget* control : QList<QWidget*>{Window->lstFiles, Window->cmdStartConvert,
                                                Window->cmdRemoveAll, Window->cmdExit})
            QVERIFY(control->isEnabled());
    }

    void stopDeclinedConvertsOnAndConfirmedStopLeavesTheRest_data() {
        QTest::addColumn<bool>("secondByButton");
        QTest::newRow("Escape, then Escape") << false;
        QTest::newRow("Escape, then the stop button") << true;
    }
    void stopDeclinedConvertsOnAndConfirmedStopLeavesTheRest() {
        QFETCH(bool, secondByButton);
        const QStringList files = AddFiles(10);
        QSet<int> requested;
        // The first stop request, at row 3, is declined and the run goes on; the second, at row 6,
        // is confirmed and ends it. Rows 0-5 are converted (6 files), and files[6], then being
        // worked on, is logged as the place where the run stopped. The requested set makes sure
        // each row triggers only once.
        DuringRun user([&] {
            const int row = HighlightedRow(Window->lstFiles);
            if ((row == 3 || row == 6) && !requested.contains(row)) {
                requested << row;
                if (row == 6 && secondByButton)
                    QTest::mouseClick(Window->cmdStopConvert, Qt::LeftButton);
                else
                    QTest::keyClick(Window->optBig5, Qt::Key_Escape);
            }
        });
        // The answers are taken in order: decline the first stop, confirm the second, close the
        // summary.
        BoxAnswerer boxes{IdCancel, IdOk, IdOk};
        // from and to bracket the run, so CheckTime can accept any whole second the log might
        // show.
        const QDateTime from = QDateTime::currentDateTime();
        Start();
        const QDateTime to = QDateTime::currentDateTime();

        QCOMPARE(boxes.Seen.size(), size_t(3));
        for (int prompt : {0, 1}) {
            QCOMPARE(boxes.Seen[prompt].Title, QString("中断"));
            QCOMPARE(boxes.Seen[prompt].Text, QString("确定要终止当前的处理过程吗？"));
            QCOMPARE(boxes.Seen[prompt].Icon, QMessageBox::Question);
            QCOMPARE(boxes.Seen[prompt].DefaultButton, IdCancel);
        }
        QCOMPARE(boxes.Seen[2].Title, QString("中断"));
        QCOMPARE(boxes.Seen[2].Text,
                 QString("处理被终止。\n"
                         "已转换 6 个，未改变 0 个，跳过 0 个，失败 0 个，变为“?”的字符 0 个。"));
        QCOMPARE(boxes.Seen[2].Icon, QMessageBox::Warning);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(ReadBytes(files[i]), i < 6 ? Utf8TextWithMark : GbText);
        // The converted entries leave the list: starting again goes on with the rest.
        QCOMPARE(ListTexts(), files.mid(6));

        const QStringList log = LogLines();
        // Eight lines: heading, start time, operation, a blank, the stop marker, the file being
        // worked on, a blank and the stop time.
        QCOMPARE(log.size(), 8);
        QCOMPARE(log.mid(0, 1), QStringList{"<Veltran 运行日志>"});
        CheckTime(log[1], "开始时间：", from, to);
        QCOMPARE(log.mid(2, 5), QStringList({"执行操作：GB --> UTF-8", "",
                                             "*** 处理过程被用户终止于 ***", files[6], ""}));
        CheckTime(log[7], "终止时间：", from, to);
        // A stop without any failure does not open the log.
        QVERIFY(Editor->Paths.isEmpty());
    }

    // Failures are never left unseen: a stopped run opens its log too.
    void stoppedRunWithAFailureOpensTheLogAndKeepsTheEntriesNotConverted() {
        QStringList files = AddFiles(4);
        // files[1] is gone before the run, so reading it fails. Escape at row 3 stops the run with
        // rows 0 and 2 converted, leaving the failed entry and the unprocessed one in the list.
        QFile::remove(files[1]);
        bool requested = false;
        DuringRun user([&] {
            if (HighlightedRow(Window->lstFiles) == 3 && !requested) {
                requested = true;
                QTest::keyClick(Window->lstFiles, Qt::Key_Escape);
            }
        });
        BoxAnswerer boxes{IdOk, IdOk};
        Start();

        QCOMPARE(boxes.Seen.size(), size_t(2));
        QCOMPARE(boxes.Seen[1].Text,
                 "处理被终止。\n"
                 "已转换 2 个，未改变 0 个，跳过 0 个，失败 1 个，变为“?”的字符 0 个。\n"
                 "更多信息请查看文件：" +
                     QDir::toNativeSeparators(MainWindowProbe(*Window).LogFilePath()));
        QCOMPARE(Editor->Paths, QStringList{MainWindowProbe(*Window).LogFilePath()});
        QCOMPARE(ListTexts(), QStringList({files[1], files[3]}));
        // The failed entry, now first in the list, carries its reason as a tooltip.
        QCOMPARE(Window->lstFiles->item(0)->toolTip(), QString("处理失败：无法读取文件"));
        QCOMPARE(ReadBytes(files[3]), GbText);
    }

    void threeFailuresOfTenAreCountedLoggedAndOpened() {
        QStringList files = AddFiles(10);
        for (int missing : {2, 5, 9})
            QFile::remove(files[missing]);
        // GB pages (a BIG5 source would refuse them all as not BIG5).
        Window->optFrmGb->setChecked(true);
        Window->optBig5->setChecked(true);
        // Stays -1 unless the editor starter runs; it then holds how many boxes had been seen by
        // that point.
        qsizetype boxesBeforeEditor = -1;
        // The lambda reaches the answerer through the Answerer member because user is declared
        // after it; the member is cleared before user goes out of scope.
        SetEditorStarter([&](const QString& path, QString&) {
            Editor->Paths << path;
            boxesBeforeEditor = qsizetype(Answerer ? Answerer->Seen.size() : 0);
            return true;
        });
        BoxAnswerer user{IdOk};
        Answerer = &user;
        const QDateTime from = QDateTime::currentDateTime();
        Start();
        const QDateTime to = QDateTime::currentDateTime();
        Answerer = nullptr;

        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(user.Seen[0].Title, QString("完成"));
        QCOMPARE(user.Seen[0].Text,
                 "处理完成，有 3 个文件处理失败。更多信息请查看文件：" +
                     QDir::toNativeSeparators(MainWindowProbe(*Window).LogFilePath()) +
                     "\n已转换 7 个，未改变 0 个，跳过 0 个，失败 3 个，变为“?”的字符 0 个。");
        QCOMPARE(user.Seen[0].Icon, QMessageBox::Warning);
        QCOMPARE(Editor->Paths, QStringList{MainWindowProbe(*Window).LogFilePath()});
        QCOMPARE(boxesBeforeEditor, 1); // opened once the message was dismissed

        // Each failure line as the log has always written it, its reason on the line after.
        const QStringList log = LogLines();
        // Twelve lines: heading, start time, operation, a blank, two lines for each of the three
        // failures, a blank and the finish time.
        QCOMPARE(log.size(), 12);
        QCOMPARE(log[0], QString("<Veltran 运行日志>"));
        CheckTime(log[1], "开始时间：", from, to);
        QCOMPARE(log.mid(2, 9),
                 QStringList({"执行操作：GB --> BIG5", "", "处理失败：" + files[2],
                              "原因：无法读取文件", "处理失败：" + files[5], "原因：无法读取文件",
                              "处理失败：" + files[9], "原因：无法读取文件", ""}));
        CheckTime(log[11], "完成时间：", from, to);
    }

    void completedRunConvertsEveryFileAndLogsWithoutOpening() {
        const QStringList files = AddFiles(2);
        BoxAnswerer user{IdOk};
        const QDateTime from = QDateTime::currentDateTime();
        Start();
        const QDateTime to = QDateTime::currentDateTime();

        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(user.Seen[0].Title, QString("完成"));
        QCOMPARE(user.Seen[0].Text,
                 QString("文件处理完成。\n"
                         "已转换 2 个，未改变 0 个，跳过 0 个，失败 0 个，变为“?”的字符 0 个。"));
        QCOMPARE(user.Seen[0].Icon, QMessageBox::Information);
        for (const QString& file : files) {
            QCOMPARE(ReadBytes(file), Utf8TextWithMark);
            QCOMPARE(ReadBytes(file + ".bak"), GbText);
        }
        const QStringList log = LogLines();
        // Six lines when nothing fails or is skipped: heading, start time, operation, two blanks
        // around the empty report, and the finish time.
        QCOMPARE(log.size(), 6);
        QCOMPARE(log[0], QString("<Veltran 运行日志>"));
        CheckTime(log[1], "开始时间：", from, to);
        QCOMPARE(log.mid(2, 3), QStringList({"执行操作：GB --> UTF-8", "", ""}));
        CheckTime(log[5], "完成时间：", from, to);
        QVERIFY(Editor->Paths.isEmpty());
    }

    void chosenMappingMapsTheFilesAndIsLogged_data() {
        QTest::addColumn<int>("mapping");
        QTest::addColumn<QByteArray>("big5");
        QTest::addColumn<QStringList>("logLines");
        // 头发软件 in GB2312 to BIG5.
        QTest::newRow("by character") << 0 << QByteArray("\xC0\x59\xB5\x6F\xB3\x6E\xA5\xF3")
                                      << QStringList{"执行操作：GB --> BIG5", ""};
        QTest::newRow("by phrase") << 1 << QByteArray("\xC0\x59\xBE\x76\xB3\x6E\xA5\xF3")
                                   << QStringList{"执行操作：GB --> BIG5", "简繁转换：按词组转换"};
        QTest::newRow("Taiwan's words")
            << 2 << QByteArray("\xC0\x59\xBE\x76\xB3\x6E\xC5\xE9")
            << QStringList{"执行操作：GB --> BIG5", "简繁转换：按词组转换（台湾用语）"};
    }

    void chosenMappingMapsTheFilesAndIsLogged() {
        QFETCH(int, mapping);
        QFETCH(QByteArray, big5);
        QFETCH(QStringList, logLines);
        const QStringList files = AddFiles(1);
        QFile page(files[0]);
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The GB page whose BIG5 forms the data rows list.
        page.write("\xCD\xB7\xB7\xA2\xC8\xED\xBC\xFE");
        page.close();
        Window->optBig5->setChecked(true);
        Window->cmbMapping->setCurrentIndex(mapping);
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(FirstLine(user.Seen.back().Text), QString("文件处理完成。"));
        QCOMPARE(ReadBytes(files[0]), big5);
        QCOMPARE(LogLines().mid(2, 2), logLines);
    }

    void filesNamedNotInUtf8AreFoundAndConverted() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        // 中文, 中 and 文 in GBK: the last two show as the same text.
        const std::filesystem::path site(Folder->filePath("site").toStdU16String());
        std::filesystem::create_directory(site);
        const std::vector<std::filesystem::path> files{
            site / "\xD6\xD0\xCE\xC4.htm", site / "\xD6\xD0.htm", site / "\xCE\xC4.htm"};
        for (const std::filesystem::path& path : files)
            std::ofstream(path, std::ios::binary) << GbText.toStdString();
        // The folder picker is answered with the site folder and the options dialog is confirmed,
        // so clicking add-folder lists all three files.
        PickerAnswerer pickers{{Folder->filePath("site")}};
        OptionsAnswerer options{OptionsAnswer::Confirmed()};
        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);
        QCOMPARE(Window->lstFiles->count(), 3);

        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(FirstLine(user.Seen[0].Text), QString("文件处理完成。"));
        for (const std::filesystem::path& path : files) {
            QCOMPARE(ReadBytes(path), Utf8TextWithMark);
            QCOMPARE(ReadBytes(std::filesystem::path(path.native() + ".bak")), GbText);
        }
        QVERIFY(!LogLines().join('\n').contains("处理失败"));
#endif
    }

    void closingTheWindowDuringARunEndsTheProgramWithoutLog() {
        const QStringList files = AddFiles(5);
        DuringRun user([&] {
            // Closes the window while row 2 is being worked on, and only once, since the window is
            // then hidden; rows 0-1 are done by then and rows 2-4 stay GB.
            if (HighlightedRow(Window->lstFiles) == 2 && Window->isVisible())
                Window->close();
        });
        // No answers given: the run is expected to show no box at all.
        BoxAnswerer boxes{};
        // Run inside the program's event loop: closing the last window must end it.
        qApp->setQuitOnLastWindowClosed(true);
        // Start is queued so that it runs inside exec, where closing the last window can end the
        // loop.
        QTimer::singleShot(0, this, [this] { Start(); });
        // If closing doesn't end the loop within ten seconds, exit code 1 fails the test instead
        // of letting it hang.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(10000);
        const int exitCode = QCoreApplication::exec();
        // Set back to false so that windows closed in later tests don't end the application.
        qApp->setQuitOnLastWindowClosed(false);

        QCOMPARE(exitCode, 0);
        QVERIFY(MainWindowProbe(*Window).IsClosing());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(ReadBytes(files[i]), i < 2 ? Utf8TextWithMark : GbText);
        QVERIFY(!QFile::exists(MainWindowProbe(*Window).LogFilePath()));
        QVERIFY(boxes.Seen.empty());
        QCOMPARE(ReadSetting("Window", "absent"), QString("0"));
    }

    void unwritableLogPlaceMovesTheLogToTheUserDataFolder() {
        QStringList files = AddFiles(2);
        QFile::remove(files[1]);
        // A plain file where the log's folder should be makes the configured log path impossible
        // to create.
        QFile plain(Folder->filePath("not-a-folder"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        MainWindowProbe(*Window).LogFilePath() = Folder->filePath("not-a-folder/Veltran.log");
        // The fallback is removed first so the content check sees only this run's log, and it is
        // removed again at the end.
        const QString fallback = UserDataLogFilePath();
        QFile::remove(fallback);
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(MainWindowProbe(*Window).LogFilePath(), fallback);
        QVERIFY(FirstLine(user.Seen[0].Text).endsWith(QDir::toNativeSeparators(fallback)));
        QVERIFY(ReadBytes(fallback).contains("处理失败："));
        QCOMPARE(Editor->Paths, QStringList{fallback});
        QFile::remove(fallback);
    }

    void logWrittenNowhereIsReportedAndNotOpened() {
        QStringList files = AddFiles(2);
        QFile::remove(files[1]);
        QFile plain(Folder->filePath("not-a-folder"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        MainWindowProbe(*Window).LogFilePath() = Folder->filePath("not-a-folder/Veltran.log");
        // Both the main path and the fallback sit under the plain file, so the log can be written
        // nowhere.
        MainWindowProbe(*Window).LogFallbackPath() =
            Folder->filePath("not-a-folder/fallback/Veltran.log");
        // One answer for the write-error box, one for the outcome box.
        BoxAnswerer user{IdOk, IdOk};
        Start();

        QCOMPARE(user.Seen.size(), size_t(2));
        QCOMPARE(user.Seen[0].Title, QString("错误"));
        QCOMPARE(user.Seen[0].Icon, QMessageBox::Critical);
        QVERIFY(user.Seen[0].Text.startsWith("无法写入运行日志文件："));
        QCOMPARE(user.Seen[1].Title, QString("完成"));
        QCOMPARE(FirstLine(user.Seen[1].Text), QString("处理完成，有 1 个文件处理失败。"));
        QVERIFY(!user.Seen[1].Text.contains("更多信息")); // no log to point to
        QVERIFY(Editor->Paths.isEmpty());
        QCOMPARE(ReadBytes(files[0]), Utf8TextWithMark);
    }

    void contentNotInTheSourceEncodingFailsWithItsReason() {
        const QStringList files = AddFiles(2);
        const QByteArray converted("\xE4\xB8\xAD\xE6\x96\x87"); // 中文, a page run before
        QFile page(files[1]);
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write(converted);
        page.close();
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(ReadBytes(files[0]), Utf8TextWithMark);
        QCOMPARE(ReadBytes(files[1]), converted);
        QVERIFY(!QFile::exists(files[1] + ".bak"));
        QCOMPARE(LogLines().mid(4, 2),
                 QStringList({"已跳过：" + files[1], "原因：内容已是 UTF-8 编码"}));
    }

    void fileWhoseBytesWouldNotChangeIsLeftAloneAndIsNoFailure() {
        const QStringList files = AddFiles(2);
        // Plain ASCII reads the same in GB and UTF-8, so with the mark turned off the output would
        // equal the input.
        const QByteArray script("var a = 1;\n");
        QFile page(files[1]);
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write(script);
        page.close();
        const QDateTime time = QFileInfo(files[1]).lastModified();
        Window->chkU8BOM->setChecked(false); // the mark alone would be a change
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(FirstLine(user.Seen.back().Text), QString("文件处理完成。"));
        QVERIFY(user.Seen.back().Text.contains("未改变 1 个"));
        // files[0] converts without a mark because the mark option was cleared.
        QCOMPARE(ReadBytes(files[0]), QByteArray("\xE4\xB8\xAD\xE6\x96\x87"));
        QCOMPARE(ReadBytes(files[1]), script);
        // An unchanged modification time shows the file was not rewritten at all.
        QCOMPARE(QFileInfo(files[1]).lastModified(), time);
        QVERIFY(!QFile::exists(files[1] + ".bak"));
    }

    // The defaults (带BOM, 保留文件备份) and 开始处理 pressed twice: the second run finds
    // the files in UTF-8 already and leaves them and their backups, the originals, alone.
    void aSecondRunKeepsTheFirstBackups() {
        const QStringList files = AddFiles(2);
        QVERIFY(Window->chkBackup->isChecked());
        QVERIFY(Window->chkU8BOM->isChecked());
        BoxAnswerer user{IdOk, IdOk};
        // The first run writes marks and backups. The second finds UTF-8 with a mark, skips both
        // pages, and leaves the .bak files holding the GB originals.
        Start();
        Start();

        QCOMPARE(user.Seen.size(), size_t(2));
        QCOMPARE(FirstLine(user.Seen[0].Text), QString("文件处理完成。"));
        QVERIFY(user.Seen[1].Text.contains("跳过 2 个（已是目标编码 2 个"));
        for (const QString& file : files) {
            QCOMPARE(ReadBytes(file), Utf8TextWithMark);
            QCOMPARE(ReadBytes(file + ".bak"), GbText);
        }
        QCOMPARE(LogLines().mid(4, 4),
                 QStringList({"已跳过：" + files[0], "原因：内容已是 UTF-8 编码",
                              "已跳过：" + files[1], "原因：内容已是 UTF-8 编码"}));
    }

    void entriesReachingTheSameFileConvertItOnce() {
        const QStringList files = AddFiles(1);
        // Entries the list took before the link to the first file appeared.
        const QString link = QDir::toNativeSeparators(Folder->filePath("link.htm"));
        // link points at files[0], making the list files[0], link, files[0]: the first entry
        // converts and the other two are skipped as the same file.
        QVERIFY(QFile::link(files[0], link));
        Window->lstFiles->addItems({link, files[0]});
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(ReadBytes(files[0]), Utf8TextWithMark);
        QCOMPARE(ReadBytes(files[0] + ".bak"), GbText);
        // Skips show a breakdown in parentheses, and both same-file skips count under the last
        // category. The message still names the log, but the log is not opened because nothing
        // failed and no character became '?'.
        QCOMPARE(
            user.Seen.back().Text,
            "文件处理完成。\n已转换 1 个，未改变 0 个，跳过 2 个（已是目标编码 0 个，其他编码 0 "
            "个，二进制文件 0 个，其他原因 2 个），失败 0 个，变为“?”的字符 0 个。\n"
            "更多信息请查看文件：" +
                QDir::toNativeSeparators(MainWindowProbe(*Window).LogFilePath()));
        QCOMPARE(user.Seen.back().Icon, QMessageBox::Information);
        QVERIFY(Editor->Paths.isEmpty()); // nothing went wrong
        const QStringList log = LogLines();
        QCOMPARE(log.mid(4, 4),
                 QStringList({"已跳过：" + link, "原因：与前面的条目是同一个文件",
                              "已跳过：" + files[0], "原因：与前面的条目是同一个文件"}));
    }

    void charactersWrittenAsQuestionMarksAreCountedLoggedAndOpened() {
        const QStringList files = AddFiles(3);
        WriteFile(files[0], EncodeContent(u"<p>中文</p>\n喆 ㈱ ①", EncGb, ScriptStep::Unchanged));
        WriteFile(files[2], EncodeContent(u"中\n\n  喆", EncGb, ScriptStep::Unchanged));
        // With BIG5 as target, three characters in files[0] and one in files[2] are expected to
        // have no BIG5 form, while files[1] keeps plain GbText and converts fully.
        Window->optBig5->setChecked(true);
        BoxAnswerer user{IdOk};
        Start();

        const QString logPath = QDir::toNativeSeparators(MainWindowProbe(*Window).LogFilePath());
        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(user.Seen[0].Title, QString("完成"));
        QCOMPARE(user.Seen[0].Icon, QMessageBox::Warning);
        QCOMPARE(user.Seen[0].Text,
                 "文件处理完成。\n"
                 "已转换 3 个，未改变 0 个，跳过 0 个，失败 0 个，变为“?”的字符 4 个。\n"
                 "2 个文件中有 4 个字符没有 BIG5 编码，已写为“?”。\n"
                 "更多信息请查看文件：" +
                     logPath);
        QCOMPARE(Editor->Paths, QStringList{MainWindowProbe(*Window).LogFilePath()});
        QCOMPARE(LogLines().mid(4, 4),
                 QStringList({files[0] + ":2:1: U+5586 '喆' 没有 BIG5 编码",
                              files[0] + ":2:3: U+3231 '㈱' 没有 BIG5 编码",
                              files[0] + ":2:5: U+2460 '①' 没有 BIG5 编码",
                              files[2] + ":3:3: U+5586 '喆' 没有 BIG5 编码"}));
        // Each unmappable character is written as a single '?'.
        QVERIFY(ReadBytes(files[0]).endsWith("? ? ?"));
    }

    void countsSeparateConvertedSkippedAndFailedFiles() {
        const QStringList files = AddFiles(5);
        // Of the five pages, 0 and 4 convert, 1 is already UTF-8, 2 is binary and 3 is missing.
        // That gives 2 converted, 2 skipped (1 already target, 1 binary) and 1 failed.
        WriteFile(files[1], QByteArray("\xE4\xB8\xAD\xE6\x96\x87")); // 中文 in UTF-8: the target
        WriteFile(files[2], QByteArray("GIF89a\0\0\x01", 9));
        QFile::remove(files[3]);
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(user.Seen[0].Icon, QMessageBox::Warning);
        QCOMPARE(user.Seen[0].Text,
                 "处理完成，有 1 个文件处理失败。更多信息请查看文件：" +
                     QDir::toNativeSeparators(MainWindowProbe(*Window).LogFilePath()) +
                     "\n已转换 2 个，未改变 0 个，跳过 2 个（已是目标编码 1 个，其他编码 0 个，"
                     "二进制文件 1 个），失败 1 个，变为“?”的字符 0 个。");
        // Failed files first, then the skipped ones, each with its reason.
        QCOMPARE(
            LogLines().mid(4, 7),
            QStringList({"处理失败：" + files[3], "原因：无法读取文件", "", "已跳过：" + files[1],
                         "原因：内容已是 UTF-8 编码", "已跳过：" + files[2], "原因：二进制文件"}));
        // A completed run keeps its entries; those not converted say why.
        QCOMPARE(ListTexts(), files);
        QCOMPARE(Window->lstFiles->item(3)->toolTip(), QString("处理失败：无法读取文件"));
        QCOMPARE(Window->lstFiles->item(1)->toolTip(), QString("已跳过：内容已是 UTF-8 编码"));
        QVERIFY(Window->lstFiles->item(0)->toolTip().isEmpty());
        // Failed entries are drawn in a different colour from converted ones.
        QVERIFY(Window->lstFiles->item(3)->foreground() != Window->lstFiles->item(0)->foreground());

        // The marks are the last run's only.
        WriteFile(files[3], GbText);
        // With files[3] readable again, the second run converts it and clears the failure tooltip
        // left by the previous run.
        BoxAnswerer again{IdOk};
        Start();
        QVERIFY(Window->lstFiles->item(3)->toolTip().isEmpty());
    }

    void logShowsInTheWindowWhenNoEditorStarts() {
        QStringList files = AddFiles(2);
        QFile::remove(files[1]);
        // An editor starter that reports failure; the log must then appear in the window's own
        // viewer, not in an error box.
        SetEditorStarter([](const QString&, QString& error) {
            error = "vim.desktop: no terminal";
            return false;
        });
        BoxAnswerer user{IdOk};
        Start();

        QCOMPARE(user.Seen.size(), size_t(1)); // the outcome only: no error box instead of the log
        auto* viewer = Window->findChild<frmLog*>();
        QVERIFY(viewer);
        // QTRY_VERIFY keeps processing events until the viewer becomes visible or the wait runs
        // out.
        QTRY_VERIFY(viewer->isVisible());
        QCOMPARE(viewer->txtPath->text(),
                 QDir::toNativeSeparators(MainWindowProbe(*Window).LogFilePath()));
        QVERIFY(viewer->txtLog->isReadOnly());
        QVERIFY(viewer->txtLog->textInteractionFlags() & Qt::TextSelectableByMouse);
        const QFontMetrics metrics(viewer->txtLog->font()); // monospaced
        QCOMPARE(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("MMMM"));
        QCOMPARE(viewer->txtLog->toPlainText().split('\n').mid(4, 2),
                 QStringList({"处理失败：" + files[1], "原因：无法读取文件"}));

        // A later run shows its own log in the same viewer.
        QFile::remove(files[0]);
        BoxAnswerer again{IdOk};
        Start();
        QCOMPARE(Window->findChildren<frmLog*>().size(), 1);
        QVERIFY(viewer->txtLog->toPlainText().contains("处理失败：" + files[0]));
    }

    void charsetDeclarationsFollowInPageFilesWhenChecked_data() {
        QTest::addColumn<bool>("fix");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }
    void charsetDeclarationsFollowInPageFilesWhenChecked() {
        QFETCH(bool, fix);
        const QString page = QDir::toNativeSeparators(Folder->filePath("upload.asp"));
        const QString text = QDir::toNativeSeparators(Folder->filePath("notes.txt"));
        const QByteArray server("<%Response.Charset=\"gb2312\"\r\ns.Charset = \"gb2312\"%>");
        for (const QString& path : {page, text}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(server + GbText);
        }
        Window->lstFiles->addItems({page, text});
        // The entries are added straight to the list, so start is enabled by hand, as AddFiles
        // does.
        Window->cmdStartConvert->setEnabled(true);
        Window->chkFixCharset->setChecked(fix);
        bool lockedDuringRun = false;
        // While the run is on, records whether the fix option is disabled.
        DuringRun watcher([&] {
            if (Window->cmdStopConvert->isEnabled())
                lockedDuringRun = !Window->chkFixCharset->isEnabled();
        });
        BoxAnswerer user{IdOk};
        Start();

        QVERIFY(lockedDuringRun);
        QVERIFY(Window->chkFixCharset->isEnabled());
        // Both files convert to UTF-8 with a mark; with the option on, only the page's line-1
        // declaration is rewritten.
        const QByteArray converted = "\xEF\xBB\xBF" + server + "\xE4\xB8\xAD\xE6\x96\x87";
        QByteArray fixed = converted;
        fixed.replace("Response.Charset=\"gb2312\"", "Response.Charset=\"UTF-8\"");
        QCOMPARE(ReadBytes(page), fix ? fixed : converted);
        QCOMPARE(ReadBytes(text), converted); // not a page file
        const QStringList log = LogLines();
        const QStringList expected{page + ":1: charset gb2312 -> UTF-8",
                                   page + ":2: still names gb2312 (not a declaration; check it)"};
        QCOMPARE(log.mid(4, fix ? 2 : 0), fix ? expected : QStringList());
        // Fixing adds the two lines above, giving 8 log lines instead of a plain run's 6.
        QCOMPARE(log.size(), fix ? 8 : 6);
    }

  private:
    // The entry texts in list order, used to see which entries a run kept.
    QStringList ListTexts() const {
        QStringList texts;
        for (int i = 0; i < Window->lstFiles->count(); ++i)
            texts << Window->lstFiles->item(i)->text();
        return texts;
    }

    // The file is closed when it goes out of scope, so the bytes are on disk before the caller
    // goes on.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Overload for byte strings held in a std::string.
    static void WriteFile(const QString& path, const std::string& bytes) {
        WriteFile(path, QByteArray::fromStdString(bytes));
    }

    // Writes count GB pages named "page 0.htm", "page 1.htm" and so on, with native separators so
    // they match the text the list and the log show. If one can't be created it returns an empty
    // list and adds nothing.
    QStringList AddFiles(int count) {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QString path =
                QDir::toNativeSeparators(Folder->filePath(QString("page %1.htm").arg(i)));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return {};
            file.write(GbText);
            files << path;
        }
        Window->lstFiles->addItems(files);
        // The entries are added straight to the list, so the start button is enabled here as well.
        Window->cmdStartConvert->setEnabled(true);
        return files;
    }

    // Tests read the results right after this returns, so the click is expected to carry the whole
    // run, boxes included.
    void Start() {
        QTest::mouseClick(Window->cmdStartConvert, Qt::LeftButton);
    }

    // Requires the log to end with CR LF, and returns a one-line marker otherwise so that
    // comparisons fail visibly. Chopping the final CR LF before splitting avoids a trailing empty
    // element: "a\r\n\r\nb\r\n" gives a, an empty line, b.
    QStringList LogLines() const {
        const QString text = QString::fromUtf8(ReadBytes(MainWindowProbe(*Window).LogFilePath()));
        if (!text.endsWith("\r\n"))
            return {"log does not end with CR LF"};
        return text.chopped(2).split("\r\n");
    }

    // Checks the prefix, then accepts the rest if it equals the formatted text of any whole second
    // from the start of from's second up to to. With from at .7 s past a second and to 1.4 s
    // later, two candidates are tried.
    static void CheckTime(const QString& line, const QString& prefix, const QDateTime& from,
                          const QDateTime& to) {
        QVERIFY2(line.startsWith(prefix), qPrintable(line));
        const QString time = line.mid(prefix.size());
        for (QDateTime moment = from.addMSecs(-from.time().msec()); moment <= to;
             moment = moment.addSecs(1))
            if (GeneralDateText(moment) == time)
                return;
        QFAIL(qPrintable("not the run's time: " + line));
    }

    std::unique_ptr<ScratchFolder> Folder;
    std::unique_ptr<frmMain> Window;
    std::unique_ptr<EditorCalls> Editor;
    // Lets an editor-starter lambda reach the current test's BoxAnswerer; it is null whenever no
    // such answerer is in use.
    BoxAnswerer* Answerer = nullptr;
};

QTEST_MAIN(BatchWindowTest)
#include "frmMainRunTest.moc"

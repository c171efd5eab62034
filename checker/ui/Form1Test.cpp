/*
 * Qt Test suite that drives Form1 through its named controls and checks the files it reads and
 * writes. For each test, init builds a new temporary tree. In it, index.php, style.css,
 * News/a.html and News/Deep/b.js begin with the mark bytes and notes.txt does not. With the
 * default extensions, a check with subfolders finds 3 files and one without finds 1, and style.css
 * is never listed. Notice::SetRecorder turns each notice into an entry of messages and answers
 * confirmations with confirmAnswer; tests that need real boxes clear it and answer from timers.
 * runCheck, runCopy and stripMark wait for runFinished before a test reads the outcome.
 */
#include "Form1.h"
#include "ChineseDesktop.h"
#include "Notice.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <csignal>
#include <cstdio>

using quarrin::ui::ExportFolders;
using quarrin::ui::Form1;
using quarrin::ui::Notice;

namespace {

// The three bytes the checker looks for at the start of a file.
const QByteArray Bom("\xEF\xBB\xBF");

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first, so deep paths such as Site/News/Deep/b.js can be written
    // directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folder texts as the window shows them after a check or copy.
QString Normalised(QString folder) {
    // For example, on Windows Site becomes its backslash form with one trailing separator, in
    // lower case; elsewhere only the separator is added.
    folder = QDir::toNativeSeparators(folder) + QDir::separator();
#ifdef Q_OS_WIN
    folder = folder.toLower();
#endif
    return folder;
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT
  private slots:
    // The picker test depends on Qt's own dialog texts appearing in Chinese, which this setup
    // provides.
    void initTestCase() { QVERIFY(quarrin::ui::UseChineseDesktop(*qApp)); }
    void init() {
        messages.clear();
        confirmAnswer = true;
        // Every notice is recorded instead of shown; a confirmation returns confirmAnswer, which
        // tests set to false to decline.
        Notice::SetRecorder([this](const QString& text) {
            messages << text;
            return confirmAnswer;
        });
        temp.reset(new QTemporaryDir);
        site = temp->filePath(QStringLiteral("Site"));
        WriteFile(site + "/index.php", Bom + "root");
        WriteFile(site + "/notes.txt", "no mark");
        WriteFile(site + "/style.css", Bom);
        WriteFile(site + "/News/a.html", Bom + "news");
        WriteFile(site + "/News/Deep/b.js", Bom + "deep");
        QDir().mkpath(temp->filePath(QStringLiteral("out")));
        QDir().mkpath(temp->filePath(QStringLiteral("program")));
        // The export folders lie below the temporary folder: program exists, and userdata does not
        // yet.
        window.reset(new Form1(ExportFolders{temp->filePath(QStringLiteral("program")),
                                             temp->filePath(QStringLiteral("userdata"))}));
        window->show();
    }
    void cleanup() {
        // The window is destroyed first, so any run it still has ends before the temporary tree is
        // removed.
        window.reset();
        temp.reset();
        Notice::SetRecorder(nullptr);
    }

    void opensWithItsCaptionSizeAndDefaults() {
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Quarrin v1.0 20110405 - ")));
        QCOMPARE(window->size(), QSize(430, 597));
        // Equal minimum and maximum sizes show the window cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(text("txt_ext"), QStringLiteral("php|asp|txt|js|html"));
        QCOMPARE(text("txt_path"), QString());
        QCOMPARE(text("txt_path2"), QString());
        QVERIFY(!check("chk_sub")->isChecked());
        QVERIFY(!check("chk_copy")->isChecked());
        QCOMPARE(list()->count(), 0);
        QCOMPARE(label("lbl_msg")->text(), QString());
        QCOMPARE(label("lbl_msg")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    void placesEveryControl_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // The original window's controls and captions; the fields give room to the pickers
        // beside them, the list to the target's label, and the extension label sits level
        // with its field, clear of the edge.
        QTest::newRow("cmd_check") << "cmd_check" << QRect(0, 556, 53, 37) << "检测";
        QTest::newRow("Label1") << "Label1" << QRect(4, 4, 65, 25) << "文件目录：";
        QTest::newRow("txt_path") << "txt_path" << QRect(72, 4, 231, 25) << "";
        QTest::newRow("cmd_pick_path") << "cmd_pick_path" << QRect(305, 4, 24, 25) << "…";
        QTest::newRow("chk_sub") << "chk_sub" << QRect(340, 4, 81, 29) << "包含子目录";
        QTest::newRow("Label2") << "Label2" << QRect(4, 36, 65, 29) << "扩展名：";
        QTest::newRow("txt_ext") << "txt_ext" << QRect(72, 36, 237, 29) << "php|asp|txt|js|html";
        QTest::newRow("List1") << "List1" << QRect(4, 76, 417, 450) << "";
        QTest::newRow("cmd_daochu") << "cmd_daochu" << QRect(56, 556, 49, 37) << "导出";
        QTest::newRow("lbl_msg") << "lbl_msg" << QRect(312, 36, 105, 33) << "";
        QTest::newRow("Label3") << "Label3" << QRect(112, 530, 141, 20) << "复制到：";
        QTest::newRow("txt_path2") << "txt_path2" << QRect(112, 552, 117, 33) << "";
        QTest::newRow("cmd_pick_path2") << "cmd_pick_path2" << QRect(231, 552, 24, 33) << "…";
        QTest::newRow("chk_copy") << "chk_copy" << QRect(260, 552, 81, 37) << "创建子目录";
        QTest::newRow("cmd_copy") << "cmd_copy" << QRect(344, 552, 57, 37) << "复制";
    }
    void placesEveryControl() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(window->rect().contains(control->geometry()));
        // The caption as read, without its access key.
        QString shown =
            control->property(control->property("text").isValid() ? "text" : "").toString();
        // For example, 复制到(&T)： becomes 复制到：.
        shown.remove(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)")));
        QCOMPARE(shown, caption);
    }

    void labelsSitLevelWithTheirFieldsAndNameThem() {
        const QStringList pairs = {"Label1",  "txt_path", "Label2",
                                   "txt_ext", "Label3",   "txt_path2"};
        // pairs alternates label and field names, so i steps by 2.
        for (qsizetype i = 0; i < pairs.size(); i += 2) {
            auto* label = window->findChild<QLabel*>(pairs[i]);
            auto* field = window->findChild<QLineEdit*>(pairs[i + 1]);
            QCOMPARE(label->buddy(), field);
            QVERIFY2(label->x() >= 4, qPrintable(pairs[i]));
            if (pairs[i] == "Label3") {
                // Above its field, which has no room beside it.
                QVERIFY(label->geometry().bottom() < field->y());
                QCOMPARE(label->x(), field->x());
                continue;
            }
            QVERIFY2(label->geometry().right() < field->x(), qPrintable(pairs[i]));
            QCOMPARE(label->geometry().center().y(), field->geometry().center().y());
            QVERIFY(label->alignment() & Qt::AlignVCenter);
            // The whole caption fits.
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        }
    }

    void buttonsHaveAccessKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("检测") << "cmd_check" << int(Qt::Key_C);
        QTest::newRow("导出") << "cmd_daochu" << int(Qt::Key_E);
        QTest::newRow("复制") << "cmd_copy" << int(Qt::Key_Y);
    }
    void buttonsHaveAccessKeys() {
        QFETCH(QString, button);
        QFETCH(int, key);
        // Alt-key shortcuts reach the window only while it is active.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy clicked(window->findChild<QPushButton*>(button), &QPushButton::clicked);
        // Through the window system, as a key pressed by the user (shortcuts are matched there).
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::AltModifier);
        // A button pressed by its key clicks after a short animation.
        QTRY_COMPARE(clicked.count(), 1);
        // On the fresh window every such button ends in a notice: the check finds an empty folder
        // text, the export an empty list, and the copy an empty target. A recorded message
        // therefore shows that the handler ran.
        QVERIFY2(!messages.isEmpty(), "the button's run started");
    }

    void enterInAPathFieldRunsTheCheck_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("folder") << "txt_path";
        QTest::newRow("extensions") << "txt_ext";
    }
    void enterInAPathFieldRunsTheCheck() {
        QFETCH(QString, field);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Without subfolders only index.php is found, whichever field Enter is pressed in.
        window->findChild<QLineEdit*>("txt_path")->setText(site);
        auto* edit = window->findChild<QLineEdit*>(field);
        edit->setFocus();
        QSignalSpy finished(window.get(), &Form1::runFinished);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(finished.wait(20000));
        QCOMPARE(list()->count(), 1);
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("共发现1个有bom的文件"));
    }

    void pickersOpenQtsFolderPickerInChinese_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::newRow("folder") << "cmd_pick_path"
                                << "txt_path"
                                << "选择要检测的文件夹";
        QTest::newRow("target") << "cmd_pick_path2"
                                << "txt_path2"
                                << "选择复制到的文件夹";
    }
    void pickersOpenQtsFolderPickerInChinese() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, title);
        const QString chosen = temp->filePath(QStringLiteral("out"));
        QString shownTitle;
        QStringList captions;
        // The picker is modal, so mouseClick returns only once the picker closes; this zero timer
        // runs inside the dialog's own event loop, reads it, and accepts with the chosen folder.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownTitle = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                captions << label->text();
            dialog->setDirectory(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(window->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(shownTitle, title);
        // Qt's own words in the program's language, as the program sets it up at its start.
        QVERIFY2(captions.join('|').contains(
                     QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
                 qPrintable(captions.join('|')));
        // The field receives the chosen folder with native separators.
        QCOMPARE(text(qPrintable(field)), QDir::toNativeSeparators(chosen));

        // Cancelled, the field keeps its text.
        QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
        QTest::mouseClick(window->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(text(qPrintable(field)), QDir::toNativeSeparators(chosen));
    }

    void startsOnCheckButtonAndTabsInOrder() {
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The last name returns to the start, because Tab from cmd_copy wraps round the focus
        // chain to cmd_check.
        const QStringList order = {"cmd_check",      "txt_path", "cmd_pick_path", "chk_sub",
                                   "txt_ext",        "List1",    "cmd_daochu",    "txt_path2",
                                   "cmd_pick_path2", "chk_copy", "cmd_copy",      "cmd_check"};
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
    }

    void checkRefusesEmptyOrMissingFolderAndKeepsResult_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << "";
        QTest::newRow("missing") << "/no/such/folder/anywhere";
        // FILE is replaced below with an existing file's path, which is not a folder.
        QTest::newRow("file") << "FILE";
    }
    void checkRefusesEmptyOrMissingFolderAndKeepsResult() {
        QFETCH(QString, folder);
        if (folder == "FILE")
            folder = QDir::toNativeSeparators(site + "/index.php");
        // A first check fills the list with 3 entries, which the refused check must leave
        // untouched.
        runCheck(site, true);
        messages.clear();
        runCheck(folder, false);
        QCOMPARE(messages, QStringList{"路径不存在"});
        // The refused text stays exactly as typed, without normalisation.
        QCOMPARE(text("txt_path"), folder);
        QCOMPARE(list()->count(), 3);
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("共发现3个有bom的文件"));
    }

    void checkNormalisesFolderText_data() {
        QTest::addColumn<bool>("withSeparator");
        QTest::newRow("without separator") << false;
        QTest::newRow("with separator") << true;
    }
    void checkNormalisesFolderText() {
        QFETCH(bool, withSeparator);
        // With or without a trailing slash, the field ends as Normalised(site), with one trailing
        // separator.
        const QString typed = QDir::toNativeSeparators(site) + (withSeparator ? "/" : "");
        runCheck(QDir::toNativeSeparators(typed), false);
        QCOMPARE(text("txt_path"), Normalised(site));
    }

    void checkCountsMarkedFilesAndReplacesList() {
        runCheck(site, true);
        // Entries follow the scan's order: the root file, then News/a.html, then News/Deep/b.js.
        QCOMPARE(listTexts(),
                 QStringList({Normalised(site) + "index.php",
                              Normalised(site) + QDir::toNativeSeparators("News/a.html"),
                              Normalised(site) + QDir::toNativeSeparators("News/Deep/b.js")}));
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("共发现3个有bom的文件"));
        QVERIFY(button("cmd_check")->isEnabled());

        runCheck(site, false);
        QCOMPARE(listTexts(), QStringList{Normalised(site) + "index.php"});
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("共发现1个有bom的文件"));

        // An empty extension list matches nothing: the list empties, the count text says none were
        // found, and no notice is shown.
        window->findChild<QLineEdit*>("txt_ext")->setText(QString());
        runCheck(site, true);
        QCOMPARE(list()->count(), 0);
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("没有发现bom文件"));
        QVERIFY(messages.isEmpty());
    }

    void copyRefusesEmptyOrMissingTarget() {
        runCheck(site, true);
        // An empty text and a folder that does not exist both keep the field as typed and write
        // nothing to out.
        for (const QString& target : {QString(), temp->filePath(QStringLiteral("none"))}) {
            messages.clear();
            runCopy(target, false);
            QCOMPARE(messages, QStringList{"复制到目录路径不存在"});
            QCOMPARE(text("txt_path2"), target);
        }
        QVERIFY(QDir(temp->filePath(QStringLiteral("out"))).isEmpty());
    }

    void copyWithEmptyListNormalisesTargetFirst() {
        // The target exists but the list is empty; the field is normalised before the empty list
        // is reported.
        runCopy(temp->filePath(QStringLiteral("out")), false);
        QCOMPARE(messages, QStringList{"列表里面没有记录"});
        QCOMPARE(text("txt_path2"), Normalised(temp->filePath(QStringLiteral("out"))));
    }

    void copyFlatPutsFilesSideBySide() {
        runCheck(site, true);
        runCopy(temp->filePath(QStringLiteral("out")), false);
        QCOMPARE(messages, QStringList{"复制成功！"});
        const QDir out(temp->filePath(QStringLiteral("out")));
        // A flat copy drops the folders, so only the three file names appear at the top of out.
        QCOMPARE(out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"a.html", "b.js", "index.php"}));
        QCOMPARE(ReadFile(out.filePath("b.js")), Bom + "deep");
        QVERIFY(button("cmd_copy")->isEnabled());
    }

    void copyAsksOnceBeforeReplacingAndSaysWhatItReplaced_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("是") << true;
        QTest::newRow("否") << false;
    }
    void copyAsksOnceBeforeReplacingAndSaysWhatItReplaced() {
        QFETCH(bool, replace);
        const QString out = temp->filePath(QStringLiteral("out"));
        // This sets up two conflicts of different kinds: out already has index.php, and
        // Other/a.html copies to the same flat name as News/a.html.
        WriteFile(out + "/index.php", "MY NOTES");
        WriteFile(site + "/Other/a.html", Bom + "other");
        runCheck(site, true);
        const QStringList listed = listTexts();
        const qsizetype firstA = listed.indexOf(QRegularExpression(".*a\\.html$"));
        const qsizetype secondA = listed.lastIndexOf(QRegularExpression(".*a\\.html$"));
        QVERIFY(firstA >= 0 && secondA > firstA);

        // Real boxes, answered from a timer as a user would.
        Notice::SetRecorder(nullptr);
        QStringList shown;
        QTimer answer;
        answer.setInterval(10);
        // Every 10 ms the timer answers whatever box is open: the Yes/No question with the row's
        // answer, and the outcome box with Ok.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown << box->text();
            if (box->standardButtons() & QMessageBox::Yes)
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            else
                box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        runCopy(out, false);
        // Two boxes are expected: the question, asked before anything is written, then the
        // outcome.
        QTRY_COMPARE(shown.size(), 2);
        answer.stop();

        QCOMPARE(shown[0], QStringLiteral("目标文件夹中已有 1 个同名文件，列表中有 1 个文件与前面的"
                                          "文件同名，会复制到同一位置，是否覆盖？"));
        const QString newIndex = QDir::toNativeSeparators(out + "/index.php");
        const QString newA = QDir::toNativeSeparators(out + "/a.html");
        // When replacing, index.php gets the root file's bytes and a.html ends as the later listed
        // file. When keeping, the user's notes stay and a.html is the first listed file.
        if (replace) {
            QCOMPARE(ReadFile(out + "/index.php"), Bom + "root");
            QCOMPARE(ReadFile(out + "/a.html"), ReadFile(listed[secondA]));
            QCOMPARE(shown[1], QStringLiteral("复制成功！\n覆盖了 2 个同名文件：\n") + newIndex +
                                   QStringLiteral("：被 ") + listed[0] + QStringLiteral(" 覆盖\n") +
                                   newA + QStringLiteral("：") + listed[firstA] +
                                   QStringLiteral(" 的副本被 ") + listed[secondA] +
                                   QStringLiteral(" 覆盖"));
        } else {
            QCOMPARE(ReadFile(out + "/index.php"), QByteArray("MY NOTES"));
            QCOMPARE(ReadFile(out + "/a.html"), ReadFile(listed[firstA]));
            QCOMPARE(shown[1],
                     QStringLiteral("复制成功！\n2 个文件没有复制，同名文件保留：\n") + listed[0] +
                         QStringLiteral("：目标文件夹中已有同名文件，未覆盖\n") + listed[secondA] +
                         QStringLiteral("：与列表中前面的文件同名，未覆盖"));
        }
    }

    void copyAsksAgainWhenItsEarlierCopiesAreThere() {
        runCheck(site, true);
        check("chk_copy")->setChecked(true);
        runCopy(temp->filePath(QStringLiteral("out")), false);
        QCOMPARE(messages, QStringList{"复制成功！"});
        messages.clear();
        // A second copy finds the first one's copies: files it did not make itself.
        runCopy(temp->filePath(QStringLiteral("out")), false);
        // With folders kept, the three copies from the first run sit exactly where the second run
        // writes.
        QCOMPARE(messages.first(), QStringLiteral("目标文件夹中已有 3 个同名文件，是否覆盖？"));
    }

    void copyWithFoldersRecreatesThemBelowTarget() {
        runCheck(site, true);
        check("chk_copy")->setChecked(true);
        runCopy(temp->filePath(QStringLiteral("out")), false);
        QCOMPARE(messages, QStringList{"复制成功！"});
        QCOMPARE(ReadFile(temp->filePath(QStringLiteral("out/index.php"))), Bom + "root");
        QCOMPARE(ReadFile(temp->filePath(QStringLiteral("out/News/a.html"))), Bom + "news");
        QCOMPARE(ReadFile(temp->filePath(QStringLiteral("out/News/Deep/b.js"))), Bom + "deep");
    }

    void copyReadsSourceRootWhenItRuns() {
        runCheck(site, true);
        // The root is changed after the check and the copy uses the new one, so News/a.html lands
        // at out/a.html and Deep stays below out.
        window->findChild<QLineEdit*>("txt_path")->setText(Normalised(site + "/News"));
        check("chk_copy")->setChecked(true);
        runCopy(temp->filePath(QStringLiteral("out")), false);
        const QString out = temp->filePath(QStringLiteral("out"));
        QCOMPARE(ReadFile(out + "/a.html"), Bom + "news");
        QCOMPARE(ReadFile(out + "/Deep/b.js"), Bom + "deep");
        // index.php no longer lies below the edited root: it lands in the target itself.
        QCOMPARE(ReadFile(out + "/index.php"), Bom + "root");
        QVERIFY(!QFileInfo::exists(out + "/News"));
    }

    void copyGoesOnPastMissingFileAndSaysWhichFailed() {
        runCheck(site, true);
        // The file vanishes between the check and the copy; the other two still copy, and the
        // notice names the missing one, which is listed second.
        QFile::remove(site + "/News/a.html");
        runCopy(temp->filePath(QStringLiteral("out")), false);
        QCOMPARE(messages, QStringList{QStringLiteral("1 个文件复制失败（共 3 个）：\n") +
                                       listTexts()[1] + QStringLiteral("：源文件不存在")});
        QCOMPARE(ReadFile(temp->filePath(QStringLiteral("out/b.js"))), Bom + "deep");
    }

    void copyNeverWritesThroughLinksInTarget() {
        if (QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows)
            QSKIP("QFile::link makes shortcuts there, not file-system links");
        const QString elsewhere = temp->filePath(QStringLiteral("elsewhere"));
        WriteFile(elsewhere + "/index.php", "precious");
        const QString out = temp->filePath(QStringLiteral("out"));
        // out/News and out/index.php are links leading to elsewhere, so with folders kept every
        // listed file would be written through one of them.
        QVERIFY(QFile::link(elsewhere, out + "/News"));
        QVERIFY(QFile::link(elsewhere + "/index.php", out + "/index.php"));
        runCheck(site, true);
        runCopy(out, true);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("3 个文件复制失败（共 3 个）：")),
                 qPrintable(messages[0]));
        QVERIFY(messages[0].contains(QStringLiteral("目标里的链接指向目标目录之外")));
        // elsewhere keeps only its own file, with its own bytes.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"index.php"});
        QCOMPARE(ReadFile(elsewhere + "/index.php"), QByteArray("precious"));
    }

    void exportWithEmptyListLeavesFileUntouched() {
        const QString file = temp->filePath(QStringLiteral("program/result.txt"));
        // An earlier export must survive an export refused for an empty list.
        WriteFile(file, "earlier");
        click("cmd_daochu");
        QCOMPARE(messages, QStringList{"列表里面没有记录"});
        QCOMPARE(ReadFile(file), QByteArray("earlier"));
    }

    void exportWritesListBesideProgram() {
        const QString file = temp->filePath(QStringLiteral("program/result.txt"));
        // The earlier content is longer than the new list, so the exact comparison below shows the
        // file was truncated, with each path on its own CRLF-ended line.
        WriteFile(file, "earlier export that is longer than the new one\r\n");
        runCheck(site, false);
        click("cmd_daochu");
        QCOMPARE(messages, QStringList{"导出成功\n" + QDir::toNativeSeparators(file)});
        QCOMPARE(ReadFile(file), (listTexts().join("\r\n") + "\r\n").toUtf8());
    }

    void exportNeverReplacesAListedFile() {
        // The program lies in the checked folder, and its result.txt is one of the found files.
        window.reset(new Form1(ExportFolders{site, temp->filePath(QStringLiteral("userdata"))}));
        WriteFile(site + "/result.txt", Bom + "important");
        // result.txt is a marked .txt at the top of site, so even a check without subfolders lists
        // it.
        runCheck(site, false);
        QVERIFY(listTexts().contains(Normalised(site) + "result.txt"));
        click("cmd_daochu");
        const QString file = QDir::toNativeSeparators(site + "/result.txt");
        QCOMPARE(messages,
                 QStringList{QStringLiteral("导出失败：%1 是列表中的文件，不能覆盖").arg(file)});
        QCOMPARE(ReadFile(site + "/result.txt"), Bom + "important");
    }

    void exportFallsBackToUserDataFolder() {
        QDir(temp->filePath(QStringLiteral("program"))).removeRecursively();
        // With program turned into a file, nothing can be written beside the program and the
        // export goes to userdata: three CRLF lines for the three found files.
        WriteFile(temp->filePath(QStringLiteral("program")), "a file, not a folder");
        runCheck(site, true);
        click("cmd_daochu");
        const QString file = temp->filePath(QStringLiteral("userdata/result.txt"));
        QCOMPARE(messages, QStringList{"导出成功\n" + QDir::toNativeSeparators(file)});
        QCOMPARE(ReadFile(file).count("\r\n"), 3);
    }

    void exportThatCannotBeWrittenSaysSo() {
        // Both export places are files, so neither can take result.txt, and notes.txt must keep
        // its bytes.
        window.reset(new Form1(ExportFolders{temp->filePath(QStringLiteral("Site/index.php")),
                                             temp->filePath(QStringLiteral("Site/notes.txt"))}));
        runCheck(site, true);
        click("cmd_daochu");
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("导出失败")));
        QCOMPARE(ReadFile(site + "/notes.txt"), QByteArray("no mark"));
    }

    void messageIsPlainModalBoxTitledQuarrin() {
        Notice::SetRecorder(nullptr);
        QString title, shown;
        bool plain = false;
        // The zero timer runs inside the box's own event loop, which the click below enters.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            shown = box->text();
            // A plain box has no icon and only the Ok button.
            plain = box->icon() == QMessageBox::NoIcon && box->buttons().size() == 1 &&
                    box->standardButtons() == QMessageBox::Ok;
            QTest::keyClick(box, Qt::Key_Enter);
        });
        click("cmd_daochu");
        QCOMPARE(title, QStringLiteral("Quarrin"));
        QCOMPARE(shown, QStringLiteral("列表里面没有记录"));
        QVERIFY(plain);
    }

    void narrowBoxKeepsRoomForItsTitle() {
        Notice::SetRecorder(nullptr);
        int width = 0;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        click("cmd_check"); // "路径不存在", the shortest text
        // The box is at least 260 pixels wide even for the shortest text.
        QVERIFY2(width >= 260, qPrintable(QString::number(width)));
    }

#ifndef Q_OS_WIN
    void keepsNamesThatAreNotUtf8AsTheirBytes() {
        const QByteArray gbk("\xD6\xD0\xCE\xC4.txt"); // 中文 in GBK
        const QByteArray folder = QFile::encodeName(site);
        const QByteArray file = folder + "/" + gbk;
        // QFile cannot name it; the bytes go through the C library.
        FILE* made = std::fopen(file.constData(), "wb");
        QVERIFY(made);
        // Six bytes: the three mark bytes followed by gbk.
        std::fwrite("\xEF\xBB\xBFgbk", 1, 6, made);
        std::fclose(made);
        // Even though its name's bytes are not UTF-8, the file must still appear in the list under
        // the name compared here.
        runCheck(site, false);
        QVERIFY2(listTexts().contains(Normalised(site) + QStringLiteral("中文.txt")),
                 qPrintable(listTexts().join('|')));

        runCopy(temp->filePath(QStringLiteral("out")), false);
        QCOMPARE(messages, QStringList{"复制成功！"});
        const QByteArray copied = QFile::encodeName(temp->filePath("out")) + "/" + gbk;
        FILE* raw = std::fopen(copied.constData(), "rb");
        QVERIFY2(raw, "the copy keeps the name's bytes");
        // Zero-filled with room for a terminator, so QByteArray(head) stops after the six bytes
        // read.
        char head[7] = {};
        QCOMPARE(std::fread(head, 1, 6, raw), std::size_t(6));
        std::fclose(raw);
        QCOMPARE(QByteArray(head), QByteArray("\xEF\xBB\xBFgbk"));

        click("cmd_daochu");
        // The export writes the name's own bytes, followed by CRLF.
        QVERIFY(ReadFile(temp->filePath("program/result.txt")).contains(file + "\r\n"));
        // Nor can QTemporaryDir remove them.
        std::remove(file.constData());
        std::remove(copied.constData());
    }
#endif

    void copyIntoTheCheckedFolderKeepsTheListedFiles() {
        // Other/index.php has the same flat name as index.php, so a flat copy into site aims both
        // at site/index.php.
        WriteFile(site + "/Other/index.php", Bom + "other");
        runCheck(site, true);
        runCopy(site, false);
        QCOMPARE(messages.size(), 2);
        // The listed files in the way are never counted among those the user may replace.
        QCOMPARE(messages[0],
                 QStringLiteral("列表中有 1 个文件与前面的文件同名，会复制到同一位置，是否覆盖？"));
        // The two files below the checked folder land beside it as new files.
        QVERIFY2(messages[1].startsWith(QStringLiteral("2 个文件复制失败（共 4 个）：")),
                 qPrintable(messages[1]));
        QVERIFY(messages[1].contains(QStringLiteral("目标是列表中的文件，不覆盖")));
        // Both index.php files keep their bytes, because their target is a listed file.
        QCOMPARE(ReadFile(site + "/index.php"), Bom + "root");
        QCOMPARE(ReadFile(site + "/Other/index.php"), Bom + "other");
    }

    void staysResponsiveAndShowsTheCountDuringALargeScan() {
        const QString big = temp->filePath(QStringLiteral("big"));
        // 100 folders of 200 marked .txt files make 20000 files, all matched by the default
        // extensions.
        for (int folder = 0; folder < 100; ++folder) {
            const QString dir = big + QStringLiteral("/f%1").arg(folder);
            QDir().mkpath(dir);
            for (int n = 0; n < 200; ++n)
                WriteFile(dir + QStringLiteral("/p%1.txt").arg(n), Bom);
        }
        // Ticks as fine as the test's watch, so that even a fast machine shows the count
        // between the start and the end of the scan.
        auto* tick = window->findChild<QTimer*>(QStringLiteral("progressTick"));
        QVERIFY(tick);
        // A 1 ms tick, and a watch at 0 ms that samples lbl_msg on each pass of the event loop and
        // records each change once.
        tick->setInterval(1);
        QStringList seen;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            const QString shown = label("lbl_msg")->text();
            if (seen.isEmpty() || seen.last() != shown)
                seen << shown;
        });
        QSignalSpy finished(window.get(), &Form1::runFinished);
        window->findChild<QLineEdit*>("txt_path")->setText(big);
        check("chk_sub")->setChecked(true);
        watch.start();
        click("cmd_check");
        QVERIFY(!button("cmd_check")->isEnabled());
        // Clicks during the run are dropped, not replayed afterwards.
        button("cmd_check")->setEnabled(true);
        click("cmd_check");
        click("cmd_check");
        button("cmd_check")->setEnabled(false);
        QVERIFY(finished.wait(60000));
        watch.stop();
        // A short wait gives any second runFinished time to arrive, which the count of 1 then
        // rules out.
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("共发现20000个有bom的文件"));
        QVERIFY(button("cmd_check")->isEnabled());

        const QRegularExpression counting(QStringLiteral("^正在检测… 已找到 (\\d+) 个$"));
        QList<int> counts;
        for (const QString& shown : seen) {
            const auto match = counting.match(shown);
            if (match.hasMatch())
                counts << match.captured(1).toInt();
        }
        // At least two different progress counts must have been seen, the later higher than the
        // earlier.
        QVERIFY2(counts.size() >= 2, qPrintable(seen.join('|')));
        QVERIFY2(counts.last() > counts.first(), qPrintable(seen.join('|')));
        QVERIFY(messages.isEmpty());
    }

    void stripMarkFromTheSelectedEntryAfterConfirmation() {
        runCheck(site, true);
        // Row 1 is News/a.html in the scan's order, so only that file loses its mark and leaves
        // the list, leaving 2 entries.
        list()->setCurrentRow(1);
        stripMark();
        QCOMPARE(messages, QStringList({QStringLiteral("确定要去除这 1 个文件开头的BOM吗？"),
                                        QStringLiteral("已去除 1 个文件的BOM")}));
        QCOMPARE(ReadFile(site + "/News/a.html"), QByteArray("news"));
        QCOMPARE(ReadFile(site + "/index.php"), Bom + "root");
        QCOMPARE(listTexts().size(), 2);
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("共发现2个有bom的文件"));
    }

    void stripMarkFromEveryEntryWhenNoneIsSelected() {
        runCheck(site, true);
        // With nothing selected, every entry is treated.
        list()->clearSelection();
        stripMark();
        QCOMPARE(messages, QStringList({QStringLiteral("确定要去除这 3 个文件开头的BOM吗？"),
                                        QStringLiteral("已去除 3 个文件的BOM")}));
        QCOMPARE(ReadFile(site + "/index.php"), QByteArray("root"));
        QCOMPARE(ReadFile(site + "/News/Deep/b.js"), QByteArray("deep"));
        QCOMPARE(list()->count(), 0);
        QCOMPARE(label("lbl_msg")->text(), QStringLiteral("没有发现bom文件"));
    }

    void stripMarkDeclinedChangesNothing() {
        runCheck(site, true);
        confirmAnswer = false;
        stripMark();
        QCOMPARE(messages, QStringList{QStringLiteral("确定要去除这 3 个文件开头的BOM吗？")});
        QCOMPARE(ReadFile(site + "/index.php"), Bom + "root");
        QCOMPARE(list()->count(), 3);
    }

    void stripConfirmationIsARealYesNoBox() {
        runCheck(site, true);
        Notice::SetRecorder(nullptr);
        QString shown;
        bool yesNo = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            yesNo = box->windowTitle() == QStringLiteral("Quarrin") &&
                    box->icon() == QMessageBox::NoIcon &&
                    box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
            // Answered No, so no file changes.
            box->button(QMessageBox::No)->click();
        });
        // Triggered directly, because the helper expects recorded messages and the recorder is
        // cleared here.
        list()->findChild<QAction*>("stripAction")->trigger();
        QCOMPARE(shown, QStringLiteral("确定要去除这 3 个文件开头的BOM吗？"));
        QVERIFY(yesNo);
        QCOMPARE(ReadFile(site + "/index.php"), Bom + "root");
    }

    void stripMarkThatFailsSaysWhich() {
        runCheck(site, true);
        // index.php is deleted, so its removal fails; the other two are stripped and leave the
        // list, and only the failed entry remains.
        QFile::remove(site + "/index.php");
        list()->clearSelection();
        stripMark();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[1].startsWith(QStringLiteral("已去除 2 个文件的BOM，1 个失败：\n") +
                                        Normalised(site) +
                                        QStringLiteral("index.php：去除BOM失败")),
                 qPrintable(messages[1]));
        QCOMPARE(listTexts(), QStringList{Normalised(site) + "index.php"});
    }

    void contextMenuOfTheListOffersTheRemoval() {
        runCheck(site, true);
        QString offered;
        // The actions menu runs its own event loop from sendEvent, so this 200 ms timer reads the
        // menu while it is open and then closes it.
        QTimer::singleShot(200, this, [&] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                for (QAction* action : menu->actions())
                    offered += action->text();
                menu->close();
            }
        });
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(20, 20),
                               list()->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(list()->viewport(), &open);
        QTRY_COMPARE(offered, QStringLiteral("去除BOM"));
    }

#ifdef Q_OS_LINUX
    // The program sets this up in main(), before any window exists; the tests do not.
    void programIgnoresTheFileSizeSignal() {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The built program runs on the offscreen platform so it needs no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUARRIN_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        bool ignored = false;
        QElapsedTimer waited;
        waited.start();
        // Polled every 20 ms for up to 10 s, because the program makes the setting at some point
        // after it starts.
        while (!ignored && waited.elapsed() < 10000) {
            QTest::qWait(20);
            QVERIFY(status.open(QIODevice::ReadOnly));
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigIgn:"))
                    ignored = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1;
            }
            status.close();
        }
        program.kill();
        program.waitForFinished();
        QVERIFY(ignored);
        // std::signal returns the previous handler, so getting SIG_DFL back shows this test
        // process never ignored the signal itself.
        QVERIFY2(std::signal(SIGXFSZ, SIG_DFL) == SIG_DFL, "the tests leave the signal alone");
    }
#endif

  private:
    QString text(const char* name) const {
        return window->findChild<QLineEdit*>(name)->text();
    }
    QCheckBox* check(const char* name) const {
        return window->findChild<QCheckBox*>(name);
    }
    QLabel* label(const char* name) const {
        return window->findChild<QLabel*>(name);
    }
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(name);
    }
    QListWidget* list() const {
        return window->findChild<QListWidget*>("List1");
    }
    void click(const char* name) const {
        QTest::mouseClick(button(name), Qt::LeftButton);
    }

    QStringList listTexts() const {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts << list()->item(row)->text();
        return texts;
    }

    // Clicks the button and, when that started a run (the button is off during one), waits
    // for the run to end.
    void clickAndWait(const char* name) {
        // The spy exists before the click, so a run that ends quickly is still caught.
        QSignalSpy finished(window.get(), &Form1::runFinished);
        click(name);
        // A disabled button means a run started; an enabled one means the click ended in a notice
        // and there is nothing to wait for.
        if (!button(name)->isEnabled())
            QVERIFY(finished.wait(20000));
    }

    void runCheck(const QString& folder, bool withSubfolders) {
        window->findChild<QLineEdit*>("txt_path")->setText(folder);
        check("chk_sub")->setChecked(withSubfolders);
        clickAndWait("cmd_check");
    }

    void runCopy(const QString& target, bool keepFolders) {
        window->findChild<QLineEdit*>("txt_path2")->setText(target);
        // This only ever checks the box; a box checked earlier in the test stays checked.
        if (keepFolders)
            check("chk_copy")->setChecked(true);
        clickAndWait("cmd_copy");
    }

    void stripMark() {
        QSignalSpy finished(window.get(), &Form1::runFinished);
        QAction* strip = list()->findChild<QAction*>("stripAction");
        // The action must be both a child of List1 and one of its actions, the latter being what
        // its context menu shows.
        QVERIFY(strip && list()->actions().contains(strip));
        QCOMPARE(strip->text(), QStringLiteral("去除BOM"));
        const qsizetype asked = messages.size();
        strip->trigger();
        // Waits only when a confirmation was asked and answered yes; an empty list or a decline
        // starts no run.
        if (confirmAnswer && messages.size() > asked)
            QVERIFY(finished.wait(20000));
    }

    // The notices recorded during the current test, in order.
    QStringList messages;
    bool confirmAnswer = true;
    std::unique_ptr<QTemporaryDir> temp;
    QString site;
    std::unique_ptr<Form1> window;
};

QTEST_MAIN(Form1Test)
#include "Form1Test.moc"

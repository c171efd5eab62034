/*
 * Exercises the main window's file list: adding files through the picker, adding folders through
 * the folder options window, the busy panel and Escape prompt during a search, the remove buttons
 * and Delete key, opening entries in the editor, and drag and drop. Each test slot gets a new
 * window from init, with settings kept in a fresh temporary folder and a ScratchFolder as the site
 * whose files MakeFile writes. PickerAnswerer, OptionsAnswerer and BoxAnswerer objects are built
 * before the click that opens their dialogs, answer those dialogs in the order given, and record
 * in Seen what each dialog showed. EditorCalls collects the paths the window hands to the editor,
 * and expected paths go through Native because the list shows native separators.
 */
#include "FilePickerTesting.h"
#include "FindOptionsTesting.h"
#include "ListEntry.h"
#include "MessageBoxTesting.h"
#include "Settings.h"
#include "ShellOpen.h"
#include "TestFiles.h"
#include "WindowTesting.h"
#include "frmMain.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace veltran;
using veltran::EntryPath;
using veltran::testing::BoxAnswerer;
using veltran::testing::EditorCalls;
using veltran::testing::MainWindowProbe;
using veltran::testing::OptionsAnswer;
using veltran::testing::OptionsAnswerer;
using veltran::testing::PickerAnswerer;
using veltran::testing::PrepareWindowTests;
using veltran::testing::ScratchFolder;

namespace {

// The type patterns expected in the options window on a first folder add; its length is also the
// expected caret position there.
const QString DefaultTypes = "*.htm|*.html|*.vbs|*.js|*.asp|*.txt";
// Caption of the busy panel during a folder search; with a content filter an Escape hint is
// appended to it.
const QString Searching = "查找文件，请稍侯...";

// Row texts from top to bottom, so a comparison checks order as well as content.
QStringList Entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// True when the picture holds more than its background: some text is drawn on it.
bool ShowsText(const QImage& picture) {
    // Compares each pixel with the top-left one, taken as the background; a grab of a single
    // colour, such as a row painted blank, gives false.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return true;
    return false;
}

// Takes the list by value and sorts the copy, for folder adds whose order of discovery the tests
// leave open.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Enabled state of the four buttons that follow whether the list has entries, compared as a whole
// through the defaulted ==.
struct ListButtons {
    bool Start, Remove, RemoveUnselected, RemoveAll;
    bool operator==(const ListButtons&) const = default;
};

ListButtons ListButtonStates(const frmMain& window) {
    return {window.cmdStartConvert->isEnabled(), window.cmdRemoveFile->isEnabled(),
            window.cmdRemoveUnsel->isEnabled(), window.cmdRemoveAll->isEnabled()};
}

// A list with entries is expected to enable all four buttons, an empty list to disable all four.
const ListButtons AllEnabled{true, true, true, true};
const ListButtons AllDisabled{false, false, false, false};

} // namespace

// Lets QList<int> serve as a data column type, as removeButtons_data needs.
Q_DECLARE_METATYPE(QList<int>)

class FileListWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { PrepareWindowTests(); }

    void init() {
        // A new settings folder for each test, so remembered folders and options start empty, as
        // cancelledFolderPickerChangesNothing checks.
        Store = std::make_unique<QTemporaryDir>();
        UseSettingsFolder(Store->path());
        Site = std::make_unique<ScratchFolder>();
        Editor = std::make_unique<EditorCalls>();
        // Built after the settings folder, site and editor record are set up.
        Window = std::make_unique<frmMain>();
        Window->show();
        // Waits until the window is active so that clicks and key presses reach it.
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    }

    void cleanup() {
        // Tears down in the reverse order of init; Store is left for the next init to replace.
        Window.reset();
        Editor.reset();
        Site.reset();
    }

    // Rows: a cancelled picker with no paths, one path, and three paths out of alphabetical order,
    // one holding '|', which must arrive as a single entry.
    void addFileAppendsTheChosenFilesInOrder_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("cancel") << QStringList();
        QTest::newRow("one file") << QStringList{"/srv/site/a.htm"};
        QTest::newRow("three files")
            << QStringList{"/srv/site/c.htm", "/srv/site/a.htm", "/srv/site/x|y.htm"};
    }
    void addFileAppendsTheChosenFilesInOrder() {
        QFETCH(QStringList, chosen);
        // The picker is answered with the row's paths; an empty list answers as a cancel.
        PickerAnswerer pickers{chosen};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);

        QCOMPARE(pickers.Seen.size(), size_t(1));
        QCOMPARE(pickers.Seen[0].Kind, PickerKind::SeveralFiles);
        QCOMPARE(pickers.Seen[0].Title, QString("添加文件..."));
        QCOMPARE(pickers.Seen[0].Owner, Window.get());
        // Five name filters are offered; only the first one's text is checked.
        QCOMPARE(pickers.Seen[0].NameFilters.size(), 5);
        QCOMPARE(pickers.Seen[0].NameFilters.front(),
                 QString("网页文件(*.htm; *.html) (*.htm *.html)"));
        // Entries keep the picked order, unsorted, in native separators; the paths need not exist.
        QStringList expected;
        for (const QString& path : chosen)
            expected << QDir::toNativeSeparators(path);
        QCOMPARE(Entries(Window->lstFiles), expected);
        // A cancel leaves the list empty, so all four buttons stay off.
        QCOMPARE(ListButtonStates(*Window), chosen.isEmpty() ? AllDisabled : AllEnabled);
    }

    void addingSkipsPathsAlreadyListed() {
        // The second pick repeats b.htm and names c.htm twice; each path is listed once, in the
        // order first seen.
        PickerAnswerer pickers{{"/srv/a.htm", "/srv/b.htm"},
                               {"/srv/b.htm", "/srv/c.htm", "/srv/c.htm"}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        QCOMPARE(Entries(Window->lstFiles), QStringList({"/srv/a.htm", "/srv/b.htm", "/srv/c.htm"})
                                                .replaceInStrings("/", QDir::separator()));
    }

    void addingSkipsALinkOrAnotherSpellingOfAListedFile() {
        MakeFile("real.htm");
        // real.htm, a symbolic link to it, a hard link to it and a path through '.' all name one
        // file, so only the first spelling picked is kept.
        QVERIFY(QFile::link(Site->filePath("real.htm"), Site->filePath("link.htm")));
        const std::filesystem::path site(Site->path().toStdU16String());
        std::filesystem::create_hard_link(site / "real.htm", site / "hard.htm");
        PickerAnswerer pickers{{Site->filePath("real.htm"), Site->filePath("link.htm")},
                               {Site->filePath("hard.htm"), Site->path() + "/./real.htm"}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        QCOMPARE(Entries(Window->lstFiles), QStringList{Native("real.htm")});
    }

    // a.htm, b.txt and sub/d.asp match the default types and c.gif does not; the search also goes
    // into sub.
    void folderAddWithoutContentFilterListsTheMatchingFiles() {
        MakeFile("a.htm");
        MakeFile("b.txt");
        MakeFile("c.gif");
        MakeFile("sub/d.asp");
        PickerAnswerer pickers{{Site->path()}};
        OptionsAnswerer options{OptionsAnswer::Confirmed()};

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);

        QCOMPARE(pickers.Seen.size(), size_t(1));
        QCOMPARE(pickers.Seen[0].Kind, PickerKind::Folder);
        QCOMPARE(pickers.Seen[0].Title, QString("选择目录..."));
        QCOMPARE(pickers.Seen[0].Folder, QString());
        QCOMPARE(options.Seen.size(), size_t(1));
        const QStringList listed = Entries(Window->lstFiles);
        // Sorted because the search order is open, though the subfolder's file is still expected
        // last.
        QCOMPARE(Sorted(listed),
                 QStringList({Native("a.htm"), Native("b.txt"), Native("sub/d.asp")}));
        QCOMPARE(listed.back(), Native("sub/d.asp"));
        // The picked folder is remembered with a trailing separator: Native("") is the site path
        // plus one.
        QCOMPARE(MainWindowProbe(*Window).LastFolder(), Native(""));
        QCOMPARE(ListButtonStates(*Window), AllEnabled);
        // When the search ends, the add buttons are back and the busy panel is hidden; the caption
        // keeps its last text, without the Escape hint, since no content filter was set.
        QVERIFY(Window->cmdAddDir->isEnabled() && Window->cmdAddFile->isEnabled());
        QVERIFY(Window->cmdConvertInfo->isHidden());
        QCOMPARE(Window->lblInfo->text(), Searching);
    }

#ifndef Q_OS_WIN
    // Only outside Windows, where permission bits can shut a folder.
    void folderAddNamesEveryFolderItCannotRead() {
        MakeFile("a.htm");
        MakeFile("closed/b.htm");
        MakeFile("open/shut/c.htm");
        const std::filesystem::path site(Site->path().toStdU16String());
        // The site itself is opened to all, so only the two chosen folders are unreadable.
        std::filesystem::permissions(site, std::filesystem::perms::all);
        for (const char* folder : {"closed", "open/shut"})
            std::filesystem::permissions(site / folder, std::filesystem::perms::none);
        PickerAnswerer pickers{{ Site->path() }};
        OptionsAnswerer options{OptionsAnswer::Confirmed()};
        BoxAnswerer boxes{IdOk};
        {
            // The click runs while user is alive; permissions come back right after the block,
            // before any check can return early.
            veltran::test::ActingAsOrdinaryUser user;
            QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);
        }
        for (const char* folder : {"closed", "open/shut"})
            std::filesystem::permissions(site / folder, std::filesystem::perms::owner_all);

        QCOMPARE(Entries(Window->lstFiles), QStringList{Native("a.htm")});
        QCOMPARE(boxes.Seen.size(), size_t(1));
        QCOMPARE(boxes.Seen[0].Title, QString("提示"));
        QCOMPARE(boxes.Seen[0].Icon, QMessageBox::Warning);
        // One warning names the count and each unreadable folder in order; open/shut is reported
        // even though its parent could be read.
        QCOMPARE(boxes.Seen[0].Text, "有 2 个文件夹无法读取，其中的文件没有添加：\n\n" +
                                         Native("closed/") + "（没有权限）\n" +
                                         Native("open/shut/") + "（没有权限）");
        QVERIFY(Window->cmdAddDir->isEnabled() && Window->cmdConvertInfo->isHidden());
    }
#endif

    // Case off finds both spellings of hello, case on only the lower one; the two-line text
    // matches the LF and CRLF files but not joined.txt; a leading space is kept, so " HELLO" with
    // case on matches only "SAY HELLO"; the no-break space row must not match space.txt.
    void folderAddWithContentFilterKeepsFilesHoldingTheText_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case off") << "hello" << false << QStringList{"lower.txt", "upper.txt"};
        QTest::newRow("case on") << "hello" << true << QStringList{"lower.txt"};
        QTest::newRow("several lines")
            << "line one\nline two" << false << QStringList{"crlf.txt", "lines.txt"};
        QTest::newRow("untrimmed") << " HELLO" << true << QStringList{"upper.txt"};
        QTest::newRow("no-break space")
            << QString::fromUtf16(u"no\u00A0break") << false << QStringList{"nbsp.txt"};
    }
    void folderAddWithContentFilterKeepsFilesHoldingTheText() {
        QFETCH(QString, content);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, expected);
        MakeFile("lower.txt", "say hello");
        MakeFile("upper.txt", "SAY HELLO");
        MakeFile("lines.txt", "line one\nline two\n");
        MakeFile("crlf.txt", "line one\r\nline two\r\n"); // from a site made on another system
        MakeFile("joined.txt", "line one line two");
        // The file the no-break space row is expected to match.
        MakeFile("nbsp.txt", "\xEF\xBB\xBF"
                             "no\xC2\xA0"
                             "break");
        MakeFile("space.txt", "no break");
        // Found by its name but unreadable: a link to a file that is gone.
        QVERIFY(QFile::link(Site->filePath("gone.txt"), Site->filePath("unreadable.txt")));
        PickerAnswerer pickers{{Site->path()}};
        OptionsAnswerer options{
            OptionsAnswer::Confirmed().WithContent(content).WithMatchCase(matchCase)};

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);

        QStringList expectedPaths;
        for (const QString& name : expected)
            expectedPaths << Native(name);
        // The dangling link unreadable.txt is never listed, and failing to read it does not end
        // the search.
        QCOMPARE(Sorted(Entries(Window->lstFiles)), expectedPaths);
        // The confirmed content and match case are remembered by the window after the add.
        QCOMPARE(MainWindowProbe(*Window).ContainsText(), content);
        QCOMPARE(MainWindowProbe(*Window).MatchCase(), matchCase);
        // With a content filter the caption carries the Escape hint.
        QCOMPARE(Window->lblInfo->text(), Searching + "(ESC 中断)");
    }

    void folderAddListsEveryNameNotInUtf8_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("no content filter") << QString();
        QTest::newRow("content filter") << "x";
    }
    void folderAddListsEveryNameNotInUtf8() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        QFETCH(QString, content);
        // 中文, 中 and 文 in GBK: each shows as what it says, and reaches its own file.
        for (const char* name : {"\xD6\xD0\xCE\xC4.htm", "\xD6\xD0.htm", "\xCE\xC4.htm"}) {
            std::ofstream file(std::filesystem::path(Site->path().toStdU16String()) / name);
            file << "x";
        }
        MakeFile("plain.htm");
        // Two folder adds of the same site: first with the row's content ("x" is in every file
        // written here), then without any.
        PickerAnswerer pickers{{Site->path()}, {Site->path()}};
        OptionsAnswerer options{OptionsAnswer::Confirmed().WithContent(content),
                                OptionsAnswer::Confirmed()};

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);
        // Names show decoded; after the second add the list is unchanged, so each entry must equal
        // its earlier self.
        const QStringList expected =
            Sorted({Native("中文.htm"), Native("中.htm"), Native("文.htm"), Native("plain.htm")});
        QCOMPARE(Sorted(Entries(Window->lstFiles)), expected);

        // The same files again are the same entries.
        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);
        QCOMPARE(Sorted(Entries(Window->lstFiles)), expected);
#endif
    }

    void busyPanelShowsWhileSearching_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no content filter") << "" << Searching;
        QTest::newRow("content filter") << "x" << Searching + "(ESC 中断)";
    }
    void busyPanelShowsWhileSearching() {
        QFETCH(QString, content);
        QFETCH(QString, caption);
        MakeFile("a.htm", "x");
        PickerAnswerer pickers{{Site->path()}};
        OptionsAnswerer options{OptionsAnswer::Confirmed().WithContent(content)};
        QString shownCaption;
        bool panelShown = false;
        QList<bool> enabled;
        // Runs once the options window is answered; the zero-delay timer fires from the event loop
        // during the search and so records the busy state.
        options.AfterAnswer = [&] {
            QTimer::singleShot(0, Window.get(), [&] {
                panelShown = Window->cmdConvertInfo->isVisible();
                shownCaption = Window->lblInfo->text();
                for (QPushButton* button :
                     {Window->cmdAddDir, Window->cmdAddFile, Window->cmdStartConvert,
                      Window->cmdRemoveFile, Window->cmdRemoveUnsel, Window->cmdRemoveAll,
                      Window->cmdAbout, Window->cmdExit})
                    enabled << button->isEnabled();
                enabled << Window->lstFiles->isEnabled();
            });
        };

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);

        QVERIFY(panelShown);
        QCOMPARE(shownCaption, caption);
        // Order as listed above: both add buttons, start and the three remove buttons are off,
        // while About, Exit and the list stay on.
        QCOMPARE(enabled,
                 QList<bool>({false, false, false, false, false, false, true, true, true}));
        // The panel is hidden again once the click returns.
        QVERIFY(Window->cmdConvertInfo->isHidden());
    }

    void secondFolderAddRemembersTheConfirmedOptions() {
        // a.txt holds the remembered content with its spaces and line break; sub/b.htm holds "abc"
        // but is not a .txt.
        MakeFile("a.txt", "abc\n def \n");
        MakeFile("sub/b.htm", "abc");
        PickerAnswerer pickers{{Site->path()}, {Site->filePath("sub")}, {Site->path()}};
        // Three adds: the first confirms new options, the second cancels with other values, the
        // third confirms whatever it is shown.
        OptionsAnswerer options{
            OptionsAnswer::Confirmed()
                .WithTypes("*.txt")
                .WithContent("abc\n def ")
                .WithMatchCase(true),
            OptionsAnswer::Cancelled().WithTypes("*.htm").WithContent("other").WithMatchCase(false),
            OptionsAnswer::Confirmed()};

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);
        QCOMPARE(Entries(Window->lstFiles), QStringList{Native("a.txt")});
        // A cancelled options window adds nothing.
        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton); // options cancelled
        QCOMPARE(Entries(Window->lstFiles), QStringList{Native("a.txt")});
        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);

        QCOMPARE(options.Seen.size(), size_t(3));
        // The first window shows the default types with the caret at their end and focus on them,
        // no content and case off.
        QCOMPARE(options.Seen[0].Types, DefaultTypes);
        QCOMPARE(options.Seen[0].Caret, DefaultTypes.size());
        QVERIFY(options.Seen[0].TypesHasFocus);
        QCOMPARE(options.Seen[0].Content, QString());
        QVERIFY(!options.Seen[0].MatchCase);
        // Both later windows show what the first one confirmed, not what the cancelled one held;
        // the caret sits at the end of "*.txt", position 5.
        for (size_t i : {1, 2}) {
            QCOMPARE(options.Seen[i].Types, QString("*.txt"));
            QCOMPARE(options.Seen[i].Caret, 5);
            QCOMPARE(options.Seen[i].Content, QString("abc\n def "));
            QVERIFY(options.Seen[i].MatchCase);
        }
        // Each picker opens at the folder picked before it: the site after the first add, and sub
        // even though that add's options were cancelled.
        QCOMPARE(pickers.Seen[1].Folder, Native(""));
        QCOMPARE(pickers.Seen[2].Folder, Native("sub/"));
    }

    void cancelledFolderPickerChangesNothing() {
        // An empty answer cancels the folder picker.
        PickerAnswerer pickers{{}};
        OptionsAnswerer options{};
        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);
        // No options window opens, nothing is remembered, and the empty list keeps its buttons
        // off.
        QVERIFY(options.Seen.empty());
        QVERIFY(MainWindowProbe(*Window).LastFolder().isEmpty() &&
                MainWindowProbe(*Window).FileTypes().isEmpty());
        QCOMPARE(ListButtonStates(*Window), AllDisabled);
    }

    void escapeDuringAFilteredAddAsksBeforeStopping() {
        // Files slow enough to test that the window gets to handle keys between them.
        const int fileCount = 300;
        for (int i = 0; i < fileCount; ++i) {
            const QString name = QString("page%1.txt").arg(i, 3, 10, QChar('0'));
            MakeFile(name, "needle");
            // Each file is stretched to 2 << 20 bytes (2,097,152), zero-filled after "needle", to
            // slow the content search.
            std::filesystem::resize_file(Site->filePath(name).toStdString(), 2 << 20);
        }
        PickerAnswerer pickers{{Site->path()}};
        OptionsAnswerer options{OptionsAnswer::Confirmed().WithContent("needle")};
        // The first prompt is answered Cancel, so the search goes on; the second OK, so it stops.
        BoxAnswerer boxes{IdCancel, IdOk};
        QTimer escaper;
        // Every millisecond, presses Escape while the panel shows and no modal box is up, until
        // two prompts have been seen.
        connect(&escaper, &QTimer::timeout, this, [&] {
            if (Window->cmdConvertInfo->isVisible() && !QApplication::activeModalWidget() &&
                boxes.Seen.size() < 2) {
                QTest::keyClick(Window->lstFiles, Qt::Key_Escape);
            }
        });
        escaper.start(1);

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);

        QCOMPARE(boxes.Seen.size(), size_t(2));
        for (const auto& seen : boxes.Seen) {
            QCOMPARE(seen.Text, QString("确定要终止当前的查找过程吗？"));
            QCOMPARE(seen.Title, QString("中断"));
            QCOMPARE(seen.Icon, QMessageBox::Question);
            QCOMPARE(seen.DefaultButton, IdCancel);
        }
        const int listed = Window->lstFiles->count();
        // Stopped part way: some files listed but fewer than all 300.
        QVERIFY2(listed > 0 && listed < fileCount, qPrintable(QString::number(listed)));
        QCOMPARE(ListButtonStates(*Window), AllEnabled);
        QVERIFY(Window->cmdAddDir->isEnabled() && Window->cmdConvertInfo->isHidden());
    }

    void listKeepsShowingItsEntriesDuringAFilteredAdd() {
        PickerAnswerer pickers{{"/srv/site/listed.htm"}, {Site->path()}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        // Where the entry added before the search is drawn.
        const QRect firstRow = Window->lstFiles->visualItemRect(Window->lstFiles->item(0));
        // Matching files slow enough that the window repaints while the search finds them.
        for (int i = 0; i < 40; ++i) {
            const QString name = QString("page%1.txt").arg(i, 2, 10, QChar('0'));
            MakeFile(name, "needle");
            std::filesystem::resize_file(Site->filePath(name).toStdString(), 2 << 20);
        }
        OptionsAnswerer options{OptionsAnswer::Confirmed().WithContent("needle")};
        // Counts ticks after the list has grown past its first entry, showing the check ran while
        // finds came in.
        int looksAfterFinds = 0; // once the search has handed found files to the list
        int blankLooks = 0;
        QTimer looker;
        // Every 2 ms while the panel shows, grabs the first row and counts grabs with no text in
        // them.
        connect(&looker, &QTimer::timeout, this, [&] {
            if (!Window->cmdConvertInfo->isVisible())
                return;
            if (Window->lstFiles->count() > 1)
                ++looksAfterFinds;
            if (!ShowsText(Window->lstFiles->viewport()->grab(firstRow).toImage()))
                ++blankLooks;
        });
        looker.start(2);

        QTest::mouseClick(Window->cmdAddDir, Qt::LeftButton);

        QVERIFY(looksAfterFinds > 0);
        QCOMPARE(blankLooks, 0);
        // The 40 matching files plus the entry listed first.
        QCOMPARE(Window->lstFiles->count(), 41);
    }

    void removeButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("listHasFocus");
        const QStringList all{"0", "1", "2", "3", "4"};
        // Remove with nothing selected changes nothing and the clicked button keeps focus.
        QTest::newRow("selected, none selected") << "cmdRemoveFile" << QList<int>{} << all << false;
        QTest::newRow("selected, some")
            << "cmdRemoveFile" << QList<int>{1, 3} << QStringList{"0", "2", "4"} << true;
        QTest::newRow("selected, all")
            << "cmdRemoveFile" << QList<int>{0, 1, 2, 3, 4} << QStringList{} << true;
        // Remove unselected with nothing selected empties the list.
        QTest::newRow("unselected, none selected")
            << "cmdRemoveUnsel" << QList<int>{} << QStringList{} << true;
        QTest::newRow("unselected, some")
            << "cmdRemoveUnsel" << QList<int>{1, 3} << QStringList{"1", "3"} << true;
        // Remove all ignores the selection.
        QTest::newRow("all") << "cmdRemoveAll" << QList<int>{2} << QStringList{} << false;
    }
    void removeButtons() {
        QFETCH(QString, button);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        QFETCH(bool, listHasFocus);
        // The paths "0" to "4" need not exist and are listed as given.
        PickerAnswerer pickers{{"0", "1", "2", "3", "4"}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        for (int row : selected)
            Window->lstFiles->item(row)->setSelected(true);
        // Looks the button up by the object name in the row.
        auto* pressed = Window->findChild<QPushButton*>(button);

        QTest::mouseClick(pressed, Qt::LeftButton);

        QCOMPARE(Entries(Window->lstFiles), left);
        QCOMPARE(ListButtonStates(*Window), left.isEmpty() ? AllDisabled : AllEnabled);
        // A button disabled while it has the focus hands it on by itself; the handlers
        // only ever move it to the list.
        QCOMPARE(QApplication::focusWidget() == Window->lstFiles, listHasFocus);
        // When entries remain and the list did not take focus, the clicked button still holds it.
        if (!left.isEmpty() && !listHasFocus)
            QCOMPARE(QApplication::focusWidget(), pressed);
    }

    void deleteKeyRemovesTheSelectedEntries_data() {
        QTest::addColumn<bool>("removable");
        QTest::newRow("removing possible") << true;
        QTest::newRow("remove button disabled, as during a folder add") << false;
    }
    void deleteKeyRemovesTheSelectedEntries() {
        QFETCH(bool, removable);
        PickerAnswerer pickers{{"0", "1", "2", "3"}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        // Delete follows the remove button's state: with it disabled, the key removes nothing.
        Window->cmdRemoveFile->setEnabled(removable);
        Window->lstFiles->setFocus();
        for (int row : {1, 2})
            Window->lstFiles->item(row)->setSelected(true);

        QTest::keyClick(Window->lstFiles, Qt::Key_Delete);

        QCOMPARE(Entries(Window->lstFiles),
                 removable ? QStringList({"0", "3"}) : QStringList({"0", "1", "2", "3"}));
    }

    void filePickerOpensWhereTheLastFilesWereTaken() {
        MakeFile("sub/a.htm");
        // The second answer cancels, so only the folder the picker opens at is checked.
        PickerAnswerer pickers{{Site->filePath("sub/a.htm")}, {}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);

        QCOMPARE(pickers.Seen.size(), size_t(2));
        // The first picker opens at the application's folder; after picking sub/a.htm the next
        // opens at sub.
        QCOMPARE(pickers.Seen[0].Folder,
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
        QCOMPARE(pickers.Seen[1].Folder, QDir::toNativeSeparators(Site->filePath("sub")));
    }

    void pickedNameNotInUtf8IsShownAndKeptWhole() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        const std::filesystem::path gbk =
            std::filesystem::path(Site->path().toStdU16String()) / "\xD6\xD0\xCE\xC4.htm";
        std::ofstream(gbk) << "x";
        PickerAnswerer pickers;
        // Queued as a filesystem path so the name's own bytes reach the window unchanged.
        pickers.Queue(std::vector<std::filesystem::path>{gbk});
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);

        QCOMPARE(Entries(Window->lstFiles), QStringList{Native("中文.htm")});
        // The row text is decoded, but EntryPath gives back the exact bytes.
        QCOMPARE(EntryPath(*Window->lstFiles->item(0)).native(), gbk.native());

        // Opened, the editor gets the file's own name, escaped in its address.
        Window->lstFiles->setFocus();
        Window->lstFiles->setCurrentRow(0);
        QTest::keyClick(Window->lstFiles, Qt::Key_Return);
        QCOMPARE(Editor->Paths,
                 QStringList{"file://" +
                             QString::fromLatin1(
                                 QByteArray::fromStdString(gbk.native()).toPercentEncoding("/"))});
        QVERIFY(Editor->Paths[0].endsWith("/%D6%D0%CE%C4.htm"));
#endif
    }

    void enterOpensTheCurrentEntry_data() {
        QTest::addColumn<bool>("current");
        QTest::newRow("current entry") << true;
        QTest::newRow("no current entry") << false;
    }
    void enterOpensTheCurrentEntry() {
        QFETCH(bool, current);
        MakeFile("a.htm");
        MakeFile("b.htm");
        PickerAnswerer pickers{{Site->filePath("a.htm"), Site->filePath("b.htm")}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        Window->lstFiles->setFocus();
        // Row -1 leaves no current entry, so Return opens nothing.
        Window->lstFiles->setCurrentRow(current ? 1 : -1);

        QTest::keyClick(Window->lstFiles, Qt::Key_Return);

        QCOMPARE(Editor->Paths, current ? QStringList{Native("b.htm")} : QStringList());
    }

    void doubleClickOpensTheEntry() {
        MakeFile("a.htm");
        MakeFile("b.htm");
        PickerAnswerer pickers{{Site->filePath("a.htm"), Site->filePath("b.htm")}};
        QTest::mouseClick(Window->cmdAddFile, Qt::LeftButton);
        const QPoint onB = Window->lstFiles->visualItemRect(Window->lstFiles->item(1)).center();

        // A user's double click: a click, then the second press that the system reports as one.
        QTest::mouseClick(Window->lstFiles->viewport(), Qt::LeftButton, {}, onB);
        QTest::mouseDClick(Window->lstFiles->viewport(), Qt::LeftButton, {}, onB);

        // The click and double click together open b.htm once.
        QCOMPARE(Editor->Paths, QStringList{Native("b.htm")});
    }

    void droppedFilesAreAppended() {
        MakeFile("a.htm");
        MakeFile("b.gif");
        // The GIF is taken though folder adds filter such files out, and the repeated a.htm is
        // dropped.
        QVERIFY(Drop({Site->filePath("a.htm"), Site->filePath("b.gif"), Site->filePath("a.htm")}));
        // QTRY_COMPARE polls, so entries may appear after the drop event returns.
        QTRY_COMPARE(Entries(Window->lstFiles), QStringList({Native("a.htm"), Native("b.gif")}));
        QCOMPARE(ListButtonStates(*Window), AllEnabled);
    }

    // A dropped folder opens the options window; the default types leave out b.gif.
    void droppedFolderIsAddedThroughTheOptionsWindow() {
        MakeFile("in/a.htm");
        MakeFile("in/b.gif");
        OptionsAnswerer options{OptionsAnswer::Confirmed()};
        QVERIFY(Drop({Site->filePath("in")}));
        QTRY_COMPARE(Entries(Window->lstFiles), QStringList{Native("in/a.htm")});
        QCOMPARE(options.Seen.size(), size_t(1));
        // The dropped folder becomes the remembered one, with a trailing separator.
        QCOMPARE(MainWindowProbe(*Window).LastFolder(), Native("in/"));
    }

    void droppedNamesNotInUtf8AreListed() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        // 中 and 文 in GBK, shown as what they say; 中文 names a folder.
        const std::filesystem::path site(Site->path().toStdU16String());
        std::filesystem::create_directory(site / "\xD6\xD0\xCE\xC4");
        for (const char* name : {"\xD6\xD0.htm", "\xCE\xC4.htm", "\xD6\xD0\xCE\xC4/a.htm"})
            std::ofstream(site / name) << "x";
        OptionsAnswerer options{OptionsAnswer::Confirmed()};
        // Each name is dropped as a URL of its own bytes, as DropNative builds it.
        QVERIFY(DropNative({"\xD6\xD0.htm", "\xCE\xC4.htm", "\xD6\xD0\xCE\xC4"}));
        QTRY_COMPARE(Entries(Window->lstFiles),
                     QStringList({Native("中.htm"), Native("文.htm"), Native("中文/a.htm")}));
        QCOMPARE(MainWindowProbe(*Window).LastFolder(), Native("中文/"));

        // Dropping a listed file again adds nothing; the short wait gives any later add time to
        // show.
        QVERIFY(DropNative({"\xCE\xC4.htm"}));
        QTest::qWait(20);
        QCOMPARE(Window->lstFiles->count(), 3);
#endif
    }

    void dropsAreRefusedWhileAddingIsNotPossible() {
        MakeFile("a.htm");
        // The drop follows the add-file button's state.
        Window->cmdAddFile->setEnabled(false); // as during a run or a folder add
        // The drag-enter is refused, so Drop returns false without sending the drop.
        QVERIFY(!Drop({Site->filePath("a.htm")}));
        QTest::qWait(20);
        QCOMPARE(Window->lstFiles->count(), 0);
    }

  private:
    void MakeFile(const QString& relative, const QByteArray& content = "x") {
        // Creates the parent folders first; the file closes when QFile leaves scope, so its bytes
        // are on disk before the caller goes on.
        QDir(Site->path()).mkpath(QFileInfo(relative).path());
        QFile file(Site->filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A path in the site as the list shows it: native separators, folders ending in one.
    QString Native(const QString& relative) const {
        // Example on Unix: Native("sub/") gives the site path followed by "/sub/".
        return QDir::toNativeSeparators(Site->path() + "/" + relative);
    }

    // Drags the paths onto the list and drops them there; true when the list took them.
    bool Drop(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        return DropUrls(urls);
    }

    // The site's names in their own bytes, as a file manager drags them.
    bool DropNative(const QList<QByteArray>& names) {
        // Builds file URLs from the site path in UTF-8 and the raw name bytes, percent-encoding
        // all but '/' so bytes outside UTF-8 pass through.
        QList<QUrl> urls;
        for (const QByteArray& name : names)
            urls << QUrl::fromEncoded("file://" +
                                      (Site->path().toUtf8() + "/" + name).toPercentEncoding("/"));
        return DropUrls(urls);
    }

    // Sends drag-enter, then drop, to the centre of the list's viewport; true only when both are
    // accepted.
    bool DropUrls(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QWidget* target = Window->lstFiles->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // Settings folder; it stays until the next init replaces it.
    std::unique_ptr<QTemporaryDir> Store;
    // The site the tests write their files into.
    std::unique_ptr<ScratchFolder> Site;
    std::unique_ptr<frmMain> Window;
    std::unique_ptr<EditorCalls> Editor;
};

QTEST_MAIN(FileListWindowTest)
#include "frmMainFileListTest.moc"

/*
 * Qt Test suite for PathPicker. Before each test, init builds a temporary folder holding plain
 * files and a hidden file, plus, outside Windows, the GBK-named file and folder with a file
 * inside. The tests drive the picker through ShowFolder, the filter combo, key and mouse clicks,
 * and a QTimer::singleShot(0) that presses Open once exec's event loop runs. cleanup removes the
 * folder after each test.
 */
#include "PathPicker.h"

#include "FilePickers.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

using namespace veltran;

namespace {

// In Qt's form. FilterPatterns reads only each filter's final group, so the first filter gives
// *.htm and *.html, and the second gives *.
const QStringList WebPages{"网页文件(*.htm; *.html) (*.htm *.html)", "所有文件(*.*) (*)"};

// The name column's texts in the order shown.
QStringList Names(const QTreeWidget* list) {
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// The first item whose shown name is exactly name, or null when there is none.
QTreeWidgetItem* Named(const QTreeWidget* list, const QString& name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    return nullptr;
}

} // namespace

class PathPickerTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test, so each one starts from the same fresh folder.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        Site = std::filesystem::path(Folder->path().toStdU16String());
        // ".hidden.htm" matches the filter and still must not appear.
        for (const char* name : {"a.htm", "b.gif", ".hidden.htm"})
            std::ofstream(Site / name) << "x";
#ifndef Q_OS_WIN
        // 中文.htm and the folder 文, in GBK.
        std::ofstream(Site / "\xD6\xD0\xCE\xC4.htm") << "x";
        std::filesystem::create_directory(Site / "\xCE\xC4");
        // A file inside the folder, so the test that enters the folder has something to list.
        std::ofstream(Site / "\xCE\xC4" / "c.htm") << "x";
#endif
    }
    void cleanup() {
        std::error_code ignored;
        // Errors are ignored; resetting Folder then disposes of the temporary directory.
        std::filesystem::remove_all(Site, ignored);
        Folder.reset();
    }

    void listsEveryNameTheFilterTakesFoldersFirst() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        PathPicker picker(PathPicker::Mode::SeveralFiles, "添加文件...", WebPages, nullptr);
        picker.ShowFolder(Site);
        // The folder comes first; b.gif and the hidden file are filtered out. Changing the index
        // calls Fill, and "*" brings b.gif in.
        QCOMPARE(Names(picker.lstEntries), QStringList({"文", "a.htm", "中文.htm"}));
        picker.cmbFilter->setCurrentIndex(1);
        QCOMPARE(Names(picker.lstEntries), QStringList({"文", "a.htm", "b.gif", "中文.htm"}));
#endif
    }

    void chosenNameNotInUtf8ComesBackWhole() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        PathPicker picker(PathPicker::Mode::SeveralFiles, "添加文件...", WebPages, nullptr);
        picker.ShowFolder(Site);
        for (const char* name : {"中文.htm", "a.htm"})
            Named(picker.lstEntries, QString::fromUtf8(name))->setSelected(true);
        // Queued with a zero delay so the click happens inside exec's loop, where accept ends it.
        QTimer::singleShot(0, picker.cmdOpen, &QPushButton::click);
        QCOMPARE(picker.exec(), int(QDialog::Accepted));
        // In the list's order.
        QCOMPARE(picker.Chosen(), (std::vector<std::filesystem::path>{
                                      Site / "a.htm", Site / "\xD6\xD0\xCE\xC4.htm"}));
#endif
    }

    void foldersAreEnteredAndLeft() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        PathPicker picker(PathPicker::Mode::OneFile, "添加文件...", WebPages, nullptr);
        // Neither folder exists, so ShowFolder climbs to Site.
        picker.ShowFolder(Site / "missing" / "deeper"); // opens on what exists
        QCOMPARE(picker.Folder(), Site);
        picker.lstEntries->setFocus();
        picker.lstEntries->setCurrentItem(Named(picker.lstEntries, "文"));
        // Return on the current item emits itemActivated, which enters the folder.
        QTest::keyClick(picker.lstEntries, Qt::Key_Return);
        QCOMPARE(picker.Folder(), Site / "\xCE\xC4");
        QCOMPARE(Names(picker.lstEntries), QStringList{"c.htm"});
        // The line edit shows the decoded name, not the raw bytes.
        QVERIFY(picker.txtFolder->text().endsWith("文"));
        QTest::mouseClick(picker.cmdUp, Qt::LeftButton);
        QCOMPARE(picker.Folder(), Site);
        // The trailing separator is dropped, so Up goes to Site's parent instead of staying on
        // Site.
        picker.ShowFolder(Site / ""); // as a folder picker's answer ends
        QTest::mouseClick(picker.cmdUp, Qt::LeftButton);
        QCOMPARE(picker.Folder(), Site.parent_path());
#endif
    }

    void folderModeListsFoldersOnlyAndGivesTheChosenOne() {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps every name in UTF-16");
#else
        // With no filters the combo is empty; only the folder can be listed.
        PathPicker picker(PathPicker::Mode::Folder, "选择目录...", {}, nullptr);
        picker.ShowFolder(Site);
        QCOMPARE(Names(picker.lstEntries), QStringList{"文"});
        QVERIFY(!picker.cmbFilter->isVisible());
        picker.lstEntries->topLevelItem(0)->setSelected(true);
        QTimer::singleShot(0, picker.cmdOpen, &QPushButton::click);
        QCOMPARE(picker.exec(), int(QDialog::Accepted));
        // The selected folder is returned, not Site.
        QCOMPARE(picker.Chosen(), std::vector<std::filesystem::path>{Site / "\xCE\xC4"});
#endif
    }

    // Runs on every platform. The window is shown so the header's resize modes take effect before
    // the widths are measured.
    void headingsAreChineseAndWhole() {
        PathPicker picker(PathPicker::Mode::SeveralFiles, "添加文件...", WebPages, nullptr);
        picker.ShowFolder(Site);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QTreeWidgetItem* headings = picker.lstEntries->headerItem();
        QStringList texts;
        for (int column = 0; column < headings->columnCount(); ++column)
            texts << headings->text(column);
        QCOMPARE(texts, QStringList({"名称", "大小", "类型", "修改日期"}));
        const QFontMetrics metrics(picker.lstEntries->header()->font());
        for (int column = 0; column < headings->columnCount(); ++column)
            QVERIFY2(picker.lstEntries->header()->sectionSize(column) >
                         metrics.horizontalAdvance(texts[column]),
                     qPrintable(texts[column]));
    }

    // The route the window takes: no answerer, so the picker itself is shown.
    void filePickerOfThePlatformIsTheProgramsOwn() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        QSKIP("the platform's own dialog shows every name there");
#else
        // Runs once ChooseFileSystemPaths has opened its modal dialog. If that dialog is not a
        // PathPicker, nothing is clicked.
        QTimer::singleShot(0, this, [] {
            auto* picker = qobject_cast<PathPicker*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            Named(picker->lstEntries, "中文.htm")->setSelected(true);
            picker->cmdOpen->click();
        });
        const std::vector<std::filesystem::path> chosen = ChooseFileSystemPaths(
            "添加文件...", "网页文件(*.htm; *.html)|*.htm;*.html", true, Site, nullptr);
        QCOMPARE(chosen, std::vector<std::filesystem::path>{Site / "\xD6\xD0\xCE\xC4.htm"});
#endif
    }

  private:
    // Held by pointer so that each init makes a new directory.
    std::unique_ptr<QTemporaryDir> Folder;
    std::filesystem::path Site;
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(PathPickerTest)
#include "PathPickerTest.moc"

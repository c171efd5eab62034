/*
 * Checks the picker functions through a test responder instead of real dialogs. Each test gives a
 * PickerAnswerer the paths to return, then calls BrowseForFolder, ChooseFilePaths or ChooseFiles.
 * It compares either the returned text or the PickerRequest the answerer recorded. Expectations
 * pass through Native, so the same rows hold with either platform's separators.
 */
#include "FilePickers.h"
#include "FilePickerTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using veltran::BrowseForFolder;
using veltran::ChooseFilePaths;
using veltran::ChooseFiles;
using veltran::PickerKind;
using veltran::testing::PickerAnswerer;

namespace {

// Pairs of a description and its ';'-separated patterns, joined by '|', in the form
// ChooseFilePaths takes; the last pair is the same all-files entry that a blank filter yields.
const QString ListFilter = QStringLiteral(
    "网页文件(*.htm; *.html)|*.htm;*.html|脚本文件(*.vbs; *.js)|*.vbs;*.js|ASP文件(*.asp)|*.asp|"
    "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

class FilePickersTest : public QObject {
    Q_OBJECT
  private slots:
    void folderResultEndsInExactlyOneSeparator_data() {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancel") << QStringList() << QString();
        // A folder without a trailing separator gains one; a folder that already has one, and the
        // root, come back unchanged.
        QTest::newRow("plain folder") << QStringList{"/srv/site"} << Native("/srv/site/");
        QTest::newRow("folder with separator") << QStringList{"/srv/site/"} << Native("/srv/site/");
        QTest::newRow("root") << QStringList{"/"} << Native("/");
    }
    void folderResultEndsInExactlyOneSeparator() {
        QFETCH(QStringList, answer);
        QFETCH(QString, expected);
        PickerAnswerer answerer{answer};
        QCOMPARE(BrowseForFolder("选择目录...", QString(), nullptr), expected);
    }

    void folderPickerOpensOnTheInitialFolder_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("opensOn");
        QTest::newRow("none") << QString() << QString();
        // The opening folder is normalised the same way as the result, and an empty one stays
        // empty.
        QTest::newRow("without separator") << "/srv/site" << Native("/srv/site/");
        QTest::newRow("with separator") << "/srv/site/" << Native("/srv/site/");
    }
    void folderPickerOpensOnTheInitialFolder() {
        QFETCH(QString, initial);
        QFETCH(QString, opensOn);
        PickerAnswerer answerer;
        BrowseForFolder("选择目录...", initial, nullptr);
        QCOMPARE(answerer.Seen.size(), size_t(1));
        QCOMPARE(answerer.Seen[0].Kind, PickerKind::Folder);
        QCOMPARE(answerer.Seen[0].Title, QString("选择目录..."));
        QCOMPARE(answerer.Seen[0].Folder, opensOn);
    }

    void chosenFilesComeBackInTheDialogsOrder_data() {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("joined");
        QTest::newRow("cancel") << QStringList() << QString();
        QTest::newRow("one file") << QStringList{"/srv/site/a.htm"} << Native("/srv/site/a.htm");
        QTest::newRow("three files")
            << QStringList{"/srv/site/c.htm", "/srv/site/a.htm", "/srv/b.htm"}
            << Native("/srv/site/c.htm") + "|" + Native("/srv/site/a.htm") + "|" +
                   Native("/srv/b.htm");
    }
    void chosenFilesComeBackInTheDialogsOrder() {
        QFETCH(QStringList, answer);
        QFETCH(QString, joined);
        // Both calls below open a picker, so the answerer is given the answer list twice; the
        // joined text must then match the list element by element.
        PickerAnswerer answerer{answer, answer};
        const QStringList paths =
            ChooseFilePaths("添加文件...", QString(), ListFilter, true, nullptr);
        QCOMPARE(paths.size(), answer.size());
        QCOMPARE(paths.join('|'), joined);
        QCOMPARE(ChooseFiles("添加文件...", QString(), ListFilter, true, nullptr), joined);
    }

    void fileNameHoldingABarStaysOnePath() {
        // Joined by '|' this answer would read as three names; the list form keeps it as two.
        PickerAnswerer answerer{{"/srv/a|b.htm", "/srv/c.htm"}};
        const QStringList paths =
            ChooseFilePaths("添加文件...", QString(), ListFilter, true, nullptr);
        QCOMPARE(paths, (QStringList{Native("/srv/a|b.htm"), Native("/srv/c.htm")}));
    }

    void filePickerAsksWithTheListsFilterFromTheProgramsFolder() {
        PickerAnswerer answerer;
        ChooseFilePaths("添加文件...", QString(), ListFilter, true, nullptr);
        QCOMPARE(answerer.Seen.size(), size_t(1));
        const veltran::PickerRequest& asked = answerer.Seen[0];
        QCOMPARE(asked.Kind, PickerKind::SeveralFiles);
        QCOMPARE(asked.Title, QString("添加文件..."));
        // With no folder argument, a file picker opens on the program's own folder.
        QCOMPARE(asked.Folder, Native(QCoreApplication::applicationDirPath()));
        QCOMPARE(asked.FileName, QString());
        // Each description keeps its text and gains its patterns in parentheses, space-separated,
        // and '*.*' becomes '*'.
        QCOMPARE(asked.NameFilters,
                 (QStringList{"网页文件(*.htm; *.html) (*.htm *.html)",
                              "脚本文件(*.vbs; *.js) (*.vbs *.js)", "ASP文件(*.asp) (*.asp)",
                              "文本文件(*.txt) (*.txt)", "所有文件(*.*) (*)"}));
    }

    void blankFilterOffersAllFiles() {
        PickerAnswerer answerer;
        // A whitespace-only filter counts as blank, and with multiSelect off the request is for
        // one file only.
        ChooseFilePaths("打开", "  ", "   ", false, nullptr);
        QCOMPARE(answerer.Seen[0].Kind, PickerKind::OneFile);
        QCOMPARE(answerer.Seen[0].NameFilters, QStringList{"所有文件(*.*) (*)"});
    }
};

// A core application is enough because the answerer keeps every picker from opening a dialog; it
// also provides applicationDirPath for the test above.
QTEST_GUILESS_MAIN(FilePickersTest)
#include "FilePickersTest.moc"

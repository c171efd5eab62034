/*
 * Tests how the main window's rule controls behave: the rule check box gating cmdReplace, the mark
 * box following the UTF-8 target, the header rule that cmdReplace puts in slot 1 and a run remakes
 * for its own target, and rule edits made while a run waits. Each test starts from a reset rule
 * table, a fresh temporary folder for settings and the log, and a new window. EditorUser works the
 * modal rule editor from a timer, since exec blocks the click that opens it. Results are read back
 * from the files on disk, and each header's moment is checked against the times noted around the
 * click.
 */
#include "WindowTesting.h"
#include "frmMain.h"

#include "CharsetHeader.h"
#include "ContentCodec.h"
#include "GeneralDate.h"
#include "MessageBoxTesting.h"
#include "RulePlaceholders.h"
#include "RuleTable.h"
#include "Settings.h"
#include "StartUp.h"
#include "frmText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

using namespace veltran;
using veltran::testing::BoxAnswerer;
using veltran::testing::MainWindowProbe;
using veltran::testing::PrepareWindowTests;

namespace {

// How the program starts: every slot an empty replacement, slot 1 not yet prepared.
void ResetRules() {
    ProgramRuleTable() = RuleTable{};
    // Index 0 is slot 1. Unset is what ruleButtonFollowsTheRuleCheckBox expects a click on the
    // disabled button to leave alone, and what the first enabled click must turn into an
    // InsertHead rule.
    ProgramRuleTable()[0].Kind = Unset;
    // The editor then opens on slot 1, which is why the first opening in
    // editorOpensModallyOnTheHeaderRuleThenOnTheRuleLastEdited shows the header's action.
    LastRuleIndex() = 0;
}

// qFatal ends the whole test run instead of returning null, so a control whose object name changed
// fails at once rather than crashing later.
template <typename T> T* Control(QWidget* window, const char* name) {
    auto* control = window->findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// Formatted the same way as the header's moment. A click can cross a second boundary, so the tests
// accept the moment taken either before or after it.
QString Now() {
    return GeneralDateText(QDateTime::currentDateTime());
}

// Works each rule editor the test opens, from a timer, as a user would: a step per
// opening, in order, each ending by closing the editor.
class EditorUser : public QObject {
  public:
    using Step = std::function<void(frmText&)>;

    // The 5 ms timer keeps firing inside the editor's own exec loop. That is how the test reaches
    // a modal dialog while the call that opened it has not returned.
    explicit EditorUser(std::initializer_list<Step> steps) : Steps(steps) {
        connect(&Poll, &QTimer::timeout, this, &EditorUser::WorkOpenEditor);
        Poll.start(5);
    }

    // Counts every editor seen, including those closed at once because no step was left.
    int Openings = 0;

    static void Close(frmText& editor) {
        QTest::mouseClick(Control<QPushButton>(&editor, "cmdExit"), Qt::LeftButton);
    }

  private:
    // The property marks an editor already taken, so ticks that come before it closes do not start
    // a second step. Once the steps run out, later openings are closed straight away and a test
    // cannot hang.
    void WorkOpenEditor() {
        auto* editor = qobject_cast<frmText*>(QApplication::activeModalWidget());
        if (!editor || editor->property("workedByTest").toBool())
            return;
        editor->setProperty("workedByTest", true);
        ++Openings;
        if (Steps.empty()) {
            Close(*editor);
            return;
        }
        // Copied before the pop, because pop_front destroys the element the reference would point
        // to.
        const Step step = Steps.front();
        Steps.pop_front();
        step(*editor);
    }

    std::deque<Step> Steps;
    QTimer Poll;
};

// Selecting all and then typing replaces the whole content through key events, so the editor's
// change handling runs as it would for a user.
void Retype(QPlainTextEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// "<p>中文</p>" in GB2312.
const QByteArray GbPage = QByteArray::fromHex("3c703ed6d0cec43c2f703e");

// What a GB page becomes in UTF-8 with the mark, behind the header a run inserted.
QByteArray Utf8PageWithHeader(const QString& codePage, const QString& moment) {
    return QByteArray::fromHex("efbbbf") +
           (QStringLiteral("<%@ CODEPAGE=") + codePage +
            QStringLiteral(" %>\r\n<%Response.Charset=\"UTF-8\"%>\r\n\r\n"
                           "<!-- (注释)此文件由 Veltran 1.3 生成于 ") +
            moment + QStringLiteral("，软件作者：Veltran 项目组 -->\r\n<p>中文</p>"))
               .toUtf8();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A failed read gives visible marker text, not an empty array, so a comparison fails and shows
    // why.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class MainWindowRulesTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> Folder;
    // Held by pointer so cleanup can destroy the window before it resets the table.
    std::unique_ptr<frmMain> Window;

    void Open() {
        Window = std::make_unique<frmMain>();
        // Points the log into the test's temporary folder, so runs write their log there.
        MainWindowProbe(*Window).LogFilePath() = Folder->filePath("Veltran.log");
        Window->show();
        // Clicks are sent only once the window is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void Click(QAbstractButton* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // Clicks cmdReplace, noting the moments just before and after, between which the
    // header's time must lie.
    void ClickReplace(QString& before, QString& after) {
        before = Now();
        Click(Window->cmdReplace);
        after = Now();
    }

    QString Path(const char* name) const { return Folder->filePath(QString::fromLatin1(name)); }

  private slots:
    void initTestCase() { PrepareWindowTests(); }

    void init() {
        ResetRules();
        Folder = std::make_unique<QTemporaryDir>();
        // Settings come from a new empty folder each time, so a mapping or window state stored by
        // one test never reaches the next.
        UseSettingsFolder(Folder->path());
        Open();
    }

    void cleanup() {
        Window.reset();
        ResetRules();
    }

    void ruleButtonFollowsTheRuleCheckBox() {
        QVERIFY(!Window->chkText->isChecked());
        QVERIFY(!Window->cmdReplace->isEnabled());

        // The button is still disabled, so the click must leave slot 1 untouched.
        Click(Window->cmdReplace);
        QCOMPARE(ProgramRuleTable()[0].Kind, Unset);

        Click(Window->chkText);
        QVERIFY(Window->cmdReplace->isEnabled());
        // Unchecking by the keyboard checks that the toggled path disables the button too, not
        // only the mouse click.
        Window->chkText->setFocus();
        QTest::keyClick(Window->chkText, Qt::Key_Space);
        QVERIFY(!Window->chkText->isChecked());
        QVERIFY(!Window->cmdReplace->isEnabled());
    }

    void markBoxIsEnabledOnlyForUtf8AndKeepsItsValue_data() {
        QTest::addColumn<bool>("mark");
        QTest::newRow("mark set") << true;
        QTest::newRow("mark cleared") << false;
    }

    void markBoxIsEnabledOnlyForUtf8AndKeepsItsValue() {
        QFETCH(bool, mark);
        Window->chkU8BOM->setChecked(mark);
        QVERIFY(Window->chkU8BOM->isEnabled());

        // The target alternates: the box is enabled only on UTF-8, and its value stays at the
        // row's mark throughout.
        const QList<std::pair<QRadioButton*, bool>> steps{{Window->optGb, false},
                                                          {Window->optBig5, false},
                                                          {Window->optUtf8, true},
                                                          {Window->optBig5, false},
                                                          {Window->optUtf8, true}};
        for (const auto& [target, enabled] : steps) {
            Click(target);
            QVERIFY(target->isChecked());
            QCOMPARE(Window->chkU8BOM->isEnabled(), enabled);
            QCOMPARE(Window->chkU8BOM->isChecked(), mark);
        }
    }

    void firstClickBuildsTheHeaderForTheChosenTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("encoding");
        QTest::newRow("UTF-8") << "optUtf8" << int(EncUtf8);
        QTest::newRow("GB") << "optGb" << int(EncGb);
        QTest::newRow("BIG5") << "optBig5" << int(EncBig5);
    }

    void firstClickBuildsTheHeaderForTheChosenTarget() {
        QFETCH(QString, target);
        QFETCH(int, encoding);
        Click(Control<QRadioButton>(Window.get(), target.toLatin1().constData()));
        Click(Window->chkText);
        // No steps: the single opening is counted and then closed at once.
        EditorUser user{};
        QString before, after;

        ClickReplace(before, after);

        QCOMPARE(user.Openings, 1);
        const TextRule& slot1 = ProgramRuleTable()[0];
        QCOMPARE(slot1.Kind, InsertHead);
        QVERIFY(slot1.OldText == NoOldTextPlaceholder);
        const auto header = [&](const QString& moment) {
            return CharsetHeader(EncodingId(encoding), moment.toStdU16String());
        };
        // Either moment is accepted, since the clock may tick over a second during the click.
        QVERIFY2(slot1.NewText == header(before) || slot1.NewText == header(after),
                 qPrintable(QString::fromStdU16String(slot1.NewText)));
    }

    // The header is made for the target of the moment: the editor shows the one a run
    // would use, and a run makes it for its own target when it starts.
    void headerFollowsTheTargetAndSuitsEachPage() {
        // One ASP page that already has a directive, one ASP page with an upper-case extension, an
        // HTML page and a text file.
        const QString withDirective = Path("d.asp"), asp = Path("e.ASP"), page = Path("f.htm"),
                      text = Path("g.txt");
        QVERIFY(
            WriteAll(withDirective, "<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"936\" %>\r\n" + GbPage));
        for (const QString& path : {asp, page, text})
            QVERIFY(WriteAll(path, GbPage));
        Window->lstFiles->addItems({withDirective, asp, page, text});
        Window->cmdStartConvert->setEnabled(true);
        Click(Window->chkText);
        QStringList shown;
        const auto look = [&](frmText& editor) {
            shown << Control<QPlainTextEdit>(&editor, "txtNew")->toPlainText();
            EditorUser::Close(editor);
        };
        // Three openings: UTF-8, then GB, then BIG5 after the run. The editor shows the header
        // with "\n" line breaks, while the pages get "\r\n".
        EditorUser user{look, look, look};

        Click(Window->cmdReplace);
        QVERIFY(shown.back().startsWith("<%@ CODEPAGE=65001 %>\n<%Response.Charset=\"UTF-8\"%>\n"));
        Click(Window->optGb);
        Click(Window->cmdReplace);
        QVERIFY(shown.back().startsWith("<%@ CODEPAGE=936 %>\n<%Response.Charset=\"GB2312\"%>\n"));

        // The target changes after the editor was last opened: the run takes its own.
        Click(Window->optBig5);
        const QDateTime from = QDateTime::currentDateTime();
        // Exactly one box is expected, the outcome, so no warning about overwriting without a
        // backup may appear.
        BoxAnswerer boxes{IdOk};
        Click(Window->cmdStartConvert);
        const QDateTime to = QDateTime::currentDateTime();
        QCOMPARE(boxes.Seen.size(), size_t(1));

        const auto big5Text = [](const QString& path) {
            const QByteArray bytes = ReadAll(path);
            return QString::fromStdU16String(
                DecodeContent(std::string_view(bytes.constData(), size_t(bytes.size())), EncBig5,
                              ScriptStep::Unchanged));
        };
        const QString comment = "<!-- (注釋)此文件由 Veltran 1.3 生成於 ";
        // Its own directive gets the code page, and the rest of the header after it.
        const QString directivePage = big5Text(withDirective);
        QVERIFY2(directivePage.startsWith("<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"950\" %>\r\n"
                                          "<%Response.Charset=\"BIG5\"%>\r\n\r\n" +
                                          comment),
                 qPrintable(directivePage));
        // The header's code page goes into the page's own directive, turning 936 into 950, and no
        // second directive is added.
        QCOMPARE(directivePage.count("<%@"), 1);
        QVERIFY(directivePage.endsWith(" -->\r\n<p>中文</p>"));
        const QString aspPage = big5Text(asp);
        QVERIFY2(aspPage.startsWith("<%@ CODEPAGE=950 %>\r\n<%Response.Charset=\"BIG5\"%>\r\n\r\n" +
                                    comment),
                 qPrintable(aspPage));
        // The moment is the run's.
        const QString moment =
            aspPage.mid(aspPage.indexOf(comment) + comment.size()).section("，", 0, 0);
        bool inRun = false;
        // Each whole second from the start to the end of the run is tried. For example, a start at
        // 10:00:05.700 begins the loop at 10:00:05.000.
        for (QDateTime second = from.addMSecs(-from.time().msec()); second <= to;
             second = second.addSecs(1))
            inRun = inRun || GeneralDateText(second) == moment;
        QVERIFY2(inRun, qPrintable(moment));
        // Pages that are not ASP get no ASP code.
        for (const QString& path : {page, text}) {
            const QString converted = big5Text(path);
            QVERIFY2(converted.startsWith(comment) && !converted.contains("<%"),
                     qPrintable(converted));
        }

        // The run remade the header for BIG5, so the editor now shows that one.
        Click(Window->cmdReplace);
        QCOMPARE(user.Openings, 3);
        QVERIFY(shown.back().startsWith("<%@ CODEPAGE=950 %>\n<%Response.Charset=\"BIG5\"%>\n"));
    }

    void headerTheUserEditedIsLeftAsItIs() {
        Click(Window->chkText);
        EditorUser user{[](frmText& editor) {
            Retype(Control<QPlainTextEdit>(&editor, "txtNew"), "<%@ CODEPAGE=936 %>");
            EditorUser::Close(editor);
        }};
        Click(Window->cmdReplace);
        Click(Window->optBig5);
        // The header the user typed survives a change of target and the next click.
        Click(Window->cmdReplace);

        QCOMPARE(user.Openings, 2);
        QVERIFY(ProgramRuleTable()[0].NewText == u"<%@ CODEPAGE=936 %>");
    }

    void editorOpensModallyOnTheHeaderRuleThenOnTheRuleLastEdited() {
        Click(Window->chkText);
        QString firstAction, secondNumber, secondOldText;
        bool oldBoxEnabled = true;
        EditorUser user{[&](frmText& editor) {
                            firstAction = Control<QComboBox>(&editor, "cmbAction")->currentText();
                            auto* oldBox = Control<QPlainTextEdit>(&editor, "txtOld");
                            oldBoxEnabled = oldBox->isEnabled();
                            auto* number = Control<QComboBox>(&editor, "cmbNumber");
                            number->setFocus();
                            // Moves the number to rule 9 and gives it old text "x", so the next
                            // opening must come back to that rule.
                            QTest::keyClick(number, Qt::Key_End); // rule 9
                            Retype(Control<QPlainTextEdit>(&editor, "txtOld"), "x");
                            EditorUser::Close(editor);
                        },
                        [&](frmText& editor) {
                            secondNumber = Control<QComboBox>(&editor, "cmbNumber")->currentText();
                            secondOldText =
                                Control<QPlainTextEdit>(&editor, "txtOld")->toPlainText();
                            EditorUser::Close(editor);
                        }};

        Click(Window->cmdReplace);
        QCOMPARE(firstAction, QStringLiteral("插入头"));
        // A head insertion has no old text, so its box is disabled.
        QVERIFY(!oldBoxEnabled);
        Click(Window->cmdReplace);

        QCOMPARE(user.Openings, 2);
        QCOMPARE(secondNumber, QStringLiteral("9"));
        QCOMPARE(secondOldText, QStringLiteral("x"));
    }

    // The header goes in first and a later replacement acts on it; the table is read
    // afresh for each file, so an edit made while the run waits applies from the next file.
    void runInsertsTheHeaderAndAppliesRulesChangedDuringTheRun() {
        const QString first = Path("a.asp"), second = Path("b.asp");
        QVERIFY(WriteAll(first, GbPage));
        QVERIFY(WriteAll(second, GbPage));
        Window->lstFiles->addItems({first, second});
        Window->cmdStartConvert->setEnabled(true);
        Click(Window->chkText);

        EditorUser user{[](frmText& editor) {
                            auto* number = Control<QComboBox>(&editor, "cmbNumber");
                            number->setFocus();
                            // Rule 2 turns the header's 65001 into 936. Because the header goes in
                            // first, the rule acts on the header's own code page.
                            QTest::keyClick(number, Qt::Key_Down); // rule 2
                            Retype(Control<QPlainTextEdit>(&editor, "txtOld"), "65001");
                            Retype(Control<QPlainTextEdit>(&editor, "txtNew"), "936");
                            EditorUser::Close(editor);
                        },
                        [](frmText& editor) {
                            // Reopened on rule 2, the one last edited.
                            Retype(Control<QPlainTextEdit>(&editor, "txtNew"), "950");
                            EditorUser::Close(editor);
                        }};
        Click(Window->cmdReplace);
        QCOMPARE(user.Openings, 1);

        // Once the run has moved on to the second file, the user opens the editor while the
        // run waits. (The first file may not be on the disk yet: files are put in place by
        // groups.)
        QTimer userDuringRun;
        // The zero timer fires in the run's event yields. Item 1 is selected once the run reports
        // progress on the second file, and the Openings check makes the user click only once. The
        // change to 950 therefore reaches only the second file.
        connect(&userDuringRun, &QTimer::timeout, this, [&] {
            if (Window->lstFiles->item(1)->isSelected() && user.Openings == 1)
                Click(Window->cmdReplace);
        });
        userDuringRun.start(0);
        BoxAnswerer boxes{IdOk};
        // The header is made when the run starts.
        const QString before = Now();
        Click(Window->cmdStartConvert);
        const QString after = Now();
        userDuringRun.stop();

        QCOMPARE(user.Openings, 2);
        QCOMPARE(boxes.Seen.size(), size_t(1));
        QCOMPARE(boxes.Seen[0].Text.section('\n', 0, 0), QStringLiteral("文件处理完成。"));
        const QByteArray firstOut = ReadAll(first), secondOut = ReadAll(second);
        // The first file was converted before the edit, so it carries 936.
        QVERIFY2(firstOut == Utf8PageWithHeader("936", before) ||
                     firstOut == Utf8PageWithHeader("936", after),
                 firstOut.constData());
        QVERIFY2(secondOut == Utf8PageWithHeader("950", before) ||
                     secondOut == Utf8PageWithHeader("950", after),
                 secondOut.constData());
        // The backups keep the original GB bytes.
        QCOMPARE(ReadAll(first + ".bak"), GbPage);
        QCOMPARE(ReadAll(second + ".bak"), GbPage);
    }

    void runWithoutTheRuleCheckBoxInsertsNoHeader() {
        const QString page = Path("c.htm");
        QVERIFY(WriteAll(page, GbPage));
        Window->lstFiles->addItem(page);
        Window->cmdStartConvert->setEnabled(true);
        Click(Window->chkText);
        EditorUser user{};
        QString before, after;
        ClickReplace(before, after);
        // Slot 1 now holds a header, but with the box cleared the run applies no rules.
        Click(Window->chkText);
        QVERIFY(!Window->cmdReplace->isEnabled());

        BoxAnswerer boxes{IdOk};
        Click(Window->cmdStartConvert);

        QCOMPARE(boxes.Seen.size(), size_t(1));
        // Only the mark and the converted page, with no header.
        QCOMPARE(ReadAll(page),
                 QByteArray::fromHex("efbbbf") + QStringLiteral("<p>中文</p>").toUtf8());
    }
};

QTEST_MAIN(MainWindowRulesTest)
#include "frmMainRulesTest.moc"

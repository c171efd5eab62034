/*
 * Drives the rule editor through keys and clicks on controls found by object name, and checks both
 * what its boxes show and what reaches the shared rule table. The table and LastRuleIndex live for
 * the whole process, so init and cleanup put them back to the start state around each test. The
 * dialog writes a rule into the table only when another number is picked or the dialog closes.
 * Most tests therefore act, then switch number or close, and then read the table.
 */
#include "frmText.h"

#include "CharsetHeader.h"
#include "RulePlaceholders.h"
#include "RuleTable.h"
#include "StartUp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace veltran;

namespace {

const QString InsertPlaceholder = QString::fromUtf16(NoOldTextPlaceholder);
const QString OldPlaceholder = QString::fromUtf16(OldTextPlaceholder);
const QString NewPlaceholder = QString::fromUtf16(NewTextPlaceholder);

// How the program starts: every slot an empty replacement, slot 1 not yet prepared.
void ResetRules() {
    ProgramRuleTable() = RuleTable{};
    ProgramRuleTable()[0].Kind = Unset;
    LastRuleIndex() = 0;
}

std::u16string U16(const QString& text) {
    return text.toStdU16String();
}

} // namespace

class frmTextTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QWidget> owner; // outlives its editor
    std::unique_ptr<frmText> editor;

    // Opens a fresh editor without an owner, so its constructor shows the rule at LastRuleIndex.
    // Waiting for exposure lets later key and mouse events reach a real window.
    void Open() {
        editor = std::make_unique<frmText>();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }

    template <typename T> T* Control(const char* name) {
        auto* control = editor->findChild<T*>(QString::fromLatin1(name));
        // qFatal stops the whole run, so a renamed control fails loudly instead of crashing on a
        // null pointer.
        if (!control) {
            qFatal("no control %s", name);
        }
        return control;
    }

    QComboBox* Number() { return Control<QComboBox>("cmbNumber"); }
    QComboBox* Action() { return Control<QComboBox>("cmbAction"); }
    QPlainTextEdit* OldBox() { return Control<QPlainTextEdit>("txtOld"); }
    QPlainTextEdit* NewBox() { return Control<QPlainTextEdit>("txtNew"); }

    // Opens the drop-down, moves onto the entry and takes it with Enter, as a user does.
    void Choose(QComboBox* list, const QString& entry) {
        list->setFocus();
        // Alt+Down opens the drop-down. Return in its view makes the combo box emit activated,
        // which the editor listens to, even when the entry is the one already current.
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        const int row = list->findText(entry);
        QVERIFY(row >= 0);
        view->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(list->currentText(), entry);
    }

    void Type(QPlainTextEdit* box, const QString& text) {
        box->setFocus();
        // Typing starts at the end, so typed text is appended to what the box already shows: "a"
        // plus "typed" gives "atyped".
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, text);
    }

    void CloseWithExitButton() {
        QTest::mouseClick(Control<QPushButton>("cmdExit"), Qt::LeftButton);
        QTRY_VERIFY(!editor->isVisible());
    }

  private slots:
    void init() { ResetRules(); }
    void cleanup() {
        // The editor goes first: as a child of owner it would otherwise be deleted along with
        // owner and then again by its unique_ptr.
        editor.reset();
        owner.reset();
        ResetRules();
    }

    void firstOpeningShowsTheHeaderRule() {
        // PrepareCharsetHeader makes slot 1 an insert-at-head rule whose new text is the header
        // that the assertions below compare against.
        PrepareCharsetHeader(ProgramRuleTable(), EncUtf8, u"2026/12/12 9:08:07");
        const std::u16string header = ProgramRuleTable()[0].NewText;
        Open();

        QCOMPARE(Number()->currentText(), QStringLiteral("1"));
        QCOMPARE(Action()->currentText(), QStringLiteral("插入头"));
        QVERIFY(!OldBox()->isEnabled());
        QCOMPARE(OldBox()->toPlainText(), InsertPlaceholder);
        // The box shows the header with its CR LF pairs turned into plain line breaks.
        QCOMPARE(NewBox()->toPlainText(), QString::fromStdU16String(header).replace(
                                              QStringLiteral("\r\n"), QStringLiteral("\n")));

        // Closing without edits must give back the header byte for byte, CR LF included.
        CloseWithExitButton();
        QCOMPARE(ProgramRuleTable()[0].Kind, InsertHead);
        // The disabled old box still holds the insert placeholder, and closing stores it as the
        // rule's old text.
        QVERIFY(ProgramRuleTable()[0].OldText == NoOldTextPlaceholder);
        QVERIFY(ProgramRuleTable()[0].NewText == header);
    }

    void choosingAnotherRuleStoresTheOneLeftThenShowsTheNew() {
        PrepareCharsetHeader(ProgramRuleTable(), EncGb, u"t");
        ProgramRuleTable()[2] = TextRule{AppendTail, u"ignored", u"<!-- tail -->"};
        Open();

        Type(NewBox(), QStringLiteral("<x>"));
        // Picking 2 stores slot 1 first, with the typed <x> after the header, and then shows slot
        // 2.
        Choose(Number(), QStringLiteral("2"));

        QVERIFY(ProgramRuleTable()[0].NewText == CharsetHeader(EncGb, u"t") + u"<x>");
        QCOMPARE(Action()->currentText(), QStringLiteral("替换"));
        QVERIFY(OldBox()->isEnabled());
        // Slot 2 is a fresh replacement: showing it runs the action handling, which may write
        // placeholders, and then its empty texts overwrite them.
        QCOMPARE(OldBox()->toPlainText(), QString());
        QCOMPARE(NewBox()->toPlainText(), QString());

        // Leaving an untouched rule stores it unchanged: no placeholder sneaks in.
        Choose(Number(), QStringLiteral("3"));
        QVERIFY(ProgramRuleTable()[1].OldText.empty() && ProgramRuleTable()[1].NewText.empty());
        QCOMPARE(ProgramRuleTable()[1].Kind, Replace);
        QCOMPARE(Action()->currentText(), QStringLiteral("追加尾"));
        QVERIFY(!OldBox()->isEnabled());
        // An append rule's old text is shown as stored, not as the placeholder, though its box is
        // disabled.
        QCOMPARE(OldBox()->toPlainText(), QStringLiteral("ignored"));
        QCOMPARE(NewBox()->toPlainText(), QStringLiteral("<!-- tail -->"));
    }

    void choosingTheNumberShownKeepsTypedText() {
        ProgramRuleTable()[0] = TextRule{Replace, u"a", u"b"};
        Open();

        Type(OldBox(), QStringLiteral("typed"));
        // Picking the number already shown returns early in cmbNumber_Click: nothing is stored and
        // the typed text stays in the box.
        Choose(Number(), QStringLiteral("1"));

        QCOMPARE(OldBox()->toPlainText(), QStringLiteral("atyped"));
        QVERIFY(ProgramRuleTable()[0].OldText == u"a");
    }

    void placeholdersAppearWhenAnActionIsPickedByHand_data() {
        // In each row slot 3 starts with the given kind and texts, and then the user picks an
        // action. The last three columns are the old box's state and what both boxes show
        // afterwards.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("oldEnabled");
        QTest::addColumn<QString>("oldShown");
        QTest::addColumn<QString>("newShown");

        QTest::newRow("replace picked on empty texts") << int(Replace) << ""
                                                       << ""
                                                       << "替换" << true << "" << NewPlaceholder;
        // Picking the action already set still runs the handling, which leaves typed texts alone.
        QTest::newRow("replace picked keeps a typed new text") << int(Replace) << "x"
                                                               << "y"
                                                               << "替换" << true << "x"
                                                               << "y";
        QTest::newRow("append picked") << int(Replace) << "x"
                                       << ""
                                       << "追加尾" << false << InsertPlaceholder << "";
        QTest::newRow("insert picked") << int(Replace) << "x"
                                       << "y"
                                       << "插入头" << false << InsertPlaceholder << "y";
        // The old box holds the insert placeholder, so picking replace swaps it for the old-text
        // placeholder, and the empty new box gets the new-text placeholder.
        QTest::newRow("replace picked on an append rule left with its placeholder")
            << int(AppendTail) << InsertPlaceholder << ""
            << "替换" << true << OldPlaceholder << NewPlaceholder;
        QTest::newRow("replace picked on the header rule")
            << int(InsertHead) << InsertPlaceholder << "head"
            << "替换" << true << OldPlaceholder << "head";
        // An empty old text is not the insert placeholder, so it stays empty; only the empty new
        // box gets a placeholder.
        QTest::newRow("replace picked on an append rule without old text")
            << int(AppendTail) << ""
            << ""
            << "替换" << true << "" << NewPlaceholder;
    }

    void placeholdersAppearWhenAnActionIsPickedByHand() {
        QFETCH(int, kind);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, picked);
        QFETCH(bool, oldEnabled);
        QFETCH(QString, oldShown);
        QFETCH(QString, newShown);
        ProgramRuleTable()[2] = TextRule{RuleKind(kind), U16(oldText), U16(newText)};
        LastRuleIndex() = 2;
        Open();

        Choose(Action(), picked);

        QCOMPARE(OldBox()->isEnabled(), oldEnabled);
        QCOMPARE(OldBox()->toPlainText(), oldShown);
        QCOMPARE(NewBox()->toPlainText(), newShown);
    }

    void placeholdersLeftInPlaceAreStoredAsText() {
        LastRuleIndex() = 2;
        Open();

        // Picking append writes the insert placeholder into the old box, and moving to slot 4 then
        // stores that placeholder as if it had been typed.
        Choose(Action(), QStringLiteral("追加尾"));
        Choose(Number(), QStringLiteral("4"));
        QCOMPARE(ProgramRuleTable()[2].Kind, AppendTail);
        QVERIFY(ProgramRuleTable()[2].OldText == NoOldTextPlaceholder);

        Choose(Number(), QStringLiteral("3"));
        // Back on slot 3 the stored placeholder is recognised, so picking replace turns it into
        // the old-text placeholder and gives the empty new box its own; closing stores both.
        Choose(Action(), QStringLiteral("替换"));
        CloseWithExitButton();
        QCOMPARE(ProgramRuleTable()[2].Kind, Replace);
        QVERIFY(ProgramRuleTable()[2].OldText == OldTextPlaceholder);
        QVERIFY(ProgramRuleTable()[2].NewText == NewTextPlaceholder);
    }

    void everyWayOfClosingStoresTheRuleAndReopensOnIt_data() {
        // Each row closes the dialog another way, and each must end in done, which stores the rule
        // and remembers its number.
        QTest::addColumn<QString>("way");
        QTest::newRow("exit button") << "click";
        QTest::newRow("access key Alt+Y") << "alt+y";
        QTest::newRow("close box") << "close";
        QTest::newRow("escape") << "escape";
    }

    void everyWayOfClosingStoresTheRuleAndReopensOnIt() {
        QFETCH(QString, way);
        Open();
        Choose(Number(), QStringLiteral("5"));
        Type(OldBox(), QStringLiteral("foo"));
        Type(NewBox(), QStringLiteral("bar"));

        if (way == QLatin1String("click")) {
            QTest::mouseClick(Control<QPushButton>("cmdExit"), Qt::LeftButton);
        } else if (way == QLatin1String("alt+y")) {
            // Alt+Y is the exit button's access key, taken from its caption.
            QTest::keyClick(editor.get(), Qt::Key_Y, Qt::AltModifier);
        } else if (way == QLatin1String("close")) {
            editor->close();
        } else {
            QTest::keyClick(OldBox(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!editor->isVisible());

        // Rule 5 is remembered as index 4, and reopening shows it with its texts.
        QCOMPARE(LastRuleIndex(), std::int16_t(4));
        QVERIFY(ProgramRuleTable()[4].OldText == u"foo");
        QVERIFY(ProgramRuleTable()[4].NewText == u"bar");

        Open();
        QCOMPARE(Number()->currentText(), QStringLiteral("5"));
        QCOMPARE(OldBox()->toPlainText(), QStringLiteral("foo"));
        QCOMPARE(NewBox()->toPlainText(), QStringLiteral("bar"));
    }

    void typedLineBreaksAreStoredAsCrLf() {
        Open();
        Type(NewBox(), QStringLiteral("a"));
        // Return starts a new paragraph, which TypedText turns into CR LF; the no-break space
        // survives because the raw text is read.
        QTest::keyClick(NewBox(), Qt::Key_Return);
        QTest::keyClicks(NewBox(), QString::fromUtf16(u"b\u00A0c"));
        CloseWithExitButton();

        QVERIFY(ProgramRuleTable()[0].NewText == u"a\r\nb\u00A0c");
    }

    void accessKeysAndTabOrderReachTheControls() {
        Open();
        OldBox()->setFocus();

        // Alt+O and Alt+N come from the captions' access keys and move focus to each caption's
        // buddy.
        QTest::keyClick(editor.get(), Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), Action());
        QTest::keyClick(editor.get(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), Number());

        // Tab order follows creation order from the number list onward, skipping the captions, and
        // wraps from the new box back to the number list.
        const QList<QWidget*> order = {Action(), Control<QPushButton>("cmdExit"), OldBox(),
                                       NewBox(), Number()};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
    }

    void isAFixedDialogOfTheDesignedSizeCentredOnTheScreen() {
        owner = std::make_unique<QWidget>();
        // The owner sits near a corner, so centring on it would differ from centring on the
        // screen.
        owner->setGeometry(10, 10, 100, 100);
        owner->show();
        editor = std::make_unique<frmText>(owner.get());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));

        const QPoint offCentre =
            editor->frameGeometry().center() - editor->screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString::number(offCentre.x())));
        // Twips become pixels as (twips + 7) / 15: 5505 gives 367 and 3825 gives 255.
        QCOMPARE(editor->size(), QSize(367, 255));
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        QCOMPARE(editor->windowTitle(), QStringLiteral("定义查找/替换规则"));
        const Qt::WindowFlags flags = editor->windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(Number()->count(), RuleSlotCount);
        QCOMPARE(Action()->count(), 3);
        // The separators sit at 720 and 735 twips, which is 48 and 49 pixels, one pixel high
        // across the whole width.
        QCOMPARE(Control<QWidget>("Line1")->geometry(), QRect(0, 48, 367, 1));
        QCOMPARE(Control<QWidget>("Line2")->geometry(), QRect(0, 49, 367, 1));
    }
};

// QTEST_MAIN supplies main and the QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(frmTextTest)
#include "frmTextTest.moc"

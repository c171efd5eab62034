/*
 * Drives the folder add's options window through QTest: each private slot is a test, and each
 * _data slot feeds rows to the test of the same name. ShowFilled fills and shows a window the way
 * its caller would, then waits until the window is active so that focus and keyboard tests reach
 * the right control. The tests check the designed layout in pixels, the tab order, where the caret
 * lands, how confirming treats the pattern field, which keys confirm, and that every other way out
 * sets Tag to "*".
 */
#include "frmFind.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Shows a fresh window the way the folder add fills it, and waits until it has the focus.
std::unique_ptr<frmFind> ShowFilled(const QString& types, const QString& content = QString(),
                                    bool matchCase = false) {
    auto window = std::make_unique<frmFind>();
    window->txtType->setText(types);
    // The caret goes at the end; frmFind::setVisible puts it back there after the opening focus
    // would have selected the whole text.
    window->txtType->setCursorPosition(types.size());
    window->txtInText->setPlainText(content);
    window->chkUcase->setChecked(matchCase);
    window->show();
    // Null when the window never becomes active; every caller checks it with QVERIFY before going
    // on.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

} // namespace

using LeaveAction = std::function<void(frmFind&)>;
// Registers the function type with Qt's meta-type system so it can be a column of a data table.
Q_DECLARE_METATYPE(LeaveAction)

class frmFindTest : public QObject {
    Q_OBJECT
  private slots:
    void controlsHaveTheirDesignedCaptionsAndPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place"); // pixels; an empty size is a label sized to its text
        QTest::newRow("txtType") << "txtType"
                                 << "" << QRect(16, 32, 280, 20);
        QTest::newRow("chkUcase") << "chkUcase"
                                  << "区分大小写" << QRect(143, 66, 89, 18);
        // 1298 twips give 86.53, rounded to 87; 1000 give 66.67, rounded to 67.
        QTest::newRow("txtInText") << "txtInText"
                                   << "" << QRect(16, 87, 280, 67);
        QTest::newRow("cmdYes") << "cmdYes"
                                << "确定(&Y)" << QRect(56, 165, 73, 24);
        QTest::newRow("cmdNo") << "cmdNo"
                               << "取消(&C)" << QRect(184, 165, 73, 24);
        QTest::newRow("Label1") << "Label1"
                                << "文件类型(不同类型以 “|”分隔)：" << QRect(16, 14, 0, 0);
        QTest::newRow("Label2") << "Label2"
                                << "包含下列文本：" << QRect(16, 69, 0, 0);
    }
    void controlsHaveTheirDesignedCaptionsAndPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        frmFind window;
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY(control);
        QString shown;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            shown = button->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        QCOMPARE(shown, caption);
        // Labels are sized by adjustSize to their text and font, so only their position is
        // compared.
        if (place.isEmpty())
            QCOMPARE(control->pos(), place.topLeft());
        else
            QCOMPARE(control->geometry(), place);
    }

    void windowIsAFixedDialogCentredOnTheScreen() {
        const auto window = ShowFilled("*.htm");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("文件添加选项"));
        // These are Px(4680) and Px(3030) from the constructor's setFixedSize.
        QCOMPARE(window->size(), QSize(312, 202));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMinMaxButtonsHint));
        const QPoint screenCentre = window->screen()->availableGeometry().center();
        // A tolerance of 2 pixels leaves room for rounding of the two centres.
        QVERIFY((window->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
    }

    void tabVisitsTheControlsInOrder() {
        const auto window = ShowFilled("*.htm");
        QVERIFY(window);
        // Five Tab presses from txtType visit the other controls in order and wrap back to
        // txtType.
        const QList<QWidget*> order{window->chkUcase, window->txtInText, window->cmdYes,
                                    window->cmdNo, window->txtType};
        QCOMPARE(QApplication::focusWidget(), window->txtType);
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void opensWithTheCaretAfterThePatterns() {
        const auto window = ShowFilled("*.htm|*.asp", "旧文本", true);
        QVERIFY(window);
        QCOMPARE(QApplication::focusWidget(), window->txtType);
        QCOMPARE(window->txtType->selectedText(), QString());
        // 11 is the length of "*.htm|*.asp": the caret stays where ShowFilled put it, with nothing
        // selected.
        QCOMPARE(window->txtType->cursorPosition(), 11);
        QTest::keyClicks(window->txtType, "|*.js");
        QCOMPARE(window->txtType->text(), QString("*.htm|*.asp|*.js"));
        QCOMPARE(window->txtInText->toPlainText(), QString("旧文本"));
        QVERIFY(window->chkUcase->isChecked());
    }

    void confirmingKeepsTheFieldsButNeverAnEmptyTypeList_data() {
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("typesAfter");
        QTest::newRow("empty") << ""
                               << "*.*";
        // Only spaces trim to nothing, so cmdYes_Click writes "*.*"; the next row keeps its
        // surrounding spaces because only the emptiness check is trimmed, not the field.
        QTest::newRow("only spaces") << "   "
                                     << "*.*";
        QTest::newRow("patterns with spaces") << " *.htm|*.asp "
                                              << " *.htm|*.asp ";
    }
    void confirmingKeepsTheFieldsButNeverAnEmptyTypeList() {
        QFETCH(QString, types);
        QFETCH(QString, typesAfter);
        frmFind window;
        window.txtType->setText(types);
        window.txtInText->setPlainText("第一行\n 第二行 ");
        // exec blocks in its own event loop; the zero-delay timer clicks cmdYes once that loop is
        // running.
        QTimer::singleShot(0, window.cmdYes, &QPushButton::click);
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.Tag, QString());
        QCOMPARE(window.txtType->text(), typesAfter);
        QCOMPARE(window.txtInText->toPlainText(), QString("第一行\n 第二行 "));
    }

    void enterStartsANewLineInTheContentText() {
        const auto window = ShowFilled("*.htm");
        QVERIFY(window);
        window->txtInText->setFocus();
        QTest::keyClicks(window->txtInText, "abc");
        // The plain text edit takes Return itself, so the window stays open.
        QTest::keyClick(window->txtInText, Qt::Key_Return);
        QTest::keyClicks(window->txtInText, "def");
        QCOMPARE(window->txtInText->toPlainText(), QString("abc\ndef"));
        QVERIFY(window->isVisible());
    }

    void enterConfirms_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inCheckBox");
        QTest::newRow("Enter in the patterns") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter in the patterns") << int(Qt::Key_Enter) << false;
        QTest::newRow("Enter on the case box") << int(Qt::Key_Return) << true;
    }
    void enterConfirms() {
        QFETCH(int, key);
        QFETCH(bool, inCheckBox);
        const auto window = ShowFilled("*.htm");
        QVERIFY(window);
        QWidget* target = inCheckBox ? static_cast<QWidget*>(window->chkUcase) : window->txtType;
        target->setFocus();
        // Return or keypad Enter in the line edit or on the check box reaches cmdYes as the
        // default button; the pattern is not empty, so it is left as it is.
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!window->isVisible());
        QCOMPARE(window->Tag, QString());
        QCOMPARE(window->txtType->text(), QString("*.htm"));
    }

    void everyWayOutButConfirmIsACancel_data() {
        QTest::addColumn<LeaveAction>("leave");
        QTest::newRow("cmdNo") << LeaveAction(
            [](frmFind& w) { QTest::mouseClick(w.cmdNo, Qt::LeftButton); });
        QTest::newRow("Escape in the patterns")
            << LeaveAction([](frmFind& w) { QTest::keyClick(w.txtType, Qt::Key_Escape); });
        QTest::newRow("Escape in the content") << LeaveAction([](frmFind& w) {
            w.txtInText->setFocus();
            QTest::keyClick(w.txtInText, Qt::Key_Escape);
        });
        // close() on a visible dialog goes through reject, the same path as the close box.
        QTest::newRow("close box") << LeaveAction([](frmFind& w) { w.close(); });
    }
    void everyWayOutButConfirmIsACancel() {
        QFETCH(LeaveAction, leave);
        const auto window = ShowFilled("*.htm");
        QVERIFY(window);
        // A window confirmed once and shown again must still report the cancel.
        window->cmdYes->click();
        QCOMPARE(window->Tag, QString());
        // Showing again leaves Tag empty from the confirm, so only the leave action can set it
        // back to "*".
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        leave(*window);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->Tag, QString("*"));
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(frmFindTest)
#include "frmFindTest.moc"

/*
 * Qt Test cases for ShowMessage and ShowPlainMessage. Most cases use a BoxAnswerer, which answers
 * the next box with the given id or with PressEscape and records in Seen what each box showed. The
 * data-driven cases check how captions spread over each button set. The others check the result
 * each answer gives, that Escape and the close box are refused without Cancel, the default-button
 * fallback, the title fallback and plain-text display.
 */
#include "ShowMessage.h"
#include "MessageBoxTesting.h"

#include <QTest>

using namespace veltran;
using veltran::testing::BoxAnswerer;
using veltran::testing::PressEscape;

using ButtonList = QList<QPair<int, QString>>;
// Registers the list of id-caption pairs as a metatype so it can be a test data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(ButtonList)

class ShowMessageTest : public QObject {
    Q_OBJECT
  private slots:
    // The interesting rows are those where runs overlap: Cancel takes the third caption over the
    // second, Retry takes the second over the first, and a caption of spaces is blank while " x "
    // keeps its spaces.
    void captionsLandOnTheButtonsOfEachSet_data() {
        QTest::addColumn<uint>("style");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<ButtonList>("expected");
        QTest::newRow("OK, full-width comma stays in the caption")
            << uint(MbOk) << "OK，知道了" << ButtonList{{IdOk, "OK，知道了"}};
        QTest::newRow("OK-Cancel, two captions")
            << uint(MbOkCancel) << "OK，知道了,我再看看"
            << ButtonList{{IdOk, "OK，知道了"}, {IdCancel, "我再看看"}};
        QTest::newRow("OK-Cancel, third caption wins on Cancel")
            << uint(MbOkCancel) << "a,b,c" << ButtonList{{IdOk, "a"}, {IdCancel, "c"}};
        QTest::newRow("Yes-No-Cancel, two captions")
            << uint(MbYesNoCancel) << "a,b"
            << ButtonList{{IdYes, "a"}, {IdNo, "b"}, {IdCancel, "b"}};
        QTest::newRow("Yes-No-Cancel, three captions")
            << uint(MbYesNoCancel) << "a,b,c"
            << ButtonList{{IdYes, "a"}, {IdNo, "b"}, {IdCancel, "c"}};
        QTest::newRow("Yes-No") << uint(MbYesNo) << "a,b" << ButtonList{{IdYes, "a"}, {IdNo, "b"}};
        QTest::newRow("Retry-Cancel, one caption")
            << uint(MbRetryCancel) << "a" << ButtonList{{IdRetry, "a"}, {IdCancel, ""}};
        QTest::newRow("Retry-Cancel, second caption takes Retry")
            << uint(MbRetryCancel) << "a,b" << ButtonList{{IdRetry, "b"}, {IdCancel, "b"}};
        QTest::newRow("Abort-Retry-Ignore, three captions")
            << uint(MbAbortRetryIgnore) << "a,b,c"
            << ButtonList{{IdAbort, "a"}, {IdRetry, "b"}, {IdIgnore, "c"}};
        QTest::newRow("Abort-Retry-Ignore, one caption")
            << uint(MbAbortRetryIgnore) << "a"
            << ButtonList{{IdAbort, "a"}, {IdRetry, "a"}, {IdIgnore, ""}};
        QTest::newRow("empty captions keep the platform's texts")
            << uint(MbOkCancel) << "" << ButtonList{{IdOk, ""}, {IdCancel, ""}};
        QTest::newRow("a caption of spaces is blank, others are kept with their spaces")
            << uint(MbOkCancel) << "   , x " << ButtonList{{IdOk, ""}, {IdCancel, " x "}};
        QTest::newRow("icon and default button do not change the set")
            << uint(MbOkCancel | MbIconQuestion | MbDefButton2) << "a"
            << ButtonList{{IdOk, "a"}, {IdCancel, ""}};
    }
    // Compares ids and captions pair by pair, so both the platform's button order and every
    // caption are checked.
    void captionsLandOnTheButtonsOfEachSet() {
        QFETCH(uint, style);
        QFETCH(QString, captions);
        QFETCH(ButtonList, expected);
        ButtonList actual;
        for (const MessageBoxButton& button : MessageBoxButtons(style, captions))
            actual.append({button.Id, button.Caption});
        QCOMPARE(actual, expected);
    }

    // MbDefButton2 on OK-Cancel gives index 1, so Cancel is the default; Escape answers IdCancel
    // because Cancel is the escape button, and the owner passed in is the box's owner.
    void confirmationBoxShowsCaptionsAndEscapeAnswersCancel() {
        QWidget owner;
        BoxAnswerer user{PressEscape};
        const int result = ShowMessage("确定要继续吗？", "OK，知道了,我再看看", "开始",
                                       MbOkCancel | MbIconQuestion | MbDefButton2, &owner);
        QCOMPARE(result, IdCancel);
        QCOMPARE(user.Seen.size(), size_t(1));
        const auto& box = user.Seen.front();
        QCOMPARE(box.Title, QString("开始"));
        QCOMPARE(box.Text, QString("确定要继续吗？"));
        QCOMPARE(box.Buttons, QStringList({"OK，知道了", "我再看看"}));
        QCOMPARE(box.Icon, QMessageBox::Question);
        QCOMPARE(box.DefaultButton, IdCancel);
        QCOMPARE(box.Owner, &owner);
    }

    void pressedButtonGivesItsResult_data() {
        QTest::addColumn<uint>("style");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK clicked") << uint(MbOkCancel) << IdOk << IdOk;
        // An OK-only box treats its single button as the escape button, so Escape gives IdOk here.
        QTest::newRow("Escape on an OK box") << uint(MbOk) << PressEscape << IdOk;
        QTest::newRow("Yes clicked") << uint(MbYesNoCancel) << IdYes << IdYes;
        QTest::newRow("No clicked") << uint(MbYesNo) << IdNo << IdNo;
        QTest::newRow("Escape on Yes-No-Cancel") << uint(MbYesNoCancel) << PressEscape << IdCancel;
        QTest::newRow("Ignore clicked") << uint(MbAbortRetryIgnore) << IdIgnore << IdIgnore;
        QTest::newRow("Retry clicked") << uint(MbRetryCancel) << IdRetry << IdRetry;
    }
    void pressedButtonGivesItsResult() {
        QFETCH(uint, style);
        QFETCH(int, answer);
        QFETCH(int, expected);
        BoxAnswerer user{answer};
        QCOMPARE(ShowPlainMessage("text", "title", style, nullptr), expected);
    }

    void boxWithoutCancelIgnoresEscapeAndItsCloseBox_data() {
        QTest::addColumn<uint>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes-No") << uint(MbYesNo) << IdYes;
        QTest::newRow("Abort-Retry-Ignore") << uint(MbAbortRetryIgnore) << IdIgnore;
    }
    // A timer acts as the user every 5 ms: the first tick presses Escape, the second uses the
    // close box, and the third clicks the button tagged with the answer. Reaching three tries and
    // getting that answer shows that the first two attempts left the box open.
    void boxWithoutCancelIgnoresEscapeAndItsCloseBox() {
        QFETCH(uint, style);
        QFETCH(int, answer);
        // The user tries Escape, then the close box, then presses a button.
        int tries = 0;
        QTimer user;
        connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (++tries == 1)
                QTest::keyClick(box, Qt::Key_Escape);
            else if (tries == 2)
                box->close();
            else
                for (QAbstractButton* button : box->buttons())
                    if (button->property(MessageResultProperty).toInt() == answer)
                        button->click();
        });
        user.start(5);
        QCOMPARE(ShowPlainMessage("text", "title", style, nullptr), answer);
        QCOMPARE(tries, 3);
    }

    // The reference box supplies Qt's own OK text in the current language, so the test need not
    // hard-code a translation.
    void plainBoxKeepsPlatformTextsIconAndFirstDefault() {
        QMessageBox reference;
        const QString okText = reference.addButton(QMessageBox::Ok)->text();
        BoxAnswerer user{IdOk};
        ShowPlainMessage("文件处理完成。", "完成", MbOk | MbIconInformation, nullptr);
        QCOMPARE(user.Seen.front().Buttons, QStringList{okText});
        QCOMPARE(user.Seen.front().Icon, QMessageBox::Information);
        QCOMPARE(user.Seen.front().DefaultButton, IdOk);
    }

    // The first two rows fall back to the first button; Yes-No-Cancel with MbDefButton3 gives
    // index 2, which is in range, so Cancel stays the default.
    void defaultButtonBeyondTheSetFallsToTheFirst_data() {
        QTest::addColumn<uint>("style");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK, second default") << uint(MbOk | MbDefButton2) << IdOk;
        QTest::newRow("Yes-No, third default") << uint(MbYesNo | MbDefButton3) << IdYes;
        QTest::newRow("Yes-No-Cancel, third default")
            << uint(MbYesNoCancel | MbDefButton3) << IdCancel;
    }
    void defaultButtonBeyondTheSetFallsToTheFirst() {
        QFETCH(uint, style);
        QFETCH(int, expected);
        BoxAnswerer user{expected};
        ShowPlainMessage("text", "title", style, nullptr);
        QCOMPARE(user.Seen.front().DefaultButton, expected);
    }

    // A title of spaces counts as blank, so the test binary's own name, show_message_test, is
    // expected.
    void blankTitleShowsTheExecutableName() {
        BoxAnswerer user{IdOk};
        ShowPlainMessage("text", "   ", MbOk, nullptr);
        QCOMPARE(user.Seen.front().Title, QString("show_message_test"));
    }

    // The markup must reach the box unchanged, and MbIconError must give the Critical icon.
    void textIsShownAsPlainText() {
        BoxAnswerer user{IdOk};
        ShowPlainMessage("<b>not bold</b>", "t", MbOk | MbIconError, nullptr);
        QCOMPARE(user.Seen.front().Text, QString("<b>not bold</b>"));
        QCOMPARE(user.Seen.front().Icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(ShowMessageTest)
#include "ShowMessageTest.moc"

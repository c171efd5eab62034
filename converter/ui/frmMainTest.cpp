/*
 * Tests the converter's main window with Qt Test, building a fresh frmMain in most slots and
 * checking it from outside or through MainWindowProbe. The checks cover the controls' starting
 * state, their geometry converted from twips, tab order, proportional resizing driven by the
 * probe's layout table, centring of the busy panel, window and option state persisted to an INI
 * file, Escape and stop handling, the link label and the log file path. init hands each test its
 * own empty settings folder, so stored values never carry over between tests. CheckSeparator is
 * the shared check that the two separator lines follow the list's bottom edge after any layout.
 */
#include "frmMain.h"
#include "Credits.h"
#include "LineControl.h"
#include "LogLocation.h"
#include "MessageBoxTesting.h"
#include "Settings.h"
#include "ShellOpen.h"
#include "WindowTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace veltran;
using veltran::testing::BoxAnswerer;
using veltran::testing::MainWindowProbe;
using veltran::testing::PrepareWindowTests;

namespace {

// Converts twips to pixels at 15 twips per pixel, rounding to the nearest pixel for non-negative
// input by doubling, adding 15 and dividing by 30 in integer arithmetic: 412 gives 839/30 = 27 and
// 84 gives 183/30 = 6.
int Px(int twips) {
    return (twips * 2 + 15) / 30;
}

// The exact order the layout table must list its controls in; the tests below also index that
// table, with 1 for lstFiles and 3 for lblInfo, so reordering it breaks those lookups. Option
// buttons and chkU8BOM are not in it.
const QStringList RecordedControls{
    "lblFiles",       "lstFiles",   "cmdConvertInfo", "lblInfo",       "cmdStartConvert",
    "cmdStopConvert", "cmdAddFile", "cmdAddDir",      "cmdRemoveFile", "cmdRemoveUnsel",
    "cmdRemoveAll",   "cmdAbout",   "cmdExit",        "chkBackup",     "chkText",
    "freFrmCode",     "freCode",    "Label1",         "cmdReplace",    "cmbMapping",
    "chkFixCharset"};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { PrepareWindowTests(); }
    // Reassigning Store destroys the previous temporary directory, which QTemporaryDir removes by
    // default, so each test starts with no stored Window, Mapping or FixCharset values.
    void init() {
        Store = std::make_unique<QTemporaryDir>();
        UseSettingsFolder(Store->path());
    }

    // Each row gives a control's parent by objectName, its caption, its designed rectangle in
    // twips and its start state; option buttons and chkU8BOM sit inside the two frames, the rest
    // directly on frmMain.
    void controlsStartWithTheirDesignedStates_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("checked"); // -1: not checkable
        QTest::addColumn<QString>("toolTip");
        // The control name doubles as the row tag, so each name may appear in only one row.
        auto row = [](const char* name, const char* container, const char* caption, QRect twips,
                      bool enabled, int checked = -1, const char* tip = "") {
            QTest::newRow(name) << name << container << caption << twips << enabled << checked
                                << tip;
        };
        row("lstFiles", "frmMain", "", {84, 412, 6200, 4200}, true, -1, "双击或回车查看文件内容");
        row("cmdStartConvert", "frmMain", "开始处理(&S)", {6396, 412, 1400, 360}, false);
        row("cmdStopConvert", "frmMain", "停止处理(&C)", {6396, 825, 1400, 360}, false);
        row("cmdAddFile", "frmMain", "添加文件...", {6396, 1395, 1400, 360}, true);
        row("cmdAddDir", "frmMain", "添加目录...", {6396, 1815, 1400, 360}, true);
        row("cmdRemoveFile", "frmMain", "移除选择(&R)", {6396, 2385, 1400, 360}, false);
        row("cmdRemoveUnsel", "frmMain", "反向移除(&U)", {6396, 2812, 1400, 360}, false);
        row("cmdRemoveAll", "frmMain", "全部移除(&A)", {6396, 3225, 1400, 360}, false);
        row("cmdAbout", "frmMain", "关    于...", {6396, 3825, 1400, 360}, true);
        row("cmdExit", "frmMain", "退    出(&X)", {6396, 4252, 1400, 360}, true);
        row("chkBackup", "frmMain", "保留文件备份", {84, 5055, 1425, 360}, true, 1);
        row("chkText", "frmMain", "", {84, 5400, 240, 360}, true, 0);
        row("cmdReplace", "frmMain", "查找/替换", {360, 5430, 1040, 300}, false, -1,
            "定义文本替换规则");
        row("freFrmCode", "frmMain", "原文件编码", {1649, 4995, 2500, 705}, true);
        row("optFrmUTF8", "freFrmCode", "UTF-8", {105, 255, 810, 390}, true, 0);
        row("optFrmGb", "freFrmCode", "GB", {982, 255, 600, 390}, true, 1);
        row("optFrmBig5", "freFrmCode", "BIG5", {1650, 255, 720, 390}, true, 0);
        row("freCode", "frmMain", "转换后编码", {4305, 4995, 3465, 705}, true);
        row("optUtf8", "freCode", "UTF-8", {90, 255, 810, 390}, true, 1);
        row("optGb", "freCode", "GB", {975, 255, 600, 390}, true, 0);
        row("optBig5", "freCode", "BIG5", {1650, 255, 720, 390}, true, 0);
        row("chkU8BOM", "freCode", "带BOM", {2520, 308, 825, 285}, true, 1);
        row("cmdConvertInfo", "frmMain", "", {1684, 2212, 3000, 600}, true);
    }
    void controlsStartWithTheirDesignedStates() {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        QFETCH(bool, enabled);
        QFETCH(int, checked);
        QFETCH(QString, toolTip);
        frmMain window;
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), container);
        // Each component is converted on its own rather than converting the right and bottom
        // edges, so for cmdStartConvert {6396, 412, 1400, 360} the rectangle is (426, 27, 93, 24).
        const QRect designed(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
        if (name == "chkU8BOM") { // widens within its frame to show its whole caption
            QCOMPARE(control->pos(), designed.topLeft());
            QCOMPARE(control->height(), designed.height());
            QVERIFY(control->width() >= designed.width());
            QVERIFY(control->geometry().right() < control->parentWidget()->width());
        } else {
            QCOMPARE(control->geometry(), designed);
        }
        QCOMPARE(control->isEnabled(), enabled);
        QCOMPARE(control->toolTip(), toolTip);
        // cmdConvertInfo is the busy panel and is the only listed control that starts hidden.
        QCOMPARE(control->isHidden(), name == "cmdConvertInfo");
        // QAbstractButton covers push buttons, check boxes and options alike; push buttons carry
        // -1, so they must report unchecked. The list matches neither branch, so its empty caption
        // is never compared.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->isChecked(), checked == 1);
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            QCOMPARE(frame->title(), caption);
        }
    }

    void windowLabelsListAndLinkStartAsDesigned() {
        frmMain window;
        QCOMPARE(window.windowTitle(), QString("GB/BIG/UTF-8 文件编码转换 V1.3"));
        QCOMPARE(window.size(), QSize(Px(7875), Px(5895)));
        QCOMPARE(window.lblFiles->text(), QString("文件列表(注意备份)："));
        QCOMPARE(window.lblFiles->pos(), QPoint(Px(75), Px(135)));
        QCOMPARE(window.lblInfo->text(), QString("正在处理，请稍侯..."));
        // lblInfo is a child of the busy panel, so its coordinates in later tests are relative to
        // cmdConvertInfo.
        QCOMPARE(window.lblInfo->parentWidget(), window.cmdConvertInfo);
        QCOMPARE(window.lstFiles->count(), 0);
        QCOMPARE(window.lstFiles->selectionMode(), QAbstractItemView::ExtendedSelection);

        QCOMPARE(window.Label1->text(), QString::fromUtf16(HomePageAddress));
        QCOMPARE(window.Label1->pos(), QPoint(Px(3307), Px(135)));
        QCOMPARE(window.Label1->toolTip(), QString("作者主页"));
        QCOMPARE(window.Label1->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(window.Label1->font().underline());
        QCOMPARE(window.Label1->font().pointSize(), 9);
        QCOMPARE(window.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        QCOMPARE(window.Line2->Y1(), Px(4785));
        QCOMPARE(window.Line1->Y1(), Px(4800));
        // A default-constructed QColor is invalid, so this only requires that the dark role of
        // Line1 has been given some colour.
        QVERIFY(window.Line1->palette().color(QPalette::Dark) != QColor());
        // The probe reads internal state: nothing remembered from earlier dialogs and no stop
        // request when the window opens.
        const MainWindowProbe probe(window);
        QVERIFY(probe.LastFolder().isEmpty() && probe.FileTypes().isEmpty() &&
                probe.ContainsText().isEmpty() && !probe.MatchCase() && !probe.StopRequested());
    }

    // Walks the focus chain once round, starting and ending at lstFiles, keeping widgets whose
    // policy accepts Tab. Disabled buttons such as cmdStartConvert still count, because only the
    // policy is read, not the enabled state.
    void tabOrderFollowsTheDesign() {
        frmMain window;
        QStringList order;
        QWidget* widget = window.lstFiles;
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != window.lstFiles);
        // Of each frame's options, Tab reaches the chosen one only.
        QCOMPARE(order,
                 QStringList({"lstFiles", "cmdStartConvert", "cmdStopConvert", "cmdAddFile",
                              "cmdAddDir", "cmdRemoveFile", "cmdRemoveUnsel", "cmdRemoveAll",
                              "cmdAbout", "cmdExit", "chkBackup", "chkText", "cmdReplace",
                              "optFrmGb", "optUtf8", "chkU8BOM", "cmbMapping", "chkFixCharset"}));
    }

    // The window must be shown and active, otherwise key clicks do not move the application's
    // focus widget.
    void tabIntoAnEncodingFrameLandsOnTheChosenOption() {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.chkText->setFocus();
        QTest::keyClick(&window, Qt::Key_Tab); // cmdReplace is disabled
        QCOMPARE(QApplication::focusWidget(), window.optFrmGb);
        // The arrows choose another option, which Tab then reaches.
        QTest::keyClick(window.optFrmGb, Qt::Key_Right);
        QVERIFY(window.optFrmBig5->isChecked());
        QCOMPARE(QApplication::focusWidget(), window.optFrmBig5);
        // Tab from the newly chosen option leaves the frame and lands on the target frame's chosen
        // optUtf8; Backtab must then return to optFrmBig5, not to the originally chosen optFrmGb.
        QTest::keyClick(window.optFrmBig5, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.optUtf8);
        QTest::keyClick(window.optUtf8, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), window.optFrmBig5);
    }

    // Ratios divide left and width by the designed inner width of 7875 twips and top and height by
    // 5895 twips; the float comparisons hold only if the window computes them with the same
    // single-precision division.
    void layoutTableHoldsTheDesignedRatios() {
        frmMain window;
        const std::vector<ControlLayout>& table = MainWindowProbe(window).LayoutTable();
        QStringList names;
        for (const ControlLayout& layout : table)
            names << layout.Name;
        QCOMPARE(names, RecordedControls);
        const ControlLayout& list = table[1];
        QCOMPARE(list.LeftRatio, 84.0f / 7875);
        QCOMPARE(list.TopRatio, 412.0f / 5895);
        QCOMPARE(list.WidthRatio, 6200.0f / 7875);
        QCOMPARE(list.HeightRatio, 4200.0f / 5895);
        // Its ratios are fractions of the window's designed size, even though the label is placed
        // inside the panel.
        const ControlLayout& info = table[3]; // left and top within its panel
        QCOMPARE(info.LeftRatio, 660.0f / 7875);
    }

    // Per tooSmallWindowSnapsToTheMinimumInBothDimensions, the smallest frame is Px(8000) by
    // Px(6400), that is 533 by 427 pixels.
    void resizeKeepsControlsInProportionWithTheSeparatorUnderTheList_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(900, 700);
        QTest::newRow("wide") << QSize(1200, 500);
        QTest::newRow("just above the minimum") << QSize(540, 430);
    }
    // For each table entry the expected rectangle scales with the client size; at 900 by 700 the
    // list gets left qRound(9.6) = 10, top qRound(48.9) = 49, width qRound(708.6) = 709 and height
    // qRound(498.7) = 499.
    void resizeKeepsControlsInProportionWithTheSeparatorUnderTheList() {
        QFETCH(QSize, size);
        frmMain window;
        window.show();
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        for (const ControlLayout& layout : MainWindowProbe(window).LayoutTable()) {
            auto* control = window.findChild<QWidget*>(layout.Name);
            const QRect scaled(qRound(size.width() * layout.LeftRatio),
                               qRound(size.height() * layout.TopRatio),
                               qRound(size.width() * layout.WidthRatio),
                               qRound(size.height() * layout.HeightRatio));
            if (control == window.lblInfo) // centred in the busy panel
                continue;
            if (qobject_cast<QLabel*>(control)) { // labels keep the size of their text
                QCOMPARE(control->pos(), scaled.topLeft());
                continue;
            }
            QCOMPARE(control->x(), scaled.x());
            QCOMPARE(control->width(), scaled.width());
            // Only the list and the busy panel scale in both directions; every other control must
            // match horizontally and stay one line high vertically.
            if (control == window.lstFiles || control == window.cmdConvertInfo) {
                QCOMPARE(control->geometry(), scaled);
                continue;
            }
            // One line each: no taller than their proportion, centred on it.
            QVERIFY2(control->height() <= scaled.height(), qPrintable(layout.Name));
            QVERIFY2(qAbs(control->geometry().center().y() - scaled.center().y()) <= 1,
                     qPrintable(layout.Name));
        }
        // Options are outside the layout table, so all that is checked is that each still fits
        // inside its frame.
        for (QRadioButton* option : window.findChildren<QRadioButton*>())
            QVERIFY(option->parentWidget()->rect().contains(option->geometry()));
        CheckSeparator(window);
    }

    // Doubling the designed size shows that one-line controls keep their designed height, or the
    // height of their size hint where that is taller.
    void enlargedWindowKeepsOneLineControlsAtTheirHeight() {
        frmMain window;
        window.show();
        const QSize designed = window.size();
        window.resize(designed * 2);
        QTRY_COMPARE(window.size(), designed * 2);
        const QList<QPair<QWidget*, int>> designedHeights{{window.cmdStartConvert, 360},
                                                          {window.cmdExit, 360},
                                                          {window.chkBackup, 360},
                                                          {window.cmdReplace, 300}};
        for (const auto& [control, twips] : designedHeights)
            QCOMPARE(control->height(), std::max(Px(twips), control->sizeHint().height()));
        // Px(705) is 47 pixels, so neither frame grows in height.
        QCOMPARE(window.freCode->height(), Px(705));
        QCOMPARE(window.freFrmCode->height(), Px(705));
        // The designed list height is Px(4200) = 280, so it must exceed 420 pixels, taking the
        // room the fixed-height controls give up.
        QVERIFY(window.lstFiles->height() > Px(4200) * 3 / 2); // the list takes the room
        // The options spread over their wider frame.
        QVERIFY(window.optBig5->geometry().right() > window.freCode->width() / 2);
        QVERIFY(window.optFrmBig5->geometry().right() > window.freFrmCode->width() * 3 / 4);
        CheckSeparator(window);
    }

    // Waiting for exposure lets the first layout run; the expected size is 525 by 393 and the list
    // (6, 27, 413, 280).
    void windowFirstOpensAtTheDesignedInnerSize() {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(Px(7875), Px(5895)));
        QCOMPARE(window.lstFiles->geometry(), QRect(Px(84), Px(412), Px(6200), Px(4200)));
    }

    // Asks for a client area of 467 by 467; the width is below the 533-pixel frame minimum, and
    // the frame must then end up at exactly 533 by 427, so the height is also brought to the
    // minimum.
    void tooSmallWindowSnapsToTheMinimumInBothDimensions() {
        frmMain window;
        window.show();
        window.resize(Px(7000), Px(7000));
        QTRY_COMPARE(window.frameGeometry().size(), QSize(Px(8000), Px(6400)));
        CheckSeparator(window);
    }

    // Maximizing completes asynchronously, so both the state and the list width are polled; the
    // width must match its ratio without any further resize.
    void maximizedWindowIsLaidOutAtOnce() {
        frmMain window;
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        QTRY_COMPARE(window.lstFiles->width(),
                     qRound(window.width() * MainWindowProbe(window).LayoutTable()[1].WidthRatio));
        CheckSeparator(window);
    }

    // The panel is 200 by 40 and the label 115 by 12, so x is (200 - 115) / 2 = 42.5 truncated to
    // 42 and y is (40 - 12) / 2 = 14. The starting position 3, 17 is not the answer, so the result
    // must come from the calculation.
    void centerInfoLabelDropsTheHalfPixel() {
        frmMain window;
        window.cmdConvertInfo->resize(200, 40);
        window.lblInfo->setGeometry(3, 17, 115, 12);
        MainWindowProbe(window).CenterInfoLabel();
        QCOMPARE(window.lblInfo->pos(), QPoint(42, 14));
    }

    void busyPanelShowsTheWholeProgressText_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed size") << QSize(Px(7875), Px(5895));
        QTest::newRow("larger") << QSize(900, 700);
    }
    void busyPanelShowsTheWholeProgressText() {
        QFETCH(QSize, size);
        frmMain window;
        window.show();
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        // The panel's centre before any caption change is the reference its later position is
        // compared against.
        const int centre = window.cmdConvertInfo->geometry().center().x();
        testing::MainWindowProbe probe(window);
        probe.SetInfoCaption(QStringLiteral("正在处理，请稍侯...(ESC 中断)"));
        probe.CenterInfoLabel();
        // Every caption stands in the middle of the panel.
        for (const char* caption :
             {"正在处理，已完成 11 %...(ESC 中断)", "正在处理，已完成 100 %...(ESC 中断)"}) {
            probe.SetInfoCaption(QString::fromUtf8(caption));
            QVERIFY2(window.cmdConvertInfo->rect().contains(window.lblInfo->geometry()), caption);
            const QRect label = window.lblInfo->geometry();
            // QRect::right is left + width - 1, so the right margin is width - right - 1; the two
            // margins may differ by at most one pixel.
            QVERIFY(qAbs(label.left() - (window.cmdConvertInfo->width() - label.right() - 1)) <= 1);
            QVERIFY(window.lstFiles->geometry().contains(window.cmdConvertInfo->geometry()));
            // The panel may widen for a longer caption but must stay inside the list and keep its
            // centre within a pixel of where it was.
            QVERIFY(qAbs(window.cmdConvertInfo->geometry().center().x() - centre) <= 1);
        }
    }

    void clearSelectionDeselectsEveryEntryOnly() {
        frmMain window;
        window.lstFiles->addItems({"a", "b", "c"});
        window.lstFiles->item(0)->setSelected(true);
        window.lstFiles->item(2)->setSelected(true);
        MainWindowProbe(window).ClearSelection();
        QCOMPARE(window.lstFiles->selectedItems().size(), 0);
        QCOMPARE(window.lstFiles->count(), 3);
    }

    // A stored 2 opens maximized; 1, a non-number or no value at all open in the normal state.
    void savedWindowStateIsRestored_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("absent") << "" << false;
        QTest::newRow("maximized") << "2" << true;
        QTest::newRow("minimized opens normal") << "1" << false;
        QTest::newRow("not a number") << "x" << false;
    }
    void savedWindowStateIsRestored() {
        QFETCH(QString, stored);
        QFETCH(bool, maximized);
        // The value is written before the window is constructed, so it is already there when the
        // window reads its stored state.
        if (!stored.isEmpty())
            WriteSetting("Window", stored);
        frmMain window;
        window.show();
        QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximized);
    }

    void closingSavesTheWindowState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("stored");
        QTest::newRow("normal") << int(Qt::WindowNoState) << "0";
        QTest::newRow("maximized") << int(Qt::WindowMaximized) << "2";
        QTest::newRow("minimized") << int(Qt::WindowMinimized) << "1";
    }
    void closingSavesTheWindowState() {
        QFETCH(int, state);
        QFETCH(QString, stored);
        // Stores a value other than the expected one, 2 for the minimized row and 1 otherwise, so
        // a match afterwards proves that closing wrote it.
        WriteSetting("Window", stored == "1" ? "2" : "1"); // the last close's state differs
        frmMain window;
        window.show();
        window.setWindowState(Qt::WindowStates(state));
        window.close();
        QVERIFY(MainWindowProbe(window).IsClosing());
        // Reads the INI file directly to pin down its name and that the value sits under the
        // Parameter group.
        QSettings file(Store->filePath("Veltran.ini"), QSettings::IniFormat);
        QCOMPARE(file.value("Parameter/Window").toString(), stored);
    }

    void closingWithTheStateAlreadyStoredLeavesTheStoreUntouched() {
        const QString store = Store->filePath("Veltran.ini");
        {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("; untouched\n[Parameter]\nWindow=0\n"); // a rewrite drops the comment
        }
        frmMain window;
        window.show();
        // Closing in the normal state matches the stored 0, so the file must not be written again;
        // the leading comment line surviving shows it was not.
        window.close();
        QVERIFY(testing::MainWindowProbe(window).IsClosing());
        QFile file(store);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("; untouched"));
    }

    void mappingChoiceIsKeptWithTheWindowState() {
        {
            frmMain window;
            window.show();
            QCOMPARE(window.cmbMapping->currentText(), QString("逐字转换"));
            window.cmbMapping->setCurrentIndex(2);
            window.close();
        }
        // The absent default makes a missing key fail the comparison instead of matching by
        // chance.
        QCOMPARE(ReadSetting("Mapping", "absent"), QString("2"));
        // This window is never shown, so the stored index must already be applied during
        // construction.
        frmMain window;
        QCOMPARE(window.cmbMapping->currentText(), QString("台湾用语"));
    }

    void fixCharsetIsSetAtStartUpAndKeptWithTheWindowState() {
        {
            frmMain window;
            window.show();
            QCOMPARE(window.chkFixCharset->text(), QString("修正字符集声明"));
            QVERIFY(window.chkFixCharset->isChecked());
            // Clicks eight pixels in from the left at mid height, a point inside the check box
            // itself.
            QTest::mouseClick(window.chkFixCharset, Qt::LeftButton, {},
                              QPoint(8, window.chkFixCharset->height() / 2));
            QVERIFY(!window.chkFixCharset->isChecked());
            window.close();
        }
        // Unchecked is stored as 0, and the second window starts unchecked from that value.
        QCOMPARE(ReadSetting("FixCharset", "absent"), QString("0"));
        frmMain window;
        window.show();
        QVERIFY(!window.chkFixCharset->isChecked());
    }

    void fixCharsetTakesFreeRoomAtEverySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed") << QSize(Px(7875), Px(5895));
        QTest::newRow("larger") << QSize(1200, 800);
        QTest::newRow("maximum width, minimum height") << QSize(1900, 430);
    }
    // The box must fit in the window, be at least as wide as its size hint so the caption is not
    // cut, and overlap no other visible control.
    void fixCharsetTakesFreeRoomAtEverySize() {
        QFETCH(QSize, size);
        frmMain window;
        window.show();
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        const QRect box = window.chkFixCharset->geometry();
        QVERIFY(window.rect().contains(box));
        QVERIFY(box.width() >= window.chkFixCharset->sizeHint().width());
        // Only direct children are compared, because controls inside the frames have
        // frame-relative coordinates.
        for (QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != window.chkFixCharset && other->isVisible())
                QVERIFY2(!other->geometry().intersects(box), qPrintable(other->objectName()));
    }

    // The window opens in the normal state and closes the same way, so 0 is stored where nothing
    // was before.
    void exitButtonClosesTheWindow() {
        frmMain window;
        window.show();
        QTest::mouseClick(window.cmdExit, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(MainWindowProbe(window).IsClosing());
        QCOMPARE(ReadSetting("Window", "absent"), QString("0"));
    }

    // BoxAnswerer answers each message box with IdOk and records what it saw; exactly one box must
    // appear, owned by the main window.
    void aboutButtonShowsTheAboutOwnedByTheWindow() {
        frmMain window;
        window.show();
        BoxAnswerer user{IdOk};
        QTest::mouseClick(window.cmdAbout, Qt::LeftButton);
        QCOMPARE(user.Seen.size(), size_t(1));
        QCOMPARE(user.Seen[0].Title, QString("关于..."));
        QCOMPARE(user.Seen[0].Buttons, QStringList{"OK，知道了"});
        QCOMPARE(user.Seen[0].Owner, &window);
    }

    void escapeRequestsAStopWhicheverControlHasTheFocus_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("list") << "lstFiles";
        QTest::newRow("target option") << "optBig5";
        QTest::newRow("BOM box") << "chkU8BOM";
        QTest::newRow("about button") << "cmdAbout";
    }
    // The focused controls are a list, an option inside a frame, a check box inside a frame and a
    // button, so Escape must set the stop flag whichever kind of control receives it.
    void escapeRequestsAStopWhicheverControlHasTheFocus() {
        QFETCH(QString, focused);
        frmMain window;
        window.show();
        QTest::keyClick(window.findChild<QWidget*>(focused), Qt::Key_Escape);
        QVERIFY(MainWindowProbe(window).StopRequested());
    }

    // Space on the list and Escape sent to a separate top-level widget must both leave the flag
    // clear.
    void otherKeysAndOtherWindowsLeaveTheStopFlag() {
        frmMain window;
        QWidget other;
        window.show();
        other.show();
        QTest::keyClick(window.lstFiles, Qt::Key_Space);
        QTest::keyClick(&other, Qt::Key_Escape);
        QVERIFY(!MainWindowProbe(window).StopRequested());
    }

    void stopButtonRequestsAStop() {
        frmMain window;
        window.show();
        // The stop button starts disabled per the designed states, and a disabled button ignores
        // clicks, so it is enabled first.
        window.cmdStopConvert->setEnabled(true);
        QTest::mouseClick(window.cmdStopConvert, Qt::LeftButton);
        QVERIFY(MainWindowProbe(window).StopRequested());
    }

    // A zero-delay timer is pending when YieldEvents runs; it must have fired by the time the call
    // returns true. Once a queued close has run, the call returns false.
    void yieldRunsWaitingEventsAndReportsClosing() {
        frmMain window;
        window.show();
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        QVERIFY(MainWindowProbe(window).YieldEvents(true));
        QVERIFY(ran);
        QTimer::singleShot(0, &window, &QWidget::close);
        QVERIFY(!MainWindowProbe(window).YieldEvents(true));
    }

    void linkLabelTurnsRedUnderTheMouseAndOpensTheHomePage() {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Hover changes are event driven, so the colour is polled with QTRY_COMPARE.
        QTest::mouseMove(window.Label1, QPoint(3, 3));
        QTRY_COMPARE(window.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The colour goes back to blue only when the mouse reaches the window's own surface;
        // passing onto another control leaves it red.
        QTest::mouseMove(window.cmdAbout, QPoint(3, 3)); // another control: stays red
        QCOMPARE(window.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QTest::mouseMove(&window, QPoint(window.width() / 2, 2)); // the window's own surface
        QTRY_COMPARE(window.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        QString opened;
        // Swaps in an opener that records the address instead of opening it; the empty opener is
        // restored straight after the click so later tests do not use the capture.
        SetUrlOpener([&opened](const QString& address) { opened = address; });
        QTest::mouseClick(window.Label1, Qt::LeftButton);
        SetUrlOpener({});
        QCOMPARE(opened, QString::fromUtf16(HomePageAddress));
    }

    // The expected path is built with forward slashes and then given native separators, as the
    // window's path must be.
    void logFileSitsBesideTheProgram() {
        frmMain window;
        QCOMPARE(MainWindowProbe(window).LogFilePath(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/Veltran.log"));
    }

    void logFallbackIsTheProgramsFolderInTheUsersDataFolder() {
        // The organization and the program share the name; the folder must not repeat it.
        QCoreApplication::setOrganizationName(QStringLiteral("Veltran"));
        QCoreApplication::setApplicationName(QStringLiteral("Veltran"));
        // Both names are set only around this call and restored at once, so later tests see the
        // test's own application name.
        const QString path = UserDataLogFilePath();
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QStringLiteral("main_window_test"));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(path, QDir::toNativeSeparators(data + "/Veltran/Veltran.log"));
        // The parent folder must exist once the path has been returned.
        QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    }

    // Drive roots and / already end in a separator, so joining must not double it; the network row
    // checks that the leading double backslash survives.
    void logPathJoinsWithExactlyOneSeparator_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
#if defined(Q_OS_WIN)
        QTest::newRow("folder") << "C:\\Tools\\Veltran"
                                << "C:\\Tools\\Veltran\\Veltran.log";
        QTest::newRow("drive root") << "C:\\"
                                    << "C:\\Veltran.log";
        QTest::newRow("network path") << "\\\\server\\share\\tools"
                                      << "\\\\server\\share\\tools\\Veltran.log";
#else
        QTest::newRow("folder") << "/opt/veltran"
                                << "/opt/veltran/Veltran.log";
        QTest::newRow("root") << "/"
                              << "/Veltran.log";
#endif
    }
    void logPathJoinsWithExactlyOneSeparator() {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(LogFilePathIn(folder), expected);
    }

  private:
    // Px(200) is 13 pixels: at the designed size the list ends at 27 + 280 = 307, putting Line1 at
    // 320, which is Px(4800), and Line2 one pixel higher at 319, which is Px(4785). Both lines run
    // from x 0 to the frame width, not the client width.
    static void CheckSeparator(frmMain& window) {
        const int bottom = window.lstFiles->y() + window.lstFiles->height();
        QCOMPARE(window.Line1->Y1(), bottom + Px(200));
        QCOMPARE(window.Line1->Y2(), bottom + Px(200));
        QCOMPARE(window.Line2->Y1(), bottom + Px(200) - 1);
        QCOMPARE(window.Line2->Y2(), bottom + Px(200) - 1);
        QCOMPARE(window.Line1->X1(), 0);
        QCOMPARE(window.Line2->X1(), 0);
        QCOMPARE(window.Line1->X2(), window.frameGeometry().width());
        QCOMPARE(window.Line2->X2(), window.frameGeometry().width());
    }

    // Owns the current test's settings folder and keeps it alive until init replaces it.
    std::unique_ptr<QTemporaryDir> Store;
};

// QTEST_MAIN creates the application and runs every private slot in order; the moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "frmMainTest.moc"

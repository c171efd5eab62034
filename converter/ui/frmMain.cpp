#include "frmMain.h"

#include "ChineseDesktop.h"
#include "Credits.h"
#include "LineControl.h"
#include "LogLocation.h"
#include "RunLogFile.h"
#include "Settings.h"
#include "ShellOpen.h"
#include "StartUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <filesystem>

namespace {

// 15 twips are one pixel.
constexpr int Px(int twips) {
    return (twips * 2 + 15) / 30;
}

constexpr int DesignedInnerWidth = 7875; // twips
constexpr int DesignedInnerHeight = 5895;
constexpr int MinimumOuterWidth = Px(8000);
constexpr int MinimumOuterHeight = Px(6400);
constexpr int SeparatorGap = Px(200); // between the list's bottom and Line1

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

veltran::EncodingId ChosenEncoding(const QRadioButton* utf8, const QRadioButton* gb) {
    if (utf8->isChecked())
        return veltran::EncUtf8;
    return gb->isChecked() ? veltran::EncGb : veltran::EncBig5;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("GB/BIG/UTF-8 文件编码转换 V1.3"));
    setFont(veltran::UiFont());
    setMouseTracking(true);
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    ConnectFileListHandlers();
    ConnectRuleHandlers();
    Load();
}

void frmMain::Place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(Px(left), Px(top), Px(width), Px(height));
    DesignedPlaces.insert(control, QRect(left, top, width, height));
}

void frmMain::CreateControls() {
    resize(Px(DesignedInnerWidth), Px(DesignedInnerHeight));

    lblFiles = Named(new QLabel(QStringLiteral("文件列表(注意备份)："), this), "lblFiles");
    Place(lblFiles, 75, 135, 1800, 180);

    Label1 = Named(new QLabel(QString::fromUtf16(veltran::HomePageAddress), this), "Label1");
    Place(Label1, 3307, 135, 1260, 180);
    QFont linkFont = veltran::UiFont();
    linkFont.setUnderline(true);
    Label1->setFont(linkFont);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("作者主页"));
    Label1->setMouseTracking(true);
    SetLinkColour(QColor(0, 0, 255));

    lstFiles = Named(new QListWidget(this), "lstFiles");
    Place(lstFiles, 84, 412, 6200, 4200);
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFiles->setToolTip(QStringLiteral("双击或回车查看文件内容"));

    auto button = [this](const char* name, const QString& caption, int top, bool enabled) {
        auto* created = Named(new QPushButton(caption, this), name);
        Place(created, 6396, top, 1400, 360);
        created->setEnabled(enabled);
        return created;
    };
    cmdStartConvert = button("cmdStartConvert", QStringLiteral("开始处理(&S)"), 412, false);
    cmdStopConvert = button("cmdStopConvert", QStringLiteral("停止处理(&C)"), 825, false);
    cmdAddFile = button("cmdAddFile", QStringLiteral("添加文件..."), 1395, true);
    cmdAddDir = button("cmdAddDir", QStringLiteral("添加目录..."), 1815, true);
    cmdRemoveFile = button("cmdRemoveFile", QStringLiteral("移除选择(&R)"), 2385, false);
    cmdRemoveUnsel = button("cmdRemoveUnsel", QStringLiteral("反向移除(&U)"), 2812, false);
    cmdRemoveAll = button("cmdRemoveAll", QStringLiteral("全部移除(&A)"), 3225, false);
    cmdAbout = button("cmdAbout", QStringLiteral("关    于..."), 3825, true);
    cmdExit = button("cmdExit", QStringLiteral("退    出(&X)"), 4252, true);

    chkBackup = Named(new QCheckBox(QStringLiteral("保留文件备份"), this), "chkBackup");
    Place(chkBackup, 84, 5055, 1425, 360);
    chkBackup->setChecked(true);

    chkText = Named(new QCheckBox(this), "chkText");
    Place(chkText, 84, 5400, 240, 360);

    cmdReplace = Named(new QPushButton(QStringLiteral("查找/替换"), this), "cmdReplace");
    Place(cmdReplace, 360, 5430, 1040, 300);
    cmdReplace->setEnabled(false);
    cmdReplace->setToolTip(QStringLiteral("定义文本替换规则"));

    freFrmCode = Named(new QGroupBox(QStringLiteral("原文件编码"), this), "freFrmCode");
    Place(freFrmCode, 1649, 4995, 2500, 705);
    optFrmUTF8 = Named(new QRadioButton(QStringLiteral("UTF-8"), freFrmCode), "optFrmUTF8");
    Place(optFrmUTF8, 105, 255, 810, 390);
    optFrmGb = Named(new QRadioButton(QStringLiteral("GB"), freFrmCode), "optFrmGb");
    Place(optFrmGb, 982, 255, 600, 390);
    optFrmBig5 = Named(new QRadioButton(QStringLiteral("BIG5"), freFrmCode), "optFrmBig5");
    Place(optFrmBig5, 1650, 255, 720, 390);
    optFrmGb->setChecked(true);

    freCode = Named(new QGroupBox(QStringLiteral("转换后编码"), this), "freCode");
    Place(freCode, 4305, 4995, 3465, 705);
    optUtf8 = Named(new QRadioButton(QStringLiteral("UTF-8"), freCode), "optUtf8");
    Place(optUtf8, 90, 255, 810, 390);
    optGb = Named(new QRadioButton(QStringLiteral("GB"), freCode), "optGb");
    Place(optGb, 975, 255, 600, 390);
    optBig5 = Named(new QRadioButton(QStringLiteral("BIG5"), freCode), "optBig5");
    Place(optBig5, 1650, 255, 720, 390);
    optUtf8->setChecked(true);
    chkU8BOM = Named(new QCheckBox(QStringLiteral("带BOM"), freCode), "chkU8BOM");
    Place(chkU8BOM, 2520, 308, 825, 285);
    chkU8BOM->setChecked(true);
    // "带BOM" was designed for 宋体's half-width letters; with a proportional font it needs a
    // few pixels more, which the box takes towards the frame's edge instead of cutting "M".
    const int captionWidth = std::max(chkU8BOM->width(), chkU8BOM->sizeHint().width());
    chkU8BOM->resize(std::min(captionWidth, freCode->width() - 3 - chkU8BOM->x()),
                     chkU8BOM->height());

    // In the top row's free right end, clear of the designed controls.
    chkFixCharset = Named(new QCheckBox(QStringLiteral("修正字符集声明"), this), "chkFixCharset");
    Place(chkFixCharset, 5850, 105, 1950, 285);
    chkFixCharset->setChecked(true);
    chkFixCharset->setToolTip(
        QStringLiteral("把网页文件的字符集声明改为转换后的编码；无法改写的用法记入运行日志"));

    // The busy panel: borderless, in the window colours, over the middle of the list.
    cmdConvertInfo = Named(new QFrame(this), "cmdConvertInfo");
    Place(cmdConvertInfo, 1684, 2212, 3000, 600);
    cmdConvertInfo->setFrameShape(QFrame::NoFrame);
    cmdConvertInfo->setAutoFillBackground(true);
    QPalette panelColours = cmdConvertInfo->palette();
    panelColours.setColor(QPalette::Window, panelColours.color(QPalette::Base));
    panelColours.setColor(QPalette::WindowText, panelColours.color(QPalette::Text));
    cmdConvertInfo->setPalette(panelColours);
    lblInfo = Named(new QLabel(cmdConvertInfo), "lblInfo");
    Place(lblInfo, 660, 255, 1710, 180);
    SetInfoCaption(QStringLiteral("正在处理，请稍侯..."));
    cmdConvertInfo->hide();

    // An etched separator: a dark line with a light one just below it.
    Line2 = new LineControl(QStringLiteral("Line2"), palette().color(QPalette::Dark), this);
    Line2->SetEnds(0, Px(4785), Px(7947), Px(4785));
    Line1 = new LineControl(QStringLiteral("Line1"), palette().color(QPalette::Base), this);
    Line1->SetEnds(0, Px(4800), Px(7927), Px(4800));

    for (QLabel* sizedToText : {lblFiles, Label1})
        sizedToText->adjustSize();
    CreateMappingControls();
}

void frmMain::SetTabOrder() {
    const QList<QWidget*> order{
        lstFiles,       cmdStartConvert, cmdStopConvert, cmdAddFile,   cmdAddDir, cmdRemoveFile,
        cmdRemoveUnsel, cmdRemoveAll,    cmdAbout,       cmdExit,      chkBackup, chkText,
        cmdReplace,     optFrmUTF8,      optFrmGb,       optFrmBig5,   optUtf8,   optGb,
        optBig5,        chkU8BOM,        cmbMapping,     chkFixCharset};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmMain::Load() {
    LayoutTable.clear();
    for (QWidget* control : LaidOutControls())
        RecordControlLayout(control);

    LogFilePath = ProgramLogFilePath();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (veltran::ReadSettingNumber(QStringLiteral("Window")) == 2)
        setWindowState(Qt::WindowMaximized);
    LoadMapping();
    chkFixCharset->setChecked(veltran::ReadSetting(QStringLiteral("FixCharset"),
                                                   QStringLiteral("1")) != QLatin1String("0"));
}

void frmMain::ConnectHandlers() {
    qApp->installEventFilter(this);
    // Tab reaches a frame's options at the chosen one only; the arrows move between them.
    for (const QGroupBox* frame : {freFrmCode, freCode}) {
        const QList<QRadioButton*> options = frame->findChildren<QRadioButton*>();
        const auto tabToChosen = [options] {
            for (QRadioButton* option : options)
                option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        };
        for (QRadioButton* option : options)
            connect(option, &QRadioButton::toggled, this, tabToChosen);
        tabToChosen();
    }
    connect(cmdAbout, &QPushButton::clicked, this, &frmMain::cmdAbout_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);
    connect(cmdStopConvert, &QPushButton::clicked, this, &frmMain::cmdStopConvert_Click);
    connect(cmdStartConvert, &QPushButton::clicked, this, &frmMain::cmdStartConvert_Click);
}

QList<QWidget*> frmMain::LaidOutControls() const {
    // The option buttons and chkU8BOM keep their places inside their frames; the lines
    // follow the list.
    return {lblFiles,   lstFiles,   cmdConvertInfo, lblInfo,        cmdStartConvert, cmdStopConvert,
            cmdAddFile, cmdAddDir,  cmdRemoveFile,  cmdRemoveUnsel, cmdRemoveAll,    cmdAbout,
            cmdExit,    chkBackup,  chkText,        freFrmCode,     freCode,         Label1,
            cmdReplace, cmbMapping, chkFixCharset};
}

void frmMain::RecordControlLayout(QWidget* control) {
    // The designed place, so the ratios are exact and not bent by pixel rounding.
    const QRect place = DesignedPlaces.value(control);
    LayoutTable.push_back({control->objectName(),
                           static_cast<float>(place.x()) / DesignedInnerWidth,
                           static_cast<float>(place.y()) / DesignedInnerHeight,
                           static_cast<float>(place.width()) / DesignedInnerWidth,
                           static_cast<float>(place.height()) / DesignedInnerHeight});
}

void frmMain::ApplyControlLayout(QWidget* control) {
    for (const ControlLayout& layout : LayoutTable) {
        if (layout.Name != control->objectName())
            continue;
        const float width = static_cast<float>(this->width());
        const float height = static_cast<float>(this->height());
        QRect place(qRound(width * layout.LeftRatio), qRound(height * layout.TopRatio),
                    qRound(width * layout.WidthRatio), qRound(height * layout.HeightRatio));
        // Buttons, check boxes and frames hold one line each: enlarged, they keep the
        // height they need, centred on the place their proportions give them, instead of
        // growing into empty space. The list and the busy panel grow with the window.
        if (control != lstFiles && control != cmdConvertInfo && !qobject_cast<QLabel*>(control)) {
            const int need =
                std::max(Px(DesignedPlaces.value(control).height()), control->sizeHint().height());
            if (place.height() > need)
                place =
                    QRect(place.x(), place.y() + (place.height() - need) / 2, place.width(), need);
        }
        control->setGeometry(place);
        // Labels keep the size of their text.
        if (auto* label = qobject_cast<QLabel*>(control))
            label->adjustSize();
        return;
    }
}

void frmMain::SpreadFrameOptions(QWidget* frame) {
    // The options keep their share of the frame's width, so a wider frame is not left
    // empty at its right.
    const int designedWidth = DesignedPlaces.value(frame).width();
    for (QWidget* option : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect designed = DesignedPlaces.value(option);
        const int left = frame->width() * designed.x() / designedWidth;
        option->move(std::min(left, std::max(Px(designed.x()), frame->width() - option->width())),
                     option->y());
    }
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized)
        return;
    // Before the window is shown it has no frame yet, so its outer size would read as its
    // inner size and the minimum would wrongly grow the designed inner size.
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSize outer = frameGeometry().size();
        if (outer.width() < MinimumOuterWidth || outer.height() < MinimumOuterHeight)
            resize(QSize(MinimumOuterWidth, MinimumOuterHeight) - (outer - size()));
    }
    for (QWidget* control : LaidOutControls())
        ApplyControlLayout(control);
    for (QWidget* frame : {static_cast<QWidget*>(freFrmCode), static_cast<QWidget*>(freCode)})
        SpreadFrameOptions(frame);

    FitInfoPanel();
    CenterInfoLabel();

    const int outerWidth = frameGeometry().width();
    const int lineY = lstFiles->y() + lstFiles->height() + SeparatorGap;
    Line1->SetEnds(0, lineY, outerWidth, lineY);
    Line2->SetEnds(0, lineY - 1, Line1->X2(), lineY - 1);
}

void frmMain::closeEvent(QCloseEvent* event) {
    const Qt::WindowStates state = windowState();
    const char* stateText = (state & Qt::WindowMinimized)   ? "1"
                            : (state & Qt::WindowMaximized) ? "2"
                                                            : "0";
    // Writing the store waits for the disk twice (its lock file and the store itself), which
    // can take seconds; most closes find the state already stored and write nothing.
    if (veltran::ReadSetting(QStringLiteral("Window"), QString()) != QLatin1String(stateText))
        veltran::WriteSetting(QStringLiteral("Window"), QLatin1String(stateText));
    SaveMapping();
    const QLatin1String fixCharset(chkFixCharset->isChecked() ? "1" : "0");
    if (veltran::ReadSetting(QStringLiteral("FixCharset"), QStringLiteral("1")) != fixCharset)
        veltran::WriteSetting(QStringLiteral("FixCharset"), fixCharset);
    // A long operation waiting in YieldEvents sees this and stops at once.
    Closing = true;
    event->accept();
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's own surface turns the link blue again, not another control.
    QWidget* under = childAt(event->position().toPoint());
    if (!under || qobject_cast<LineControl*>(under))
        SetLinkColour(QColor(0, 0, 255));
    QWidget::mouseMoveEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: Escape asks a long operation to stop whichever control has the focus.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
        StopRequested = true;
    if (watched == Label1) {
        if (event->type() == QEvent::MouseMove)
            SetLinkColour(QColor(255, 0, 0));
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Label1_Click();
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::SetLinkColour(const QColor& colour) {
    QPalette colours = Label1->palette();
    colours.setColor(QPalette::WindowText, colour);
    Label1->setPalette(colours);
}

void frmMain::ClearSelection() {
    for (int i = 0; i < lstFiles->count(); ++i)
        lstFiles->item(i)->setSelected(false);
}

void frmMain::CenterInfoLabel() {
    lblInfo->move((cmdConvertInfo->width() - lblInfo->width()) / 2,
                  (cmdConvertInfo->height() - lblInfo->height()) / 2);
}

void frmMain::SetInfoCaption(const QString& caption) {
    lblInfo->setText(caption);
    lblInfo->adjustSize();
    FitInfoPanel();
    // Every caption is centred: a progress text is longer than the caption before it.
    CenterInfoLabel();
}

void frmMain::FitInfoPanel() {
    // A caption wider than the panel would be cut at its edge: the panel grows by the same
    // amount on both sides, so its centre and the label's place on screen stay.
    const int margin = lblInfo->height() / 2;
    const int overLeft = margin - lblInfo->x();
    const int overRight = lblInfo->x() + lblInfo->width() + margin - cmdConvertInfo->width();
    const int grow = std::max({0, overLeft, overRight});
    if (grow == 0)
        return;
    const QRect panel = cmdConvertInfo->geometry();
    cmdConvertInfo->setGeometry(panel.x() - grow, panel.y(), panel.width() + 2 * grow,
                                panel.height());
    lblInfo->move(lblInfo->x() + grow, lblInfo->y());
}

bool frmMain::YieldEvents(bool atOnce) {
    if (atOnce || !LastYield.isValid() || LastYield.elapsed() >= 50) {
        QCoreApplication::processEvents();
        LastYield.restart();
    }
    return !Closing;
}

void frmMain::OpenInNotepad(const QString& path) {
    veltran::OpenInNotepad(path, this);
}

bool frmMain::WriteRunLog(const QString& logText) {
    const std::u16string text = logText.toStdU16String();
    if (veltran::WriteRunLog(std::filesystem::path(LogFilePath.toStdU16String()), text))
        return true;
    const QString fallback = LogFallbackPath.isEmpty() ? UserDataLogFilePath() : LogFallbackPath;
    if (fallback == LogFilePath ||
        !veltran::WriteRunLog(std::filesystem::path(fallback.toStdU16String()), text))
        return false;
    LogFilePath = fallback;
    return true;
}

veltran::EncodingId frmMain::SourceEncoding() const {
    return ChosenEncoding(optFrmUTF8, optFrmGb);
}

veltran::EncodingId frmMain::TargetEncoding() const {
    return ChosenEncoding(optUtf8, optGb);
}

void frmMain::cmdAbout_Click() {
    veltran::ShowAbout(this);
}

void frmMain::cmdExit_Click() {
    close();
}

void frmMain::cmdStopConvert_Click() {
    StopRequested = true;
}

void frmMain::Label1_Click() {
    veltran::OpenUrl(QString::fromUtf16(veltran::HomePageAddress));
}

#include "frmFind.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

namespace {

// The window is designed in twips; 15 of them make one pixel at 96 dots per inch.
int Px(int twips) {
    return qRound(twips / 15.0);
}

void Place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QLabel* SizedLabel(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(Px(left), Px(top));
    label->adjustSize();
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // A dialog's buttons would otherwise take Enter from the text boxes.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

frmFind::frmFind(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("frmFind");
    setWindowTitle(QStringLiteral("文件添加选项"));
    setFixedSize(Px(4680), Px(3030));

    txtType = new QLineEdit(this);
    txtType->setObjectName("txtType");
    Place(txtType, 240, 473, 4200, 300);

    chkUcase = new QCheckBox(QStringLiteral("区分大小写"), this);
    chkUcase->setObjectName("chkUcase");
    Place(chkUcase, 2145, 983, 1335, 270);

    txtInText = new QPlainTextEdit(this);
    txtInText->setObjectName("txtInText");
    txtInText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInText->setTabChangesFocus(true);
    Place(txtInText, 240, 1298, 4200, 1000);

    cmdYes = Button(this, "cmdYes", QStringLiteral("确定(&Y)"));
    Place(cmdYes, 833, 2468, 1095, 360);
    // Enter confirms, except in the content text, which takes it as a line break.
    cmdYes->setDefault(true);
    cmdNo = Button(this, "cmdNo", QStringLiteral("取消(&C)"));
    Place(cmdNo, 2753, 2468, 1095, 360);

    Label1 = SizedLabel(this, "Label1", QStringLiteral("文件类型(不同类型以 “|”分隔)："), 240, 203);
    Label2 = SizedLabel(this, "Label2", QStringLiteral("包含下列文本："), 240, 1028);

    setTabOrder(txtType, chkUcase);
    setTabOrder(chkUcase, txtInText);
    setTabOrder(txtInText, cmdYes);
    setTabOrder(cmdYes, cmdNo);
    txtType->setFocus();

    connect(cmdYes, &QPushButton::clicked, this, &frmFind::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmFind::reject);
}

QString frmFind::TrimmedTypes() const {
    const QString types = txtType->text();
    qsizetype first = 0;
    qsizetype last = types.size();
    while (first < last && types[first] == QLatin1Char(' '))
        ++first;
    while (last > first && types[last - 1] == QLatin1Char(' '))
        --last;
    return types.mid(first, last - first);
}

QString frmFind::ContentText() const {
    // The plain text would turn no-break spaces into spaces, and a file holding one
    // would no longer be found; the raw text keeps them.
    QString content = txtInText->document()->toRawText();
    content.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    content.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return content;
}

void frmFind::cmdYes_Click() {
    if (TrimmedTypes().isEmpty())
        txtType->setText(QStringLiteral("*.*"));
    Tag.clear();
    accept();
}

void frmFind::reject() {
    Tag = QStringLiteral("*");
    QDialog::reject();
}

void frmFind::setVisible(bool visible) {
    const int caret = txtType->cursorPosition();
    // Opening gives txtType the focus as if by Tab, and a line edit selects all then:
    // typing would replace the patterns instead of extending them.
    QDialog::setVisible(visible);
    if (visible)
        txtType->setCursorPosition(caret);
}

void frmFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

#include "frmText.h"

#include "RulePlaceholders.h"
#include "RuleTable.h"
#include "StartUp.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

namespace veltran {

namespace {

// Designed geometry is in twips; 15 twips make one pixel at 96 dots per inch.
int Px(int twips) {
    return (twips + 7) / 15;
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

constexpr int ClientWidth = 5505;
constexpr int ClientHeight = 3825;

QFrame* SeparatorLine(QWidget* owner, const char* name, int top, QPalette::ColorRole colour) {
    auto* line = new QFrame(owner);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(0, Px(top), Px(ClientWidth), 1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, owner->palette().color(colour));
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

QPlainTextEdit* RuleTextBox(QWidget* owner, const char* name, const QRect& place) {
    auto* box = new QPlainTextEdit(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

QComboBox* DropDownList(QWidget* owner, const char* name, const QRect& place) {
    auto* list = new QComboBox(owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(place);
    list->setEditable(false);
    return list;
}

QLabel* Caption(QWidget* owner, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

// Rules keep the CR LF line ends a text box types; the editor works with plain
// line breaks, so both directions translate them.
void ShowText(QPlainTextEdit* box, const std::u16string& text) {
    QString shown = QString::fromStdU16String(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setPlainText(shown);
}

void SetPlaceholder(QPlainTextEdit* box, const char16_t* text) {
    box->setPlainText(QString::fromUtf16(text));
}

// The raw text keeps characters such as no-break spaces that the plain text
// would turn into ordinary spaces; only its line breaks need translating.
std::u16string TypedText(const QPlainTextEdit* box) {
    QString typed = box->document()->toRawText();
    typed.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    typed.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return typed.toStdU16String();
}

bool IsText(const QPlainTextEdit* box, const char16_t* text) {
    return box->document()->toRawText() == QString::fromUtf16(text);
}

} // namespace

std::int16_t& LastRuleIndex() {
    static std::int16_t index = 0;
    return index;
}

frmText::frmText(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmText"));
    // A window does not inherit its owner's font; the captions are designed for it.
    if (owner)
        setFont(owner->font());
    setWindowTitle(QStringLiteral("定义查找/替换规则"));
    setFixedSize(Px(ClientWidth), Px(ClientHeight));

    // Created in tab order, which Qt follows.
    Label1 = Caption(this, "Label1", QStringLiteral("规则号(&N)："), TwipsRect(254, 270, 990, 180));
    cmbNumber = DropDownList(this, "cmbNumber", TwipsRect(1259, 210, 800, 300));
    Label2 = Caption(this, "Label2", QStringLiteral("操作(&O)："), TwipsRect(2220, 270, 810, 180));
    cmbAction = DropDownList(this, "cmbAction", TwipsRect(3075, 210, 1000, 300));
    cmdExit = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(TwipsRect(4252, 180, 1000, 360));
    txtOld = RuleTextBox(this, "txtOld", TwipsRect(252, 1255, 5000, 900));
    txtNew = RuleTextBox(this, "txtNew", TwipsRect(252, 2715, 5000, 900));
    lblOld = Caption(this, "lblOld", QStringLiteral("原文本："), TwipsRect(252, 990, 720, 180));
    lblNew = Caption(this, "lblNew", QStringLiteral("新文本："), TwipsRect(252, 2445, 720, 180));
    Label1->setBuddy(cmbNumber);
    Label2->setBuddy(cmbAction);

    // An etched separator: a shadow line with a light line right under it.
    SeparatorLine(this, "Line1", 720, QPalette::Dark);
    SeparatorLine(this, "Line2", 735, QPalette::Base);

    connect(cmbNumber, &QComboBox::activated, this, &frmText::cmbNumber_Click);
    connect(cmbAction, &QComboBox::activated, this, &frmText::cmbAction_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    // Load
    cmbAction->addItems(
        {QStringLiteral("替换"), QStringLiteral("插入头"), QStringLiteral("追加尾")});
    for (int number = 1; number <= RuleSlotCount; ++number) {
        cmbNumber->addItem(QString::number(number));
    }
    cmbNumber->setCurrentIndex(qBound(0, int(LastRuleIndex()), RuleSlotCount - 1));
    cmbNumber_Click();
}

void frmText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not on the owner.
    if (const QScreen* display = screen()) {
        QRect place = frameGeometry();
        place.moveCenter(display->availableGeometry().center());
        move(place.topLeft());
    }
}

void frmText::done(int result) {
    // Unload: every way of closing stores the rule shown and remembers its number.
    const int number = cmbNumber->currentText().toInt();
    LastRuleIndex() = static_cast<std::int16_t>(number - 1);
    StoreRule(number);
    QDialog::done(result);
}

void frmText::cmbNumber_Click() {
    const QString chosen = cmbNumber->currentText();
    if (chosen == shownNumber) {
        return;
    }
    if (const int shown = shownNumber.toInt(); shown > 0) {
        StoreRule(shown);
    }
    ShowRule(chosen.toInt());
    shownNumber = chosen;
}

void frmText::cmbAction_Click() {
    const int action = cmbAction->currentIndex();
    if (action == InsertHead || action == AppendTail) {
        txtOld->setEnabled(false);
        SetPlaceholder(txtOld, NoOldTextPlaceholder);
        return;
    }
    txtOld->setEnabled(true);
    if (IsText(txtOld, NoOldTextPlaceholder)) {
        SetPlaceholder(txtOld, OldTextPlaceholder);
    }
    if (txtNew->document()->isEmpty()) {
        SetPlaceholder(txtNew, NewTextPlaceholder);
    }
}

void frmText::StoreRule(int number) {
    TextRule& rule = ProgramRuleTable()[number - 1];
    rule.Kind = static_cast<RuleKind>(cmbAction->currentIndex());
    rule.OldText = TypedText(txtOld);
    rule.NewText = TypedText(txtNew);
}

void frmText::ShowRule(int number) {
    const TextRule& rule = ProgramRuleTable()[number - 1];
    // Setting the action runs its Click handling; the rule's texts then replace
    // whatever placeholders that wrote.
    cmbAction->setCurrentIndex(rule.Kind);
    cmbAction_Click();
    ShowText(txtOld, rule.OldText);
    ShowText(txtNew, rule.NewText);
}

} // namespace veltran

/*
 * Shows modal message boxes driven by the platform's style flags: the low four bits pick the
 * button set, the next four the icon, the next four the default button. MessageBoxButtons turns
 * the style and the comma-separated captions into ids in the platform's order. ShowBox makes a Qt
 * standard button per id, tags each with its id under MessageResultProperty and runs the box
 * modally. PlatformMessageBox then refuses Escape and the close box when ShowBox found no escape
 * button, so a Yes-No box can only end through one of its buttons.
 */
#include "ShowMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace veltran {

namespace {

bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Only the low four bits count: 0x23 & 0xF is 3, giving Yes, No, Cancel; MbOk and any value from 6
// to 15 give a lone OK.
QList<int> ButtonSet(std::uint32_t style) {
    switch (style & 0xF) {
    case MbOkCancel:
        return {IdOk, IdCancel};
    case MbAbortRetryIgnore:
        return {IdAbort, IdRetry, IdIgnore};
    case MbYesNoCancel:
        return {IdYes, IdNo, IdCancel};
    case MbYesNo:
        return {IdYes, IdNo};
    case MbRetryCancel:
        return {IdRetry, IdCancel};
    default:
        return {IdOk};
    }
}

// IdOk and any unknown id map to Ok; Qt's text for the button is replaced later when a caption is
// given.
QMessageBox::StandardButton StandardButtonFor(int id) {
    switch (id) {
    case IdCancel:
        return QMessageBox::Cancel;
    case IdAbort:
        return QMessageBox::Abort;
    case IdRetry:
        return QMessageBox::Retry;
    case IdIgnore:
        return QMessageBox::Ignore;
    case IdYes:
        return QMessageBox::Yes;
    case IdNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// Bits 4 to 7 pick the icon: 0x124 & 0xF0 is 0x20, a Question icon; values 0x50 to 0xF0 show none.
QMessageBox::Icon IconFor(std::uint32_t style) {
    switch (style & 0xF0) {
    case MbIconError:
        return QMessageBox::Critical;
    case MbIconQuestion:
        return QMessageBox::Question;
    case MbIconWarning:
        return QMessageBox::Warning;
    case MbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Escape and the close box answer only where the platform's box lets them: with
// Cancel, or with OK as the only button. Qt alone would let them pick No or Abort.
class PlatformMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    // ShowBox sets this before exec; false blocks both the Cancel key and the close box.
    bool CanEscape = true;

  protected:
    // Only the Cancel key sequence is swallowed; Enter and button shortcuts still reach
    // QMessageBox.
    void keyPressEvent(QKeyEvent* event) override {
        if (!CanEscape && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    // Ignoring the event keeps the box open when its close box is used.
    void closeEvent(QCloseEvent* event) override {
        if (!CanEscape) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

int ShowBox(const QString& message, const QString& captions, const QString& title,
            std::uint32_t style, QWidget* owner) {
    const QList<MessageBoxButton> buttons = MessageBoxButtons(style, captions);
    PlatformMessageBox box(IconFor(style), MessageBoxTitle(title), message, QMessageBox::NoButton,
                           owner);
    // Plain text, so markup in the message is shown literally instead of rendered.
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* escapeButton = nullptr;
    QList<QPushButton*> shownButtons;
    for (const MessageBoxButton& button : buttons) {
        QPushButton* shown = box.addButton(StandardButtonFor(button.Id));
        shownButtons.append(shown);
        if (!button.Caption.isEmpty())
            shown->setText(button.Caption);
        shown->setProperty(MessageResultProperty, button.Id);
        // Cancel, or the single button of a one-button box, answers Escape; Yes-No and
        // Abort-Retry-Ignore get none.
        if (button.Id == IdCancel || buttons.size() == 1)
            escapeButton = shown;
    }
    box.setEscapeButton(escapeButton);
    box.CanEscape = escapeButton != nullptr;
    // A default beyond the box's buttons falls to the first, as on the platform.
    const qsizetype defaultIndex = (style & 0xF00) >> 8;
    box.setDefaultButton(shownButtons[defaultIndex < shownButtons.size() ? defaultIndex : 0]);
    box.exec();
    // The clicked button's id; with no clicked button, the escape button's id, or IdCancel when
    // the box has none.
    if (QAbstractButton* clicked = box.clickedButton())
        return clicked->property(MessageResultProperty).toInt();
    return escapeButton ? escapeButton->property(MessageResultProperty).toInt() : IdCancel;
}

} // namespace

// Yes-No-Cancel with "a,b" yields Yes "a", No "b" and Cancel "b"; a blank captions string becomes
// one empty part, so every button keeps its platform text. Only the ASCII comma splits, so a
// full-width comma stays inside a caption.
QList<MessageBoxButton> MessageBoxButtons(std::uint32_t style, const QString& captions) {
    QList<MessageBoxButton> buttons;
    for (int id : ButtonSet(style))
        buttons.append({id, QString()});

    // Each caption goes to a fixed run of button ids; later ones overwrite earlier
    // ones, and an id the box does not have is skipped.
    const QStringList parts = IsBlank(captions) ? QStringList{QString()} : captions.split(u',');
    auto assign = [&](const QString& caption, std::initializer_list<int> ids) {
        for (int id : ids)
            for (MessageBoxButton& button : buttons)
                if (button.Id == id)
                    button.Caption = caption;
    };
    // The order matters: Retry-Cancel with "a,b" sets Retry to "a", then the second caption
    // overwrites it with "b".
    if (!IsBlank(parts[0]))
        assign(parts[0], {IdYes, IdOk, IdAbort, IdRetry});
    if (parts.size() >= 2 && !IsBlank(parts[1]))
        assign(parts[1], {IdNo, IdRetry, IdCancel});
    if (parts.size() >= 3 && !IsBlank(parts[2]))
        assign(parts[2], {IdCancel, IdIgnore});
    return buttons;
}

// A title of only spaces is blank too; the fallback is the executable's file name without its last
// suffix.
QString MessageBoxTitle(const QString& title) {
    if (!IsBlank(title))
        return title;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int ShowMessage(const QString& message, const QString& captions, const QString& title,
                std::uint32_t style, QWidget* owner) {
    return ShowBox(message, captions, title, style, owner);
}

int ShowPlainMessage(const QString& message, const QString& title, std::uint32_t style,
                     QWidget* owner) {
    return ShowBox(message, QString(), title, style, owner);
}

} // namespace veltran

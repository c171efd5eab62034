#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class QWidget;

namespace veltran {

// Style flags of a message box, with the platform's values: one button set,
// one icon and one default button, or-ed together.
inline constexpr std::uint32_t MbOk = 0x0;
inline constexpr std::uint32_t MbOkCancel = 0x1;
inline constexpr std::uint32_t MbAbortRetryIgnore = 0x2;
inline constexpr std::uint32_t MbYesNoCancel = 0x3;
inline constexpr std::uint32_t MbYesNo = 0x4;
inline constexpr std::uint32_t MbRetryCancel = 0x5;
inline constexpr std::uint32_t MbIconError = 0x10;
inline constexpr std::uint32_t MbIconQuestion = 0x20;
inline constexpr std::uint32_t MbIconWarning = 0x30;
inline constexpr std::uint32_t MbIconInformation = 0x40;
inline constexpr std::uint32_t MbDefButton1 = 0x000;
inline constexpr std::uint32_t MbDefButton2 = 0x100;
inline constexpr std::uint32_t MbDefButton3 = 0x200;

// The button a box was closed with, with the platform's values.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdAbort = 3;
inline constexpr int IdRetry = 4;
inline constexpr int IdIgnore = 5;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

// Every button of a shown box carries its result id under this property name.
inline constexpr char MessageResultProperty[] = "messageResult";

struct MessageBoxButton {
    int Id = IdOk;
    QString Caption; // empty: the platform's own text
};

/** The buttons of the style's button set in the platform's order, with the captions they show. */
QList<MessageBoxButton> MessageBoxButtons(std::uint32_t style, const QString& captions);

/** The title a box shows: the given one, or the executable's name when it is blank. */
QString MessageBoxTitle(const QString& title);

/**
 * Shows a modal box whose buttons read the ","-separated captions (a blank caption
 * keeps the platform's text) and returns IdOk ... IdNo. Escape answers Cancel when the
 * box has a Cancel button, OK when OK is its only button; in any other box it does nothing.
 */
int ShowMessage(const QString& message, const QString& captions, const QString& title,
                std::uint32_t style, QWidget* owner);

/** The plain box: the platform's button texts, otherwise as ShowMessage. */
int ShowPlainMessage(const QString& message, const QString& title, std::uint32_t style,
                     QWidget* owner);

} // namespace veltran

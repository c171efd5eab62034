#pragma once

#include "PathText.h"

#include <QFile>
#include <QString>
#include <QVariant>

namespace quarrin::ui {

// Path texts cross between the window's strings and the file system's own form here only.

inline PathText ToPathText(const QString& text) {
#ifdef Q_OS_WIN
    return text.toStdWString();
#else
    return QFile::encodeName(text).toStdString();
#endif
}

inline QString FromPathText(const PathText& text) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(text);
#else
    return QFile::decodeName(QByteArray::fromStdString(text));
#endif
}

/** The path as a user reads it. Names that are not UTF-8 are mostly GBK on the sites this is
 *  made for, so they are shown as GB18030 text rather than as replacement marks; the path
 *  itself is kept apart (PathVariant), never taken back from this text. */
QString DisplayText(const PathText& text);

/** The path, exactly, in a form a list entry can carry beside its text. */
QVariant PathVariant(const PathText& text);
PathText PathFromVariant(const QVariant& value);

} // namespace quarrin::ui

#pragma once

#include "PathText.h"

#include <QFile>
#include <QString>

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

} // namespace quarrin::ui

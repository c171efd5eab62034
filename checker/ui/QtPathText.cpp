/*
 * Converts a PathText into text a user can read, and into and out of a QVariant. On Windows each
 * conversion is a wide-string conversion; elsewhere the variant carries the raw bytes, so the
 * exact path survives the round trip.
 */
#include "QtPathText.h"

#include <QStringDecoder>

namespace quarrin::ui {

QString DisplayText(const PathText& text) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(text);
#else
    const QByteArray bytes = QByteArray::fromStdString(text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString shown = utf8.decode(bytes);
    if (!utf8.hasError())
        return shown;
    QStringDecoder chinese("GB18030");
    if (chinese.isValid()) {
        QString legacy = chinese.decode(bytes);
        if (!chinese.hasError())
            return legacy;
    }
    // When neither decoding is clean, the UTF-8 text is returned, with replacement characters in
    // place of the bytes that failed.
    return shown;
#endif
}

QVariant PathVariant(const PathText& text) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(text);
#else
    return QByteArray::fromStdString(text);
#endif
}

PathText PathFromVariant(const QVariant& value) {
#ifdef Q_OS_WIN
    return value.toString().toStdWString();
#else
    return value.toByteArray().toStdString();
#endif
}

} // namespace quarrin::ui

#include "PathDisplay.h"

#include <QByteArrayList>
#include <QStringDecoder>
#include <QStringList>

namespace veltran {

namespace {

#if !defined(_WIN32)
QString DisplayName(const QByteArray& bytes) {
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
    return shown;
}
#endif

} // namespace

QString DisplayPathText(const std::filesystem::path& path) {
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    // Name by name: a GBK file name in a folder named in UTF-8 shows both right.
    const QList<QByteArray> names = QByteArray::fromStdString(path.native()).split('/');
    QStringList shown;
    for (const QByteArray& name : names)
        shown << DisplayName(name);
    return shown.join(QLatin1Char('/'));
#endif
}

} // namespace veltran

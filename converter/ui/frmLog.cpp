/*
 * A resizable, read-only viewer for a log file. ShowFile puts the file's path, with native
 * separators, in a read-only field and the file's whole contents into a fixed-width text box
 * without line wrapping. The contents are decoded from the log encoding chosen for the platform. A
 * file that cannot be opened shows an error message with Qt's reason in place of its contents; the
 * path is shown either way.
 */
#include "frmLog.h"

#include "ContentCodec.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLog::frmLog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("运行日志"));
    setSizeGripEnabled(true);

    auto* lblPath = new QLabel(QStringLiteral("文件(&F)："), this);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    // Alt+F then moves the focus to the path field.
    lblPath->setBuddy(txtPath);

    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Text can be selected and copied by mouse and keyboard but not edited.
    txtLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(lblPath);
    pathRow->addWidget(txtPath, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(txtLog, 1);
    layout->addLayout(buttonRow);

    const QFontMetrics metrics(txtLog->font());
    // Opens about 100 'M' widths wide and 30 lines tall in the log's font.
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 100, metrics.lineSpacing() * 30);
}

void frmLog::ShowFile(const QString& path) {
    txtPath->setText(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        txtLog->setPlainText(QStringLiteral("无法读取日志文件：") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // The log is written in the system's narrow text (see RunLogFile.h).
#if defined(Q_OS_WIN)
    constexpr veltran::EncodingId logEncoding = veltran::EncGb;
#else
    constexpr veltran::EncodingId logEncoding = veltran::EncUtf8;
#endif
    // The bytes are read and decoded in one pass, so the box shows the file as it was at this
    // call, until ShowFile runs again.
    txtLog->setPlainText(QString::fromStdU16String(veltran::DecodeContent(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), logEncoding,
        veltran::ScriptStep::Unchanged)));
}

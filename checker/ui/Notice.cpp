#include "Notice.h"

#include <QMessageBox>

namespace quarrin::ui {

namespace {

std::function<bool(const QString&)>& Recorder() {
    static std::function<bool(const QString&)> recorder;
    return recorder;
}

QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quarrin"), text, buttons, parent);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void Notice::Show(QWidget* parent, const QString& text) {
    if (Recorder()) {
        Recorder()(text);
        return;
    }
    Ask(parent, text, QMessageBox::Ok);
}

bool Notice::Confirm(QWidget* parent, const QString& text) {
    if (Recorder())
        return Recorder()(text);
    return Ask(parent, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void Notice::SetRecorder(std::function<bool(const QString&)> recorder) {
    Recorder() = std::move(recorder);
}

} // namespace quarrin::ui

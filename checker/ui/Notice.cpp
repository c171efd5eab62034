#include "Notice.h"

#include <QMessageBox>

namespace quarrin::ui {

namespace {

std::function<void(const QString&)>& Recorder() {
    static std::function<void(const QString&)> recorder;
    return recorder;
}

} // namespace

void Notice::Show(QWidget* parent, const QString& text) {
    if (Recorder()) {
        Recorder()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quarrin"), text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void Notice::SetRecorder(std::function<void(const QString&)> recorder) {
    Recorder() = std::move(recorder);
}

} // namespace quarrin::ui

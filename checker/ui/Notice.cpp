#include "Notice.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace quarrin::ui {

namespace {

// Wide enough for the title "Quarrin" and the window buttons of a title bar.
constexpr int MinimumBoxWidth = 260;

std::function<bool(const QString&)>& Recorder() {
    static std::function<bool(const QString&)> recorder;
    return recorder;
}

QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quarrin"), text, buttons, parent);
    box.setWindowModality(Qt::ApplicationModal);
    // A short text makes a box too narrow for its title bar, which then loses the title: a
    // spacer across the box's grid holds it wide enough. (QMessageBox sets its own size, so a
    // minimum width on the box itself is not kept.)
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(MinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
            grid->rowCount(), 0, 1, grid->columnCount());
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

#include "Form1.h"
#include "PlatformFile.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    quarrin::platform::KeepRunningPastFileSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarrin"));
    quarrin::ui::Form1 window;
    window.show();
    return app.exec();
}

#include "ChineseDesktop.h"
#include "Form1.h"
#include "PlatformFile.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    quarrin::platform::KeepRunningPastFileSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarrin"));
    quarrin::ui::UseChineseDesktop(app);
    // The installed menu entry and icon; a build run from its folder has neither.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quarrin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.example.quarrin")));
    quarrin::ui::Form1 window;
    window.show();
    return app.exec();
}

/*
 * Starts the desktop converter: it adjusts process limits before Qt starts, names the application,
 * applies the desktop setup, then passes Main a callback that builds and shows the main window,
 * and runs the event loop.
 */
#include "ChineseDesktop.h"
#include "PlatformFile.h"
#include "StartUp.h"
#include "frmMain.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char* argv[]) {
    veltran::IgnoreFileSizeLimitSignal();
    veltran::RaiseOpenFileLimit();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltran"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltran"));
    veltran::UseChineseDesktop(app);
    // The installed menu entry and icon; a build run from its folder has neither.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.veltran"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.example.veltran")));

    // Declared after app, so the window is destroyed before the QApplication it needs, and it
    // outlives the callback that fills it.
    std::unique_ptr<frmMain> window;
    veltran::Main([&window] {
        window = std::make_unique<frmMain>();
        window->show();
    });
    return app.exec();
}

#include "PlatformFile.h"
#include "StartUp.h"
#include "frmMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    veltran::IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltran"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltran"));

    std::unique_ptr<frmMain> window;
    veltran::Main([&window] {
        window = std::make_unique<frmMain>();
        window->show();
    });
    return app.exec();
}

#include "ChineseDesktop.h"
#include "StartUp.h"
#include "frmMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltran"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltran"));
    veltran::UseChineseDesktop(app);

    std::unique_ptr<frmMain> window;
    veltran::Main([&window] {
        window = std::make_unique<frmMain>();
        window->show();
    });
    return app.exec();
}

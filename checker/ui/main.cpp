#include "ChineseDesktop.h"
#include "Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarrin"));
    quarrin::ui::UseChineseDesktop(app);
    quarrin::ui::Form1 window;
    window.show();
    return app.exec();
}

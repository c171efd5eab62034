// The window's run over a list of files, driven without a display as a user would: the
// files listed, backups off (the confirmation answered), the start button clicked, the
// outcome box answered. The batch benchmark times this program beside veltran-cli.
//   QT_QPA_PLATFORM=offscreen window-run-bench LIST-FILE    (one path a line; GB to UTF-8)
#include "MessageBoxTesting.h"
#include "ShowMessage.h"
#include "frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using namespace veltran;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    app.setQuitOnLastWindowClosed(false);
    QFile list(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: window-run-bench LIST-FILE\n");
        return 2;
    }
    QStringList files = QString::fromLocal8Bit(list.readAll()).split('\n', Qt::SkipEmptyParts);

    frmMain window;
    window.show();
    window.lstFiles->addItems(files);
    window.cmdStartConvert->setEnabled(true);
    window.optFrmGb->setChecked(true);
    window.optUtf8->setChecked(true);
    window.chkBackup->setChecked(false);
    testing::BoxAnswerer user{IdOk, IdOk};
    QTest::mouseClick(window.cmdStartConvert, Qt::LeftButton);

    // The run ends with one box: "文件处理完成。" when every file was converted.
    if (user.Seen.size() != 2 || user.Seen.back().Text != QStringLiteral("文件处理完成。")) {
        std::fprintf(stderr, "the run did not convert every file: %s\n",
                     user.Seen.empty() ? "no box" : qPrintable(user.Seen.back().Text));
        return 1;
    }
    return 0;
}

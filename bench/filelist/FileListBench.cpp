// Times adding a folder of many matching files to the converter's file list: the
// search alone, the same search by find(1), and the whole folder add in the window
// (search, fill, first paint), then the same add again (every path already listed).
//
//   QT_QPA_PLATFORM=offscreen build/bin/file_list_bench [file count, default 100000]
#include "FilePickerTesting.h"
#include "FileSearch.h"
#include "FindOptionsTesting.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace veltran;
using veltran::testing::OptionsAnswer;
using veltran::testing::OptionsAnswerer;
using veltran::testing::PickerAnswerer;

namespace {

void MakeFiles(const QString& folder, int count) {
    const std::filesystem::path root(folder.toStdString());
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "page%06d.htm", i);
        std::ofstream(root / name);
    }
}

// Milliseconds of one folder add, from the options window's confirmation until the
// list has been laid out and painted.
double TimeFolderAdd(frmMain& window, const QString& folder) {
    PickerAnswerer pickers{{folder}};
    OptionsAnswerer options{OptionsAnswer::Confirmed()};
    QElapsedTimer clock;
    options.AfterAnswer = [&] { clock.start(); };
    window.cmdAddDir->click();
    window.lstFiles->repaint();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir site;
    QElapsedTimer clock;
    clock.start();
    MakeFiles(site.path(), count);
    std::printf("made %d files in %.0f ms\n", count, clock.nsecsElapsed() / 1e6);

    clock.restart();
    const auto found =
        FindFiles(site.path().toStdString(), u"*.htm|*.html|*.vbs|*.js|*.asp|*.txt", true);
    std::printf("FindFiles:                 %8.1f ms, %zu files\n", clock.nsecsElapsed() / 1e6,
                found.size());

    QProcess find;
    clock.restart();
    find.start("find",
               {site.path(), "-type", "f",      "(",      "-iname", "*.htm",  "-o",   "-iname",
                "*.html",    "-o",    "-iname", "*.vbs",  "-o",     "-iname", "*.js", "-o",
                "-iname",    "*.asp", "-o",     "-iname", "*.txt",  ")"});
    find.waitForFinished(-1);
    const qsizetype peerCount = find.readAllStandardOutput().count('\n');
    std::printf("find(1) peer:              %8.1f ms, %lld files\n", clock.nsecsElapsed() / 1e6,
                static_cast<long long>(peerCount));

    frmMain window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const double firstAdd = TimeFolderAdd(window, site.path());
    std::printf("folder add into the list:  %8.1f ms, %d entries\n", firstAdd,
                window.lstFiles->count());
    const double repeatedAdd = TimeFolderAdd(window, site.path());
    std::printf("same add again (all known):%8.1f ms, %d entries\n", repeatedAdd,
                window.lstFiles->count());
    return window.lstFiles->count() == count ? 0 : 1;
}

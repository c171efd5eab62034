#pragma once

// Pieces every test of the main window needs.

#include "ShellOpen.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace veltran::testing {

/** Qt's test folders, and windows that close without ending the test program. */
inline void PrepareWindowTests() {
    QStandardPaths::setTestModeEnabled(true);
    qApp->setQuitOnLastWindowClosed(false);
}

/** A temporary folder removed whole, also the names that are not UTF-8 QTemporaryDir leaves. */
class ScratchFolder : public QTemporaryDir {
  public:
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path().toStdU16String()), ignored);
    }
};

/** Records the files the program asks the text editor to open; no editor is started. */
class EditorCalls {
  public:
    EditorCalls() {
        SetEditorStarter([this](const QString& path, QString&) {
            Paths << path;
            return true;
        });
    }
    ~EditorCalls() { SetEditorStarter({}); }
    EditorCalls(const EditorCalls&) = delete;
    EditorCalls& operator=(const EditorCalls&) = delete;

    QStringList Paths;
};

} // namespace veltran::testing

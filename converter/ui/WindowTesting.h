#pragma once

// Pieces every test of the main window needs.

#include "ShellOpen.h"
#include "frmMain.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>
#include <vector>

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

/** The one way tests reach the main window's state and services beyond its controls. */
class MainWindowProbe {
  public:
    explicit MainWindowProbe(frmMain& window) : Window(window) {}

    const std::vector<ControlLayout>& LayoutTable() const { return Window.LayoutTable; }
    /** Tests point the run log and its fallback into their own folders. */
    QString& LogFilePath() { return Window.LogFilePath; }
    QString& LogFallbackPath() { return Window.LogFallbackPath; }
    bool StopRequested() const { return Window.StopRequested; }
    QString LastFolder() const { return Window.LastFolder; }
    QString FileTypes() const { return Window.FileTypes; }
    QString ContainsText() const { return Window.ContainsText; }
    bool MatchCase() const { return Window.MatchCase; }

    void ClearSelection() { Window.ClearSelection(); }
    void CenterInfoLabel() { Window.CenterInfoLabel(); }
    void SetInfoCaption(const QString& caption) { Window.SetInfoCaption(caption); }
    bool YieldEvents(bool atOnce) { return Window.YieldEvents(atOnce); }
    bool IsClosing() const { return Window.IsClosing(); }

  private:
    frmMain& Window;
};

} // namespace veltran::testing

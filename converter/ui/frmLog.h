#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/**
 * The program's own viewer for the run log, shown when no text editor can be started:
 * the log's path above its text, both read-only and selectable, the text monospaced.
 */
class frmLog : public QDialog {
    Q_OBJECT
  public:
    explicit frmLog(QWidget* owner);

    /** Reads the log file now and shows it; a file that cannot be read says so instead. */
    void ShowFile(const QString& path);

    QLineEdit* txtPath;
    QPlainTextEdit* txtLog;
    QPushButton* cmdClose;
};

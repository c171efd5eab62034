#pragma once

#include "BackgroundRun.h"
#include "ExportFolders.h"
#include "FolderScan.h"
#include "RunProgress.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace quarrin::ui {

/** The checker's window: the folder to check, the result list, and the check, export and
 *  copy runs, and the removal of the mark from listed files. The check, the copy and the
 *  removal run off the window's thread: the window repaints and shows their progress, and
 *  drops the user's input until they end, so nothing else can be started meanwhile. */
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(ExportFolders exportFolders = ExportFolders::ForThisProgram(),
                   QWidget* parent = nullptr);
    ~Form1() override;

    /** Creates the listed file's relative folders below the copy target, from the current
     *  texts of txt_path2 (target) and txt_path (source root). */
    void createFolder(const QString& listedPath);

  signals:
    /** A check, copy or mark removal has ended and its outcome is shown. */
    void runFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void cmd_check_Click();
    void cmd_copy_Click();
    void cmd_daochu_Click();
    void StripMark();
    void PickFolderFor(QLineEdit* field, const QString& title);

    void ShowFound(std::size_t count);
    std::vector<PathText> ListedPaths() const;
    void BeginRun();
    void EndRun();

    ExportFolders exportFolders_;
    BackgroundRun background_;
    ScanProgress scanProgress_;
    RunProgress runProgress_;

    QPushButton* cmd_check;
    QLabel* Label1;
    QLineEdit* txt_path;
    QCheckBox* chk_sub;
    QLabel* Label2;
    QLineEdit* txt_ext;
    QListWidget* List1;
    QPushButton* cmd_daochu;
    QLabel* lbl_msg;
    QLineEdit* txt_path2;
    QCheckBox* chk_copy;
    QPushButton* cmd_copy;
    // Added to the original window: the folder pickers and the copy target's label.
    QToolButton* cmd_pick_path;
    QLabel* Label3;
    QToolButton* cmd_pick_path2;
    QAction* stripAction_;
};

} // namespace quarrin::ui

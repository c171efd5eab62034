#pragma once

#include "ExportFolders.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quarrin::ui {

/** The checker's window: the folder to check, the result list, and the check, export and
 *  copy runs. Each run completes inside its click. */
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(ExportFolders exportFolders = ExportFolders::ForThisProgram(),
                   QWidget* parent = nullptr);

    /** Creates the listed file's relative folders below the copy target, from the current
     *  texts of txt_path2 (target) and txt_path (source root). */
    void createFolder(const QString& listedPath);

  private:
    void cmd_check_Click();
    void cmd_copy_Click();
    void cmd_daochu_Click();

    ExportFolders exportFolders_;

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
};

} // namespace quarrin::ui

#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltran {

/**
 * The 0-based index of the rule shown when the rule editor was last closed; 0 at
 * program start. It outlives the editor, so each opening starts on the rule last
 * edited.
 */
std::int16_t& LastRuleIndex();

/**
 * The rule editor: shows one slot of the program-wide rule table at a time and
 * copies the edits back into it when another rule number is chosen and when the
 * window closes, however it closes. It keeps no rules of its own.
 */
class frmText : public QDialog {
    Q_OBJECT

  public:
    explicit frmText(QWidget* owner = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void cmbNumber_Click();
    void cmbAction_Click();
    void StoreRule(int number);
    void ShowRule(int number);

    QLabel* Label1;
    QComboBox* cmbNumber;
    QLabel* Label2;
    QComboBox* cmbAction;
    QPushButton* cmdExit;
    QPlainTextEdit* txtOld;
    QPlainTextEdit* txtNew;
    QLabel* lblOld;
    QLabel* lblNew;

    // The rule number on display; empty until Load has shown the first rule.
    QString shownNumber;
};

} // namespace veltran

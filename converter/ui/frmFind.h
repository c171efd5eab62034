#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/**
 * The folder add's options window: file patterns, an optional text the files must
 * contain, and whether that text is compared case-sensitively. The caller fills the
 * controls, shows it modally and reads Tag and the controls afterwards: the window only
 * hides itself. No button is the default, so Enter never confirms.
 */
class frmFind : public QDialog {
    Q_OBJECT
  public:
    explicit frmFind(QWidget* parent = nullptr);

    // Controls, in tab order.
    QLineEdit* txtType;
    QCheckBox* chkUcase;
    QPlainTextEdit* txtInText;
    QPushButton* cmdYes;
    QPushButton* cmdNo;
    QLabel* Label1;
    QLabel* Label2;

    /** The patterns without leading and trailing spaces, as the folder add takes them. */
    QString TrimmedTypes() const;
    /** The content text exactly as typed, line breaks as "\n". */
    QString ContentText() const;

    /** "*" after a cancel (cmdNo, Escape, the close box), empty after cmdYes. */
    QString Tag = QStringLiteral("*");

    // Every way of closing other than cmdYes ends here.
    void reject() override;
    // Keeps the caret where the caller put it when the window opens.
    void setVisible(bool visible) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void cmdYes_Click();
};

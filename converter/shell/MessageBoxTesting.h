#pragma once

// For window tests: answers the modal message boxes a test provokes, from a timer,
// as a user would, and keeps what each box showed.
#include "ShowMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <vector>

namespace veltran::testing {

inline constexpr int PressEscape = -1;

struct SeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;   // captions in the platform's order of the button set
    int DefaultButton = 0; // result id of the default button
    QWidget* Owner = nullptr;
    int Answer = 0; // result id pressed, or PressEscape
};

class BoxAnswerer : public QObject {
  public:
    /** Each answer is a result id to click or PressEscape; boxes beyond them get Escape. */
    explicit BoxAnswerer(std::initializer_list<int> answers) : Answers(answers) {
        connect(&Poll, &QTimer::timeout, this, &BoxAnswerer::AnswerOpenBox);
        Poll.start(5);
    }

    std::vector<SeenBox> Seen;

  private:
    void AnswerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answeredByTest").toBool())
            return;
        box->setProperty("answeredByTest", true);
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, 0, box->parentWidget(), 0};
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return ButtonOrder(a) < ButtonOrder(b);
        });
        for (QAbstractButton* button : buttons)
            seen.Buttons << button->text();
        if (box->defaultButton())
            seen.DefaultButton = box->defaultButton()->property(MessageResultProperty).toInt();
        seen.Answer = Answers.empty() ? PressEscape : Answers.front();
        if (!Answers.empty())
            Answers.pop_front();
        Seen.push_back(seen);
        if (seen.Answer == PressEscape) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : buttons)
            if (button->property(MessageResultProperty).toInt() == seen.Answer)
                button->click();
    }

    // The platform's order within every button set: OK/Yes/Abort, Retry/No, Ignore, Cancel.
    static int ButtonOrder(QAbstractButton* button) {
        static constexpr int rank[] = {0, 0, 3, 0, 1, 2, 0, 1}; // indexed by result id
        return rank[button->property(MessageResultProperty).toInt()];
    }

    std::deque<int> Answers;
    QTimer Poll;
};

} // namespace veltran::testing

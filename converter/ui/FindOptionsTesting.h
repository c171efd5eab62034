#pragma once

// For window tests and benchmarks: answers the folder add's options window from a timer,
// as a user would, and keeps what the window showed when it opened.
#include "frmFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace veltran::testing {

struct SeenOptions {
    QString Types;
    int Caret = -1;
    QString Content;
    bool MatchCase = false;
    bool TypesHasFocus = false;
};

/** What the user does in the window: edit the fields given, then confirm or cancel. */
struct OptionsAnswer {
    static OptionsAnswer Confirmed() { return OptionsAnswer(true); }
    static OptionsAnswer Cancelled() { return OptionsAnswer(false); }
    OptionsAnswer& WithTypes(const QString& types) { return Set(Types, types); }
    OptionsAnswer& WithContent(const QString& content) { return Set(Content, content); }
    OptionsAnswer& WithMatchCase(bool matchCase) { return Set(MatchCase, matchCase); }

    bool Confirm;
    std::optional<QString> Types;
    std::optional<QString> Content;
    std::optional<bool> MatchCase;

  private:
    explicit OptionsAnswer(bool confirm) : Confirm(confirm) {}
    template <typename T, typename V> OptionsAnswer& Set(std::optional<T>& field, const V& value) {
        field = value;
        return *this;
    }
};

class OptionsAnswerer : public QObject {
  public:
    /** Windows beyond the answers are cancelled. */
    explicit OptionsAnswerer(std::initializer_list<OptionsAnswer> answers) : Answers(answers) {
        connect(&Poll, &QTimer::timeout, this, &OptionsAnswerer::AnswerOpenWindow);
        Poll.start(5);
    }

    std::vector<SeenOptions> Seen;
    /** Runs right after each answer, before the window has closed. */
    std::function<void()> AfterAnswer;

  private:
    void AnswerOpenWindow() {
        auto* window = qobject_cast<frmFind*>(QApplication::activeModalWidget());
        // A user sees the window, and where its focus is, only once it is active.
        if (!window || window == Answered || !window->isActiveWindow())
            return;
        Answered = window;
        Seen.push_back({window->txtType->text(), window->txtType->cursorPosition(),
                        window->ContentText(), window->chkUcase->isChecked(),
                        QApplication::focusWidget() == window->txtType});
        OptionsAnswer answer = OptionsAnswer::Cancelled();
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        if (answer.Types)
            window->txtType->setText(*answer.Types);
        if (answer.Content)
            window->txtInText->setPlainText(*answer.Content);
        if (answer.MatchCase)
            window->chkUcase->setChecked(*answer.MatchCase);
        (answer.Confirm ? window->cmdYes : window->cmdNo)->click();
        if (AfterAnswer)
            AfterAnswer();
    }

    std::deque<OptionsAnswer> Answers;
    QPointer<frmFind> Answered;
    QTimer Poll;
};

} // namespace veltran::testing

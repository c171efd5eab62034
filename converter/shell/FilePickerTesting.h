#pragma once

// For tests: answers the pickers a test provokes from a queue, as a user would, and keeps
// what each picker asked. No real dialog opens while one exists; beyond the queue every
// picker is cancelled.
#include "FilePickers.h"

#include <deque>
#include <initializer_list>
#include <vector>

namespace veltran::testing {

class PickerAnswerer {
  public:
    /** Each answer is the list of paths the user picks; an empty list cancels. */
    explicit PickerAnswerer(std::initializer_list<QStringList> answers = {}) : Answers(answers) {
        SetPickerResponder([this](const PickerRequest& request) {
            Seen.push_back(request);
            if (Answers.empty())
                return QStringList();
            QStringList answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~PickerAnswerer() { SetPickerResponder({}); }
    PickerAnswerer(const PickerAnswerer&) = delete;
    PickerAnswerer& operator=(const PickerAnswerer&) = delete;

    void Queue(const QStringList& answer) { Answers.push_back(answer); }

    std::vector<PickerRequest> Seen;

  private:
    std::deque<QStringList> Answers;
};

} // namespace veltran::testing

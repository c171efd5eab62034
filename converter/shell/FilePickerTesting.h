#pragma once

// For tests: answers the pickers a test provokes from a queue, as a user would, and keeps
// what each picker asked. No real dialog opens while one exists; beyond the queue every
// picker is cancelled.
#include "FilePickers.h"

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace veltran::testing {

class PickerAnswerer {
  public:
    /** Each answer is the list of paths the user picks; an empty list cancels. */
    explicit PickerAnswerer(std::initializer_list<QStringList> answers = {}) {
        for (const QStringList& answer : answers)
            Queue(answer);
        SetPickerResponder([this](const PickerRequest& request) {
            Seen.push_back(request);
            std::vector<std::filesystem::path> answer;
            if (Answers.empty())
                return answer;
            answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~PickerAnswerer() { SetPickerResponder({}); }
    PickerAnswerer(const PickerAnswerer&) = delete;
    PickerAnswerer& operator=(const PickerAnswerer&) = delete;

    void Queue(const QStringList& answer) {
        std::vector<std::filesystem::path> paths;
        for (const QString& path : answer)
            paths.emplace_back(path.toStdU16String());
        Answers.push_back(paths);
    }
    /** An answer with names no text spells. */
    void Queue(const std::vector<std::filesystem::path>& answer) { Answers.push_back(answer); }

    std::vector<PickerRequest> Seen;

  private:
    std::deque<std::vector<std::filesystem::path>> Answers;
};

} // namespace veltran::testing

#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quarrin::ui {

/** The checker's message boxes: the text alone, no icon, the title "Quarrin", modal; each
 *  returns once the user has closed it. */
class Notice {
  public:
    /** One OK button. */
    static void Show(QWidget* parent, const QString& text);
    /** Yes and No; true for Yes. */
    static bool Confirm(QWidget* parent, const QString& text);

    /** While a recorder is set, messages go to it instead of a box, and a confirmation takes
     *  its answer from it (for tests). */
    static void SetRecorder(std::function<bool(const QString&)> recorder);
};

} // namespace quarrin::ui

#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quarrin::ui {

/** The checker's one kind of message: the text alone, one OK button, no icon, the title
 *  "Quarrin", modal; Show returns once the user has closed it. */
class Notice {
  public:
    static void Show(QWidget* parent, const QString& text);

    /** While a recorder is set, messages go to it instead of a box (for tests). */
    static void SetRecorder(std::function<void(const QString&)> recorder);
};

} // namespace quarrin::ui

#pragma once

#include "CopyRun.h"

#include <QString>

#include <utility>
#include <vector>

namespace quarrin::ui {

// The texts of the boxes that a run's outcome shows, and of the question before a copy.

/** The heading and one line per item (the first few), each a file and what became of it; "……"
 *  when there were more. */
QString ItemList(const QString& heading, const std::vector<std::pair<QString, QString>>& items);

/** The one question before a copy that would replace files that are not its own copies, or
 *  that copies files of the same name to one place; empty when there is nothing to ask. */
QString OverwriteQuestion(const CopyPlan& plan);

/** What the copy run did: "复制成功！" when every file was copied and none replaced another;
 *  otherwise which failed, which were kept by the user's choice, and which replaced what. */
QString CopyOutcomeText(const CopyRunResult& result);

} // namespace quarrin::ui

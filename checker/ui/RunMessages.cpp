/*
 * Builds the texts of the copy-run boxes: OverwriteQuestion from a CopyPlan before copying, and
 * CopyOutcomeText from a CopyRunResult afterwards. CopyOutcomeText sorts the outcomes into failed,
 * kept and replaced groups, and ItemList turns each group into a heading plus at most ten lines.
 */
#include "RunMessages.h"

#include "QtPathText.h"

namespace quarrin::ui {

namespace {

// A box lists at most this many files; the count says how many there were in all.
constexpr std::size_t ListedItems = 10;

// Outcomes where the target existed or a same-name file came earlier are reported as kept by the
// user's choice, not as failures.
bool KeptByChoice(const CopyOutcome& outcome) {
    return outcome.Result == CopyResult::TargetExists ||
           outcome.Result == CopyResult::SameNameAsEarlier;
}

} // namespace

QString ItemList(const QString& heading, const std::vector<std::pair<QString, QString>>& items) {
    QString text = heading;
    // For example, with 12 items, items 0 to 9 get a line each and the ellipsis line stands for
    // the other 2. An empty list gives the heading alone.
    for (std::size_t i = 0; i < items.size() && i < ListedItems; ++i)
        text += QLatin1Char('\n') + items[i].first + QStringLiteral("：") + items[i].second;
    if (items.size() > ListedItems)
        text += QStringLiteral("\n……");
    return text;
}

QString OverwriteQuestion(const CopyPlan& plan) {
    QStringList parts;
    if (!plan.Existing.empty())
        parts << QStringLiteral("目标文件夹中已有 %1 个同名文件").arg(plan.Existing.size());
    if (!plan.SameName.empty())
        parts << QStringLiteral("列表中有 %1 个文件与前面的文件同名，会复制到同一位置")
                     .arg(plan.SameName.size());
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral("，")) + QStringLiteral("，是否覆盖？");
}

QString CopyOutcomeText(const CopyRunResult& result) {
    std::vector<std::pair<QString, QString>> failed, kept, replaced;
    for (const CopyOutcome& outcome : result.Outcomes) {
        const QString source = DisplayText(outcome.Source);
        // This is checked before Copied, so an outcome kept by choice is never listed as failed.
        if (KeptByChoice(outcome)) {
            kept.emplace_back(source, QString::fromStdString(outcome.Reason()));
        } else if (!outcome.Copied()) {
            failed.emplace_back(source, QString::fromStdString(outcome.Reason()));
        } else if (outcome.Replaced == CopyReplaced::ExistingFile) {
            replaced.emplace_back(DisplayText(outcome.NewFile()),
                                  QStringLiteral("被 %1 覆盖").arg(source));
        } else if (outcome.Replaced == CopyReplaced::EarlierCopy) {
            replaced.emplace_back(DisplayText(outcome.NewFile()),
                                  QStringLiteral("%1 的副本被 %2 覆盖")
                                      .arg(DisplayText(outcome.ReplacedCopyOf), source));
        }
    }
    QStringList parts;
    // The failure heading gives failures out of all outcomes, for example 3 of 20.
    if (failed.empty())
        parts << QStringLiteral("复制成功！");
    else
        parts << ItemList(QStringLiteral("%1 个文件复制失败（共 %2 个）：")
                              .arg(failed.size())
                              .arg(result.Outcomes.size()),
                          failed);
    if (!kept.empty())
        parts << ItemList(QStringLiteral("%1 个文件没有复制，同名文件保留：").arg(kept.size()),
                          kept);
    if (!replaced.empty())
        parts << ItemList(QStringLiteral("覆盖了 %1 个同名文件：").arg(replaced.size()), replaced);
    return parts.join(QLatin1Char('\n'));
}

} // namespace quarrin::ui

// The batch run started by cmdStartConvert.
#include "frmMain.h"

#include "BatchRun.h"
#include "CharsetHeader.h"
#include "ConversionRun.h"
#include "GeneralDate.h"
#include "ListEntry.h"
#include "RunLog.h"
#include "ShellOpen.h"
#include "ShowMessage.h"
#include "StartUp.h"
#include "frmLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace veltran;

namespace {

// Where an ASP page's own directive stands: its first bytes. A page that cannot be read
// fails in the conversion itself.
std::string PageHead(const std::filesystem::path& path) {
    std::ifstream page(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    page.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(page.gcount(), 0)));
    return head;
}

// The outcome as it has always read on the first line, the counts on the second, then the
// characters written as "?" and where the log is, unless the first line says so already.
// logPath is empty when the log could not be written: the text then points nowhere.
QString OutcomeText(const RunResult& result, EncodingId target, const QString& logPath) {
    const RunTally& tally = result.Tally;
    const bool stopped = result.End == RunEnd::Stopped;
    QString text;
    if (stopped)
        text = QStringLiteral("处理被终止。");
    else if (tally.Failed == 0)
        text = QStringLiteral("文件处理完成。");
    else if (!logPath.isEmpty())
        text = QStringLiteral("处理完成，有 %1 个文件处理失败。更多信息请查看文件：%2")
                   .arg(tally.Failed)
                   .arg(logPath);
    else
        text = QStringLiteral("处理完成，有 %1 个文件处理失败。").arg(tally.Failed);
    text += QLatin1Char('\n') + QString::fromStdU16String(TallyText(tally));
    if (tally.LostCharacters > 0)
        text += QLatin1Char('\n') + QString::fromStdU16String(LostCharactersText(tally, target));
    const bool pathTold = !stopped && tally.Failed > 0;
    if (!logPath.isEmpty() && !pathTold &&
        (tally.Failed > 0 || tally.Skipped() > 0 || tally.LostCharacters > 0))
        text += QLatin1Char('\n') + QStringLiteral("更多信息请查看文件：") + logPath;
    return text;
}

} // namespace

// The window's side of a run: progress in lblInfo and the list, the stop flag, the
// per-file check boxes, and the engine for each file.
class frmMain::WindowBatchHost : public BatchHost {
  public:
    WindowBatchHost(frmMain& window, bool fixCharset) : Window(window), FixCharset(fixCharset) {}

    std::u16string NowText() override {
        return GeneralDateText(QDateTime::currentDateTime()).toStdU16String();
    }

    void ShowProgress(int index, int percent) override {
        Window.SetInfoCaption(QString::fromStdU16String(ProgressText(percent)));
        if (QListWidgetItem* previous = Window.lstFiles->item(Highlighted))
            previous->setSelected(false);
        Highlighted = index;
        QListWidgetItem* current = Window.lstFiles->item(index);
        current->setSelected(true);
        Window.lstFiles->scrollToItem(current, QAbstractItemView::PositionAtTop);
    }

    bool Yield(bool afterProgress) override { return Window.YieldEvents(afterProgress); }
    bool StopRequested() override { return Window.StopRequested; }
    void ClearStopRequest() override { Window.StopRequested = false; }

    bool ConfirmStop() override {
        return ShowPlainMessage(QStringLiteral("确定要终止当前的处理过程吗？"),
                                QStringLiteral("中断"), MbOkCancel | MbIconQuestion | MbDefButton2,
                                &Window) == IdOk;
    }

    FileOptions ReadFileOptions() override {
        return {Window.chkText->isChecked(), Window.chkU8BOM->isChecked()};
    }

    void StartConversion(const std::filesystem::path& path, const RunSettings& settings,
                         const FileOptions& options) override {
        // The rule table as it stands now: the editor may change it between files.
        RuleTable rules = ProgramRuleTable();
        const PageKind kind = PageKindOf(path);
        const bool fixCharset = FixCharset && kind != PageKind::NotAPage;
        if (options.ApplyRules && IsCharsetHeaderRule(rules[0]))
            rules[0] = CharsetHeaderForPage(rules[0], settings.Target, fixCharset, path,
                                            IsAspPage(path) ? PageHead(path) : std::string());
        Run.Add(path, {.Source = settings.Source,
                       .Target = settings.Target,
                       .KeepBackup = settings.KeepBackup,
                       .ApplyRules = options.ApplyRules,
                       .WriteMark = options.WriteMark,
                       .Rules = rules,
                       .Phrases = settings.Phrases,
                       .TaiwanVocabulary = settings.TaiwanVocabulary,
                       .FixCharset = fixCharset,
                       .Kind = kind,
                       .ReportLoss = true});
    }

    std::vector<FileOutcome> TakeResults(bool everything) override {
        return Run.TakeOutcomes(everything);
    }

  private:
    frmMain& Window;
    const bool FixCharset; // read once, at the start
    int Highlighted = 0;
    ConversionRun Run; // each file once, however many entries reach it
};

void frmMain::cmdStartConvert_Click() {
    RunSettings settings;
    settings.Source = SourceEncoding();
    settings.Target = TargetEncoding();
    if (RunChangesNothing(settings.Source, settings.Target, chkText->isChecked())) {
        ShowPlainMessage(QStringLiteral("编码格式和文件内容均不做改变，不需要处理。"),
                         QStringLiteral("提示"), MbOk | MbIconError, this);
        return;
    }
    settings.KeepBackup = chkBackup->isChecked();
    settings.Phrases = ChosenMapping() != Mapping::Characters;
    settings.TaiwanVocabulary = ChosenMapping() == Mapping::TaiwanPhrases;
    if (!settings.KeepBackup &&
        ShowMessage(QStringLiteral("处理过程将覆写源文件并且不再提示，请做好备份措施。"
                                   "虽然您可以随时终止处理过程，但已处理的文件将不可再还原。"
                                   "确定要继续吗？"),
                    QStringLiteral("OK，知道了,我再看看"), QStringLiteral("开始"),
                    MbOkCancel | MbIconQuestion | MbDefButton2, this) == IdCancel)
        return;

    // The list is disabled for the whole run, so its entries can be read once.
    std::vector<RunEntry> entries;
    for (int i = 0; i < lstFiles->count(); ++i) {
        const QListWidgetItem& entry = *lstFiles->item(i);
        entries.push_back({entry.text().toStdU16String(), EntryPath(entry)});
    }

    // The header is the run's: its target, and the moment the run starts.
    RefreshCharsetHeader(ProgramRuleTable(), settings.Target,
                         GeneralDateText(QDateTime::currentDateTime()).toStdU16String());
    EnterRunningState();
    WindowBatchHost host(*this, chkFixCharset->isChecked());
    const RunResult result = RunBatch(entries, settings, host);
    if (result.End == RunEnd::Abandoned)
        return; // the window is closing: no log, no message
    LeaveRunningState();
    MarkHandledEntries(result);

    const bool logWritten = WriteRunLog(QString::fromStdU16String(result.LogText));
    if (!logWritten) {
        // The outcome still follows; it must not send the user to a log that is not there.
        ShowPlainMessage(QStringLiteral("无法写入运行日志文件：") +
                             QDir::toNativeSeparators(LogFilePath),
                         QStringLiteral("错误"), MbOk | MbIconError, this);
    }
    const RunTally& tally = result.Tally;
    const QString text = OutcomeText(
        result, settings.Target, logWritten ? QDir::toNativeSeparators(LogFilePath) : QString());

    // Failures and characters written as "?" are shown in the log, as the user must see them.
    const bool needsAttention = tally.Failed > 0 || tally.LostCharacters > 0;
    if (result.End == RunEnd::Stopped)
        ShowPlainMessage(text, QStringLiteral("中断"), MbOk | MbIconWarning, this);
    else
        ShowPlainMessage(text, QStringLiteral("完成"),
                         MbOk | (needsAttention ? MbIconWarning : MbIconInformation), this);
    if (logWritten && needsAttention)
        OpenRunLog();
}

void frmMain::MarkHandledEntries(const RunResult& result) {
    // A stopped run leaves its converted entries out of the list, so that starting again
    // goes on with the rest and never converts a file a second time. The entries that
    // were not converted stay, marked with the reason.
    const bool stopped = result.End == RunEnd::Stopped;
    std::vector<int> done;
    for (size_t i = 0; i < result.Handled.size(); ++i) {
        const FailureReason reason = result.Handled[i];
        QListWidgetItem* entry = lstFiles->item(static_cast<int>(i));
        switch (VerdictOf(reason)) {
        case Verdict::Converted:
        case Verdict::Unchanged:
            if (stopped)
                done.push_back(static_cast<int>(i));
            break;
        case Verdict::Skipped:
            entry->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            entry->setToolTip(QStringLiteral("已跳过：") +
                              QString::fromStdU16String(ReasonLogText(reason)));
            break;
        case Verdict::Failed:
            entry->setForeground(QColor(192, 0, 0));
            entry->setToolTip(QStringLiteral("处理失败：") +
                              QString::fromStdU16String(ReasonLogText(reason)));
            break;
        }
    }
    for (auto i = done.rbegin(); i != done.rend(); ++i)
        delete lstFiles->takeItem(*i);
    EnableListButtons();
}

void frmMain::ClearEntryMarks() {
    for (int i = 0; i < lstFiles->count(); ++i) {
        QListWidgetItem* entry = lstFiles->item(i);
        entry->setData(Qt::ForegroundRole, QVariant());
        entry->setData(Qt::ToolTipRole, QVariant());
    }
}

void frmMain::OpenRunLog() {
    QString error;
    if (StartTextEditor(LogFilePath, error) != EditorStart::Failed)
        return;
    // No editor could show it: the window shows the log itself.
    if (!LogViewer)
        LogViewer = new frmLog(this);
    LogViewer->ShowFile(LogFilePath);
    LogViewer->show();
    LogViewer->raise();
    LogViewer->activateWindow();
}

void frmMain::EnterRunningState() {
    Running = true;
    ClearSelection();
    ClearEntryMarks();
    for (QWidget* control :
         QList<QWidget*>{lstFiles, cmdStartConvert, chkBackup, chkText, cmbMapping, chkFixCharset})
        control->setEnabled(false);
    cmdStopConvert->setEnabled(true);
    for (QPushButton* button :
         {cmdAddFile, cmdAddDir, cmdRemoveFile, cmdRemoveUnsel, cmdRemoveAll, cmdExit})
        button->setEnabled(false);
    SetInfoCaption(QStringLiteral("正在处理，请稍侯...(ESC 中断)"));
    CenterInfoLabel();
    cmdConvertInfo->show();
}

void frmMain::LeaveRunningState() {
    Running = false;
    for (QWidget* control :
         QList<QWidget*>{lstFiles, cmdStartConvert, chkBackup, chkText, cmbMapping, chkFixCharset})
        control->setEnabled(true);
    cmdStopConvert->setEnabled(false);
    cmdConvertInfo->hide();
    for (QPushButton* button :
         {cmdAddFile, cmdAddDir, cmdRemoveFile, cmdRemoveUnsel, cmdRemoveAll, cmdExit})
        button->setEnabled(true);
}

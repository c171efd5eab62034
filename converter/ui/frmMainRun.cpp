// The batch run started by cmdStartConvert.
#include "frmMain.h"

#include "BatchRun.h"
#include "ConversionRun.h"
#include "GeneralDate.h"
#include "ListEntry.h"
#include "ShowMessage.h"
#include "StartUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

using namespace veltran;

// The window's side of a run: progress in lblInfo and the list, the stop flag, the
// per-file check boxes, and the engine for each file.
class frmMain::WindowBatchHost : public BatchHost {
  public:
    explicit WindowBatchHost(frmMain& window) : Window(window) {}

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
        Run.Add(path, {.Source = settings.Source,
                       .Target = settings.Target,
                       .KeepBackup = settings.KeepBackup,
                       .ApplyRules = options.ApplyRules,
                       .WriteMark = options.WriteMark,
                       .Rules = ProgramRuleTable(),
                       .Phrases = settings.Phrases,
                       .TaiwanVocabulary = settings.TaiwanVocabulary});
    }

    std::vector<ConversionResult> TakeResults(bool everything) override {
        return Run.TakeResults(everything);
    }

  private:
    frmMain& Window;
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

    EnterRunningState();
    WindowBatchHost host(*this);
    const RunResult result = RunBatch(entries, settings, host);
    if (result.End == RunEnd::Abandoned)
        return; // the window is closing: no log, no message
    LeaveRunningState();

    const bool logWritten = WriteRunLog(QString::fromStdU16String(result.LogText));
    if (!logWritten) {
        // The outcome still follows; it must not send the user to a log that is not there.
        ShowPlainMessage(QStringLiteral("无法写入运行日志文件：") +
                             QDir::toNativeSeparators(LogFilePath),
                         QStringLiteral("错误"), MbOk | MbIconError, this);
    }
    if (result.End == RunEnd::Stopped) {
        ShowPlainMessage(QStringLiteral("处理被终止。"), QStringLiteral("中断"),
                         MbOk | MbIconWarning, this);
    } else if (result.FailureCount == 0) {
        ShowPlainMessage(QStringLiteral("文件处理完成。"), QStringLiteral("完成"),
                         MbOk | MbIconInformation, this);
    } else if (logWritten) {
        ShowPlainMessage(QStringLiteral("处理完成，有 %1 个文件处理失败。更多信息请查看文件：%2")
                             .arg(result.FailureCount)
                             .arg(QDir::toNativeSeparators(LogFilePath)),
                         QStringLiteral("完成"), MbOk | MbIconWarning, this);
        OpenInNotepad(LogFilePath);
    } else {
        // The file at LogFilePath, if any, holds an earlier run: the message points nowhere.
        ShowPlainMessage(
            QStringLiteral("处理完成，有 %1 个文件处理失败。").arg(result.FailureCount),
            QStringLiteral("完成"), MbOk | MbIconWarning, this);
    }
}

void frmMain::EnterRunningState() {
    ClearSelection();
    for (QWidget* control :
         QList<QWidget*>{lstFiles, cmdStartConvert, chkBackup, chkText, cmbMapping})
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
    for (QWidget* control :
         QList<QWidget*>{lstFiles, cmdStartConvert, chkBackup, chkText, cmbMapping})
        control->setEnabled(true);
    cmdStopConvert->setEnabled(false);
    cmdConvertInfo->hide();
    for (QPushButton* button :
         {cmdAddFile, cmdAddDir, cmdRemoveFile, cmdRemoveUnsel, cmdRemoveAll, cmdExit})
        button->setEnabled(true);
}

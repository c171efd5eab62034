#pragma once

#include "Encoding.h"
#include "FileSearch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class LineControl;
class frmLog;

namespace veltran {
struct RunResult;
}

/** A control's place as fractions of the window's inner size. */
struct ControlLayout {
    QString Name;
    float LeftRatio = 0;
    float TopRatio = 0;
    float WidthRatio = 0;
    float HeightRatio = 0;
};

namespace veltran::testing {
class MainWindowProbe;
}

/**
 * The converter's main window. Only its controls are public, named as the window's
 * controls (objectName too); tests reach the rest through MainWindowProbe
 * (WindowTesting.h). Handlers of other concerns live in their own source files:
 * frmMainFileList.cpp (the file list), frmMainRun.cpp (the batch run) and
 * frmMainRules.cpp (the rule and target options), each connecting its handlers from
 * its Connect... function.
 */
class frmMain : public QWidget {
    Q_OBJECT
  public:
    explicit frmMain(QWidget* parent = nullptr);

    // Controls, in tab order.
    QLabel* lblFiles;
    QListWidget* lstFiles;
    QPushButton* cmdStartConvert;
    QPushButton* cmdStopConvert;
    QPushButton* cmdAddFile;
    QPushButton* cmdAddDir;
    QPushButton* cmdRemoveFile;
    QPushButton* cmdRemoveUnsel;
    QPushButton* cmdRemoveAll;
    QPushButton* cmdAbout;
    QPushButton* cmdExit;
    QCheckBox* chkBackup;
    QCheckBox* chkText;
    QPushButton* cmdReplace;
    QRadioButton* optFrmUTF8;
    QRadioButton* optFrmGb;
    QRadioButton* optFrmBig5;
    QRadioButton* optUtf8;
    QRadioButton* optGb;
    QRadioButton* optBig5;
    QFrame* cmdConvertInfo; // the busy panel
    QLabel* lblInfo;
    QGroupBox* freCode;
    QGroupBox* freFrmCode;
    QLabel* Label1; // the link to the home page
    QCheckBox* chkU8BOM;
    QComboBox* cmbMapping;    // the simplified/traditional mapping (see Mapping)
    QCheckBox* chkFixCharset; // page files' charset declarations follow the conversion
    LineControl* Line1;
    LineControl* Line2;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class veltran::testing::MainWindowProbe;

    std::vector<ControlLayout> LayoutTable;
    QString LogFilePath;        // where the run log goes
    QString LogFallbackPath;    // where it goes when LogFilePath cannot be written; empty: the
                                // user's data folder
    bool StopRequested = false; // set by Escape and cmdStopConvert, polled by long operations

    // The folder add's remembered choices; never saved.
    QString LastFolder;                   // as the user reads it
    std::filesystem::path LastFolderPath; // the folder itself
    std::filesystem::path LastFileFolder; // where the last files were added from
    QString FileTypes;
    QString ContainsText;
    bool MatchCase = false;

    // Services for long operations and handlers.

    /** Deselects every entry of lstFiles. */
    void ClearSelection();
    /** Centres lblInfo in the busy panel. */
    void CenterInfoLabel();
    /** Sets the busy label's caption, sizes the label to it and centres it. */
    void SetInfoCaption(const QString& caption);
    /**
     * Lets waiting events run: always when atOnce (right after a progress update, or so
     * the busy state shows), otherwise only when 50 ms have passed since the last time.
     * False once the window is being closed: the operation must then stop at once,
     * touching nothing more.
     */
    bool YieldEvents(bool atOnce);
    /** True once the window has been closed; the program is ending. */
    bool IsClosing() const { return Closing; }
    /** The encodings the option buttons choose: the run's source and target. */
    veltran::EncodingId SourceEncoding() const;
    veltran::EncodingId TargetEncoding() const;
    /** Opens an existing file in the system text editor (see ShellOpen.h). */
    void OpenInNotepad(const QString& path);
    /**
     * Writes the run log to LogFilePath, moving LogFilePath to the fallback if it cannot.
     * False when the log could be written nowhere.
     */
    bool WriteRunLog(const QString& logText);

    /** The controls the layout table records and every resize places, in recording order. */
    QList<QWidget*> LaidOutControls() const;
    void RecordControlLayout(QWidget* control);
    void ApplyControlLayout(QWidget* control);
    void SpreadFrameOptions(QWidget* frame);

    void CreateControls();
    void SetTabOrder();
    void Load();
    void ConnectHandlers();
    // Placed in twips; the designed place is what the layout table records.
    void Place(QWidget* control, int left, int top, int width, int height);
    void SetLinkColour(const QColor& colour);
    /** Widens the busy panel about its centre until lblInfo fits inside it. */
    void FitInfoPanel();

    void cmdAbout_Click();
    void cmdExit_Click();
    void cmdStopConvert_Click();
    void Label1_Click();

    // The batch run (frmMainRun.cpp).
    class WindowBatchHost;
    void cmdStartConvert_Click();
    void EnterRunningState();
    void LeaveRunningState();
    /** Marks the entries a run did not convert with the reason; after a stop, drops the rest. */
    void MarkHandledEntries(const veltran::RunResult& result);
    void ClearEntryMarks();
    /** The run log in the text editor, or in the window's own viewer where none starts. */
    void OpenRunLog();

    // The file list's handlers (frmMainFileList.cpp).
    class FolderAddAnswers;
    void ConnectFileListHandlers();
    void cmdAddFile_Click();
    void cmdAddDir_Click();
    void cmdRemoveFile_Click();
    void cmdRemoveUnsel_Click();
    void cmdRemoveAll_Click();
    void lstFiles_DblClick();
    void lstFiles_KeyPress(int key);
    void lstFiles_Drop(const std::vector<std::filesystem::path>& paths);
    void AddFolders(const std::vector<std::filesystem::path>& folders);
    void ShowUnreadableFolders(const std::vector<veltran::UnreadableFolder>& unreadable);
    void AppendEntries(const QStringList& paths);
    void AppendEntries(const std::vector<std::filesystem::path>& paths);
    void RemoveEntries(bool keepSelected);
    void EnableListButtons();

    // The choice of the simplified/traditional mapping (frmMainMapping.cpp).
    enum class Mapping { Characters, Phrases, TaiwanPhrases }; // cmbMapping's entries
    void CreateMappingControls();
    Mapping ChosenMapping() const;
    void LoadMapping();
    void SaveMapping();

    // The rule and target option handlers (frmMainRules.cpp).
    void ConnectRuleHandlers();
    void chkText_Click();
    void TargetOption_Click();
    void cmdReplace_Click();

    QHash<const QWidget*, QRect> DesignedPlaces; // in twips
    QElapsedTimer LastYield;
    bool Closing = false;
    bool Running = false;        // a batch run is under way
    frmLog* LogViewer = nullptr; // made when first needed
};

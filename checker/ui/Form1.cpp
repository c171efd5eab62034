/*
 * Builds and drives the checker window. The constructor places each control at a fixed position,
 * wires the buttons, the Enter keys, the folder pickers and the list's context action, and
 * installs an application-wide event filter. The check, the copy and the mark removal each read
 * the widgets on the window's thread. Each then hands a shared result object to background_.Start
 * with three callbacks: the work, a progress text for lbl_msg, and a finish that shows the outcome
 * and emits runFinished. None of them starts while background_ reports a run. Each List1 entry
 * carries its path in Qt::UserRole, and ListedPaths reads those paths back for the copy, the
 * export and the removal.
 */
#include "Form1.h"

#include "CopyRun.h"
#include "FolderPaths.h"
#include "FolderPicker.h"
#include "Notice.h"
#include "QtPathText.h"
#include "RelativeFolders.h"
#include "RunMessages.h"
#include "StripBom.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace quarrin::ui {

namespace {

const QString Caption = QStringLiteral("Quarrin v1.0 20110405 - Quarrin 项目组");
// Default for txt_ext: the extensions to check, separated by bars.
const QString DefaultExtensions = QStringLiteral("php|asp|txt|js|html");

// Creates a child of window, with the given constructor arguments first and the parent last, names
// it so findChild can reach it, and sets its fixed geometry; as the Qt parent, window owns and
// deletes it.
template <typename Control, typename... Args>
Control* Place(QWidget* window, const char* name, QRect geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., window);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// Only these events count as the user's input; paints, timers and all other events pass, so the
// window still repaints and updates its progress text while a run drops input.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Builds one notice for the folders the scan could not read: a header with their count, then each
// folder's shown path beside its error message; two unreadable folders give a header counting 2
// followed by two lines.
QString UnreachedText(const std::vector<UnreachedFolder>& unreached) {
    std::vector<std::pair<QString, QString>> failures;
    for (const UnreachedFolder& folder : unreached)
        failures.emplace_back(DisplayText(folder.Path),
                              QString::fromStdString(folder.Error.message()));
    return ItemList(QStringLiteral("%1 个目录无法读取，其中的文件没有检测：").arg(unreached.size()),
                    failures);
}

} // namespace

// Without a maximise hint, and with setFixedSize below, the window cannot be resized away from the
// fixed layout its controls are placed for.
Form1::Form1(ExportFolders exportFolders, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      exportFolders_(std::move(exportFolders)), background_(this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption);
    setFixedSize(430, 597);
    // Every child inherits this 12-pixel font through Qt's font propagation.
    QFont smallFont = font();
    smallFont.setPixelSize(12);
    setFont(smallFont);

    // Created in tab order, so the focus chain follows it. The captions are the original
    // window's, with access keys; the fields leave room for the folder pickers beside them.
    cmd_check = Place<QPushButton>(this, "cmd_check", {0, 556, 53, 37}, QStringLiteral("检测(&C)"));
    Label1 = Place<QLabel>(this, "Label1", {4, 4, 65, 25}, QStringLiteral("文件目录："));
    txt_path = Place<QLineEdit>(this, "txt_path", {72, 4, 231, 25});
    cmd_pick_path = Place<QToolButton>(this, "cmd_pick_path", {305, 4, 24, 25});
    chk_sub = Place<QCheckBox>(this, "chk_sub", {340, 4, 81, 29}, QStringLiteral("包含子目录"));
    Label2 = Place<QLabel>(this, "Label2", {4, 36, 65, 29}, QStringLiteral("扩展名："));
    txt_ext = Place<QLineEdit>(this, "txt_ext", {72, 36, 237, 29}, DefaultExtensions);
    List1 = Place<QListWidget>(this, "List1", {4, 76, 417, 450});
    cmd_daochu =
        Place<QPushButton>(this, "cmd_daochu", {56, 556, 49, 37}, QStringLiteral("导出(&E)"));
    lbl_msg = Place<QLabel>(this, "lbl_msg", {312, 36, 105, 33});
    Label3 = Place<QLabel>(this, "Label3", {112, 530, 141, 20}, QStringLiteral("复制到(&T)："));
    txt_path2 = Place<QLineEdit>(this, "txt_path2", {112, 552, 117, 33});
    cmd_pick_path2 = Place<QToolButton>(this, "cmd_pick_path2", {231, 552, 24, 33});
    chk_copy = Place<QCheckBox>(this, "chk_copy", {260, 552, 81, 37}, QStringLiteral("创建子目录"));
    cmd_copy = Place<QPushButton>(this, "cmd_copy", {344, 552, 57, 37}, QStringLiteral("复制(&Y)"));

    // Label1 and Label2 sit beside their fields and are centred vertically on them; Label3 sits
    // above txt_path2 instead.
    for (QLabel* label : {Label1, Label2})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Buddies tie each label to its field, so an access key in a caption, such as the T in
    // Label3's, moves focus to that field.
    Label1->setBuddy(txt_path);
    Label2->setBuddy(txt_ext);
    Label3->setBuddy(txt_path2);
    for (QToolButton* pick : {cmd_pick_path, cmd_pick_path2}) {
        pick->setText(QStringLiteral("…"));
        pick->setToolTip(QStringLiteral("选择文件夹"));
    }
    cmd_pick_path->setAccessibleName(QStringLiteral("选择要检测的文件夹"));
    cmd_pick_path2->setAccessibleName(QStringLiteral("选择复制到的文件夹"));

    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    lbl_msg->setWordWrap(true);
    // Only lbl_msg gets this palette, so counts and progress show in red there alone.
    QPalette red = lbl_msg->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lbl_msg->setPalette(red);

    // The result list's context menu: its one entry removes the mark.
    stripAction_ = new QAction(QStringLiteral("去除BOM"), List1);
    // Named so that code looking under List1 by object name finds it.
    stripAction_->setObjectName(QStringLiteral("stripAction"));
    List1->addAction(stripAction_);
    // With this policy the context menu lists List1's actions, which here is only the removal.
    List1->setContextMenuPolicy(Qt::ActionsContextMenu);

    QWidget* tabOrder[] = {cmd_check,  txt_path,  cmd_pick_path,  chk_sub,  txt_ext, List1,
                           cmd_daochu, txt_path2, cmd_pick_path2, chk_copy, cmd_copy};
    // Each neighbouring pair is chained, so Tab moves along the array from cmd_check to cmd_copy.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    cmd_check->setFocus();

    connect(cmd_check, &QPushButton::clicked, this, &Form1::cmd_check_Click);
    connect(cmd_daochu, &QPushButton::clicked, this, &Form1::cmd_daochu_Click);
    connect(cmd_copy, &QPushButton::clicked, this, &Form1::cmd_copy_Click);
    connect(stripAction_, &QAction::triggered, this, &Form1::StripMark);
    // Enter in the folder or extension field checks, as the button would.
    for (QLineEdit* field : {txt_path, txt_ext})
        connect(field, &QLineEdit::returnPressed, this, &Form1::cmd_check_Click);
    // Each picker fills only its own field; the lambda fixes that field and the dialog's title.
    connect(cmd_pick_path, &QToolButton::clicked, this,
            [this] { PickFolderFor(txt_path, QStringLiteral("选择要检测的文件夹")); });
    connect(cmd_pick_path2, &QToolButton::clicked, this,
            [this] { PickFolderFor(txt_path2, QStringLiteral("选择复制到的文件夹")); });
    // Input is dropped during a run wherever it is aimed in this window.
    qApp->installEventFilter(this);
}

// The filter is removed first. The stop flags ask any running work to end, and Wait blocks until
// it has. This has to happen in the body, because runProgress_ and scanProgress_ are declared
// after background_ and so are destroyed before it, while the work still writes to them.
Form1::~Form1() {
    qApp->removeEventFilter(this);
    scanProgress_.StopRequested = true;
    runProgress_.StopRequested = true;
    background_.Wait();
}

// Returns true, which drops the event, only for input aimed at a widget of this window while a run
// is going. Message boxes are windows of their own, so their window() is not this and they still
// take input; objects that are not widgets always pass.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (!background_.Running() || !IsUserInput(event->type()))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this;
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing ends the program at once, also in the middle of a run.
    scanProgress_.StopRequested = true;
    runProgress_.StopRequested = true;
    // Wait returns only once the work has stopped, so the window is never destroyed under it.
    background_.Wait();
    event->accept();
}

void Form1::BeginRun() {
    // Sets an application-wide busy cursor that only EndRun restores; Qt's override cursors stack,
    // so each BeginRun must be paired with one EndRun.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void Form1::EndRun() {
    QApplication::restoreOverrideCursor();
}

void Form1::ShowFound(std::size_t count) {
    // For example, 0 gives the no-files text and 3 gives the text counting 3.
    lbl_msg->setText(count == 0 ? QStringLiteral("没有发现bom文件")
                                : QStringLiteral("共发现%1个有bom的文件").arg(count));
}

// Returns the paths stored in each entry's Qt::UserRole, in list order, not the shown texts.
std::vector<PathText> Form1::ListedPaths() const {
    std::vector<PathText> entries;
    entries.reserve(static_cast<std::size_t>(List1->count()));
    for (int row = 0; row < List1->count(); ++row)
        entries.push_back(PathFromVariant(List1->item(row)->data(Qt::UserRole)));
    return entries;
}

void Form1::cmd_check_Click() {
    // The user's input is dropped during a run; this keeps a run from being started otherwise.
    if (background_.Running())
        return;
    const QString folder = txt_path->text();
    // An empty text, or one that names no folder (a file included), shows a notice and leaves the
    // list and message from the previous check in place.
    if (folder.isEmpty() || !FolderPathExists(ToPathText(folder))) {
        Notice::Show(this, QStringLiteral("路径不存在"));
        return;
    }
    // The field is replaced by its normalised form before the run, and the root passed to the scan
    // is read back from it, so the listed paths and the field agree.
    txt_path->setText(FromPathText(NormaliseFolderText(ToPathText(folder))));

    // cmd_check stays disabled until the finish callback, which is how a caller can tell that a
    // run started.
    cmd_check->setEnabled(false);
    BeginRun();
    // The same ScanProgress serves every check, so its counter and stop flag are reset before the
    // work starts.
    scanProgress_.Found = 0;
    scanProgress_.StopRequested = false;
    // The work and finish callbacks each hold a copy of this pointer, so the result lives until
    // both callbacks are gone.
    auto result = std::make_shared<ScanResult>();
    // The widgets are read here, on the window's thread; the work sees only these copies.
    const PathText root = ToPathText(txt_path->text());
    const PathText extensions = ToPathText(txt_ext->text());
    const bool includeSubfolders = chk_sub->isChecked();
    background_.Start(
        [=, this] { *result = ScanFolder(root, extensions, includeSubfolders, &scanProgress_); },
        [this] {
            lbl_msg->setText(
                QStringLiteral("正在检测… 已找到 %1 个").arg(scanProgress_.Found.load()));
        },
        [=, this] {
            // Updates stay off while the whole list is rebuilt, so thousands of entries are not
            // repainted one at a time.
            List1->setUpdatesEnabled(false);
            List1->clear();
            for (const PathText& file : result->Found) {
                // The entry both shows and stores the path after FoldCaseLikeFileSystem; later
                // runs use the stored value, not the display text.
                const PathText listed = FoldCaseLikeFileSystem(file);
                auto* item = new QListWidgetItem(DisplayText(listed));
                item->setData(Qt::UserRole, PathVariant(listed));
                List1->addItem(item);
            }
            List1->setUpdatesEnabled(true);
            ShowFound(result->Found.size());
            cmd_check->setEnabled(true);
            EndRun();
            // The unreadable folders are reported after the list and count are in place, so they
            // are visible behind the notice.
            if (!result->Unreached.empty())
                Notice::Show(this, UnreachedText(result->Unreached));
            emit runFinished();
        });
}

// Any error from creating the folders is dropped, so the caller is not told whether they exist
// afterwards.
void Form1::createFolder(const QString& listedPath) {
    std::error_code ignored;
    CreateRelativeFolders(ToPathText(listedPath), ToPathText(txt_path->text()),
                          ToPathText(txt_path2->text()), ignored);
}

void Form1::cmd_copy_Click() {
    if (background_.Running())
        return;
    const QString target = txt_path2->text();
    if (target.isEmpty() || !FolderPathExists(ToPathText(target))) {
        Notice::Show(this, QStringLiteral("复制到目录路径不存在"));
        return;
    }
    // The target is normalised before the list is checked, so even an empty list leaves txt_path2
    // in its normalised form.
    txt_path2->setText(FromPathText(NormaliseFolderText(ToPathText(target))));
    if (List1->count() == 0) {
        Notice::Show(this, QStringLiteral("列表里面没有记录"));
        return;
    }

    // The request fixes the entries, the source root, the target and the folder flag when the
    // button is clicked; edits made afterwards do not reach the run.
    auto request = std::make_shared<CopyRequest>(
        CopyRequest{ListedPaths(), ToPathText(txt_path->text()), ToPathText(txt_path2->text()),
                    chk_copy->isChecked()});
    // Asked once, before anything is written: files of the same name are kept unless the user
    // says otherwise.
    if (const QString question = OverwriteQuestion(PlanCopy(*request)); !question.isEmpty())
        request->ReplaceExisting = Notice::Confirm(this, question);

    cmd_copy->setEnabled(false);
    BeginRun();
    runProgress_.Done = 0;
    runProgress_.StopRequested = false;
    auto result = std::make_shared<CopyRunResult>();
    // The progress text replaces the message during the copy, so the message shown before it is
    // kept here and put back at the end.
    const QString shownBefore = lbl_msg->text();
    background_.Start([=, this] { *result = RunCopy(*request, &runProgress_); },
                      [=, this] {
                          // Shows done over total; for example, 2 of 3 entries copied reads 2/3.
                          lbl_msg->setText(QStringLiteral("正在复制… %1/%2")
                                               .arg(runProgress_.Done.load())
                                               .arg(request->Entries.size()));
                      },
                      [=, this] {
                          lbl_msg->setText(shownBefore);
                          cmd_copy->setEnabled(true);
                          EndRun();
                          Notice::Show(this, CopyOutcomeText(*result));
                          emit runFinished();
                      });
}

// Writes synchronously on the window's thread, so it shows no progress, disables no button and
// emits no runFinished.
void Form1::cmd_daochu_Click() {
    if (background_.Running())
        return;
    if (List1->count() == 0) {
        Notice::Show(this, QStringLiteral("列表里面没有记录"));
        return;
    }
    const ExportOutcome outcome = WriteExportFile(exportFolders_, ListedPaths());
    const QString file = QDir::toNativeSeparators(outcome.File);
    // Both successful places report the written file's path. A listed file at the export's place
    // is never overwritten, and any other failure names the file that could not be written.
    switch (outcome.Where) {
    case ExportOutcome::BesideProgram:
    case ExportOutcome::InUserDataFolder:
        Notice::Show(this, QStringLiteral("导出成功\n%1").arg(file));
        break;
    case ExportOutcome::ListedFile:
        Notice::Show(this, QStringLiteral("导出失败：%1 是列表中的文件，不能覆盖").arg(file));
        break;
    case ExportOutcome::NotWritten:
        Notice::Show(this, QStringLiteral("导出失败：无法写入 %1").arg(file));
        break;
    }
}

void Form1::PickFolderFor(QLineEdit* field, const QString& title) {
    // Opens on the field's current text when that folder exists; a cancel returns empty and leaves
    // the field as it was.
    if (background_.Running())
        return;
    const QString folder = PickFolder(this, title, field->text());
    if (!folder.isEmpty())
        field->setText(folder);
}

void Form1::StripMark() {
    if (background_.Running())
        return;
    // The selected entry, or every entry when none is selected.
    std::vector<int> rows;
    // List1 allows a single selection, so rows ends with either one row or every row.
    for (int row = 0; row < List1->count(); ++row) {
        if (List1->item(row)->isSelected())
            rows.push_back(row);
    }
    if (rows.empty()) {
        for (int row = 0; row < List1->count(); ++row)
            rows.push_back(row);
    }
    // Still empty only when the list itself is empty.
    if (rows.empty()) {
        Notice::Show(this, QStringLiteral("列表里面没有记录"));
        return;
    }
    // Nothing changes unless the user confirms; for example, 3 entries ask about 3 files.
    if (!Notice::Confirm(this,
                         QStringLiteral("确定要去除这 %1 个文件开头的BOM吗？").arg(rows.size())))
        return;

    // The paths are taken now, so rows[i] and files[i] name the same entry when the finish
    // callback reads result->Outcomes[i].
    std::vector<PathText> files;
    for (int row : rows)
        files.push_back(PathFromVariant(List1->item(row)->data(Qt::UserRole)));
    BeginRun();
    runProgress_.Done = 0;
    runProgress_.StopRequested = false;
    auto result = std::make_shared<StripRunResult>();
    background_.Start(
        [=, this] { *result = RunStripBom(files, false, &runProgress_); },
        [=, this] {
            lbl_msg->setText(QStringLiteral("正在去除BOM… %1/%2")
                                 .arg(runProgress_.Done.load())
                                 .arg(rows.size()));
        },
        [=, this] {
            // The list holds the files that begin with the mark: those that no longer
            // do go.
            std::vector<std::pair<QString, QString>> failures;
            // Walks backward so that taking out a row leaves the lower row numbers valid. With
            // rows 0, 1 and 2 and row 1 failing, row 2 goes first, then row 0, and the failed
            // entry remains as row 0. Inserting failures at the front keeps them in list order.
            for (std::size_t i = result->Outcomes.size(); i-- > 0;) {
                const StripOutcome& outcome = result->Outcomes[i];
                if (outcome.Failed())
                    failures.emplace(failures.begin(), DisplayText(outcome.File),
                                     QString::fromStdString(outcome.Reason()));
                else
                    delete List1->takeItem(rows[i]);
            }
            // The count shows what is left after the removal.
            ShowFound(static_cast<std::size_t>(List1->count()));
            EndRun();
            // The stripped count comes from the run's outcomes, not from the number of removed
            // entries.
            const std::size_t stripped = result->CountOf(StripResult::Stripped);
            Notice::Show(this, failures.empty()
                                   ? QStringLiteral("已去除 %1 个文件的BOM").arg(stripped)
                                   : ItemList(QStringLiteral("已去除 %1 个文件的BOM，%2 个失败：")
                                                  .arg(stripped)
                                                  .arg(failures.size()),
                                              failures));
            emit runFinished();
        });
}

} // namespace quarrin::ui

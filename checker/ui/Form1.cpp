#include "Form1.h"

#include "FileCopy.h"
#include "FolderPaths.h"
#include "FolderScan.h"
#include "Notice.h"
#include "QtPathText.h"
#include "RelativeFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quarrin::ui {

namespace {

const QString Caption = QStringLiteral("Quarrin v1.0 20110405 - Quarrin 项目组");
const QString DefaultExtensions = QStringLiteral("php|asp|txt|js|html");

template <typename Control, typename... Args>
Control* Place(QWidget* window, const char* name, QRect geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., window);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

} // namespace

Form1::Form1(ExportFolders exportFolders, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      exportFolders_(std::move(exportFolders)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption);
    setFixedSize(430, 597);
    QFont smallFont = font();
    smallFont.setPixelSize(12);
    setFont(smallFont);

    // Created in tab order, so the focus chain follows it.
    cmd_check = Place<QPushButton>(this, "cmd_check", {0, 556, 53, 37}, QStringLiteral("检测"));
    Label1 = Place<QLabel>(this, "Label1", {4, 4, 65, 21}, QStringLiteral("文件目录："));
    txt_path = Place<QLineEdit>(this, "txt_path", {72, 4, 257, 25});
    chk_sub = Place<QCheckBox>(this, "chk_sub", {340, 4, 81, 29}, QStringLiteral("包含子目录"));
    Label2 = Place<QLabel>(this, "Label2", {0, 44, 53, 25}, QStringLiteral("扩展名："));
    txt_ext = Place<QLineEdit>(this, "txt_ext", {48, 36, 261, 29}, DefaultExtensions);
    List1 = Place<QListWidget>(this, "List1", {4, 76, 417, 472});
    cmd_daochu = Place<QPushButton>(this, "cmd_daochu", {56, 556, 49, 37}, QStringLiteral("导出"));
    lbl_msg = Place<QLabel>(this, "lbl_msg", {312, 36, 105, 33});
    txt_path2 = Place<QLineEdit>(this, "txt_path2", {112, 552, 141, 33});
    chk_copy = Place<QCheckBox>(this, "chk_copy", {260, 552, 81, 37}, QStringLiteral("创建子目录"));
    cmd_copy = Place<QPushButton>(this, "cmd_copy", {344, 552, 57, 37}, QStringLiteral("复制"));

    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    lbl_msg->setWordWrap(true);
    QPalette red = lbl_msg->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lbl_msg->setPalette(red);

    QWidget* tabOrder[] = {cmd_check,  txt_path,  chk_sub,  txt_ext, List1,
                           cmd_daochu, txt_path2, chk_copy, cmd_copy};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    cmd_check->setFocus();

    connect(cmd_check, &QPushButton::clicked, this, &Form1::cmd_check_Click);
    connect(cmd_daochu, &QPushButton::clicked, this, &Form1::cmd_daochu_Click);
    connect(cmd_copy, &QPushButton::clicked, this, &Form1::cmd_copy_Click);
}

void Form1::cmd_check_Click() {
    const QString folder = txt_path->text();
    if (folder.isEmpty() || !FolderPathExists(ToPathText(folder))) {
        Notice::Show(this, QStringLiteral("路径不存在"));
        return;
    }
    txt_path->setText(FromPathText(NormaliseFolderText(ToPathText(folder))));

    cmd_check->setEnabled(false);
    const std::vector<PathText> found =
        ScanFolder(ToPathText(txt_path->text()), ToPathText(txt_ext->text()), chk_sub->isChecked());
    List1->clear();
    for (const PathText& file : found)
        List1->addItem(FromPathText(FoldCaseLikeFileSystem(file)));
    lbl_msg->setText(found.empty() ? QStringLiteral("没有发现bom文件")
                                   : QStringLiteral("共发现%1个有bom的文件").arg(found.size()));
    cmd_check->setEnabled(true);
}

void Form1::createFolder(const QString& listedPath) {
    CreateRelativeFolders(ToPathText(listedPath), ToPathText(txt_path->text()),
                          ToPathText(txt_path2->text()));
}

void Form1::cmd_copy_Click() {
    const QString target = txt_path2->text();
    if (target.isEmpty() || !FolderPathExists(ToPathText(target))) {
        Notice::Show(this, QStringLiteral("复制到目录路径不存在"));
        return;
    }
    txt_path2->setText(FromPathText(NormaliseFolderText(ToPathText(target))));

    cmd_copy->setEnabled(false);
    for (int row = 0; row < List1->count(); ++row) {
        const QString listedPath = List1->item(row)->text();
        const bool keepFolders = chk_copy->isChecked();
        if (keepFolders)
            createFolder(listedPath);
        const PathText entry = ToPathText(listedPath);
        // A file that is gone or cannot be copied is passed over; the run goes on.
        const PathText target = ToPathText(txt_path2->text());
        CopyOneFileInside(entry,
                          CopyDestination(entry, ToPathText(txt_path->text()), target, keepFolders),
                          target);
    }
    cmd_copy->setEnabled(true);

    Notice::Show(this, List1->count() == 0 ? QStringLiteral("列表里面没有记录")
                                           : QStringLiteral("复制成功！"));
}

void Form1::cmd_daochu_Click() {
    if (List1->count() == 0) {
        Notice::Show(this, QStringLiteral("列表里面没有记录"));
        return;
    }
    std::vector<PathText> entries;
    entries.reserve(static_cast<std::size_t>(List1->count()));
    for (int row = 0; row < List1->count(); ++row)
        entries.push_back(ToPathText(List1->item(row)->text()));

    const ExportOutcome outcome = WriteExportFile(exportFolders_, entries);
    const QString file = QDir::toNativeSeparators(outcome.File);
    switch (outcome.Where) {
    case ExportOutcome::BesideProgram:
        Notice::Show(this, QStringLiteral("导出成功"));
        break;
    case ExportOutcome::InUserDataFolder:
        Notice::Show(this, QStringLiteral("导出成功\n%1").arg(file));
        break;
    case ExportOutcome::NotWritten:
        Notice::Show(this, QStringLiteral("导出失败：无法写入 %1").arg(file));
        break;
    }
}

} // namespace quarrin::ui

#include "StartUp.h"

#include "Credits.h"
#include "RuleTable.h"
#include "Settings.h"
#include "ShowMessage.h"

#include <QStringList>

namespace veltran {

QString AboutText() {
    const QStringList lines{
        QStringLiteral("GB/BIG5/UTF-8 文件编码批量转换程序。"),
        QString(),
        QStringLiteral("功    能：将 GB/BIG5/UTF-8 编码的文件相互转换，"),
        QStringLiteral("          主要应用于网站编码方式的整体转换上。"),
        QString(),
        QStringLiteral("软件版本：1.3"),
        QStringLiteral("编译日期：2006/06/15 "),
        QString(),
        QStringLiteral("程序作者：") + QString::fromUtf16(AuthorCredit),
        QStringLiteral("作者主页：") + QString::fromUtf16(HomePageAddress),
        // Two blank lines close the text.
        QString(),
        QString(),
    };
    return lines.join(QStringLiteral("\r\n"));
}

RuleTable& ProgramRuleTable() {
    static RuleTable table;
    return table;
}

void ShowAbout(QWidget* owner) {
    const QString title =
        owner ? QStringLiteral("关于...") : QStringLiteral("GB/BIG5/UTF-8 文件编码转换");
    ShowMessage(AboutText(), QStringLiteral("OK，知道了"), title, MbOk | MbIconInformation, owner);
}

void Main(const std::function<void()>& showMainWindow) {
    // A stored value that is not a number counts as 0: the About text shows once more
    // and the value is repaired.
    if (ReadSettingNumber(QStringLiteral("FirstRunMe")) == 0) {
        ShowAbout(nullptr);
        WriteSetting(QStringLiteral("FirstRunMe"), QStringLiteral("1"));
    }
    ProgramRuleTable()[0].Kind = Unset;
    showMainWindow();
}

} // namespace veltran

// The choice of the simplified/traditional mapping: character by character (the window's
// usual way), by phrase, or by phrase with Taiwan's vocabulary; kept in the settings
// beside the window state.
#include "frmMain.h"

#include "Settings.h"

#include <QComboBox>

namespace {

const QString MappingKey = QStringLiteral("Mapping");

} // namespace

void frmMain::CreateMappingControls() {
    // The top row right of the link label is free; the button column lies below it.
    cmbMapping = new QComboBox(this);
    cmbMapping->setObjectName(QStringLiteral("cmbMapping"));
    cmbMapping->addItems(
        {QStringLiteral("逐字转换"), QStringLiteral("按词组转换"), QStringLiteral("台湾用语")});
    cmbMapping->setItemData(0, QStringLiteral("简繁字符逐字对应转换"), Qt::ToolTipRole);
    cmbMapping->setItemData(1, QStringLiteral("按词组转换简繁（头发→頭髮）"), Qt::ToolTipRole);
    cmbMapping->setItemData(2, QStringLiteral("按词组转换，并换用台湾用语（软件↔軟體）"),
                            Qt::ToolTipRole);
    cmbMapping->setToolTip(QStringLiteral("简繁转换方式"));
    Place(cmbMapping, 1890, 45, 1380, 330);
}

frmMain::Mapping frmMain::ChosenMapping() const {
    return static_cast<Mapping>(cmbMapping->currentIndex());
}

void frmMain::LoadMapping() {
    const int stored = veltran::ReadSettingNumber(MappingKey);
    cmbMapping->setCurrentIndex(stored >= 0 && stored < cmbMapping->count() ? stored : 0);
}

void frmMain::SaveMapping() {
    // As for the window state: most closes find the choice already stored (or, for the
    // character mapping, not stored at all) and write nothing.
    const int chosen = cmbMapping->currentIndex();
    if (veltran::ReadSettingNumber(MappingKey) != chosen)
        veltran::WriteSetting(MappingKey, QString::number(chosen));
}

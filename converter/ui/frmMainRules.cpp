// The handlers of the rule check box, the rule button and the target options.
#include "frmMain.h"

#include "CharsetHeader.h"
#include "GeneralDate.h"
#include "RuleTable.h"
#include "StartUp.h"
#include "frmText.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QRadioButton>

using namespace veltran;

void frmMain::ConnectRuleHandlers() {
    connect(chkText, &QCheckBox::toggled, this, &frmMain::chkText_Click);
    for (QRadioButton* target : {optUtf8, optGb, optBig5}) {
        connect(target, &QRadioButton::toggled, this, [this](bool chosen) {
            if (chosen)
                TargetOption_Click();
        });
    }
    connect(cmdReplace, &QPushButton::clicked, this, &frmMain::cmdReplace_Click);
}

void frmMain::chkText_Click() {
    cmdReplace->setEnabled(chkText->isChecked());
}

void frmMain::TargetOption_Click() {
    // Only the enabled state follows the target; the mark's value stays the user's.
    chkU8BOM->setEnabled(optUtf8->isChecked());
}

void frmMain::cmdReplace_Click() {
    // The editor shows the header a run would use now: built at the first click, and
    // made again for the target chosen since. A run rebuilds it when it starts, so during
    // a run it stays the run's.
    const std::u16string now = GeneralDateText(QDateTime::currentDateTime()).toStdU16String();
    if (!PrepareCharsetHeader(ProgramRuleTable(), TargetEncoding(), now) && !Running)
        RefreshCharsetHeader(ProgramRuleTable(), TargetEncoding(), now);
    if (chkText->isChecked()) {
        // During a run this waits inside the run's event yield: the run resumes, with
        // the edited rules, once the editor is closed.
        frmText editor(this);
        editor.exec();
    }
}

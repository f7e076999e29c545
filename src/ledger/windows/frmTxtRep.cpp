// ApplyTextPrinterSettings and the escape-code editor.
#include "ledger/windows/frmTxtRep.h"

#include "ui/DialogKeys.h"
#include "ui/TxtPreview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Prepares a filled text printout with the current printer settings and shows its preview, and
// offers a list of escape codes with a small dialog to edit one. The settings are read anew at
// each call and applied before the preview opens, so a change in them affects the next printout.
void ApplyTextPrinterSettings(TfrmTxtRep& ReportWindow)
{
    ApplyTextPrinterSettingsTo(ReportWindow.Report, ReadTextPrinterSettings());
    ShowTextPreview(ReportWindow.Report);
}

// Clearing first lets the list be filled repeatedly without duplicates. The list owns the items
// created here.
void FillEscCodeList(QTreeWidget* ListView)
{
    ListView->clear();
    for (const QString& name : EscCodeNames())
        new QTreeWidgetItem(ListView, {name});
}

TfrmEditEscCode::TfrmEditEscCode(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEditEscCode"));
    auto* lblKod = new QLabel(QStringLiteral("Sekwencja kodu:"), this);
    lblKod->setObjectName(QStringLiteral("lblKod"));
    edtKod = new QLineEdit(this);
    edtKod->setObjectName(QStringLiteral("edtKod"));
    lblKod->setBuddy(edtKod);
    btnOK = addButton(QStringLiteral("OK"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblKod);
    layout->addWidget(edtKod);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // The form sees keys before the edit does, which lets the handler below work while the text
    // has the focus.
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        HandleDialogKeys(this, key, shift, leftControl_);
    };
}

// The text is returned as typed, without a check of the sequence. Confirming an emptied field
// gives an empty string, not the old value.
QString EditEscCode(const QString& Name, const QString& Value)
{
    TfrmEditEscCode dialog;
    dialog.setWindowTitle(QStringLiteral("Edycja - ") + Name);
    dialog.edtKod->setText(Value);
    return dialog.showModal() == mrOk ? dialog.edtKod->text() : Value;
}

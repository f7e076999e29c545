/*
 * Edits a document numbering mask and shows, while the user types, the number it would give.
 * EditMaska builds the dialog, loads the mask, runs it modally and returns the text. Changes of
 * the mask, the date or the number all lead to Przelicz, which hands the three inputs to
 * ExpandMaska and writes the answer into lblWynik. The date and the number serve the preview alone
 * and are lost when the dialog closes.
 */
#include "documents/windows/dlgMaski.h"

#include "accounts/Symbole.h"
#include "platform/widgets/DateEdit.h"
#include "services/ModalResult.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmDlgMaski::TfrmDlgMaski(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmDlgMaski"));
    setWindowTitle(QStringLiteral("EDYCJA MASKI"));
    edtMaska = new QLineEdit(this);
    edtMaska->setObjectName(QStringLiteral("edtMaska"));
    QFont bold = edtMaska->font();
    bold.setBold(true);
    edtMaska->setFont(bold);
    dteData = new widgets::DateEdit(this);
    dteData->setObjectName(QStringLiteral("dteData"));
    dteData->setCalendarPopup(false);
    dteData->setDate(QDate::currentDate());
    edtNumer = new QLineEdit(QStringLiteral("0"), this);
    edtNumer->setObjectName(QStringLiteral("edtNumer"));
    // The pattern admits digits only but also an empty field. Przelicz reads an empty field as 0,
    // and so too a run of digits too long for a 64-bit number; leading zeros vanish, so 0012
    // counts as 12.
    edtNumer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtNumer));
    lblWynik = new QLabel(this);
    lblWynik->setObjectName(QStringLiteral("lblWynik"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Maska numeracji :"), edtMaska);
    form->addRow(QStringLiteral("Data :"), dteData);
    form->addRow(QStringLiteral("Numer"), edtNumer);
    form->addRow(QStringLiteral("Wynik :"), lblWynik);
    auto* legend = new QFormLayout;
    legend->addRow(QStringLiteral("$"), new QLabel(QStringLiteral("- rok"), this));
    legend->addRow(QStringLiteral("@"), new QLabel(QStringLiteral("- miesiąc"), this));
    legend->addRow(QStringLiteral("%"), new QLabel(QStringLiteral("- dzień"), this));
    legend->addRow(QStringLiteral("#"), new QLabel(QStringLiteral("- numer"), this));

    btnZatwierdz = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(new QLabel(
        QStringLiteral("Maskę buduje się definiując fragmenty zmienne poprzez odpowiednie znaki."), this));
    main->addLayout(legend);
    main->addWidget(new QLabel(QStringLiteral("Np Maska : Rok/Miesiąc/Dzień/DOK/Numer"), this));
    main->addWidget(new QLabel(QStringLiteral("Prawidłowa maska : $$$$/@@/%%/DOK/####"), this));
    main->addLayout(buttonRow({btnZatwierdz, btnAnuluj}));

    // The signals are connected after the starting date and number are set, so building the dialog
    // computes nothing and lblWynik stays blank until the first Przelicz.
    QObject::connect(edtMaska, &QLineEdit::textChanged, this, [this] { Przelicz(); });
    QObject::connect(edtNumer, &QLineEdit::textChanged, this, [this] { Przelicz(); });
    QObject::connect(dteData, &QDateEdit::dateChanged, this, [this] { Przelicz(); });
}

void TfrmDlgMaski::Przelicz()
{
    lblWynik->setText(ExpandMaska(edtMaska->text(), dteData->date(), edtNumer->text().toLongLong()));
}

QString EditMaska(const QString& Maska, int MaxLength)
{
    TfrmDlgMaski dlg;
    // The limit goes in before the text, so QLineEdit cuts a longer Maska to MaxLength at once.
    // Confirming then returns the shortened text, while cancelling returns the full original,
    // because that branch gives back the parameter and not the field.
    if (MaxLength > 0) dlg.edtMaska->setMaxLength(MaxLength);
    dlg.edtMaska->setText(Maska);
    // This explicit call is needed for an empty Maska: setting an empty text on an empty field
    // emits no textChanged, and the result would stay blank.
    dlg.Przelicz();
    return dlg.showModal() == mrOk ? dlg.edtMaska->text() : Maska;
}

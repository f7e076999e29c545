// The opening-balance editor; see edBilansOtw.h.
#include "documents/windows/edBilansOtw.h"

#include "documents/dmZestBilansOtw.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/ZoEditPanel.h"

#include <QLabel>

namespace {

// Edits one opening-balance record: a debit and a credit amount in złoty and the same pair in the
// account's currency. The constructor binds the four edits to the query through dseSource and
// closes the currency pair for a PLN account. ValidateData then reads the four fields back, nets
// them for a one-balance account if the user agrees, and writes them rounded; its false result
// means that the user declined.
const QString kEditFormat = QStringLiteral("##########0.00");

widgets::DBEdit* amountEdit(QWidget* parent, widgets::DataSourceComponent* source, const char* name,
                            const char* field, int x, int y)
{
    auto* e = new widgets::DBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    e->setAlignment(Qt::AlignRight);
    e->setGeometry(x, y, 150, 22);
    return e;
}

// The buddy is optional because the two headings, lblZlote and lblWaluta, stand for a pair of
// edits and not for one.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(x, y);
    if (buddy) l->setBuddy(buddy);
    return l;
}

} // namespace

TfrmEditBilansOtw::TfrmEditBilansOtw(const QString& Typ, const QString& Waluta, QWidget* parent)
    : TfrmEditMain(parent), typ_(Typ)
{
    setObjectName(QStringLiteral("frmEditBilansOtw"));
    setWindowTitle(QStringLiteral("Bilans otwarcia"));
    TableName = QStringLiteral("R00004QZ");
    KeyFieldName = QStringLiteral("ID");
    // The amounts are typed in the edit format of the opening balance.
    qryDane->afterOpen = [](db::Dataset& ds) {
        // The formats sit on the query's fields, so they are set after opening, when fieldByName
        // can find them.
        for (const char* f : {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"}) {
            db::Field& field = ds.fieldByName(QLatin1String(f));
            field.setEditFormat(kEditFormat);
            field.setDisplayFormat(kEditFormat);
        }
    };

    lblZlote = label(epPanelMain, "lblZlote", QStringLiteral("Saldo w złotych:"), 16, 12);
    edtSaldoWn = amountEdit(epPanelMain, dseSource, "edtSaldoWn", "SALDOWN", 120, 40);
    edtSaldoMa = amountEdit(epPanelMain, dseSource, "edtSaldoMa", "SALDOMA", 120, 70);
    label(epPanelMain, "lblSaldoWn", QStringLiteral("Saldo WN:"), 32, 43, edtSaldoWn);
    label(epPanelMain, "lblSaldoMa", QStringLiteral("Saldo MA:"), 32, 73, edtSaldoMa);
    lblWaluta = label(epPanelMain, "lblWaluta", QStringLiteral("Saldo w walucie:"), 16, 108);
    edtSaldoWalWn = amountEdit(epPanelMain, dseSource, "edtSaldoWalWn", "SALDOWALWN", 120, 136);
    edtSaldoWalMa = amountEdit(epPanelMain, dseSource, "edtSaldoWalMa", "SALDOWALMA", 120, 166);
    label(epPanelMain, "lblSaldoWalWn", QStringLiteral("Saldo WN:"), 32, 139, edtSaldoWalWn);
    label(epPanelMain, "lblSaldoWalMa", QStringLiteral("Saldo MA:"), 32, 169, edtSaldoWalMa);
    // The case of the code does not matter, so "pln" closes the edits too. The closed fields still
    // pass through ValidateData with the values they hold.
    const bool pln = Waluta.toUpper() == QLatin1String("PLN");
    edtSaldoWalWn->setEnabled(!pln);
    edtSaldoWalMa->setEnabled(!pln);
    resize(320, 250);
}

bool TfrmEditBilansOtw::ValidateData()
{
    db::Field& fWn = qryDane->fieldByName(QStringLiteral("SALDOWN"));
    db::Field& fMa = qryDane->fieldByName(QStringLiteral("SALDOMA"));
    db::Field& fWalWn = qryDane->fieldByName(QStringLiteral("SALDOWALWN"));
    db::Field& fWalMa = qryDane->fieldByName(QStringLiteral("SALDOWALMA"));
    double wn = fWn.asDouble(), ma = fMa.asDouble(), walWn = fWalWn.asDouble(), walMa = fWalMa.asDouble();
    // Only type "J", in either case, is held to one side per pair; for other types NeedsNetting is
    // not even asked.
    if (typ_.toUpper() == QLatin1String("J") && NeedsNetting(wn, ma, walWn, walMa)) {
        // Declining returns before the fields are written, so the typed amounts stay as they are
        // for correction.
        if (AskYesNo(QStringLiteral("To konto jest jednosaldowe!\r\nCzy przeliczyć salda?")) != mrYes)
            return false;
        NetBalances(wn, ma, walWn, walMa);
    }
    // Written back with or without netting, so the record gets amounts of two decimals: 12.346
    // becomes 12.35.
    fWn.setAsDouble(double(RoundToDecimals(2, wn)));
    fMa.setAsDouble(double(RoundToDecimals(2, ma)));
    fWalWn.setAsDouble(double(RoundToDecimals(2, walWn)));
    fWalMa.setAsDouble(double(RoundToDecimals(2, walMa)));
    return true;
}

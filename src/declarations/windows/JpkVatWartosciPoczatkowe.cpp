// The JPK_V7 start values dialog.
#include "declarations/windows/JpkVatWartosciPoczatkowe.h"

#include "app/DMFirm.h"
#include "app/GlobalRoutines.h"
#include "declarations/jpk/JpkVat7Okresy.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/ZoSpinEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

// Throws rather than handing back null, so callers can use the reference unchecked.
db::Database& firma()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

} // namespace

TfrmJpkVatWartosciPoczatkowe::TfrmJpkVatWartosciPoczatkowe(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmJpkVatWartosciPoczatkowe"));
    setWindowTitle(QStringLiteral("Wartości początkowe JPK-V7M/JPK-V7K"));
    setKeyPreview(true);
    dbeDataRozpoczecia = new widgets::DateEdit(this);
    dbeDataRozpoczecia->setObjectName(QStringLiteral("dbeDataRozpoczecia"));
    // An empty date is a valid state here: zapiszWiersz stores it as NULL, and
    // ShowJpkVatWartosciPoczatkowe then reports that there is no start date.
    dbeDataRozpoczecia->setNullable(true);
    dbeNadwyzkaZPoprzedniejDeklaracji = new QLineEdit(this);
    dbeNadwyzkaZPoprzedniejDeklaracji->setObjectName(QStringLiteral("dbeNadwyzkaZPoprzedniejDeklaracji"));
    edtWspolczynnik = new TZoSpinEdit(this);
    edtWspolczynnik->setObjectName(QStringLiteral("edtWspolczynnik"));
    edtWspolczynnik->setRange(0, 100);
    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data pierwszej deklaracji:"), dbeDataRozpoczecia);
    form->addRow(QStringLiteral("Nadwyżka z poprzedniej deklaracji:"), dbeNadwyzkaZPoprzedniejDeklaracji);
    form->addRow(QStringLiteral("Wartość współczynnika struktury sprzedaży za poprzedni rok [%]:"),
                 edtWspolczynnik);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // btnOK has no modal result of its own, unlike btnAnuluj, because btnOKClick has to be able to
    // refuse the coefficient and keep the dialog open.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    // The stored row, or the defaults of a first use.
    db::Statement st(firma().connection(),
                     QStringLiteral("SELECT DATA_START, NADWYZKA FROM DeklaracjeVAT7MVAT7KStart LIMIT 1"));
    // Decides between UPDATE and INSERT when the row is saved.
    jestWiersz_ = st.step();
    if (jestWiersz_) {
        dbeDataRozpoczecia->setValue(DataStartuJpkV7(firma()));
        dbeNadwyzkaZPoprzedniejDeklaracji->setText(sys::formatFloat(QStringLiteral("0.00"), st.real(1)));
    } else {
        dbeNadwyzkaZPoprzedniejDeklaracji->setText(
            sys::formatFloat(QStringLiteral("0.00"), NadwyzkaZPoprzednichJpkV7(firma())));
        dbeDataRozpoczecia->setValue(QDate(2020, 10, 1));
    }
    // The read is ended before the parameters are fetched, so the statement does not stay open
    // over the table.
    st.reset();
    QString wspJpk, wsp;
    GetFirmParam(QStringLiteral("WSP_SPRZEDAZY_JPK"), wspJpk);
    // The general coefficient is read only when the JPK one is not stored; otherwise wsp stays
    // empty and WspolczynnikJpkV7 works from wspJpk.
    if (wspJpk.isEmpty()) GetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), wsp);
    edtWspolczynnik->setValue(WspolczynnikJpkV7(wspJpk, wsp));
}

void TfrmJpkVatWartosciPoczatkowe::zapiszWiersz()
{
    db::Database& f = firma();
    const QDate data = dbeDataRozpoczecia->value();
    bool ok = false;
    // Text that does not parse as an amount leaves ok false, and NULL is bound in place of a
    // number.
    const double nadwyzka = sys::parseAmount(dbeNadwyzkaZPoprzedniejDeklaracji->text(), &ok);
    db::Transaction tr(f);
    // The UPDATE has no WHERE clause: the table is treated as holding a single row, the one the
    // constructor read with LIMIT 1.
    db::Statement st(f.connection(),
                     jestWiersz_
                         ? QStringLiteral("UPDATE DeklaracjeVAT7MVAT7KStart SET DATA_START = ?, NADWYZKA = ?")
                         : QStringLiteral("INSERT INTO DeklaracjeVAT7MVAT7KStart (DATA_START, NADWYZKA) "
                                          "VALUES (?, ?)"));
    st.bindAll({data.isValid() ? QVariant(db::dateToStorage(data)) : QVariant(),
                ok ? QVariant(nadwyzka) : QVariant()});
    st.exec();
    tr.commit();
    // Set only after the commit. If the coefficient is then refused and the user presses the
    // button again, the second save updates this row instead of inserting another.
    jestWiersz_ = true;
}

// The date and surplus are committed before the coefficient is checked, so a refusal leaves them
// stored while the dialog stays open on the coefficient edit. Only an accepted coefficient reaches
// the parameters and closes the dialog with mrOk.
void TfrmJpkVatWartosciPoczatkowe::btnOKClick()
{
    zapiszWiersz();
    const QString odmowa = SprawdzWspolczynnikJpkV7(edtWspolczynnik->value());
    if (!odmowa.isEmpty()) {
        ShowInformation(odmowa);
        edtWspolczynnik->setFocus();
        return;
    }
    SetFirmParam(QStringLiteral("WSP_SPRZEDAZY_JPK"), QString::number(edtWspolczynnik->value()));
    if (DMF) (void)ApplyParamUpdates(DMF->tblParams);
    setModalResult(mrOk);
}

bool ShowJpkVatWartosciPoczatkowe()
{
    // The inner scope ends the wait cursor once the dialog is built, before showModal hands
    // control to the user.
    std::unique_ptr<TfrmJpkVatWartosciPoczatkowe> dlg;
    {
        widgets::WaitCursor wait;
        dlg = std::make_unique<TfrmJpkVatWartosciPoczatkowe>();
    }
    dlg->showModal();
    dlg.reset();
    // The answer comes from the database, not from the modal result: cancelling still gives true
    // when a start date was already stored, and saving an empty date gives false.
    return DataStartuJpkV7(firma()).isValid();
}

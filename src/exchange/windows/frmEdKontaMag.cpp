// The warehouse accounts window; see frmEdKontaMag.h.
#include "exchange/windows/frmEdKontaMag.h"

#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Runs a modal window that asks for a warehouse's missing account numbers and turns the way it was
// closed into a decision for the export. The constructor ends by reading the warehouse into a
// cached record and showing it in the fields. Confirming makes the close query check and write an
// edited copy, and the window stays open while an account is found missing. The decision is read
// after the modal run from the modal result and the flag of a failed write; EdytujKontaMagazynu
// performs the whole sequence in one call.
QLineEdit* konto(QWidget* parent, const char* name, const QString& hint)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    // The limit also applies to setText, so a text of 25 characters would be cut to its first 20.
    e->setMaxLength(20);
    return e;
}

} // namespace

TfrmEdKontaMag::TfrmEdKontaMag(db::Database& Modul, int Tag, QWidget* parent)
    : widgets::Form(parent), modul_(Modul), tag_(Tag)
{
    setObjectName(QStringLiteral("frmEdKontaMag"));
    setWindowTitle(QStringLiteral("Eksport danych z modułu WH"));

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);

    gbKonta = new QGroupBox(QStringLiteral("Brakujące numery kont"), this);
    edtKontoQZ = konto(gbKonta, "edtKontoQZ", QStringLiteral("Numer konta \"Towary w magazynie\""));
    edtKontoQZMa = konto(gbKonta, "edtKontoQZMa",
                         QStringLiteral("Numer konta \"Przychody ze sprzedaży towarów lub usług\""));
    edtKontoQZWn = konto(gbKonta, "edtKontoQZWn",
                         QStringLiteral("Numer konta \"Wartość sprzedanych towarów według cen zakupu\""));
    edtKontoQZVATMa = konto(gbKonta, "edtKontoQZVATMa",
                            QStringLiteral("Numer konta \"Rozrachunki z U.S. z tytułu podatku VAT należnego\""));
    edtKontoQZVATWn = konto(gbKonta, "edtKontoQZVATWn",
                            QStringLiteral("Numer konta \"Rozrachunki z U.S. z tytułu podatku VAT naliczonego\""));
    edtKontoPPO = konto(gbKonta, "edtKontoPPO", QStringLiteral("Numer konta \"Przychody przyszłych okresów\""));
    auto* pola = new QFormLayout(gbKonta);
    pola->addRow(QStringLiteral("Towary w magazynie:"), edtKontoQZ);
    pola->addRow(QStringLiteral("Przychód ze sprzedaży towarów lub usług:"), edtKontoQZMa);
    pola->addRow(QStringLiteral("Wartość sprzedanych towarów wg cen zakupu:"), edtKontoQZWn);
    pola->addRow(QStringLiteral("Rozrachunki z U.S. z tytułu podatku VAT należnego:"), edtKontoQZVATMa);
    pola->addRow(QStringLiteral("Rozrachunki z U.S. z tytułu podatku VAT naliczonego:"), edtKontoQZVATWn);
    pola->addRow(QStringLiteral("Przychody przyszłych okresów:"), edtKontoPPO);

    btnKontynuuj = addButton(QStringLiteral("Kontynuuj"), QStringLiteral("btnKontynuuj"));
    btnKontynuuj->setToolTip(QStringLiteral("Zatwierdzenie numerów kont i kontynuowanie eksportu"));
    btnPomin = addButton(QStringLiteral("Pomiń ten magazyn"), QStringLiteral("btnPomin"));
    btnPomin->setToolTip(QStringLiteral("Kontynuowanie eksportu z pominięciem danych z bieżącego magazynu"));
    btnPrzerwij = addButton(QStringLiteral("Przerwij eksport"), QStringLiteral("btnPrzerwij"));
    btnPrzerwij->setToolTip(QStringLiteral("Przerwanie eksportu"));
    // Decyzja tells the outcomes apart by these three results, so a change here needs the same
    // change in its switch.
    setButtonModalResult(btnKontynuuj, mrOk);
    setButtonModalResult(btnPomin, mrCancel);
    setButtonModalResult(btnPrzerwij, mrAbort);
    setDefaultButton(btnKontynuuj);
    // The cancel role belongs to the button that stops the export, although it is the skip button
    // that carries mrCancel.
    setCancelButton(btnPrzerwij);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(gbKonta);
    layout->addLayout(buttonRow({btnKontynuuj, btnPomin, btnPrzerwij}));

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { HandleDialogKeys(this, key, shift, left_); };
    // Only a close with mrOk reaches zatwierdz. The other results short-circuit the test, so what
    // was typed is neither checked nor written.
    onCloseQuery = [this] { return modalResult() != mrOk || zatwierdz(); };
    pokaz();
}

// Resets the record before the read, so that nothing from an earlier read can remain, and keeps
// the result in konta_ for zatwierdz to start from.
void TfrmEdKontaMag::pokaz()
{
    konta_ = {};
    konta_.Numer = tag_;
    CzytajKontaMagazynu(modul_, tag_, konta_);
    lblInfo->setText(QStringLiteral("     W magazynie \"%1\" nie zostały określone niektóre numery kont wymagane podczas "
                                    "procedury eksportu danych.")
                         .arg(konta_.Nazwa));
    edtKontoQZ->setText(konta_.KontoQZ);
    edtKontoQZMa->setText(konta_.KontoQZMa);
    edtKontoQZWn->setText(konta_.KontoQZWn);
    edtKontoQZVATMa->setText(konta_.KontoQZVATMa);
    edtKontoQZVATWn->setText(konta_.KontoQZVATWn);
    edtKontoPPO->setText(konta_.KontoPPO);
}

// Edits a copy, so parts of the record without a field keep the values read and a refused attempt
// leaves konta_ alone. A failed write also returns true; only a missing account keeps the window
// open.
bool TfrmEdKontaMag::zatwierdz()
{
    TKontaMagazynu k = konta_;
    k.KontoQZ = edtKontoQZ->text();
    k.KontoQZMa = edtKontoQZMa->text();
    k.KontoQZWn = edtKontoQZWn->text();
    k.KontoQZVATMa = edtKontoQZVATMa->text();
    k.KontoQZVATWn = edtKontoQZVATWn->text();
    k.KontoPPO = edtKontoPPO->text();
    QString komunikat, numer;
    const int brak = BrakujaceKontoMagazynu(k, komunikat, numer);
    // A negative result means no account is missing. Any other is used directly as an index into
    // the four fields below, so it must stay within 0 to 3 and follow their order: 2 puts the
    // focus on edtKontoQZWn.
    if (brak >= 0) {
        ShowError(komunikat, numer);
        QLineEdit* pola[] = {edtKontoQZ, edtKontoQZMa, edtKontoQZWn, edtKontoQZVATMa};
        pola[brak]->setFocus();
        return false;
    }
    try {
        ZapiszKontaMagazynu(modul_, k);
    } catch (const std::exception&) {
        // Reported and taken as a skip of the warehouse, never as a stop.
        zapisNieudany_ = true;
        ShowError(QStringLiteral("Nie udało się dokonać zapisu zmian w parametrach magazynu nr %1").arg(tag_),
                            QStringLiteral("UM_0386"));
    }
    return true;
}

// The failure flag outranks mrOk, because the export cannot count on accounts that were not
// written. Any result other than mrOk and mrAbort counts as a skip.
TDecyzjaKontMag TfrmEdKontaMag::Decyzja() const
{
    switch (modalResult()) {
    case mrOk: return zapisNieudany_ ? TDecyzjaKontMag::Pomin : TDecyzjaKontMag::Kontynuuj;
    case mrAbort: return TDecyzjaKontMag::Przerwij;
    default: return TDecyzjaKontMag::Pomin;
    }
}

TDecyzjaKontMag EdytujKontaMagazynu(db::Database& Modul, int Numer)
{
    auto okno = std::make_unique<TfrmEdKontaMag>(Modul, Numer);
    okno->showModal();
    return okno->Decyzja();
}

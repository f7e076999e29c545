// The rate row editor; see edVatPoz.h.
#include "documents/windows/edVatPoz.h"

#include "app/DMServer.h"
#include "app/IdCounters.h"
#include "documents/RecordScan.h"
#include "documents/windows/VatEntryWindows.h"
#include "platform/calc/ExtParser.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/CustomDBParserEdit.h"
#include "ui/DialogKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

QString S(const char* name)
{
    return QString::fromLatin1(name);
}

db::Field& F(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name));
}

double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Opens the record for editing only from Browse; a record already being edited or appended is left
// as it is, so the helper may be called before every write without losing pending values.
void editRecord(db::Dataset& ds)
{
    if (ds.state() == db::Dataset::State::Browse) ds.edit();
}

} // namespace

// Builds the controls and binds them to mdPoz by field name; the fields themselves come later,
// when EditVatPoz copies the structure of the entry's rows. Liczenie stays false until the window
// is shown, so loading a record computes nothing.
TfrmEdVatPoz::TfrmEdVatPoz(QWidget* Parent) : widgets::Form(Parent)
{
    setObjectName(S("frmEdVatPoz"));
    setWindowTitle(QStringLiteral("Stawka"));
    setKeyPreview(true);
    parser_ = new TExtParser(this);
    mdPoz.setName(S("mdPoz"));
    // Runs on each post, so the amounts that go back to the entry have two decimals: 12.3449 is
    // stored as 12.34. A null amount stays null.
    mdPoz.beforePost = [](db::Dataset& ds) {
        for (const char* name : {"KWOTANETTO", "KWOTAVAT"}) {
            db::Field& f = F(ds, name);
            if (!f.isNull()) f.setAsDouble(round2(f.asDouble()));
        }
    };
    // Only a change of the net recomputes the VAT. A VAT typed by hand does not come here as a
    // reason to compute, so it stays until the net or the rate changes.
    dsPoz.onDataChange = [this](db::DataSource&, db::Field* field) {
        if (!field || !Liczenie) return;
        if (field->name().compare(S("KWOTANETTO"), Qt::CaseInsensitive) == 0) Oblicz();
    };

    cbxStawka = new QComboBox(this);
    cbxStawka->setObjectName(S("cbxStawka"));
    cbxStawka->setMinimumWidth(220);
    btnStawka = new QToolButton(this);
    btnStawka->setObjectName(S("btnStawka"));
    btnStawka->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnStawka->setFocusPolicy(Qt::NoFocus);
    btnStawka->setEnabled(bool(services::documentEditor().chooseStawkaVat));
    auto amount = [this](const char* name, const char* field) {
        auto* e = new TCustomDBParserEdit(this);
        e->setObjectName(S(name));
        e->setParser(parser_);
        e->setEditFormat(S("##################.##"));
        e->setDisplayFormat(S("### ### ### ##0.00"));
        e->setAlignment(Qt::AlignRight);
        e->setDataSource(&dsPoz);
        e->setDataField(S(field));
        return e;
    };
    edtNetto = amount("edtNetto", "KWOTANETTO");
    edtVat = amount("edtVat", "KWOTAVAT");
    chkTaxFree = new widgets::DBCheck(this);
    chkTaxFree->setObjectName(S("chkTaxFree"));
    chkTaxFree->setText(QStringLiteral("  Zwrot VAT dla podróżnych"));
    chkTaxFree->setDataSource(&dsPoz);
    chkTaxFree->setDataField(S("TAX_FREE"));

    btnOK = addButton(QStringLiteral("&Zapisz"), S("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), S("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    // The window closes only when Zapisz accepts the row; otherwise it stays open with the focus
    // on the field to correct.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Zapisz()) setModalResult(mrOk);
    });
    connect(btnStawka, &QToolButton::clicked, this, [this] { WybierzStawke(); });
    // Qt sends currentIndexChanged for changes made by code too; filling_ lets stawkaWybrana tell
    // those from a choice of the user.
    connect(cbxStawka, &QComboBox::currentIndexChanged, this, [this] { stawkaWybrana(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Stawka VAT:"), this), 0, 0);
    grid->addWidget(cbxStawka, 0, 1);
    grid->addWidget(btnStawka, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kwota netto:"), this), 1, 0);
    grid->addWidget(edtNetto, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kwota VAT:"), this), 2, 0);
    grid->addWidget(edtVat, 2, 1);
    grid->addWidget(chkTaxFree, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // While the rate list is dropped down, the keys are left to it instead of being treated as
        // keys of the dialog.
        if (cbxStawka->view() && cbxStawka->view()->isVisible()) return;
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    // The computation starts only here, after EditVatPoz has prepared the record, so a stored VAT
    // that differs from the computed one survives the opening.
    onShow = [this] {
        Liczenie = true;
        updateControls();
    };
}

TfrmEdVatPoz::~TfrmEdVatPoz() = default;

// Needs ListaRodzaj and Uzyte set beforehand. filling_ is held because clearing the box and adding
// its first item move the selection, which would otherwise overwrite IDSTAWKI. Each item carries
// the rate's id as its data, and the date in the caption tells apart rates of the same name.
void TfrmEdVatPoz::FillStawki()
{
    QScopedValueRollback<bool> busy(filling_, true);
    stawki_ = StawkiListy(ListaRodzaj, Uzyte);
    cbxStawka->clear();
    for (const TStawkaVat& s : stawki_)
        cbxStawka->addItem(
            s.Nazwa + QStringLiteral("  (") + s.DataWprowadzenia.toString(S("dd-MM-yyyy")) + u')', s.Id);
    showRate();
}

void TfrmEdVatPoz::showRate()
{
    QScopedValueRollback<bool> busy(filling_, true);
    const int id = mdPoz.isActive() ? IdFieldValue(mdPoz, S("IDSTAWKI")) : 0;
    // A rate that is not in the list gives index -1, an empty box; the record itself is not
    // touched here.
    cbxStawka->setCurrentIndex(cbxStawka->findData(id));
}

double TfrmEdVatPoz::WartoscStawki() const
{
    auto& rec = const_cast<db::MemTable&>(mdPoz);
    return VatStawkaWartosc(IdFieldValue(rec, S("IDSTAWKI")));
}

// Writes the user's choice into the record, or clears the rate when nothing is selected. The
// controls are refreshed here as well, since Oblicz returns early when the computation is off.
void TfrmEdVatPoz::stawkaWybrana()
{
    if (filling_ || !mdPoz.isActive()) return;
    editRecord(mdPoz);
    const QVariant id = cbxStawka->currentData();
    if (id.isValid())
        F(mdPoz, "IDSTAWKI").setAsInt(id.toInt());
    else
        F(mdPoz, "IDSTAWKI").clear();
    if (Liczenie) Oblicz();
    updateControls();
}

void TfrmEdVatPoz::Oblicz()
{
    if (!Liczenie || !mdPoz.isActive()) return;
    // The writes below change fields of the same record and come back through dsPoz; with Liczenie
    // off they cannot start the computation again.
    QScopedValueRollback<bool> off(Liczenie, false);
    editRecord(mdPoz);
    const int id = IdFieldValue(mdPoz, S("IDSTAWKI"));
    // Rate 114 keeps its VAT as entered, as it has no net to compute from. For the others a net of
    // 200.00 at 23 per cent gives 46.00.
    if (id != 114)
        F(mdPoz, "KWOTAVAT").setAsDouble(ObliczKwoteVat(F(mdPoz, "KWOTANETTO").asDouble(), WartoscStawki()));
    // The refund mark may stay only with rate 104; changing to another rate removes it.
    if (id != 104) F(mdPoz, "TAX_FREE").setAsBool(false);
    updateControls();
}

// Enables the controls by the row's rate: with 114 only the VAT can be edited, and the refund box
// is open only for 104.
void TfrmEdVatPoz::updateControls()
{
    const int id = mdPoz.isActive() ? IdFieldValue(mdPoz, S("IDSTAWKI")) : 0;
    const bool tylkoVat = id == 114;
    cbxStawka->setEnabled(!tylkoVat);
    btnStawka->setEnabled(!tylkoVat && bool(services::documentEditor().chooseStawkaVat));
    edtNetto->setEnabled(!tylkoVat);
    chkTaxFree->setEnabled(id == 104);
    const double wartosc = WartoscStawki();
    // lastWartosc_ starts at -1, so the first call gets through even for 0 per cent and sets the
    // VAT box, which is then closed for a zero rate other than 114.
    if (wartosc != lastWartosc_) {
        lastWartosc_ = wartosc;
        edtVat->setEnabled(tylkoVat || wartosc != 0);
    }
}

void TfrmEdVatPoz::WybierzStawke()
{
    const auto& choose = services::documentEditor().chooseStawkaVat;
    if (!choose) return;
    int chosen = 0;
    const bool ok = choose(ZestawStawekListy(ListaRodzaj), chosen);
    // The list is read again whether or not a rate was chosen, and before the check below, which
    // decides by its items whether the row's rate is offered.
    FillStawki();
    if (ok) {
        editRecord(mdPoz);
        F(mdPoz, "IDSTAWKI").setAsInt(chosen);
    }
    // A rate the list does not offer (another row's, another list's) is no rate.
    if (cbxStawka->findData(IdFieldValue(mdPoz, S("IDSTAWKI"))) < 0) {
        editRecord(mdPoz);
        F(mdPoz, "IDSTAWKI").clear();
    }
    showRate();
    if (Liczenie) Oblicz();
    updateControls();
}

// Posts the copy and checks it; on a refusal it puts the focus on the field concerned and returns
// false. Nothing is written to the entry's rows here, EditVatPoz does that.
bool TfrmEdVatPoz::Zapisz()
{
    btnOK->setFocus(Qt::OtherFocusReason);
    // The rounding before the post writes KWOTANETTO again; with the computation on, that would
    // replace a VAT typed by hand just before it is checked.
    QScopedValueRollback<bool> off(Liczenie, false);
    if (mdPoz.state() != db::Dataset::State::Browse) mdPoz.post();
    const int id = IdFieldValue(mdPoz, S("IDSTAWKI"));
    // A row of rate 114 has a net of zero by design, so it must leave before the check that
    // demands a net.
    if (id == 114) return true;
    const double netto = F(mdPoz, "KWOTANETTO").asDouble();
    if (netto == 0) {
        ShowInformation(QStringLiteral("Kwota netto musi być podana!"));
        edtNetto->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (id == 0) {
        ShowInformation(QStringLiteral("Stawka musi być podana!"));
        cbxStawka->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The question comes only when the VAT is beyond the tolerance around the computed amount; any
    // answer but yes returns the user to the VAT.
    if (VatPozaTolerancja(netto, WartoscStawki(), F(mdPoz, "KWOTAVAT").asDouble()) &&
        AskConfirmation(
            QStringLiteral("Kwota VAT różni się od obliczonej.\r\nCzy akceptujesz wpisaną kwotę?"), 2) !=
            mrYes) {
        edtVat->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void EditVatPoz(int IdVatRej, int IdPoz, db::Dataset& Pozycje, int ListaRodzaj, double Propozycja, int Mode,
                QWidget* Parent)
{
    if (ListaRodzaj == 0) return;
    auto form = std::make_unique<TfrmEdVatPoz>(Parent);
    form->ListaRodzaj = ListaRodzaj;
    db::MemTable& rec = form->mdPoz;
    rec.copyStructure(Pozycje);
    rec.open();
    form->dbsPoz.SetFieldID(S("ID"));
    form->dbsPoz.SetSource(&Pozycje);
    form->dbsPoz.SetDest(&rec);
    if (Mode == 0) {
        // When no row has this ID, the editor ends without showing a window.
        if (!form->dbsPoz.CopyRecord(IdPoz)) return;
        rec.locate(S("ID"), IdPoz);
    } else {
        rec.append();
        F(rec, "ID").setAsInt(int(NextStoredNumber(DM->dbFirmRok, 9)));
        F(rec, "IDVATREJ").setAsInt(IdVatRej);
        F(rec, "KWOTANETTO").setAsDouble(0);
        F(rec, "KWOTAVAT").setAsDouble(0);
        F(rec, "TAX_FREE").setAsBool(false);
        rec.post();
    }
    const int stawka = IdFieldValue(rec, S("IDSTAWKI"));
    rec.edit();
    // For rate 114 the proposal is the VAT and always replaces the stored one, so the caller must
    // pass the row's present VAT to keep it.
    if (stawka == 114) {
        F(rec, "KWOTANETTO").setAsDouble(0);
        F(rec, "KWOTAVAT").setAsDouble(round2(Propozycja));
    } else if (F(rec, "KWOTANETTO").asDouble() == 0 && Propozycja != 0) {
        F(rec, "KWOTANETTO").setAsDouble(round2(Propozycja));
        F(rec, "KWOTAVAT").setAsDouble(ObliczKwoteVat(Propozycja, VatStawkaWartosc(stawka)));
    }
    {
        TRecordScan scan(Pozycje, true);
        for (Pozycje.first(); !Pozycje.eof(); Pozycje.next()) {
            if (IdFieldValue(Pozycje, S("IDVATREJ")) != IdVatRej) continue;
            const int other = IdFieldValue(Pozycje, S("IDSTAWKI"));
            // The row's own rate is left out of the used ones, or it could not be shown in its own
            // list. Editing a row of rate 12 beside rows of rates 10 and 0 puts only 10 into
            // Uzyte.
            if (other != stawka && other != 0) form->Uzyte.insert(other);
        }
    }
    form->FillStawki();
    const int id = IdFieldValue(rec, S("ID"));
    // Leaving without saving drops the copy; Pozycje has not been written to by then.
    if (form->showModal() != mrOk) return;
    if (rec.state() != db::Dataset::State::Browse) rec.post();
    form->dbsPoz.WriteBack();
    Pozycje.locate(S("ID"), id);
}

// The VAT register filter dialog; see fltRejestrVAT.h.
#include "documents/windows/fltRejestrVAT.h"

#include "app/DateUtils.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "documents/VatRodzaje.h"
#include "documents/windows/DateRangeBox.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/widgets/DateEdit.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Collects the conditions for one side of the VAT register and turns them into a TfltRejVAT and
// the TRejVatWarunek derived from it. ExecuteRejestrVatFiltr first has Prepare fill the lists for
// the side, then attaches the profile, and after that either shows the dialog or repairs the
// stored values silently. CheckValues guards the dialog and FixValues the silent path; both keep
// the same rules, so a change to one belongs in the other too. Values reads the controls only
// after one of them has run.
QPointer<TfrmRejestrVatFiltr> frmRejestrVatFiltr;

namespace {

// The dialog's dates, kept in the profile as "dd-mm-yyyy".
class TRejVatDateEdit : public widgets::DateEdit
{
public:
    using DateEdit::DateEdit;
};

// Tied to TRejVatDateEdit rather than to QDateEdit, so this reading and writing of "Date" belongs
// to this dialog's edits alone. It runs once per program, however often the form is built.
void registerDateProperty()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStoredProperty<TRejVatDateEdit>(
        QStringLiteral("Date"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(TextProperty(QStringLiteral("Date"), static_cast<QDateEdit*>(o)->date().toString(
                                                                   QStringLiteral("dd-MM-yyyy"))));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            for (const TStoredProperty& p : values) {
                if (p.path.compare(QStringLiteral("Date"), Qt::CaseInsensitive) != 0) continue;
                bool ok = false;
                const QDate date =
                    QDate::fromString(ParseFormTextString(p.value.lines, &ok), QStringLiteral("dd-MM-yyyy"));
                // A text that is unreadable or not a date is skipped, so the edit keeps the fiscal
                // year bound that the constructor gave it.
                if (ok && date.isValid()) static_cast<QDateEdit*>(o)->setDate(date);
            }
        });
}

// Has to create a TRejVatDateEdit, since that is the type the stored "Date" property is registered
// for; callers see just a QDateEdit.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* e = new TRejVatDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// The bound may be invalid when no fiscal year is set, which is why the checks below test isValid
// before comparing with it.
QDate rokOd()
{
    return CurrentRok.PoczRoku.date();
}
QDate rokDo()
{
    return CurrentRok.KoniecRoku.date();
}

} // namespace

// Sets the defaults before the store is created and long before a profile is attached, so restored
// values replace them and not the other way round. The register and kind lists are still empty at
// the end; Prepare fills them once the side is known.
TfrmRejestrVatFiltr::TfrmRejestrVatFiltr(QWidget* parent) : widgets::Form(parent)
{
    registerDateProperty();
    setObjectName(QStringLiteral("frmRejestrVatFiltr"));
    setWindowTitle(QStringLiteral("Filtr"));
    setKeyPreview(true);

    gbxWpisy = new QGroupBox(QStringLiteral("Rodzaj wpisów :"), this);
    gbxWpisy->setObjectName(QStringLiteral("gbxWpisy"));
    rbWpisyWszystkie = radio(gbxWpisy, "rbWpisyWszystkie", QStringLiteral("Wszystkie"));
    rbKorygujace = radio(gbxWpisy, "rbKorygujace", QStringLiteral("Korygujące"));
    rbBezKorygujacych = radio(gbxWpisy, "rbBezKorygujacych", QStringLiteral("Bez korygujących"));
    rbWpisyWszystkie->setChecked(true);
    auto* wpisy = new QVBoxLayout(gbxWpisy);
    for (QRadioButton* r : {rbWpisyWszystkie, rbKorygujace, rbBezKorygujacych})
        wpisy->addWidget(r);

    // Made one after the other: the tab order follows.
    QDateEdit* od = dateEdit(this, "dtpOd");
    QDateEdit* doDaty = dateEdit(this, "dtpDo");
    const TDateRangeBox daty = NewDateRangeBox(
        this, QStringLiteral("Data VAT:"), od, doDaty, true,
        [this](const QDate& From, const QDate& To) { SetDates(From, To); },
        [] {
            return std::pair{rokOd(), rokDo()};
        });
    gbxDaty = daty.gbxDaty;
    dtpOd = daty.dtpOd;
    dtpDo = daty.dtpDo;
    cbxWszystkie = daty.cbxWszystkie;
    btnRokObr = daty.btnRokObr;
    btnRokKal = daty.btnRokKal;
    btnMiesiac = daty.btnMiesiac;
    btnTydzien = daty.btnTydzien;
    btnDzien = daty.btnDzien;

    gbxEwidencja = new QGroupBox(QStringLiteral("Ewidencja :"), this);
    gbxEwidencja->setObjectName(QStringLiteral("gbxEwidencja"));
    rbEwidWszystkie = radio(gbxEwidencja, "rbEwidWszystkie", QStringLiteral("Wszystkie"));
    rbEwidWybrana = radio(gbxEwidencja, "rbEwidWybrana", QStringLiteral("Wybrana"));
    cbxEwidencja = new QComboBox(gbxEwidencja);
    cbxEwidencja->setObjectName(QStringLiteral("cbxEwidencja"));
    rbEwidWszystkie->setChecked(true);
    auto* ewid = new QVBoxLayout(gbxEwidencja);
    ewid->addWidget(rbEwidWszystkie);
    ewid->addWidget(rbEwidWybrana);
    ewid->addWidget(cbxEwidencja);

    gbxRodzaj = new QGroupBox(QStringLiteral("Rodzaj zakupu:"), this);
    gbxRodzaj->setObjectName(QStringLiteral("gbxRodzaj"));
    lbxRodzaj = new QListWidget(gbxRodzaj);
    lbxRodzaj->setObjectName(QStringLiteral("lbxRodzaj"));
    auto* rodzaj = new QVBoxLayout(gbxRodzaj);
    rodzaj->addWidget(lbxRodzaj);

    // EnableControls works out everything from the current state of the buttons, so it does no
    // harm that switching between the two radio buttons calls it twice.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{cbxWszystkie, rbEwidWszystkie, rbEwidWybrana})
        connect(b, &QAbstractButton::toggled, this, [this] { EnableControls(); });

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    setButtonModalResult(btnOK, mrOk);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* left = new QVBoxLayout;
    left->addWidget(gbxWpisy);
    left->addWidget(gbxDaty);
    left->addWidget(gbxEwidencja);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(gbxRodzaj, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    // Defaults when nothing is saved: the fiscal year, everything.
    SetDates(rokOd(), rokDo());
    cbxWszystkie->setChecked(true);

    apsFiltr = new TAutoPropertiesStore(this);
    apsFiltr->setObjectName(QStringLiteral("apsFiltr"));
    for (QObject* c : std::initializer_list<QObject*>{rbWpisyWszystkie, rbKorygujace, rbBezKorygujacych,
                                                      cbxWszystkie, rbEwidWszystkie, rbEwidWybrana})
        apsFiltr->items().Add(c, {QStringLiteral("Checked")});
    for (QObject* c : std::initializer_list<QObject*>{dtpOd, dtpDo})
        apsFiltr->items().Add(c, {QStringLiteral("Date")});
    apsFiltr->items().Add(cbxEwidencja, {QStringLiteral("Text")});
    // The kind is kept as a row number, not as text, so its meaning depends on the order of the
    // list that Prepare fills for the side.
    apsFiltr->items().Add(lbxRodzaj, {QStringLiteral("ItemIndex")});

    // Only closing with "Zapisz" is checked; a failed check keeps the dialog open, while
    // cancelling goes through whatever the controls hold.
    onCloseQuery = [this] { return modalResult() != mrOk || CheckValues(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    EnableControls();
}

// Fills the lists for the side: Z means purchases, any other letter is treated as sales. Must run
// before the profile is attached, because a stored register name or kind row can be selected only
// in a list that already has it. An inactive Nazwy leaves the register list empty.
void TfrmRejestrVatFiltr::Prepare(QChar Side, db::Dataset& Nazwy)
{
    cbxEwidencja->clear();
    if (Nazwy.isActive()) {
        // The loop walks the caller's own dataset, so its position is kept and its bound controls
        // are held still during the scan.
        db::KeepPosition keep(Nazwy);
        db::ControlsDisabled quiet(Nazwy);
        for (Nazwy.first(); !Nazwy.eof(); Nazwy.next()) {
            if (Nazwy.fieldByName(QStringLiteral("TYP")).asString() == QString(Side))
                cbxEwidencja->addItem(Nazwy.fieldByName(QStringLiteral("NAZWA")).asString());
        }
    }
    // A combo box selects its first item by itself when it is filled. Clearing that keeps a
    // register the user never picked from passing the check for an empty name.
    cbxEwidencja->setCurrentIndex(-1);
    const bool zakup = Side == QLatin1Char('Z');
    gbxRodzaj->setTitle(zakup ? QStringLiteral("Rodzaj zakupu:") : QStringLiteral("Rodzaj sprzedaży:"));
    lbxRodzaj->clear();
    // This row takes index 0 and moves the kinds down by one: the first kind is row 1, the second
    // row 2. Values passes the row on as Rodzaj, so 0 there stands for all kinds.
    lbxRodzaj->addItem(QStringLiteral("[wszystkie]"));
    lbxRodzaj->addItems(zakup ? RodzajeZakupu() : RodzajeSprzedazy());
    lbxRodzaj->setCurrentRow(0);
}

void TfrmRejestrVatFiltr::SetDates(const QDate& From, const QDate& To)
{
    dtpOd->setDate(From);
    dtpDo->setDate(To);
}

void TfrmRejestrVatFiltr::EnableControls()
{
    dtpOd->setEnabled(!cbxWszystkie->isChecked());
    dtpDo->setEnabled(!cbxWszystkie->isChecked());
    cbxEwidencja->setEnabled(rbEwidWybrana->isChecked());
}

// Typ and SortKolumna have no control in the dialog and are carried over from Base; everything
// else is read anew. ZakresDat is the reverse of "Wszystkie", and the dates are filled in even
// when it is false.
TfltRejVAT TfrmRejestrVatFiltr::Values(const TfltRejVAT& Base) const
{
    TfltRejVAT f;
    f.Typ = Base.Typ;
    f.SortKolumna = Base.SortKolumna;
    f.ZakresDat = !cbxWszystkie->isChecked();
    f.DataOd = dtpOd->date();
    f.DataDo = dtpDo->date();
    f.Korekta = rbKorygujace->isChecked()        ? QLatin1Char('K')
                : rbBezKorygujacych->isChecked() ? QLatin1Char('B')
                                                 : QLatin1Char('W');
    f.WybranyRejestr = rbEwidWybrana->isChecked();
    // The combo box can keep a selected name while "Wszystkie" is in force, so the name is taken
    // only when a single register was asked for.
    f.NazwaRejestru = f.WybranyRejestr ? cbxEwidencja->currentText() : QString();
    // With no row selected currentRow is -1, which would wrap to 65535 in the unsigned field; it
    // is raised to 0, all kinds.
    f.Rodzaj = uint16_t(std::max(0, lbxRodzaj->currentRow()));
    return f;
}

// Stops at the first broken rule, so one message is shown at a time. A date outside the fiscal
// year is moved to the bound and the closing is still refused, letting the user see the new value
// and confirm it. Dates in the wrong order are left for the user to sort out. Equal dates pass as
// a range of one day.
bool TfrmRejestrVatFiltr::CheckValues()
{
    if (!cbxWszystkie->isChecked()) {
        if (dtpDo->date() < dtpOd->date()) {
            ShowInformation(QStringLiteral("Data końcowa nie może być wcześniejsza od początkowej."));
            dtpDo->setFocus();
            return false;
        }
        if (rokOd().isValid() && dtpOd->date() < rokOd()) {
            ShowInformation(QStringLiteral(
                "Data początkowa nie może być wcześniejsza niż początek roku obrachunkowego."));
            dtpOd->setDate(rokOd());
            dtpOd->setFocus();
            return false;
        }
        if (rokDo().isValid() && dtpDo->date() > rokDo()) {
            ShowInformation(QStringLiteral("Data końcowa nie może przekraczać końca roku obrachunkowego."));
            dtpDo->setDate(rokDo());
            dtpDo->setFocus();
            return false;
        }
    }
    if (rbEwidWybrana->isChecked() && cbxEwidencja->currentText().isEmpty()) {
        ShowInformation(QStringLiteral("Trzeba wskazać ewidencję lub wybrać \"Wszystkie\"."));
        rbEwidWybrana->setFocus();
        return false;
    }
    return true;
}

// Repairs without messages what CheckValues would refuse. The dates are first drawn to the year's
// bounds and only then compared, so a range wholly outside the year is caught: with a year from 1
// January, a stored range of 1 to 30 November of the year before gets 1 January as its start, now
// later than its end, and the filter falls back to all dates.
void TfrmRejestrVatFiltr::FixValues()
{
    if (!cbxWszystkie->isChecked()) {
        if (rokOd().isValid() && dtpOd->date() < rokOd()) dtpOd->setDate(rokOd());
        if (rokDo().isValid() && dtpDo->date() > rokDo()) dtpDo->setDate(rokDo());
        if (dtpDo->date() < dtpOd->date()) cbxWszystkie->setChecked(true);
    }
    // A register may be marked as chosen while no name is selected, for instance when the list is
    // empty; the filter then takes all registers.
    if (rbEwidWybrana->isChecked() && cbxEwidencja->currentText().isEmpty())
        rbEwidWszystkie->setChecked(true);
}

// Filtr is both input and output: its Typ picks the side and the profile section, and its sort
// column survives into the result. When the form cannot be created or the user cancels, Filtr and
// Warunek stay untouched.
bool ExecuteRejestrVatFiltr(db::Dataset& Nazwy, bool ShowDialog, TfltRejVAT& Filtr, TRejVatWarunek& Warunek)
{
    if (!CreateMdiForm(frmRejestrVatFiltr)) return false;
    struct Release
    {
        ~Release()
        {
            delete frmRejestrVatFiltr.data();
            frmRejestrVatFiltr = nullptr;
        }
    } release;
    TfrmRejestrVatFiltr& form = *frmRejestrVatFiltr;
    form.Prepare(Filtr.Typ, Nazwy);

    // The side's letter ends the section name, so purchases and sales keep separate settings; Z
    // gives "RejstrVatFLTZ". Stored settings are found by this exact spelling.
    form.apsFiltr->setIniSection(QStringLiteral("RejstrVatFLT") + QString(Filtr.Typ));
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*form.apsFiltr, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    form.apsFiltr->setActive(false);
    // Brings the enabled state in line with the restored buttons even where restoring changed
    // nothing and so sent no toggled signal.
    form.EnableControls();

    if (ShowDialog) {
        // Cancelled: the filter in force stays as it was.
        if (form.showModal() != mrOk) return false;
        form.apsFiltr->SaveProperties();
    } else {
        // Saved settings pass the same checks as the dialog's.
        form.FixValues();
    }
    // Values returns a new structure, so reading the old Filtr as its base while assigning to it
    // is sound. The condition must be built afterwards, from the new values.
    Filtr = form.Values(Filtr);
    Warunek = RejVatWarunek(Filtr);
    return true;
}

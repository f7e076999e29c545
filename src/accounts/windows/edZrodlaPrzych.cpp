// The income source, yearly result and share editors; see edZrodlaPrzych.h.
#include "accounts/windows/edZrodlaPrzych.h"

#include "accounts/ZrodlaPrzych.h"
#include "app/DMGServer.h"
#include "app/SessionState.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Edits income sources, their revenues and costs for a year, and the owners' shares in them, all
// in the global database. Fields with a plain edit are bound to the row directly. The radio
// buttons, month lists and owner's name are not bound: their handlers write through setField, and
// the show hooks bring them in line with the row. A source can also be filled from a registered
// firm, which fixes its type. Before saving, each ValidateData completes or gathers the row and
// asks a check function, then points the user to the control at fault.
int idOf(const db::Dataset& ds)
{
    const db::Field& id = ds.fieldByName(QStringLiteral("ID"));
    return id.isNull() ? 0 : id.asInt();
}

// Lets a button or list handler write at any moment: a row that is only being browsed is first
// switched to editing, while one being inserted or edited is left in its state.
void setField(db::Dataset& ds, const QString& field, const QVariant& value)
{
    if (ds.state() == db::Dataset::State::Browse) ds.edit();
    ds.fieldByName(field).setValue(value);
}

// Rounds before converting to double, then formats for display with a decimal comma and two
// places: 12.5 becomes "12,50".
QString kwota(long double value)
{
    return QLocale(QLocale::Polish).toString(double(RoundToDecimals(2, value)), 'f', 2);
}

} // namespace

// ---- source -------------------------------------------------------------------------------------

TfrmEditZrodlaPrzych::TfrmEditZrodlaPrzych(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Żródło przychodów"), QStringLiteral("D00012QZ"),
                        QStringLiteral("dbGlobal"), QStringLiteral("ssnGlobal"), parent)
{
    setObjectName(QStringLiteral("frmEditZrodlaPrzych"));
    GlobalKey = true;
    auto* typ = new QGroupBox(QStringLiteral(" Typ źródła przychodów "), this);
    typ->setObjectName(QStringLiteral("rgTyp"));
    // Both buttons share the group box as parent, which makes them exclude each other.
    rbKsiega = new QRadioButton(QStringLiteral("Księga handlowa, księga podatkowa"), typ);
    rbKsiega->setObjectName(QStringLiteral("rbKsiega"));
    rbNajem = new QRadioButton(QStringLiteral("Najem, dzierżawa i inne"), typ);
    rbNajem->setObjectName(QStringLiteral("rbNajem"));
    auto* typy = new QVBoxLayout(typ);
    typy->addWidget(rbKsiega);
    typy->addWidget(rbNajem);
    pnlPola->addRow(typ);
    edtRodzaj = AddEdit(QStringLiteral("&Rodzaj działalności :"), QStringLiteral("RODZAJDZIALALNOSCI"),
                        QStringLiteral("edtRodzaj"));
    // Built by hand, not with AddEdit, because the name shares its row with the firm button.
    edtNazwa = new widgets::DBEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setDataSource(dseEdit);
    edtNazwa->setDataField(QStringLiteral("NAZWA"));
    btnFirma = new QToolButton(this);
    btnFirma->setObjectName(QStringLiteral("btnFirma"));
    btnFirma->setText(QStringLiteral("..."));
    btnFirma->setToolTip(
        QStringLiteral("Wybierz źródło z zarejestrowanych w systemie (Alt + strzałka w ół)"));
    connect(btnFirma, &QToolButton::clicked, this, [this] { WybierzFirme(); });
    auto* wybierz = new QAction(edtNazwa);
    wybierz->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // The shortcut works only while the name edit has the focus, so Alt+Down keeps its usual
    // meaning in other controls.
    wybierz->setShortcutContext(Qt::WidgetShortcut);
    edtNazwa->addAction(wybierz);
    connect(wybierz, &QAction::triggered, this, [this] { WybierzFirme(); });
    auto* nazwa = new QHBoxLayout;
    nazwa->addWidget(edtNazwa, 1);
    nazwa->addWidget(btnFirma);
    pnlPola->addRow(QStringLiteral("Naz&wa :"), nazwa);
    // A form row that holds a layout gets a label without a buddy. Setting it makes the mnemonic
    // in "Naz&wa" lead to the edit.
    if (auto* label = qobject_cast<QLabel*>(pnlPola->labelForField(nazwa))) label->setBuddy(edtNazwa);
    edtMiejsce = AddEdit(QStringLiteral("&Miejsce prowadzenia :"), QStringLiteral("MIEJSCEDZIALALNOSCI"),
                         QStringLiteral("edtMiejsce"));
    edtNip = AddEdit(QStringLiteral("Numer NI&P :"), QStringLiteral("NIP"), QStringLiteral("edtNip"));
    edtRegon = AddEdit(QStringLiteral("Numer RE&GON :"), QStringLiteral("REGON"), QStringLiteral("edtRegon"));
    edtRodzaj->setMaxLength(40);
    edtNazwa->setMaxLength(40);
    edtMiejsce->setMaxLength(80);
    edtNip->setMaxLength(13);
    edtRegon->setMaxLength(9);
    auto chooseType = [this](int value) {
        setField(tblEdit, QStringLiteral("TYPZRODLA"), value);
        pokazTyp();
    };
    // The signal clicked comes from the user and not from setChecked, so pokazTyp can set the
    // buttons without writing to the row. The two buttons store 0 and 2; type 1 cannot be chosen
    // here.
    connect(rbKsiega, &QRadioButton::clicked, this, [chooseType] { chooseType(0); });
    connect(rbNajem, &QRadioButton::clicked, this, [chooseType] { chooseType(2); });
    tblEdit.onNewRecord = [](db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("TYPZRODLA")).setAsInt(0);
        // 0 means that the source is not taken from a registered firm. The show hook reads it to
        // decide whether the type may still be changed.
        ds.fieldByName(QStringLiteral("NUMERWSYSTEMIE")).setAsInt(0);
    };
    onShow = [this] {
        pokazTyp();
        // A source taken from a registered firm keeps its type, so both buttons are locked when it
        // is opened again.
        const bool firma = tblEdit.fieldByName(QStringLiteral("NUMERWSYSTEMIE")).asInt() != 0;
        rbKsiega->setEnabled(!firma);
        rbNajem->setEnabled(!firma);
        // The first control depends on the mode: the type for Mode 1, otherwise the name. The cast
        // gives both branches one pointer type.
        QWidget* first = Mode() == 1 ? static_cast<QWidget*>(rbKsiega) : edtNazwa;
        first->setFocus();
        leftControl_ = first;
    };
}

// Brings the buttons and the visible rows in line with TYPZRODLA. It reads the field and writes
// nothing to the row, so it has to be called after each change of the type.
void TfrmEditZrodlaPrzych::pokazTyp()
{
    if (!tblEdit.isActive()) return;
    const int typ = tblEdit.fieldByName(QStringLiteral("TYPZRODLA")).asInt();
    // With type 1 neither of these calls checks a button.
    rbKsiega->setChecked(typ == 0);
    rbNajem->setChecked(typ == 2);
    // Rent and others keep name and place only; the older type 1 shows all it needs.
    auto row = [this](QWidget* edit, bool on) {
        // The form layout keeps the label as a separate widget, so hiding the edit alone would
        // leave its caption behind.
        edit->setVisible(on);
        if (QWidget* label = pnlPola->labelForField(edit)) label->setVisible(on);
    };
    // Only a new source of the books type may be a registered firm.
    btnFirma->setEnabled(Mode() == 1 && typ == 0);
    // Type 0 shows NIP and REGON, type 1 shows the kind of activity as well, and type 2 shows none
    // of the three. Hidden edits keep their values in the row.
    row(edtRodzaj, typ == 1);
    row(edtNip, typ != 2);
    row(edtRegon, typ != 2);
}

void TfrmEditZrodlaPrzych::WybierzFirme()
{
    // The keyboard shortcut gets here without the button, so the button's state is tested again;
    // otherwise Alt+Down could put a firm into an existing source or one of another type.
    if (!btnFirma->isEnabled()) return;
    TZoFirm firm(ZoRegistry, UMConnect);
    // ChooseFirm fills the object it is called on. Any result other than 1 leaves the row as it
    // was.
    if (firm.ChooseFirm(mQZ, true) == 1) PrzyjmijFirme(firm);
}

// Copies a registered firm into the edited source. The test for a firm already registered comes
// before the first write, so a refusal or a failed query leaves the row unchanged.
void TfrmEditZrodlaPrzych::PrzyjmijFirme(const TZoFirm& firm)
{
    if (!DMG || !tblEdit.isActive()) return;
    try {
        if (ZrodloFirmyIstnieje(DMG->dbGlobal, firm.Numer)) {
            ShowInformation(QStringLiteral("To źródło przychodów jest już zarejestrowane w systemie."));
            return;
        }
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return;
    }
    // Storing the firm's number marks the source as a registered firm: the show hook finds it
    // other than 0 and locks the type.
    setField(tblEdit, QStringLiteral("NUMERWSYSTEMIE"), firm.Numer);
    setField(tblEdit, QStringLiteral("NAZWA"), firm.NazwaPelna);
    setField(tblEdit, QStringLiteral("MIEJSCEDZIALALNOSCI"),
             MiejsceFirmy(firm.Ulica, firm.Dom, firm.Lokal, firm.KodPocztowy, firm.Miejscowosc));
    setField(tblEdit, QStringLiteral("NIP"), firm.NIP);
    setField(tblEdit, QStringLiteral("REGON"), firm.REGON);
    // The type is written before pokazTyp, which reads it back to show the matching rows and
    // buttons.
    setField(tblEdit, QStringLiteral("TYPZRODLA"), 0);
    pokazTyp();
    // Locks the type at once, as the show hook does on a later opening. The firm button stays on
    // for a new row, so another firm can still be picked.
    rbKsiega->setEnabled(false);
    rbNajem->setEnabled(false);
}

// Gathers the row into a plain structure for CheckZrodlo, which gets no database and so judges the
// values alone. The row is stamped with the user only after the check has passed, so a refused one
// is not marked.
bool TfrmEditZrodlaPrzych::ValidateData()
{
    auto text = [this](const char* f) { return tblEdit.fieldByName(QLatin1String(f)).asString(); };
    TZrodloDane d;
    d.Typ = tblEdit.fieldByName(QStringLiteral("TYPZRODLA")).asInt();
    d.RodzajDzialalnosci = text("RODZAJDZIALALNOSCI");
    d.Nazwa = text("NAZWA");
    d.Miejsce = text("MIEJSCEDZIALALNOSCI");
    d.Nip = text("NIP");
    d.Regon = text("REGON");
    const TZrodloCheck check = CheckZrodlo(d);
    if (!check.ok()) {
        QWidget* control = nullptr;
        // Turns the field named by the check into the control that gets the focus. Brak leaves it
        // null, for a message that belongs to no single field.
        switch (check.Pole) {
        case TZrodloPole::Rodzaj:
            control = edtRodzaj;
            break;
        case TZrodloPole::Nazwa:
            control = edtNazwa;
            break;
        case TZrodloPole::Miejsce:
            control = edtMiejsce;
            break;
        case TZrodloPole::Nip:
            control = edtNip;
            break;
        case TZrodloPole::Regon:
            control = edtRegon;
            break;
        case TZrodloPole::Brak:
            break;
        }
        return Refuse(check.Msg, control);
    }
    // The user who saved the row last.
    if (ZoUser) setField(tblEdit, QStringLiteral("UZYTID"), ZoUser->ID());
    return true;
}

// ---- revenues and costs of a year ---------------------------------------------------------------

TfrmEditZyskZrodla::TfrmEditZyskZrodla(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Zysk / strata ze źródła przychodów"), QStringLiteral("D00013QZ"),
                        QStringLiteral("dbGlobal"), QStringLiteral("ssnGlobal"), parent)
{
    setObjectName(QStringLiteral("frmEditZyskZrodla"));
    GlobalKey = true;
    // Shows NazwaZrodla, which is not a field of the edited row; the text is set when the window
    // is shown.
    lblZrodlo = new QLabel(this);
    lblZrodlo->setObjectName(QStringLiteral("lblZrodlo"));
    pnlPola->addRow(QStringLiteral("Źródło przychodów :"), lblZrodlo);
    edtRok = AddEdit(QStringLiteral("Dane dla roku :"), QStringLiteral("ROK"), QStringLiteral("edtRok"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Przychody"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Koszty"), this), 0, 2);
    // One grid row for each month, below the headings in row 0. The field names count months from
    // 0: M0_PRZYCHOD stands in row 1, column 1, and M11_KOSZTY in row 12, column 2. The totals
    // follow in row 13 and the income in row 14.
    for (int m = 0; m < 12; ++m) {
        grid->addWidget(new QLabel(NazwyMiesiecy()[m], this), m + 1, 0);
        for (int side = 0; side < 2; ++side) {
            auto* e = new widgets::DBEdit(this);
            const QString field = QStringLiteral("M%1_%2").arg(m).arg(side == 0 ? QStringLiteral("PRZYCHOD")
                                                                                : QStringLiteral("KOSZTY"));
            e->setObjectName(QStringLiteral("edt") + field);
            e->setDataSource(dseEdit);
            e->setDataField(field);
            // The totals follow when an amount is finished, not at each keystroke, so a half-typed
            // number is not stored.
            connect(e, &QLineEdit::editingFinished, this, [this] { PokazSumy(); });
            grid->addWidget(e, m + 1, side + 1);
            (side == 0 ? edtPrzychody : edtKoszty).append(e);
        }
    }
    lblRazemPrzychody = new QLabel(this);
    lblRazemPrzychody->setObjectName(QStringLiteral("lblRazemPrzychody"));
    lblRazemKoszty = new QLabel(this);
    lblRazemKoszty->setObjectName(QStringLiteral("lblRazemKoszty"));
    lblDochod = new QLabel(this);
    lblDochod->setObjectName(QStringLiteral("lblDochod"));
    grid->addWidget(new QLabel(QStringLiteral("Razem :"), this), 13, 0);
    grid->addWidget(lblRazemPrzychody, 13, 1);
    grid->addWidget(lblRazemKoszty, 13, 2);
    grid->addWidget(new QLabel(QStringLiteral("Dochód :"), this), 14, 0);
    grid->addWidget(lblDochod, 14, 1);
    pnlPola->addRow(grid);
    tblEdit.onNewRecord = [this](db::Dataset& ds) {
        // Read when the row is created, so the caller has to set IdZrodla before that.
        ds.fieldByName(QStringLiteral("IDZRODLA")).setAsInt(IdZrodla);
        // Proposes the year in which the current accounting year begins; the edit lets the user
        // change it.
        ds.fieldByName(QStringLiteral("ROK")).setAsInt(CurrentRok.PoczRoku.date().year());
        // Starts the 24 amounts at 0 rather than null, so that an untouched month is saved as a
        // plain zero.
        for (int m = 0; m < 12; ++m) {
            ds.fieldByName(QStringLiteral("M%1_PRZYCHOD").arg(m)).setAsDouble(0);
            ds.fieldByName(QStringLiteral("M%1_KOSZTY").arg(m)).setAsDouble(0);
        }
    };
    onShow = [this] {
        lblZrodlo->setText(NazwaZrodla);
        PokazSumy();
        edtRok->setFocus();
        leftControl_ = edtRok;
    };
}

// Adds up the twelve months of both columns and shows the totals and their difference. Nothing of
// this is saved; the labels are worked out again from the row each time.
void TfrmEditZyskZrodla::PokazSumy()
{
    if (!tblEdit.isActive()) return;
    // The sums are read from the fields, so the amount just typed must be stored first or the
    // totals would lag one entry behind.
    StoreTypedValues(*this);
    long double przychody = 0;
    long double koszty = 0;
    for (int m = 0; m < 12; ++m) {
        // Rounded after each addition, so that binary fractions do not pile up over the months:
        // 0.1 + 0.2 goes on as 0.3 and not as a value slightly above it.
        przychody = RoundToDecimals(
            2, przychody + tblEdit.fieldByName(QStringLiteral("M%1_PRZYCHOD").arg(m)).asDouble());
        koszty =
            RoundToDecimals(2, koszty + tblEdit.fieldByName(QStringLiteral("M%1_KOSZTY").arg(m)).asDouble());
    }
    lblRazemPrzychody->setText(kwota(przychody));
    lblRazemKoszty->setText(kwota(koszty));
    // Shown with its sign, so costs above revenues give a negative amount: 100 against 150 shows
    // as "-50,00" under the income caption.
    lblDochod->setText(kwota(przychody - koszty));
}

bool TfrmEditZyskZrodla::ValidateData()
{
    if (!DMG) return false;
    // An amount left empty is written as 0.
    for (int m = 0; m < 12; ++m) {
        // Takes both amounts of the month. The names are built as in the constructor, so the two
        // places must keep the same pattern.
        for (const QString& f :
             {QStringLiteral("M%1_PRZYCHOD").arg(m), QStringLiteral("M%1_KOSZTY").arg(m)}) {
            // Only a null amount is written. A row whose amounts are all filled is not switched to
            // editing by this loop.
            if (tblEdit.fieldByName(f).isNull()) setField(tblEdit, f, 0.0);
        }
    }
    // One source may have one row for a year. The row's own ID, or 0 for a row without one, is
    // passed along with the source and the year.
    if (ZyskZrodlaRokZajety(DMG->dbGlobal, tblEdit.fieldByName(QStringLiteral("IDZRODLA")).asInt(),
                            tblEdit.fieldByName(QStringLiteral("ROK")).asInt(), idOf(tblEdit)))
        return Refuse(QStringLiteral("Dochody i straty są już zdefiniowane dla tego roku."), edtRok);
    return true;
}

// ---- a share -------------------------------------------------------------------------------------------

TfrmEditUdzial::TfrmEditUdzial(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Udziały"), QStringLiteral("D00009QZ"), QStringLiteral("dbGlobal"),
                        QStringLiteral("ssnGlobal"), parent)
{
    setObjectName(QStringLiteral("frmEditUdzial"));
    GlobalKey = true;
    // A plain, read-only edit: it shows the owner's name, while the row holds the ID in
    // IDWLASCICIELA. The owner changes through the button, which keeps the two together.
    edtUdzialowiec = new QLineEdit(this);
    edtUdzialowiec->setObjectName(QStringLiteral("edtUdzialowiec"));
    edtUdzialowiec->setReadOnly(true);
    btnUdzialowiec = new QToolButton(this);
    btnUdzialowiec->setObjectName(QStringLiteral("btnUdzialowiec"));
    btnUdzialowiec->setText(QStringLiteral("..."));
    connect(btnUdzialowiec, &QToolButton::clicked, this, [this] { WybierzUdzialowca(); });
    auto* owner = new QHBoxLayout;
    owner->addWidget(edtUdzialowiec, 1);
    owner->addWidget(btnUdzialowiec);
    pnlPola->addRow(QStringLiteral("Udziałowiec :"), owner);
    edtUdzial =
        AddEdit(QStringLiteral("Udział w [%] :"), QStringLiteral("UDZIAL"), QStringLiteral("edtUdzial"));
    edtRok = AddEdit(QStringLiteral("Rok :"), QStringLiteral("ROK"), QStringLiteral("edtRok"));
    cbxPoczatek = new QComboBox(this);
    cbxPoczatek->setObjectName(QStringLiteral("cbxPoczatek"));
    cbxKoniec = new QComboBox(this);
    cbxKoniec->setObjectName(QStringLiteral("cbxKoniec"));
    // List positions run from 0 to 11, while the data behind them, which is what the row stores,
    // runs from 1 to 12. The first month is thus position 0 with the value 1.
    for (int m = 0; m < 12; ++m) {
        cbxPoczatek->addItem(NazwyMiesiecy()[m], m + 1);
        cbxKoniec->addItem(NazwyMiesiecy()[m], m + 1);
    }
    pnlPola->addRow(QStringLiteral("Początek :"), cbxPoczatek);
    pnlPola->addRow(QStringLiteral("Koniec :"), cbxKoniec);
    // The signal activated comes from the user's choice and not from setCurrentIndex, so filling
    // the lists on show does not write to the row.
    connect(cbxPoczatek, &QComboBox::activated, this,
            [this] { setField(tblEdit, QStringLiteral("MIES_START"), cbxPoczatek->currentData()); });
    connect(cbxKoniec, &QComboBox::activated, this,
            [this] { setField(tblEdit, QStringLiteral("MIES_KONIEC"), cbxKoniec->currentData()); });
    // A new share covers the whole year, from month 1 to month 12.
    tblEdit.onNewRecord = [](db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("MIES_START")).setAsInt(1);
        ds.fieldByName(QStringLiteral("MIES_KONIEC")).setAsInt(12);
    };
    onShow = [this] {
        if (tblEdit.isActive()) {
            // Turns the stored month into a list position and keeps it within the list: 3 gives
            // position 2, 0 gives position 0 and 15 gives position 11. Only the display is limited
            // here; the field keeps its value.
            cbxPoczatek->setCurrentIndex(
                qBound(1, tblEdit.fieldByName(QStringLiteral("MIES_START")).asInt(), 12) - 1);
            cbxKoniec->setCurrentIndex(
                qBound(1, tblEdit.fieldByName(QStringLiteral("MIES_KONIEC")).asInt(), 12) - 1);
            const int owner = tblEdit.fieldByName(QStringLiteral("IDWLASCICIELA")).asInt();
            // The name is looked up only for a row that has an owner, and only while the owners'
            // table is open; otherwise the edit is left as it is.
            if (owner != 0 && DMG && DMG->tblGlobalUdzialowiec.isActive())
                edtUdzialowiec->setText(
                    DMG->tblGlobalUdzialowiec.lookup(QStringLiteral("ID"), owner, QStringLiteral("CALCNAZWA"))
                        .toString());
        }
        // Tested each time the window is shown, so a chooser registered after the form was built
        // still switches the button on.
        btnUdzialowiec->setEnabled(bool(services::windows().chooseUdzialowiec));
        btnUdzialowiec->setFocus();
        leftControl_ = btnUdzialowiec;
    };
}

void TfrmEditUdzial::WybierzUdzialowca()
{
    const auto& choose = services::windows().chooseUdzialowiec;
    // The tests stand before the call on purpose: the chooser window opens only if its callback
    // and the global data are both there.
    if (!choose || !DMG || choose() != mrOk) return;
    db::Table& chosen = DMG->tblGlobalDLGUdzialowiec;
    // The chooser leaves its result as the current row of this table. The ID goes into the row and
    // the name only into the edit, so both must come from the same chosen row.
    setField(tblEdit, QStringLiteral("IDWLASCICIELA"), chosen.fieldByName(QStringLiteral("ID")).asInt());
    edtUdzialowiec->setText(chosen.fieldByName(QStringLiteral("CALCNAZWA")).asString());
}

// Gathers the share and has CheckUdzial judge it, for ValidateData and Recheck alike. It returns
// the message, empty when accepted, and puts the control at fault into the argument. Without DMG
// it returns before touching the argument, so callers must start it at null.
QString TfrmEditUdzial::check(QWidget** control)
{
    if (!DMG) return QStringLiteral("Brak bazy globalnej");
    TUdzialDane d;
    d.Id = idOf(tblEdit);
    d.IdWlasciciela = tblEdit.fieldByName(QStringLiteral("IDWLASCICIELA")).asInt();
    // Taken from the form and not from the field, so the check always concerns the source the
    // window was opened for.
    d.IdZrodla = IdZrodla;
    d.Rok = tblEdit.fieldByName(QStringLiteral("ROK")).asInt();
    d.MiesStart = tblEdit.fieldByName(QStringLiteral("MIES_START")).asInt();
    d.MiesKoniec = tblEdit.fieldByName(QStringLiteral("MIES_KONIEC")).asInt();
    d.Udzial = tblEdit.fieldByName(QStringLiteral("UDZIAL")).asDouble();
    const TUdzialCheck c = CheckUdzial(DMG->dbGlobal, d);
    // Maps the field named by the check to its control. For the owner this is the button, since
    // the edit beside it is read-only.
    switch (c.Pole) {
    case TUdzialPole::Udzialowiec:
        *control = btnUdzialowiec;
        break;
    case TUdzialPole::Udzial:
        *control = edtUdzial;
        break;
    case TUdzialPole::Rok:
        *control = edtRok;
        break;
    case TUdzialPole::MiesStart:
        *control = cbxPoczatek;
        break;
    case TUdzialPole::Brak:
        *control = nullptr;
        break;
    }
    return c.Msg;
}

bool TfrmEditUdzial::ValidateData()
{
    // The source is written at each validation, not when the row is created, so the saved row and
    // the checks use the same IdZrodla.
    setField(tblEdit, QStringLiteral("IDZRODLA"), IdZrodla);
    QWidget* control = nullptr;
    const QString msg = check(&control);
    return msg.isEmpty() ? true : Refuse(msg, control);
}

QString TfrmEditUdzial::Recheck()
{
    // Another workstation may have saved a share of the source since the checks.
    QWidget* control = nullptr;
    const QString msg = check(&control);
    // Recheck hands back a text and does not call Refuse, so the control to return to is left in
    // refusedControl_. It is changed only on a refusal.
    if (!msg.isEmpty()) refusedControl_ = control;
    return msg;
}

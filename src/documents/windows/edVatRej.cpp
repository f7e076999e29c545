// The VAT register entry editor; see edVatRej.h.
#include "documents/windows/edVatRej.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "app/IdCounters.h"
#include "app/Rights.h"
#include "app/VatDates.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "documents/RecordScan.h"
#include "documents/RejestrVatJpk.h"
#include "documents/VatRodzaje.h"
#include "documents/windows/RejestrVatListy.h"
#include "documents/windows/VatEntryWindows.h"
#include "documents/windows/edVatPoz.h"
#include "platform/calc/ExtParser.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/CustomDBParserEdit.h"
#include "ui/DialogKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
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

// Opens the record for editing only from Browse, so a handler may call it while an edit or an
// append is already under way.
void editRecord(db::Dataset& ds)
{
    if (ds.state() == db::Dataset::State::Browse) ds.edit();
}

const QString kAmount = QStringLiteral("### ### ### ### ##0.00");

// The user settings that seed a new entry of a side.
QString rodzajKey(QChar typ)
{
    // Zapisz writes these settings after a successful save and TypDataVatChanged reads them for a
    // new entry, so both must take the key from here.
    return typ == u'S' ? S("VAT_SP_RODZ") : S("VAT_ZAK_RODZ");
}
QString rejestrKey(QChar typ)
{
    return typ == u'S' ? S("VAT_SP_TYP") : S("VAT_ZAK_TYP");
}

} // namespace

// Sets up the handlers of the two in-memory datasets, the controls and the grid. No record is
// loaded yet: EditVatRej copies the structures and data in, and the controls whose field depends
// on the side get it from BindData and BindMarza.
TfrmEdVatRej::TfrmEdVatRej(QWidget* Parent) : widgets::Form(Parent)
{
    setObjectName(S("frmEdVatRej"));
    setWindowTitle(QStringLiteral("Rejestr VAT"));
    setKeyPreview(true);
    parser_ = new TExtParser(this);
    mdWpis.setName(S("mdWpis"));
    mdPoz.setName(S("mdPoz"));

    // The rate columns of the grid, looked up by IDSTAWKI.
    stawki_ = WszystkieStawki();
    // These three columns exist only in the editor's rows, for the grid; they are worked out from
    // the rate's id and not entered by the user.
    mdPoz.addCalcField(S("STAWKANAZWA"), db::FieldType::String, 8);
    mdPoz.addCalcField(S("STAWKAWARTOSC"), db::FieldType::Float);
    mdPoz.addCalcField(S("STAWKADATA"), db::FieldType::Date);
    mdPoz.onCalcFields = [this](db::Dataset& ds) {
        const TStawkaVat s = stawki_.value(IdFieldValue(ds, S("IDSTAWKI")));
        // An id missing from the map yields a default rate; its Id of 0 is taken as no rate, and
        // the three cells stay empty.
        if (s.Id == 0) {
            F(ds, "STAWKANAZWA").clear();
            F(ds, "STAWKAWARTOSC").clear();
            F(ds, "STAWKADATA").clear();
            return;
        }
        F(ds, "STAWKANAZWA").setAsString(s.Nazwa);
        F(ds, "STAWKAWARTOSC").setAsDouble(s.Wartosc);
        F(ds, "STAWKADATA").setAsDate(s.DataWprowadzenia);
    };
    // Rounds the amounts on each post, so the sums in Propozycja and the checks in Zapisz work on
    // two decimals. Null amounts stay null.
    mdPoz.beforePost = [](db::Dataset& ds) {
        for (const char* name : {"KWOTANETTO", "KWOTAVAT"}) {
            db::Field& f = F(ds, name);
            if (!f.isNull()) f.setAsDouble(round2(f.asDouble()));
        }
    };
    // Ties each new row to the entry being edited and starts it with zero amounts; without an open
    // entry the link stays null.
    mdPoz.onNewRecord = [this](db::Dataset& ds) {
        F(ds, "IDVATREJ").setValue(mdWpis.isActive() ? F(mdWpis, "ID").value() : QVariant());
        F(ds, "KWOTANETTO").setAsDouble(0);
        F(ds, "KWOTAVAT").setAsDouble(0);
    };
    dsWpis.onDataChange = [this](db::DataSource&, db::Field* field) { wpisChanged(field); };

    rgpRejestr = new QGroupBox(QStringLiteral("Rejestr"), this);
    rgpRejestr->setObjectName(S("rgpRejestr"));
    rbZakup = new QRadioButton(QStringLiteral("Zakupu"), rgpRejestr);
    rbZakup->setObjectName(S("rbZakup"));
    rbSprzedaz = new QRadioButton(QStringLiteral("Sprzedaży"), rgpRejestr);
    rbSprzedaz->setObjectName(S("rbSprzedaz"));
    auto* rl = new QHBoxLayout(rgpRejestr);
    rl->addWidget(rbZakup);
    rl->addWidget(rbSprzedaz);
    // setChecked does not send clicked, so showing the side of a loaded entry does not run the
    // side change, which moves dates and clears the markings.
    connect(rbZakup, &QRadioButton::clicked, this, [this] { StronaChanged(u'Z'); });
    connect(rbSprzedaz, &QRadioButton::clicked, this, [this] { StronaChanged(u'S'); });

    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(S(name));
        return l;
    };
    lblData = label("lblData", QStringLiteral("Data otrzymania dok.:"));
    // No field is bound here: BindData points this editor at the sale date or the receipt date,
    // depending on the side.
    detData = new widgets::DBDateEdit(this);
    detData->setObjectName(S("detData"));
    detData->setDataSource(&dsWpis);
    lblDataVat = label("lblDataVat", QStringLiteral("Data odliczenia VAT:"));
    detDataVat = new widgets::DBDateEdit(this);
    detDataVat->setObjectName(S("detDataVat"));
    detDataVat->setDataSource(&dsWpis);
    detDataVat->setDataField(S("DATAVAT"));
    chkKorekta = new widgets::DBCheck(this);
    chkKorekta->setObjectName(S("chkKorekta"));
    chkKorekta->setText(QStringLiteral("Faktura korygująca"));
    chkKorekta->setValueChecked(S("T"));
    chkKorekta->setValueUnchecked(S("N"));
    chkKorekta->setDataSource(&dsWpis);
    chkKorekta->setDataField(S("CZYKOR"));

    cbxRejestr = new QComboBox(this);
    cbxRejestr->setObjectName(S("cbxRejestr"));
    cbxRejestr->setMinimumWidth(260);
    connect(cbxRejestr, &QComboBox::currentIndexChanged, this, [this] { rejestrWybrany(); });
    // Makes one button for each side. Both share a place in the row and TypDataVatChanged shows
    // just the one that belongs to the entry's side.
    auto chooser = [this](const char* name, QChar typ) {
        auto* b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(bool(services::windows().choosePrzedmiot));
        connect(b, &QToolButton::clicked, this, [this, typ] { WybierzRejestr(typ); });
        return b;
    };
    btnRejestrZ = chooser("btnRejestrZ", u'Z');
    btnRejestrS = chooser("btnRejestrS", u'S');

    lblRodzaj = label("lblRodzaj", QStringLiteral("Rodzaj:"));
    cbxRodzaj = new QComboBox(this);
    cbxRodzaj->setObjectName(S("cbxRodzaj"));
    connect(cbxRodzaj, &QComboBox::currentIndexChanged, this, [this] { rodzajWybrany(); });
    lblPowod = label("lblPowod", QStringLiteral("Powód niepodlegania:"));
    cbxPowod = new QComboBox(this);
    cbxPowod->setObjectName(S("cbxPowod"));
    // The position in this list is the value stored in POWOD (0, 1 or 2), so reordering the items
    // would change the meaning of saved entries.
    cbxPowod->addItems(
        {QStringLiteral("inny"), QStringLiteral("zakup paliwa "), QStringLiteral("zakup samochodu ")});
    connect(cbxPowod, &QComboBox::currentIndexChanged, this, [this] { powodWybrany(); });
    lblNazwaUslugi = label("lblNazwaUslugi", QStringLiteral("Uwagi:"));
    edtNazwaUslugi = new widgets::DBEdit(this);
    edtNazwaUslugi->setObjectName(S("edtNazwaUslugi"));
    edtNazwaUslugi->setDataSource(&dsWpis);
    edtNazwaUslugi->setDataField(S("NAZWA_USLUGI"));
    cbxTypDowodu = new QComboBox(this);
    cbxTypDowodu->setObjectName(S("cbxTypDowodu"));
    lstProcedury = new QListWidget(this);
    lstProcedury->setObjectName(S("lstProcedury"));
    lstGTU = new QListWidget(this);
    lstGTU->setObjectName(S("lstGTU"));
    for (QListWidget* l : {lstProcedury, lstGTU})
        l->setMaximumHeight(90);
    // Each helper links one control with the entry record, so the controls must exist first. Their
    // lists are filled later, by FillJpk, once the side is known.
    typyDowodow_ = std::make_unique<TZoTypyDowodow>(&mdWpis, cbxTypDowodu);
    procedury_ = std::make_unique<TZoProcedury>(&mdWpis, lstProcedury);
    gtu_ = std::make_unique<TZoGrupyTowarowIUslug>(&mdWpis, lstGTU);
    connect(cbxTypDowodu, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list also changes its selection; fillingJpk_ keeps that from being stored as
        // a choice of the user.
        if (fillingJpk_ || !mdWpis.isActive()) return;
        editRecord(mdWpis);
        typyDowodow_->Store();
    });
    connect(lstProcedury, &QListWidget::itemChanged, this, [this] {
        if (fillingJpk_ || !mdWpis.isActive()) return;
        editRecord(mdWpis);
        {
            // The field change that storing brings is kept from wpisChanged; BindMarza is then
            // called once below, when the new list of procedures is complete.
            QScopedValueRollback<bool> quiet(reacting_, true);
            procedury_->Store();
        }
        BindMarza(true);
    });
    connect(lstGTU, &QListWidget::itemChanged, this, [this] {
        if (fillingJpk_ || !mdWpis.isActive()) return;
        editRecord(mdWpis);
        gtu_->Store();
    });
    lblMarza = label("lblMarza", QStringLiteral("Zakupy brutto (marża):"));
    edtMarza = new TCustomDBParserEdit(this);
    edtMarza->setObjectName(S("edtMarza"));
    edtMarza->setParser(parser_);
    edtMarza->setEditFormat(S("0.00"));
    edtMarza->setDisplayFormat(S("#,##0.00"));
    edtMarza->setAlignment(Qt::AlignRight);
    edtMarza->setDataSource(&dsWpis);

    grdPozycje = new widgets::DBGrid(this);
    grdPozycje->setObjectName(S("grdPozycje"));
    grdPozycje->setDataSource(&dsPoz);
    grdPozycje->setColumns({{S("STAWKANAZWA"), QStringLiteral("NAZWA:")},
                            {S("KWOTANETTO"), QStringLiteral("NETTO:")},
                            {S("STAWKAWARTOSC"), QStringLiteral("STAWKA (%):")},
                            {S("KWOTAVAT"), QStringLiteral("VAT:")},
                            {S("STAWKADATA"), QStringLiteral("DATA WPROWADZENIA STAWKI")}});
    grdPozycje->onDblClick = [this] { PozycjaEdytuj(); };
    // The buttons again in the grid's pop-up menu.
    grdPozycje->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The menu actions run the same methods as the buttons, so a change in a method serves both.
    const struct
    {
        const char* name;
        const char* caption;
        void (TfrmEdVatRej::*run)();
    } akcje[] = {{"acnEdytuj", "&Edytuj", &TfrmEdVatRej::PozycjaEdytuj},
                 {"acnNowy", "&Nowy", &TfrmEdVatRej::PozycjaNowa},
                 {"acnUsun", "&Usuń", &TfrmEdVatRej::PozycjaUsun}};
    for (const auto& a : akcje) {
        auto* action = new QAction(QString::fromUtf8(a.caption), grdPozycje);
        action->setObjectName(S(a.name));
        // The member pointer is captured by value, because the table and the loop's reference are
        // gone by the time an action is triggered.
        connect(action, &QAction::triggered, this, [this, run = a.run] { (this->*run)(); });
        grdPozycje->addAction(action);
    }

    btnEdytuj = addButton(QStringLiteral("&Edytuj"), S("btnEdytuj"));
    btnNowy = addButton(QStringLiteral("&Nowy"), S("btnNowy"));
    btnUsun = addButton(QStringLiteral("&Usuń"), S("btnUsun"));
    btnOK = addButton(QStringLiteral("&Zapisz"), S("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), S("btnAnuluj"));
    // Without this a row button could become the default one on getting the focus, and Enter would
    // then press it.
    for (QPushButton* b : {btnEdytuj, btnNowy, btnUsun})
        b->setAutoDefault(false);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnEdytuj, &QPushButton::clicked, this, [this] { PozycjaEdytuj(); });
    connect(btnNowy, &QPushButton::clicked, this, [this] { PozycjaNowa(); });
    connect(btnUsun, &QPushButton::clicked, this, [this] { PozycjaUsun(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Zapisz()) setModalResult(mrOk);
    });

    auto* grid = new QGridLayout;
    // row grows only with the last widget of a grid line; a widget added to a line must come
    // before the one that has row++.
    int row = 0;
    grid->addWidget(rgpRejestr, row++, 0, 1, 3);
    grid->addWidget(lblData, row, 0);
    grid->addWidget(detData, row++, 1);
    grid->addWidget(lblDataVat, row, 0);
    grid->addWidget(detDataVat, row++, 1);
    grid->addWidget(chkKorekta, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Typ rejestru:"), this), row, 0);
    auto* rej = new QHBoxLayout;
    rej->addWidget(cbxRejestr, 1);
    rej->addWidget(btnRejestrZ);
    rej->addWidget(btnRejestrS);
    grid->addLayout(rej, row++, 1, 1, 2);
    grid->addWidget(lblRodzaj, row, 0);
    grid->addWidget(cbxRodzaj, row++, 1, 1, 2);
    grid->addWidget(lblPowod, row, 0);
    grid->addWidget(cbxPowod, row++, 1);
    grid->addWidget(lblNazwaUslugi, row, 0);
    grid->addWidget(edtNazwaUslugi, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Typ dowodu:"), this), row, 0);
    grid->addWidget(cbxTypDowodu, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Procedury:"), this), row, 0);
    grid->addWidget(lstProcedury, row++, 1, 1, 2);
    grid->addWidget(lblMarza, row, 0);
    grid->addWidget(edtMarza, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Grupy towarów i usług:"), this), row, 0);
    grid->addWidget(lstGTU, row++, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(grdPozycje, 1);
    layout->addLayout(buttonRow({btnEdytuj, btnNowy, btnUsun, btnOK, btnAnuluj}));

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { keyDown(key, shift); };
    onShow = [this] { formShow(); };
}

TfrmEdVatRej::~TfrmEdVatRej() = default;

// Any value other than "S", an empty one included, counts as purchase, so the rest of the form has
// just two sides to deal with. The cast is for reading only.
QChar TfrmEdVatRej::Typ() const
{
    auto& w = const_cast<db::MemTable&>(mdWpis);
    return F(w, "TYP").asString() == QLatin1String("S") ? u'S' : u'Z';
}

QDate TfrmEdVatRej::DataVat() const
{
    auto& w = const_cast<db::MemTable&>(mdWpis);
    return F(w, "DATAVAT").asDate();
}

// Reads the registers of both sides once and keeps them sorted; showRejestr picks those of the
// present side. It must run again whenever the dictionary may have changed, as after the chooser.
void TfrmEdVatRej::FillRejestry()
{
    rejestry_ = RejestryVat();
    // The names in the order of the dictionary's name index.
    std::sort(rejestry_.begin(), rejestry_.end(), [](const TRejestrVatPoz& a, const TRejestrVatPoz& b) {
        return a.Nazwa.localeAwareCompare(b.Nazwa) < 0;
    });
    showRejestr();
}

// Rebuilds the box for the entry's side and selects its register. A register of the other side is
// not found, so the box shows nothing while IDRODZ keeps its value.
void TfrmEdVatRej::showRejestr()
{
    QScopedValueRollback<bool> busy(filling_, true);
    cbxRejestr->clear();
    const QString typ(Typ());
    for (const TRejestrVatPoz& r : rejestry_) {
        if (r.Typ == typ) cbxRejestr->addItem(r.Nazwa, r.Id);
    }
    cbxRejestr->setCurrentIndex(cbxRejestr->findData(IdFieldValue(mdWpis, S("IDRODZ"))));
}

// Carries the user's choice into IDRODZ. The id is taken before the write, because the changed
// field leads through wpisChanged to showRejestr, which clears and refills this very box.
void TfrmEdVatRej::rejestrWybrany()
{
    if (filling_) return;
    editRecord(mdWpis);
    const QVariant id = cbxRejestr->currentData();
    if (id.isValid())
        F(mdWpis, "IDRODZ").setAsInt(id.toInt());
    else
        F(mdWpis, "IDRODZ").clear();
}

void TfrmEdVatRej::showRodzaj()
{
    QScopedValueRollback<bool> busy(filling_, true);
    // The kind is looked up by its number and not by position, since the sales kinds are listed in
    // an order of their own.
    cbxRodzaj->setCurrentIndex(cbxRodzaj->findData(IdFieldValue(mdWpis, S("RODZAJ"))));
}

// Only writes RODZAJ; the reason box and the note's label follow from the field change, through
// wpisChanged and RodzajChanged.
void TfrmEdVatRej::rodzajWybrany()
{
    if (filling_) return;
    editRecord(mdWpis);
    const QVariant v = cbxRodzaj->currentData();
    if (v.isValid())
        F(mdWpis, "RODZAJ").setAsInt(v.toInt());
    else
        F(mdWpis, "RODZAJ").clear();
}

void TfrmEdVatRej::powodWybrany()
{
    // The box is enabled only where a reason applies; when RodzajChanged empties and disables it,
    // POWOD must stay cleared.
    if (filling_ || !cbxPowod->isEnabled()) return;
    editRecord(mdWpis);
    F(mdWpis, "POWOD").setAsInt(cbxPowod->currentIndex());
}

// The one place where changes of the entry's fields turn into updates of the form. A call without
// a field concerns no single value and is ignored, and reacting_ shuts out the changes the form's
// own methods make, which would otherwise call each other in circles.
void TfrmEdVatRej::wpisChanged(db::Field* field)
{
    if (!field || reacting_) return;
    const QString name = field->name().toUpper();
    // The VAT date counts as well as the side, since the kinds offered differ before and from
    // VatDate2004.
    if (name == QLatin1String("TYP") || name == QLatin1String("DATAVAT"))
        TypDataVatChanged();
    else if (name == QLatin1String("RODZAJ"))
        RodzajChanged();
    else if (name == QLatin1String("IDRODZ"))
        showRejestr();
    else if (name == QLatin1String("LISTA_PROCEDUR"))
        BindMarza(true);
}

// Moves the entry to the other side: date first, then the lists that depend on the side, then the
// markings and the margin. In Browse nothing may be written, so it returns at once.
void TfrmEdVatRej::StronaChanged(QChar Typ)
{
    if (mdWpis.state() == db::Dataset::State::Browse) return;
    {
        // Keeps the write of TYP from refreshing the form while the date is still in the old
        // side's field; the refresh is called below, when both fields are right.
        QScopedValueRollback<bool> quiet(reacting_, true);
        F(mdWpis, "TYP").setAsString(QString(Typ));
        db::Field& otrzymania = F(mdWpis, "DATA_OTRZYMANIA");
        db::Field& sprzedazy = F(mdWpis, "DATA_SPRZEDAZY");
        // Only the field of the chosen side holds the date. A purchase received on 5 March that
        // becomes a sale gets 5 March as its sale date, and its receipt date is cleared.
        if (Typ == u'Z') {
            otrzymania.setValue(sprzedazy.value());
            sprzedazy.clear();
        } else {
            sprzedazy.setValue(otrzymania.value());
            otrzymania.clear();
        }
    }
    TypDataVatChanged();
    BindData();
    {
        // The JPK markings belong to a side.
        QScopedValueRollback<bool> quiet(reacting_, true);
        // The helpers change the lists while clearing; without this flag the list handlers would
        // store the half-cleared state.
        QScopedValueRollback<bool> busy(fillingJpk_, true);
        typyDowodow_->Clear();
        procedury_->Clear();
        gtu_->Clear();
    }
    // The lists are filled for the new side only after the old markings are gone, and the margin
    // comes last, as it depends on the procedures then left.
    FillJpk();
    BindMarza(true);
}

// Brings the labels, buttons, register and kinds in line with the side and the VAT date. Since it
// holds reacting_, its own field writes trigger nothing, and so it calls showRejestr, showRodzaj
// and RodzajChanged itself.
void TfrmEdVatRej::TypDataVatChanged()
{
    QScopedValueRollback<bool> quiet(reacting_, true);
    const QChar typ = Typ();
    const bool sprzedaz = typ == u'S';
    {
        QSignalBlocker a(rbZakup), b(rbSprzedaz);
        rbZakup->setChecked(!sprzedaz);
        rbSprzedaz->setChecked(sprzedaz);
    }
    lblDataVat->setText(sprzedaz ? QStringLiteral("Data powstania obowiązku podatkowego:")
                                 : QStringLiteral("Data odliczenia VAT:"));
    btnRejestrZ->setVisible(!sprzedaz);
    btnRejestrS->setVisible(sprzedaz);
    // Only a new entry takes the register and kind the user last saved for this side; an existing
    // one keeps its own values.
    if (Mode == 1 && mdWpis.state() != db::Dataset::State::Browse) {
        F(mdWpis, "IDRODZ").clear();
        F(mdWpis, "RODZAJ").clear();
        QString rodzaj, rejestr;
        ReadUserData(rodzajKey(typ), rodzaj);
        ReadUserData(rejestrKey(typ), rejestr);
        bool ok = false;
        const int r = rodzaj.trimmed().toInt(&ok);
        // A setting that is missing or not a number leaves ok false, and the field stays cleared
        // for the user to fill in.
        if (ok) F(mdWpis, "RODZAJ").setAsInt(r);
        const int j = rejestr.trimmed().toInt(&ok);
        if (ok) F(mdWpis, "IDRODZ").setAsInt(j);
    }
    showRejestr();

    const QDate data = DataVat();
    // An entry without a VAT date is treated like one from VatDate2004 on, so it still gets the
    // current kinds.
    const bool od2004 = !data.isValid() || data >= VatDate2004();
    {
        // Emptying and refilling the box moves its selection; filling_ keeps rodzajWybrany from
        // writing those passing values into RODZAJ.
        QScopedValueRollback<bool> busy(filling_, true);
        cbxRodzaj->clear();
        if (!sprzedaz) {
            const QStringList& nazwy = od2004 ? RodzajeZakupu() : RodzajeZakupuOld();
            // The stored kind counts from 1 while the list counts from 0: the first name is kind 1
            // and the fifth is kind 5.
            for (int k = 1; k <= nazwy.size(); ++k)
                cbxRodzaj->addItem(nazwy.at(k - 1), k);
        } else if (od2004) {
            // The order on screen comes from the sequence of kinds, yet each item keeps its own
            // number: kind 12 shows the name at index 11 wherever it stands in the box.
            for (int k : KolejnoscRodzajowSprzedazy())
                cbxRodzaj->addItem(RodzajeSprzedazy().value(k - 1), k);
        }
        cbxRodzaj->setMaxVisibleItems(qMax(1, cbxRodzaj->count()));
    }
    // A sale dated before VatDate2004 has no kind: the box stays empty and hidden, and RODZAJ is
    // set to 0 when the record can be written.
    const bool bezRodzaju = sprzedaz && !od2004;
    cbxRodzaj->setVisible(!bezRodzaju);
    lblRodzaj->setVisible(!bezRodzaju);
    if (bezRodzaju && mdWpis.state() != db::Dataset::State::Browse) F(mdWpis, "RODZAJ").setAsInt(0);
    showRodzaj();
    RodzajChanged();
}

// Adapts the reason and the note to the kind. Called after a change of the kind, at the end of
// TypDataVatChanged and when the window opens, so it must give the same result when repeated.
void TfrmEdVatRej::RodzajChanged()
{
    QScopedValueRollback<bool> quiet(reacting_, true);
    const bool sprzedaz = Typ() == u'S';
    const int rodzaj = IdFieldValue(mdWpis, S("RODZAJ"));
    showRodzaj();
    // Only a purchase of kind 5 has a reason; a sale of kind 5 does not.
    const bool powod = !sprzedaz && rodzaj == 5;
    cbxPowod->setEnabled(powod);
    lblPowod->setEnabled(powod);
    if (mdWpis.state() != db::Dataset::State::Browse) {
        db::Field& f = F(mdWpis, "POWOD");
        // Without a reason the field is emptied, so a value from an earlier kind is not saved.
        // Where one applies, null becomes 0, the first item of the list, and a reason of 1 or 2 is
        // kept.
        if (!powod)
            f.clear();
        else if (f.isNull() || f.asInt() == 0)
            f.setAsInt(0);
    }
    {
        QScopedValueRollback<bool> busy(filling_, true);
        const db::Field& f = F(mdWpis, "POWOD");
        // POWOD serves directly as the index: 2 selects the third item, null the first, and -1
        // empties the box when no reason applies.
        cbxPowod->setCurrentIndex(powod && !f.isNull() ? int(f.asInt()) : (powod ? 0 : -1));
    }
    // Only the caption changes; both texts stand by the same field, NAZWA_USLUGI.
    lblNazwaUslugi->setText(sprzedaz && rodzaj == 12 ? QStringLiteral("Nazwa usługi:")
                                                     : QStringLiteral("Uwagi:"));
}

// Loads the lists allowed for the entry's side and shows the entry's document type in them.
// fillingJpk_ is held throughout, so that filling them does not write to the entry.
void TfrmEdVatRej::FillJpk()
{
    QScopedValueRollback<bool> busy(fillingJpk_, true);
    const QChar typ = Typ();
    if (typ == u'S') {
        typyDowodow_->FillSprzedaz();
        procedury_->FillSprzedaz();
    } else {
        typyDowodow_->FillZakup();
        procedury_->FillZakup();
    }
    typyDowodow_->Show(Mode);
    gtu_->Fill(typ);
}

void TfrmEdVatRej::BindData()
{
    const bool sprzedaz = Typ() == u'S';
    detData->setDataField(sprzedaz ? S("DATA_SPRZEDAZY") : S("DATA_OTRZYMANIA"));
    lblData->setText(sprzedaz ? QStringLiteral("Data sprzedaży:") : QStringLiteral("Data otrzymania dok.:"));
}

// Points the margin editor at the side's field and decides whether it is open. Empty tells whether
// amounts that no longer apply are cleared: formShow passes false to leave a stored entry as it
// is, while changes of the side or the procedures pass true.
void TfrmEdVatRej::BindMarza(bool Empty)
{
    QScopedValueRollback<bool> quiet(reacting_, true);
    const bool sprzedaz = Typ() == u'S';
    marzaField_ = sprzedaz ? S("SPRZEDAZ_BRUTTO_MARZA") : S("ZAKUP_BRUTTO_MARZA");
    edtMarza->setDataField(marzaField_);
    lblMarza->setText(sprzedaz ? QStringLiteral("Sprzedaż brutto (marża):")
                               : QStringLiteral("Zakupy brutto (marża):"));
    edtMarza->setToolTip(
        sprzedaz
            ? QStringLiteral("Wartość sprzedaży brutto dostawy towarów i świadczenia usług opodatkowanych na "
                             "zasadach marży zgodnie z art. 119 i art. 120 ustawy")
            : QStringLiteral(
                  "Wartość brutto nabyć towarów i usług od innych podatników dla bezpośredniej "
                  "korzyści turysty w przypadku świadczenia usług opodatkowanych zgodnie z art. "
                  "119 ustawy \noraz towarów używanych, dzieł sztuki, przedmiotów kolekcjonerskich "
                  "i antyków związanych ze sprzedażą opodatkowaną na zasadzie marży zgodnie z art. "
                  "120 ustawy"));
    // For a purchase the margin can always be entered; for a sale only when the chosen procedures
    // include one with a margin.
    const bool enabled = !sprzedaz || ProceduryMajaMarze(F(mdWpis, "LISTA_PROCEDUR").asString());
    edtMarza->setEnabled(enabled);
    if (!Empty || mdWpis.state() == db::Dataset::State::Browse) return;
    // The other side's amount never stays. On a sale whose last margin procedure is unticked,
    // enabled is false and both amounts go.
    if (enabled) {
        F(mdWpis, sprzedaz ? "ZAKUP_BRUTTO_MARZA" : "SPRZEDAZ_BRUTTO_MARZA").clear();
    } else {
        F(mdWpis, "ZAKUP_BRUTTO_MARZA").clear();
        F(mdWpis, "SPRZEDAZ_BRUTTO_MARZA").clear();
    }
}

// The chooser starts from the present register and returns the pick in id. A cancelled choice
// leaves both the entry and the list as they were.
void TfrmEdVatRej::WybierzRejestr(QChar Typ)
{
    const auto& choose = services::windows().choosePrzedmiot;
    if (!choose) return;
    int id = IdFieldValue(mdWpis, S("IDRODZ"));
    if (choose(Typ, id) != mrOk) return;
    // The registers are read again before the choice is shown, so that one added in the chooser
    // can be found in the box.
    FillRejestry();
    editRecord(mdWpis);
    F(mdWpis, "IDRODZ").setAsInt(id);
    showRejestr();
}

// Editing and removing need a row; adding does not, so that button is left alone. Call it after
// anything that may change the number of rows.
void TfrmEdVatRej::RefreshButtons()
{
    const bool rows = mdPoz.isActive() && !mdPoz.isEmpty();
    btnEdytuj->setEnabled(rows);
    btnUsun->setEnabled(rows);
}

// Gives the net still to be spread over rates: the side's proposed amount less the nets of all
// rows. With 1000 proposed and rows of 600 and 150 it is 250; with rows of 1200 it is -200.
double TfrmEdVatRej::Propozycja()
{
    // A row still being edited is posted first, so that its rounded net is in the sum and the walk
    // starts from a settled record.
    if (mdPoz.state() != db::Dataset::State::Browse) mdPoz.post();
    // With SamVat no net is proposed at all, whatever the rows hold.
    if (SamVat) return 0;
    double suma = 0;
    {
        TRecordScan scan(mdPoz, true);
        // Rounding after each addition keeps small binary remainders from piling up, so a fully
        // spread amount gives exactly 0 and not a tiny proposal.
        for (mdPoz.first(); !mdPoz.eof(); mdPoz.next())
            suma = round2(suma + round2(F(mdPoz, "KWOTANETTO").asDouble()));
    }
    return round2((Typ() == u'S' ? PropSprzedaz : PropZakup) - suma);
}

void TfrmEdVatRej::PozycjaEdytuj()
{
    if (mdPoz.isEmpty()) return;
    double prop = Propozycja();
    // For rate 114 EditVatPoz takes the proposal as the VAT and writes it into the row. Outside
    // SamVat the row's own VAT is therefore passed, or the remaining net would land there.
    if (IdFieldValue(mdPoz, S("IDSTAWKI")) == 114) prop = SamVat ? 0 : F(mdPoz, "KWOTAVAT").asDouble();
    EditVatPoz(IdFieldValue(mdWpis, S("ID")), IdFieldValue(mdPoz, S("ID")), mdPoz, ListaRodzaj(), prop, 0,
               this);
    mdPoz.refresh();
    RefreshButtons();
}

void TfrmEdVatRej::PozycjaNowa()
{
    EditVatPoz(IdFieldValue(mdWpis, S("ID")), 0, mdPoz, ListaRodzaj(), Propozycja(), 1, this);
    mdPoz.refresh();
    RefreshButtons();
}

void TfrmEdVatRej::PozycjaUsun()
{
    if (mdPoz.isEmpty()) return;
    // Removes the row from the editor's copy only; the document's rows change when EditVatRej
    // writes back, so cancelling the window brings the row back.
    if (AskYesNo(QStringLiteral("Czy na pewno skasować podświetloną pozycję?")) == mrYes) mdPoz.remove();
    RefreshButtons();
}

// Handles the row keys first, while the grid has the focus, and passes the rest to the common
// dialog keys. Setting key to 0 marks it as used up.
void TfrmEdVatRej::keyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The keypad flag is dropped so that Insert and Delete on the numeric keypad work like the
    // main ones; with Shift, Ctrl or Alt the keys are not row commands.
    const auto mods = shift & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && focusWidget() == grdPozycje) {
        if (key == Qt::Key_F2) {
            key = 0;
            PozycjaEdytuj();
            return;
        }
        if (key == Qt::Key_Insert) {
            key = 0;
            PozycjaNowa();
            return;
        }
        if (key == Qt::Key_Delete) {
            key = 0;
            PozycjaUsun();
            return;
        }
    }
    for (QComboBox* c : {cbxRodzaj, cbxRejestr}) {
        // An open list needs the keys for itself, so the dialog keys are not applied until it
        // closes.
        if (c->view() && c->view()->isVisible()) return;
    }
    HandleDialogKeys(this, key, shift, leftControl_);
}

void TfrmEdVatRej::fitRateGrid()
{
    // The rate rows are what the entry is about: every column and a few rows stay in
    // view, however many procedure and goods-group lines push the grid down.
    constexpr int kRows = 5;
    // Adds up the frame, the scroll bar and the visible columns. The scroll bar counts even when
    // hidden, so the last column is not covered once more rows appear.
    int width = 2 * grdPozycje->frameWidth() + grdPozycje->verticalScrollBar()->sizeHint().width();
    if (!grdPozycje->verticalHeader()->isHidden()) width += grdPozycje->verticalHeader()->sizeHint().width();
    for (int c = 0; c < grdPozycje->horizontalHeader()->count(); ++c)
        if (!grdPozycje->isColumnHidden(c)) width += grdPozycje->columnWidth(c);
    // With a frame of 1, a header of 26 and rows of 24 this gives 2 + 26 + 5 × 24 = 148 pixels.
    const int height = 2 * grdPozycje->frameWidth() + grdPozycje->horizontalHeader()->sizeHint().height() +
                       kRows * grdPozycje->verticalHeader()->defaultSectionSize();
    grdPozycje->setMinimumSize(width, height);
    // The layout must take in the grid's new minimum first, as the window's minimum size is read
    // right after. The window only grows here; a larger size is kept.
    if (layout()) layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
}

void TfrmEdVatRej::formShow()
{
    // Comes before the placing below, which uses the window's final size.
    fitRateGrid();
    // Over the document editor: bottom edges together, centred across it.
    if (QWidget* editor = parentWidget()) {
        const QRect e = editor->frameGeometry();
        const QSize own = frameGeometry().size();
        // bottom() is the last pixel row inside the rectangle, hence the + 1. An editor from 100
        // to 699 and a window 400 high give a top of 300, so both end at 699.
        move(e.left() + (e.width() - own.width()) / 2, e.bottom() - own.height() + 1);
    }
    RefreshButtons();
    // A new entry starts in the fields at the top, an existing one in its rate rows, where F2,
    // Insert and Delete work at once.
    if (Mode == 1) {
        detDataVat->setFocus(Qt::OtherFocusReason);
        selectNext(false);
    } else {
        grdPozycje->setFocus(Qt::OtherFocusReason);
    }
    RodzajChanged();
    BindData();
    FillJpk();
    // Runs after the side's lists are in place, and with false, so that opening an entry clears no
    // stored margin.
    BindMarza(false);
}

// Posts the copies, has CheckVatRej judge the entry with its rows, and asks about an unusual VAT
// date. Each refusal returns false with the window open; the write to the document is left to
// EditVatRej.
bool TfrmEdVatRej::Zapisz()
{
    btnOK->setFocus(Qt::OtherFocusReason);
    // Both posts come before the values are collected, so the check sees the rounded amounts that
    // would be saved.
    if (mdWpis.state() != db::Dataset::State::Browse) mdWpis.post();
    if (mdPoz.state() != db::Dataset::State::Browse) mdPoz.post();
    TVatRejDane wpis;
    wpis.Typ = Typ();
    wpis.DataVat = DataVat();
    wpis.IdRodz = IdFieldValue(mdWpis, S("IDRODZ"));
    wpis.Rodzaj = IdFieldValue(mdWpis, S("RODZAJ"));
    // Remembers the kind as entered: CheckVatRej may change it in wpis, and the comparison below
    // carries such a change into the record.
    const int rodzaj = wpis.Rodzaj;
    QList<TVatPozDane> pozycje;
    {
        TRecordScan scan(mdPoz, true);
        for (mdPoz.first(); !mdPoz.eof(); mdPoz.next())
            pozycje.append({IdFieldValue(mdPoz, S("IDSTAWKI")), F(mdPoz, "KWOTANETTO").asDouble(),
                            F(mdPoz, "KWOTAVAT").asDouble()});
    }
    const TVatRejBlad blad = CheckVatRej(wpis, pozycje);
    // Back to editing at once, also when the check failed: several handlers, the side change among
    // them, write nothing while the record is in Browse.
    mdWpis.edit();
    if (wpis.Rodzaj != rodzaj) F(mdWpis, "RODZAJ").setAsInt(wpis.Rodzaj);
    if (!blad.ok()) {
        ShowInformation(blad.Tekst);
        switch (blad.Pole) {
        case TVatRejPole::DataVat:
            detDataVat->setFocus(Qt::OtherFocusReason);
            break;
        case TVatRejPole::Rejestr:
            cbxRejestr->setFocus(Qt::OtherFocusReason);
            break;
        case TVatRejPole::Rodzaj:
            cbxRodzaj->setFocus(Qt::OtherFocusReason);
            break;
        case TVatRejPole::Brak:
            break;
        }
        return false;
    }
    // A VAT date other than the document's booking date is allowed, but only after the user
    // confirms it.
    if (wpis.DataVat != DataKs &&
        AskYesNo(
            QStringLiteral("Data powstania obowiązku VAT różna od daty ujęcia w księgach.\r\nCzy akceptujesz "
                           "tę datę?")) != mrYes) {
        detDataVat->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Reached only when all checks have passed, so a rejected entry does not change what the next
    // new entry of this side is offered.
    WriteUserData(rejestrKey(wpis.Typ), QString::number(wpis.IdRodz));
    WriteUserData(rodzajKey(wpis.Typ), QString::number(wpis.Rodzaj));
    mdWpis.post();
    // Rows left without amounts are not kept.
    db::ControlsDisabled quiet(mdPoz);
    // The cursor moves on only past a kept row; after a removal the following row takes its place,
    // and a next() there would skip it.
    for (mdPoz.first(); !mdPoz.eof();) {
        // Both amounts must be zero: a row with net 0.00 and VAT 23.00 stays, as rows of rate 114
        // need.
        if (round2(F(mdPoz, "KWOTANETTO").asDouble()) == 0.0 &&
            round2(F(mdPoz, "KWOTAVAT").asDouble()) == 0.0)
            mdPoz.remove();
        else
            mdPoz.next();
    }
    return true;
}

// Edits copies of the entry and its rows and returns true only when the window was saved and both
// copies went back. Until then Wpisy and Pozycje are not written to, so a cancelled window leaves
// the document as it was.
bool EditVatRej(int IdVatRej, int IdDok, db::Dataset& Dok, db::Dataset& Wpisy, db::Dataset& Pozycje, int Mode,
                QChar Side, double PropZakup, double PropSprzedaz, bool SamVat, QWidget* Parent)
{
    // Adding and editing are separate rights; without a user or the right, no window is built.
    if (!ZoUser || !ZoUser->HasRight(Mode == 1 ? Right::AddVatEntry : Right::EditVatEntry, true))
        return false;
    auto form = std::make_unique<TfrmEdVatRej>(Parent);
    form->Mode = Mode;
    form->SamVat = SamVat;
    form->PropZakup = PropZakup;
    form->PropSprzedaz = PropSprzedaz;
    form->DataKs = F(Dok, "DATAKS").asDate();
    db::MemTable& wpis = form->mdWpis;
    db::MemTable& poz = form->mdPoz;
    wpis.copyStructure(Wpisy);
    wpis.open();
    poz.copyStructure(Pozycje);
    poz.open();
    // The rate grid shows its amounts as every amount of the program: "1 000,00".
    for (const char* name : {"KWOTANETTO", "KWOTAVAT"})
        F(poz, name).setDisplayFormat(S("#,##0.00"));
    // Both links match records by ID, so new records must have their numbers before the
    // write-back.
    form->dbsWpis.SetFieldID(S("ID"));
    form->dbsWpis.SetSource(&Wpisy);
    form->dbsWpis.SetDest(&wpis);
    form->dbsPoz.SetFieldID(S("ID"));
    form->dbsPoz.SetSource(&Pozycje);
    form->dbsPoz.SetDest(&poz);
    form->FillRejestry();

    if (Mode == 0) {
        if (!form->dbsWpis.CopyRecord(IdVatRej)) return false;
        form->dbsPoz.CopyWhere(S("IDVATREJ"), IdVatRej);
        poz.first();
        wpis.first();
        // The entry stays in editing while the window is open, as the form's methods change
        // dependent fields only outside Browse.
        wpis.edit();
        form->TypDataVatChanged();
    } else {
        const QDate dataKs = form->DataKs;
        // The document's first entry takes the side given by the caller and the booking date. A
        // later one takes the side of the entry the cursor is on, and the correction mark and VAT
        // date of the last entry.
        const bool pierwszy = Wpisy.isEmpty();
        QString typ(Side == u'S' ? u'S' : u'Z');
        QString czyKor = S("N");
        QDate dataVat = dataKs;
        if (!pierwszy) {
            typ = F(Wpisy, "TYP").asString() == QLatin1String("S") ? S("S") : S("Z");
            // The side has been read above, because last() moves the cursor; the position is kept
            // so that the caller's list stays where it was.
            db::KeepPosition keep(Wpisy);
            db::ControlsDisabled quiet(Wpisy);
            Wpisy.last();
            czyKor = F(Wpisy, "CZYKOR").asString();
            dataVat = F(Wpisy, "DATAVAT").asDate();
        }
        // The number is taken before the window opens, since the rate rows created below already
        // refer to it through IDVATREJ.
        IdVatRej = int(NextStoredNumber(DM->dbFirmRok, 6));
        wpis.append();
        F(wpis, "ID").setAsInt(IdVatRej);
        F(wpis, "IDDOK").setAsInt(IdDok);
        F(wpis, "CZYKOR").setAsString(czyKor.isEmpty() ? S("N") : czyKor);
        F(wpis, "TYP_DOWODU").setAsInt(-1);
        F(wpis, "DATA_SPRZEDAZY").setAsDate(dataKs);
        F(wpis, "DATA_OTRZYMANIA").setAsDate(dataKs);
        F(wpis, "DATAVAT").setAsDate(dataVat);
        F(wpis, "TYP").setAsString(typ); // the side's remembered kind and register come with it
        wpis.post();
        wpis.edit();
        form->TypDataVatChanged();
        // Prepares zero rows for the rates that belong to this side and VAT date, so that the user
        // only fills in amounts; those left at zero are removed again by Zapisz.
        for (int stawka : StawkiZeroweWpisu(form->Typ(), form->DataVat())) {
            poz.append();
            F(poz, "ID").setAsInt(int(NextStoredNumber(DM->dbFirmRok, 9)));
            F(poz, "IDSTAWKI").setAsInt(stawka);
            F(poz, "IDVATREJ").setAsInt(IdVatRej);
            F(poz, "KWOTANETTO").setAsDouble(0);
            F(poz, "KWOTAVAT").setAsDouble(0);
            F(poz, "TAX_FREE").setAsBool(false);
            poz.post();
        }
        poz.first();
    }
    if (form->showModal() != mrOk) return false;
    // The entry goes first; if it cannot be written, the rows are not attempted, so no rows arrive
    // without their entry.
    if (!form->dbsWpis.WriteBack() || !form->dbsPoz.WriteBack()) return false;
    Wpisy.locate(S("ID"), IdVatRej);
    return true;
}

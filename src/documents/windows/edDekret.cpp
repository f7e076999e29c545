// The posting editor; see edDekret.h.
#include "documents/windows/edDekret.h"

#include "accounts/DMKonta.h"
#include "accounts/Waluty.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/ZoRegistry.h"
#include "documents/CheckDekret.h"
#include "documents/RecordScan.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/calc/ExtParser.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ControlKeys.h"
#include "ui/CustomDBParserEdit.h"
#include "ui/DialogKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// Edits one posting on a private in-memory record and, once it is accepted, writes it to the
// editor's postings and brings the settlements in line. EditDekret fills mdZapis from a stored
// posting or with a new number, LoadDekret binds the controls to it, and the modal loop runs until
// Zapisz accepts the data or the user cancels. The two account edits drive the rest: a change of
// either recomputes the currency and the settlement kind, which open or close the other fields.
// The loaded_ flag separates filling from editing, so that loading does not pass for user input.
// On cancel no posting is written, because the form itself has changed only the working record.
const QString kPLN = QStringLiteral("PLN");
const QString kKursFormat = QStringLiteral("### ### ### ##0.00####");
const QString kKursZero = QStringLiteral("0,00");

QString S(const char* name)
{
    return QString::fromLatin1(name);
}

// An edit whose whole text a click selects, and which says when the focus has left
// it (after the edit itself has dealt with leaving: a bound amount is written by then).
template <class Base> class TDekretEdit : public Base
{
public:
    using Base::Base;
    std::function<void()> onLeave;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        Base::focusInEvent(event);
        // The selection waits for the mouse release, because the press itself places the caret and
        // would undo a selection made here.
        selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Base::mouseReleaseEvent(event);
        if (!selectOnRelease_) return;
        // One click selects once; a further click in the focused edit places the caret as usual.
        selectOnRelease_ = false;
        this->selectAll();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        if (onLeave) onLeave();
    }

private:
    bool selectOnRelease_ = false;
};

// The amount fields; a text that does not calculate is refused by the edit and
// the amount stays.
using TKwotaEdit = TDekretEdit<TDBParserEdit>;

// The marker list says when the user enters it, so that it can be refilled.
class TZnacznikCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onEnter;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // Closing the list's own popup returns the focus with PopupFocusReason. Refilling then
        // would rebuild the list and drop the search text while the user is still in the box.
        if (onEnter && event->reason() != Qt::PopupFocusReason) onEnter();
        QComboBox::focusInEvent(event);
    }
};

db::Field& F(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name));
}

// A missing field reads as empty text, so the same code can serve dictionary tables with different
// columns.
QString text(db::Dataset& ds, const char* name)
{
    const db::Field* f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// A record already being inserted or edited stays in that state, so this can stand before any
// write to a field.
void editRecord(db::Dataset& ds)
{
    if (ds.state() == db::Dataset::State::Browse) ds.edit();
}

double round2(double value)
{
    return double(RoundToDecimals(2, value));
}

// The trim removes blanks that the grouped pattern can leave in front of a short number.
QString formatKurs(double kurs)
{
    return sys::formatFloat(kKursFormat, kurs).trimmed();
}

// The data fields of the current record of From into the current record of To, by name.
void copyRecord(db::Dataset& From, db::Dataset& To)
{
    for (db::Field* f : From.fields()) {
        // Calculated and lookup fields are derived from others, so they are neither read here nor
        // written in the target. A field that the target lacks is passed over.
        if (f->isCalculated() || f->isLookup()) continue;
        db::Field* d = To.findField(f->name());
        if (d && !d->isCalculated() && !d->isLookup()) d->setValue(f->value());
    }
}

QToolButton* toolButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    // Without focus of its own the button leaves the focus in the edit beside it, so a click on it
    // does not trigger that edit's onLeave, and Tab goes from field to field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// Only one dictionary chooser per kind; the chosen entry is the chooser table's current row.
db::Dataset* chooseKartotekaPoz(int Kind, int IdKart)
{
    const auto& w = services::windows();
    // A chooser slot that is not filled counts as cancelled.
    auto run = [](const std::function<ModalResult()>& slot) { return slot ? slot() : mrCancel; };
    ModalResult result = mrCancel;
    db::Dataset* chosen = nullptr;
    switch (Kind) {
    case 1:
        result = run(w.chooseKontrahent);
        chosen = &DMKonta->tblFirmRokDLGKontrah;
        break;
    case 2:
        result = run(w.choosePracownik);
        chosen = &DMKonta->tblFirmRokDLGPracownik;
        break;
    case 3:
        result = run(w.chooseUdzialowiec);
        // DMG may be absent; the null then ends in the common check below.
        chosen = DMG ? &DMG->tblGlobalDLGUdzialowiec : nullptr;
        break;
    case 4:
        result = run(w.chooseSrodekTrwaly);
        chosen = &DMKonta->tblFirmRokDLGSrodkiTrwale;
        break;
    case 5:
        result = run(w.chooseUrzad);
        chosen = &DMKonta->tblFirmRokDLGUrzad;
        break;
    case 6:
        result = run(w.chooseBank);
        chosen = &DMKonta->tblFirmRokDLGBank;
        break;
    case 7:
        // Kind 7 covers several dictionaries, so its chooser alone also needs IdKart.
        result = w.chooseInnaKartotekaPoz ? w.chooseInnaKartotekaPoz(IdKart) : mrCancel;
        chosen = &DMKonta->tblFirmRokDLGInneKartPoz;
        break;
    default:
        return nullptr;
    }
    // The caller reads the current row at once, so mrOk is not enough: the table must be open and
    // have a row.
    if (result != mrOk || !chosen || !chosen->isActive() || chosen->isEmpty()) return nullptr;
    return chosen;
}

// Builds the name that goes with the chosen entry from the columns of its kind; people get surname
// and first names, offices and banks get name and branch.
QString kartotekaNazwa(int Kind, db::Dataset& ds)
{
    const QString blank = QStringLiteral(" ");
    switch (Kind) {
    case 1:
        return text(ds, "NAZWASKROCONA");
    case 2:
    case 3:
        return text(ds, "NAZWISKO") + blank + text(ds, "CALCIMIONA");
    case 4:
        return text(ds, "OKRESLENIE");
    case 5:
    case 6:
        return text(ds, "NAZWA") + blank + text(ds, "ODDZIAL");
    default:
        return text(ds, "NAZWAPOZYCJI");
    }
}

} // namespace

// ---- window -------------------------------------------------------------------------

TfrmEdDekret::TfrmEdDekret(QWidget* Editor) : widgets::Form(Editor), editor_(Editor)
{
    setObjectName(S("frmEdDekret"));
    setWindowTitle(QStringLiteral("Dekret"));
    // The form sees keys before the focused control does, which KeyDown needs to take F2, Delete,
    // Alt+K and the marker search for itself.
    setKeyPreview(true);
    parser_ = new TExtParser(this);
    mdZapis.setName(S("mdZapis"));
    // Every post of the working record rounds both amounts, so 1.239 is stored as 1.24; a null
    // amount stays null.
    mdZapis.beforePost = [](db::Dataset& ds) {
        for (const char* name : {"KWOTA", "KWOTAWAL"}) {
            db::Field& f = F(ds, name);
            if (!f.isNull()) f.setAsDouble(round2(f.asDouble()));
        }
    };
    // A notice without a field concerns the record as a whole and says nothing about a typed
    // amount, so it is passed over.
    dsZapis.onDataChange = [this](db::DataSource&, db::Field* field) {
        if (field && field->name().compare(S("KWOTAWAL"), Qt::CaseInsensitive) == 0) KwotaWalChanged();
    };

    QString kolorujUjemne;
    ReadUserData(S("KOLORUJUJEMNE"), kolorujUjemne);
    const bool colourNegative = kolorujUjemne == QLatin1String("T");

    auto kontoEdit = [this](const char* name) {
        auto* e = new TDekretEdit<QLineEdit>(this);
        e->setObjectName(S(name));
        e->setMaxLength(20);
        // textChanged also fires for setText, so a number put in by a chooser or by LoadDekret is
        // looked up just like a typed one.
        connect(e, &QLineEdit::textChanged, this, [this, e] { KontoChanged(e); });
        return e;
    };
    auto amountEdit = [this, colourNegative](const char* name) {
        auto* e = new TKwotaEdit(this);
        e->setObjectName(S(name));
        e->setParser(parser_);
        e->setEditFormat(S("0.00"));
        e->setDisplayFormat(S("#,##0.00"));
        e->setAlignment(Qt::AlignRight);
        // The colour is chosen anew on each change, so the red goes away when the value is no
        // longer negative. Without the user's setting "T" the handler is not connected at all.
        if (colourNegative) {
            connect(e, &QLineEdit::textChanged, this, [e] {
                QPalette p = e->palette();
                p.setColor(QPalette::Text,
                           e->value() < 0 ? QColor(Qt::red) : QPalette().color(QPalette::Text));
                e->setPalette(p);
            });
        }
        return e;
    };

    edtKontoWn = kontoEdit("edtKontoWn");
    btnKontoWn = toolButton(this, S("btnKontoWn"), QStyle::SP_FileDialogContentsView);
    btnKartWn = toolButton(this, S("btnKartWn"), QStyle::SP_FileDialogDetailedView);
    lblNazwaWn = label(this, S("lblNazwaWn"), QString());
    edtKontoMa = kontoEdit("edtKontoMa");
    btnKontoMa = toolButton(this, S("btnKontoMa"), QStyle::SP_FileDialogContentsView);
    btnKartMa = toolButton(this, S("btnKartMa"), QStyle::SP_FileDialogDetailedView);
    lblNazwaMa = label(this, S("lblNazwaMa"), QString());
    for (QToolButton* b : {btnKartWn, btnKartMa})
        b->setToolTip(QStringLiteral("Wywołanie kartoteki (Alt+K)"));
    for (QLabel* l : {lblNazwaWn, lblNazwaMa})
        l->setMinimumWidth(260);

    lblKwotaWal = label(this, S("lblKwotaWal"), QStringLiteral("Kwota walutowa:"));
    auto* kwotaWal = amountEdit("edtKwotaWal");
    edtKwotaWal = kwotaWal;
    lblKodWal = label(this, S("lblKodWal"), QString());

    lblKurs = label(this, S("lblKurs"), QStringLiteral("Kurs:"));
    auto* kurs = new TDekretEdit<QLineEdit>(this);
    kurs->setObjectName(S("edtKurs"));
    kurs->setAlignment(Qt::AlignRight);
    kurs->setText(kKursZero);
    edtKurs = kurs;
    btnKurs = toolButton(this, S("btnKurs"), QStyle::SP_FileDialogContentsView);
    btnPrzelicz = addButton(QStringLiteral("&Przelicz"), S("btnPrzelicz"));

    auto* kwota = amountEdit("edtKwota");
    edtKwota = kwota;
    lblPLN = label(this, S("lblPLN"), kPLN);

    auto* opis = new TDekretEdit<widgets::DBEdit>(this);
    opis->setObjectName(S("edtOpis"));
    opis->setMaxLength(40);
    edtOpis = opis;
    btnOpis = toolButton(this, S("btnOpis"), QStyle::SP_FileDialogContentsView);

    cbxTypRozr = new QComboBox(this);
    cbxTypRozr->setObjectName(S("cbxTypRozr"));
    // An item's position is stored as TYPROZR, so the order must agree with the constants from
    // trDoRozliczenia to trPoza.
    cbxTypRozr->addItems({QStringLiteral("do rozliczenia (faktura, zaliczka)"),
                          QStringLiteral("zapłata, rozliczenie zaliczki, kompensata"),
                          QStringLiteral("nie umieszczaj w rozrachunkach")});
    detDataPlatnosci = new widgets::DateEdit(this);
    detDataPlatnosci->setObjectName(S("detDataPlatnosci"));

    lblZnacznik = label(this, S("lblZnacznik"), QStringLiteral("Znacznik:"));
    auto* znacznik = new TZnacznikCombo(this);
    znacznik->setObjectName(S("cbxZnacznik"));
    // The accounts may have changed since the last visit, so the list is built again on entry and
    // a search starts from nothing.
    znacznik->onEnter = [this] {
        szukane_.clear();
        FillZnaczniki();
    };
    cbxZnacznik = znacznik;
    lblZnacznikPole = label(this, S("lblZnacznikPole"), QStringLiteral("[Nazwa]"));

    btnDalej = addButton(QStringLiteral("&Dalej"), S("btnDalej"));
    btnOK = addButton(QStringLiteral("&Zapisz"), S("btnOK"));
    btnOK->setToolTip(QStringLiteral("Zapisanie wprowadzonych danych"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), S("btnAnuluj"));
    // Only the cancel button closes the form directly; the two saving buttons go through Zapisz,
    // which sets the result after its checks.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    // ---- layout, in the order the user fills the posting
    auto* grid = new QGridLayout;
    int row = 0;
    auto kontoRow = [&](const QString& caption, QLineEdit* e, QToolButton* chart, QToolButton* kart,
                        QLabel* name) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(e, row, 1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(0);
        buttons->addWidget(chart);
        buttons->addWidget(kart);
        grid->addLayout(buttons, row, 2);
        grid->addWidget(name, row, 3, 1, 2);
        ++row;
    };
    kontoRow(QStringLiteral("Konto WN:"), edtKontoWn, btnKontoWn, btnKartWn, lblNazwaWn);
    kontoRow(QStringLiteral("Konto MA:"), edtKontoMa, btnKontoMa, btnKartMa, lblNazwaMa);
    grid->addWidget(lblKwotaWal, row, 0);
    grid->addWidget(edtKwotaWal, row, 1);
    grid->addWidget(lblKodWal, row, 2);
    ++row;
    grid->addWidget(lblKurs, row, 0);
    grid->addWidget(edtKurs, row, 1);
    grid->addWidget(btnKurs, row, 2);
    grid->addWidget(btnPrzelicz, row, 3, Qt::AlignLeft);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Kwota:"), this), row, 0);
    grid->addWidget(edtKwota, row, 1);
    grid->addWidget(lblPLN, row, 2);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Opis operacji:"), this), row, 0);
    grid->addWidget(edtOpis, row, 1, 1, 3);
    grid->addWidget(btnOpis, row, 4, Qt::AlignLeft);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Rodzaj rozrachunku:"), this), row, 0);
    grid->addWidget(cbxTypRozr, row, 1, 1, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Data płatności:"), this), row, 0);
    grid->addWidget(detDataPlatnosci, row, 1);
    ++row;
    grid->addWidget(lblZnacznik, row, 0);
    grid->addWidget(cbxZnacznik, row, 1, 1, 3);
    grid->addWidget(lblZnacznikPole, row, 4);
    grid->setColumnStretch(3, 1);

    // Without marker mode the row is gone and the window is as much shorter.
    for (QWidget* w : {static_cast<QWidget*>(lblZnacznik), static_cast<QWidget*>(cbxZnacznik),
                       static_cast<QWidget*>(lblZnacznikPole)})
        w->setVisible(TestZnaczniki);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({btnDalej, btnOK, btnAnuluj}));
    // The window follows the layout's size hint, which is how hiding the marker row makes it
    // shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edtKontoWn, edtKontoMa);
    setTabOrder(edtKontoMa, edtKwotaWal);
    setTabOrder(edtKwotaWal, edtKurs);
    setTabOrder(edtKurs, btnPrzelicz);
    setTabOrder(btnPrzelicz, edtKwota);
    setTabOrder(edtKwota, edtOpis);
    setTabOrder(edtOpis, cbxTypRozr);
    setTabOrder(cbxTypRozr, detDataPlatnosci);
    setTabOrder(detDataPlatnosci, cbxZnacznik);
    setTabOrder(cbxZnacznik, btnDalej);
    setTabOrder(btnDalej, btnOK);
    setTabOrder(btnOK, btnAnuluj);

    // ---- choosers: a slot not filled yet leaves its button off
    const auto& w = services::windows();
    btnKontoWn->setEnabled(bool(w.chooseKonto));
    btnKontoMa->setEnabled(bool(w.chooseKonto));
    // Both services are needed: the first picks the kind of dictionary, the second turns the
    // chosen entry into an account number.
    const bool kartoteki =
        bool(services::accounts().chooseKartoteka) && bool(services::documentEditor().selectKontoKartoteki);
    btnKartWn->setEnabled(kartoteki);
    btnKartMa->setEnabled(kartoteki);
    btnOpis->setEnabled(bool(services::documentEditor().chooseOpis));

    connect(btnKontoWn, &QToolButton::clicked, this, [this] { ChooseKonto(edtKontoWn); });
    connect(btnKontoMa, &QToolButton::clicked, this, [this] { ChooseKonto(edtKontoMa); });
    connect(btnKartWn, &QToolButton::clicked, this, [this] { ChooseKartoteka(edtKontoWn); });
    connect(btnKartMa, &QToolButton::clicked, this, [this] { ChooseKartoteka(edtKontoMa); });
    connect(btnKurs, &QToolButton::clicked, this, [this] { ChooseKurs(); });
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] { Przelicz(); });
    connect(btnOpis, &QToolButton::clicked, this, [this] { ChooseOpis(); });
    // Both buttons run the same checks and the same save; they differ in the modal result, which
    // EditDekret hands on to its caller.
    connect(btnDalej, &QPushButton::clicked, this, [this] { Zapisz(mrRetry); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Zapisz(mrOk); });
    // activated reports a choice by the user and not setCurrentIndex, so code that sets the list
    // itself must also write TYPROZR, as UpdateTypRozr does.
    connect(cbxTypRozr, &QComboBox::activated, this, [this](int index) {
        editRecord(mdZapis);
        F(mdZapis, "TYPROZR").setAsInt(index);
        detDataPlatnosci->setEnabled(DoRozliczenia());
    });
    connect(cbxZnacznik, &QComboBox::activated, this, [this](int index) {
        editRecord(mdZapis);
        db::Field& f = F(mdZapis, "ID_ZNACZNIKA");
        // The item data holds the marker's id; 0 belongs to the blank first entry and is stored as
        // null.
        const int id = cbxZnacznik->itemData(index).toInt();
        if (id == 0)
            f.clear();
        else
            f.setAsInt(id);
    });
    // A foreign amount converted as soon as it is known, unless the user has an amount already.
    auto convertWhenEmpty = [this] {
        if (!loaded_ || waluta_ == kPLN || !mdZapis.isActive()) return;
        // The amount is compared after rounding, so 0.004 counts as no amount, while 0.01 is kept.
        if (round2(F(mdZapis, "KWOTA").asDouble()) == 0) Przelicz();
    };
    kurs->onLeave = convertWhenEmpty;
    kwotaWal->onLeave = convertWhenEmpty;

    onShow = [this] { PlaceOverEditor(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { KeyDown(key, shift); };
}

TfrmEdDekret::~TfrmEdDekret() = default;

// Centres the form on the editor window and lines up the bottom edges. For an editor at x 100, y
// 50, sized 1000 by 700, a form of 600 by 400 goes to x 100 + 200 = 300 and y 50 + 700 - 400 =
// 350.
void TfrmEdDekret::PlaceOverEditor()
{
    if (!editor_) return;
    const QRect over = editor_->window()->frameGeometry();
    const QSize size = frameGeometry().size();
    move(over.x() + (over.width() - size.width()) / 2, over.y() + over.height() - size.height());
}

// Expects mdZapis to be open on the posting; EditDekret sees to that before calling it.
void TfrmEdDekret::LoadDekret(const QDate& DataOperacji, const QDate& DataPlatnosci)
{
    dataOperacji_ = DataOperacji;
    editRecord(mdZapis);

    // The controls are bound here and not in the constructor, because mdZapis gets its fields from
    // EditDekret after the form is built.
    edtKwotaWal->setDataSource(&dsZapis);
    edtKwotaWal->setDataField(S("KWOTAWAL"));
    edtKwota->setDataSource(&dsZapis);
    edtKwota->setDataField(S("KWOTA"));
    edtOpis->setDataSource(&dsZapis);
    edtOpis->setDataField(S("OPIS"));

    // With loaded_ still false, these texts only bring up the account names. Currency and kind are
    // settled below, once both accounts are in place; otherwise the first would be judged without
    // the second.
    edtKontoWn->setText(F(mdZapis, "KONTOWN").asString());
    edtKontoMa->setText(F(mdZapis, "KONTOMA").asString());
    UpdateWaluta();
    UpdateTypRozr();
    loaded_ = true;
    // The posting's own foreign amount counts as the last one entered in its currency.
    if (waluta_ != kPLN) {
        // Changing an account to a PLN one and back can then bring this amount back.
        lastWaluta_ = waluta_;
        lastKwotaWal_ = F(mdZapis, "KWOTAWAL").asDouble();
    }

    if (waluta_ != kPLN) {
        // The rate shown is worked out from the two amounts: 430.00 against 100.00 gives 4.30. A
        // zero foreign amount shows rate 0 instead of dividing by it. This must follow
        // UpdateWaluta, which resets the rate.
        const double kwotaWal = F(mdZapis, "KWOTAWAL").asDouble();
        edtKurs->setText(formatKurs(kwotaWal == 0 ? 0 : F(mdZapis, "KWOTA").asDouble() / kwotaWal));
    }
    detDataPlatnosci->setDate(DataPlatnosci.isValid() ? DataPlatnosci : QDate::currentDate());

    if (TestZnaczniki) {
        znaczniki_ = WszystkieZnaczniki(DM->dbFirmRok);
        ShowZnaczniki();
    }
}

void TfrmEdDekret::KontoChanged(QLineEdit* Edit)
{
    if (kontoChanging_) return;
    // The setText below fires textChanged again; the flag ends that inner call at once and is
    // restored on every way out.
    const QScopedValueRollback<bool> guard(kontoChanging_, true);
    const int caret = Edit->cursorPosition();
    QString numer = Edit->text().toUpper();
    TKontoRec konto;
    const bool jest = ReadDekretKonto(numer, konto);
    // A found account replaces the typed text with its own NUMER, so the edit holds the number
    // that is later checked and stored.
    if (jest) numer = konto.NUMER;
    if (Edit->text() != numer) {
        Edit->setText(numer);
        // setText moves the caret to the end, so it is put back for typing in the middle of a
        // number. It is limited to the new length: caret 5 in a text cut to 3 characters goes to
        // 3.
        Edit->setCursorPosition(qMin(caret, int(numer.size())));
    }
    QLabel* nazwa = Edit == edtKontoWn ? lblNazwaWn : lblNazwaMa;
    if (!jest)
        nazwa->setText(numer.isEmpty() ? QString() : QStringLiteral("! BRAK KONTA"));
    else if (konto.ZABLOKOWANE == QLatin1String("T"))
        nazwa->setText(QStringLiteral("! KONTO ZABLOKOWANE"));
    else
        nazwa->setText(konto.NAZWA);

    // While the form is being filled the other account may not be there yet; LoadDekret makes
    // these two calls itself.
    if (!loaded_) return;
    UpdateWaluta();
    UpdateTypRozr();
}

// Derives the posting's currency from both accounts, opens or closes the foreign-amount fields and
// writes the currency into the working record. It runs after each change of an account, so it has
// to keep the amount the user typed.
void TfrmEdDekret::UpdateWaluta()
{
    TKontoRec wn;
    TKontoRec ma;
    ReadDekretKonto(edtKontoWn->text(), wn);
    ReadDekretKonto(edtKontoMa->text(), ma);
    waluta_ = DekretWaluta(wn.WALUTA, ma.WALUTA);
    const bool foreign = waluta_ != kPLN;
    for (QWidget* w :
         {static_cast<QWidget*>(lblKwotaWal), static_cast<QWidget*>(edtKwotaWal),
          static_cast<QWidget*>(lblKurs), static_cast<QWidget*>(edtKurs), static_cast<QWidget*>(btnPrzelicz)})
        w->setEnabled(foreign);
    // Besides a foreign currency the button needs a filled rate-table slot.
    btnKurs->setEnabled(foreign && bool(services::windows().chooseTabelaKursow));
    lblKodWal->setText(foreign ? waluta_ : QString());

    if (mdZapis.isActive()) {
        // The writes below are the program's own. With the flag up KwotaWalChanged ignores them,
        // so the remembered amount stays the one the user entered.
        const QScopedValueRollback<bool> guard(settingWaluta_, true);
        editRecord(mdZapis);
        F(mdZapis, "KODWAL").setAsString(waluta_);
        // With 100 typed in EUR, a change to PLN accounts stores 0, and a return to EUR restores
        // 100. A different foreign currency leaves the amount that the record holds at that
        // moment.
        if (!foreign)
            F(mdZapis, "KWOTAWAL").setAsDouble(0);
        else if (waluta_ == lastWaluta_)
            F(mdZapis, "KWOTAWAL").setAsDouble(lastKwotaWal_);
    }
    // A rate belongs to the currency it was entered for, so it starts again from zero; a caller
    // that wants a rate must set it after this call.
    edtKurs->setText(kKursZero);
}

void TfrmEdDekret::KwotaWalChanged()
{
    // Only an amount in a foreign currency, changed after loading and not by UpdateWaluta, counts
    // as the user's last one.
    if (settingWaluta_ || waluta_ == kPLN || !loaded_) return;
    lastWaluta_ = waluta_;
    lastKwotaWal_ = F(mdZapis, "KWOTAWAL").asDouble();
}

void TfrmEdDekret::UpdateTypRozr()
{
    TKontoRec wn;
    TKontoRec ma;
    ReadDekretKonto(edtKontoWn->text(), wn);
    ReadDekretKonto(edtKontoMa->text(), ma);
    // One settlement account on either side is enough.
    const bool rozrachunkowe = wn.RODZAJ == QLatin1String("R") || ma.RODZAJ == QLatin1String("R");
    if (!loaded_) {
        // As stored: the kind of a posting on a settlement account, else "not in settlements".
        int typ = mdZapis.isActive() ? F(mdZapis, "TYPROZR").asInt() : 0;
        if (typ < trDoRozliczenia || typ > trPoza) typ = trDoRozliczenia;
        // While loading, only the list is set and the record keeps its stored kind.
        cbxTypRozr->setCurrentIndex(rozrachunkowe ? typ : trPoza);
    } else if (rozrachunkowe != rozrachunkowe_) {
        // What the list shows is what the posting gets: a kind shown but not
        // stored would book the posting otherwise than the user sees it.
        const int typ = rozrachunkowe ? trDoRozliczenia : trPoza;
        // Reached only when the posting starts or stops touching a settlement account. Replacing
        // one settlement account with another therefore keeps the kind the user chose.
        cbxTypRozr->setCurrentIndex(typ);
        if (mdZapis.isActive()) {
            editRecord(mdZapis);
            F(mdZapis, "TYPROZR").setAsInt(typ);
        }
    }
    // Kept for the comparison in the next call; the call made while loading sets the starting
    // value.
    rozrachunkowe_ = rozrachunkowe;
    cbxTypRozr->setEnabled(rozrachunkowe);
    // DoRozliczenia looks at the list's enabled state and its index, so it has to be asked after
    // both are set.
    detDataPlatnosci->setEnabled(DoRozliczenia());
}

// Decides both whether the payment date can be typed and whether EditDekret passes that date to
// the settlements.
bool TfrmEdDekret::DoRozliczenia() const
{
    return cbxTypRozr->isEnabled() && cbxTypRozr->currentIndex() == trDoRozliczenia;
}

QDate TfrmEdDekret::DataPlatnosci() const
{
    return detDataPlatnosci->date();
}

// Replaces whatever amount is there, so callers that want to keep a typed one test first, as
// convertWhenEmpty does. At rate 4.3215 a foreign 100.50 gives 434.31075, stored as 434.31. A rate
// that cannot be read counts as 0 and gives 0.
void TfrmEdDekret::Przelicz()
{
    bool ok = false;
    double kurs = sys::parseAmount(edtKurs->text(), &ok);
    if (!ok) kurs = 0;
    editRecord(mdZapis);
    F(mdZapis, "KWOTA").setAsDouble(round2(kurs * F(mdZapis, "KWOTAWAL").asDouble()));
}

void TfrmEdDekret::ChooseKurs()
{
    const auto& choose = services::windows().chooseTabelaKursow;
    if (!choose || waluta_ == kPLN || !DMG) return;
    // The table opens for the day found for this currency and the operation date; if there is
    // none, for the operation date itself.
    QDate data = OstatniDzienKursu(DMG->dbGlobal, waluta_, dataOperacji_);
    if (!data.isValid()) data = dataOperacji_;
    if (choose(waluta_, sys::dayNumber(data)) != mrOk) return;
    // Przelicz reads the rate back from the edit, so the amount follows from the rate as shown,
    // with at most six decimals.
    edtKurs->setText(formatKurs(F(DMG->tblGlobalDLGTabelaKursow, "KURS").asDouble()));
    Przelicz();
}

void TfrmEdDekret::ChooseKonto(QLineEdit* Edit)
{
    const auto& choose = services::windows().chooseKonto;
    if (!choose || !DM) return;
    // The second argument tells the chooser the side: 1 for the WN account, 0 for the MA account.
    if (choose(Edit->text(), Edit == edtKontoWn ? 1 : 0) != mrOk) return;
    // Setting the text runs KontoChanged, which brings the name, the currency and the settlement
    // kind up to date.
    Edit->setText(F(DM->tblFirmRokDLGPlanKont, "NUMER").asString());
    Edit->setFocus(Qt::OtherFocusReason);
}

void TfrmEdDekret::ChooseKartoteka(QLineEdit* Edit)
{
    const auto& chooseKind = services::accounts().chooseKartoteka;
    const auto& select = services::documentEditor().selectKontoKartoteki;
    if (!chooseKind || !select || !DM) return;
    int kind = 0;
    int idKart = 0;
    // The accepted range matches the kinds that chooseKartotekaPoz knows.
    if (!chooseKind(kind, idKart) || kind < 1 || kind > 7) return;
    db::Dataset* entry = chooseKartotekaPoz(kind, idKart);
    if (!entry) return;
    const QString numer =
        select(kind, F(*entry, "ID").asInt(), text(*entry, "NUMER"), kartotekaNazwa(kind, *entry), true);
    // An empty number means that no account came out of the selection; the edit keeps its text.
    if (numer.isEmpty()) return;
    Edit->setText(numer);
    Edit->setFocus(Qt::OtherFocusReason);
}

void TfrmEdDekret::ChooseOpis()
{
    const auto& choose = services::documentEditor().chooseOpis;
    if (!choose) return;
    QString opis;
    if (!choose(opis)) return;
    editRecord(mdZapis);
    // The text goes into the record and not into the edit, which is bound to this field and shows
    // it from there.
    F(mdZapis, "OPIS").setAsString(opis);
}

void TfrmEdDekret::FillZnaczniki()
{
    if (!TestZnaczniki || !DM) return;
    // The contractors of the two accounts choose the markers.
    QList<int> kontrahenci;
    for (QLineEdit* e : {edtKontoWn, edtKontoMa}) {
        TKontoRec konto;
        // Only accounts tied to an entry of dictionary 1, the contractors, take part. The list may
        // be empty, or hold one id twice when both accounts belong to the same contractor.
        if (ReadDekretKonto(e->text(), konto) && konto.IDKART == 1) kontrahenci.append(konto.IDKARTPOZ);
    }
    znaczniki_ = ZnacznikiKontrahentow(DM->dbFirmRok, kontrahenci);
    ShowZnaczniki();
}

void TfrmEdDekret::ShowZnaczniki()
{
    const QSignalBlocker quiet(cbxZnacznik);
    cbxZnacznik->clear();
    // The blank entry takes position 0, so marker i of znaczniki_ stands at i + 1; SearchZnacznik
    // counts on that.
    cbxZnacznik->addItem(QString(), 0);
    const int current = mdZapis.isActive() ? F(mdZapis, "ID_ZNACZNIKA").asInt() : 0;
    int index = 0;
    for (const TZnacznik& z : znaczniki_) {
        cbxZnacznik->addItem(z.Nazwa + QStringLiteral(" - ") + z.Opis, z.Id);
        if (z.Id == current && current != 0) index = cbxZnacznik->count() - 1;
    }
    cbxZnacznik->setCurrentIndex(index);
}

// Extends the search text by one character and selects the first marker that starts with it. The
// longer text is kept only on a match: with "ALFA" and "BETA", typing B selects "BETA", a
// following X changes nothing, and a following E searches for "BE".
void TfrmEdDekret::SearchZnacznik(const QString& Typed)
{
    const QString wanted = szukane_ + Typed;
    for (int i = 0; i < znaczniki_.size(); ++i) {
        const TZnacznik& z = znaczniki_.at(i);
        if (!(szukajOpis_ ? z.Opis : z.Nazwa).startsWith(wanted, Qt::CaseInsensitive)) continue;
        szukane_ = wanted;
        cbxZnacznik->setCurrentIndex(i + 1);
        // Selecting an entry from code does not fire activated, so the id is written here.
        editRecord(mdZapis);
        F(mdZapis, "ID_ZNACZNIKA").setAsInt(z.Id);
        return;
    }
}

void TfrmEdDekret::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Keys of the numeric pad carry a modifier of their own; without it, Enter and Delete there
    // count as unmodified keys.
    const auto modifiers = Shift & ~Qt::KeypadModifier;
    QWidget* focused = focusWidget();
    if (focused == edtKontoWn || focused == edtKontoMa) {
        auto* edit = static_cast<QLineEdit*>(focused);
        if (Key == Qt::Key_F2 && modifiers == Qt::NoModifier) {
            // Key 0 marks the key as used up, so the focused control does not act on it as well.
            Key = 0;
            // Both account buttons are enabled by the same slot, so the WN button's state answers
            // for the MA edit too; the same holds for Alt+K below.
            if (btnKontoWn->isEnabled()) ChooseKonto(edit);
            return;
        }
        if (Key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            Key = 0;
            // Delete empties the whole account number and not just one character.
            edit->clear();
            return;
        }
        if (Key == Qt::Key_K && modifiers == Qt::AltModifier) {
            Key = 0;
            if (btnKartWn->isEnabled()) ChooseKartoteka(edit);
            return;
        }
    }
    if (TestZnaczniki && Key == Qt::Key_S && modifiers == Qt::ControlModifier) {
        Key = 0;
        // Works from any field of the form. The text typed so far was meant for the other column,
        // so the search starts over.
        szukajOpis_ = !szukajOpis_;
        szukane_.clear();
        lblZnacznikPole->setText(szukajOpis_ ? QStringLiteral("[Opis]") : QStringLiteral("[Nazwa]"));
        return;
    }
    if (focused == cbxZnacznik && Key != Qt::Key_Up && Key != Qt::Key_Down) {
        // Typing searches the list; every other key is the list's own.
        if (Key == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
            Key = 0;
            // Only the search text gets shorter and the selection stays; the next character
            // searches from the shortened text.
            szukane_.chop(1);
            return;
        }
        // Keys of characters carry their code point (letters upper-case; the search ignores case).
        if (Key >= Qt::Key_Space && Key < 0x10000 &&
            (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            // Qt's special keys lie from 0x01000000 upwards, so a key that passed the test above
            // fits into one QChar.
            const QString typed{QChar(char16_t(Key))};
            Key = 0;
            SearchZnacznik(typed);
        }
        return;
    }
    // Without markers the date is the last field to fill, so Enter goes on to the button. With the
    // calendar open, or with markers in use, the key is left to HandleDialogKeys.
    if (focused == detDataPlatnosci && (Key == Qt::Key_Return || Key == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier && !IsDropDownOpen(detDataPlatnosci) && !TestZnaczniki) {
        Key = 0;
        btnDalej->setFocus(Qt::OtherFocusReason);
        return;
    }
    HandleDialogKeys(this, Key, Shift, leftControl_);
}

bool TfrmEdDekret::Zapisz(ModalResult Result)
{
    // Taking the focus off the current edit makes it write its value and run onLeave, which may
    // still convert an amount. This has to happen before the record is posted and read.
    btnOK->setFocus(Qt::OtherFocusReason);
    // Whatever a field still holds reaches the working record.
    if (mdZapis.state() != db::Dataset::State::Browse) mdZapis.post();
    const QString kontoWn = edtKontoWn->text();
    const QString kontoMa = edtKontoMa->text();
    // Read after the post, whose beforePost has rounded both amounts, so the checks see the values
    // that will be stored.
    const double kwota = F(mdZapis, "KWOTA").asDouble();
    const double kwotaWal = F(mdZapis, "KWOTAWAL").asDouble();
    // The checks can still refuse, and the user then goes on typing in this record.
    editRecord(mdZapis);

    QString message;
    bool errorWn = false;
    bool errorMa = false;
    bool errorKwota = false;
    CheckDekret(kontoWn, kontoMa, kwota, kwotaWal, message, errorWn, errorMa, errorKwota);
    if (!message.isEmpty() || errorWn || errorMa || errorKwota) {
        ShowInformation(message);
        if (errorWn)
            edtKontoWn->setFocus(Qt::OtherFocusReason);
        else if (errorMa)
            edtKontoMa->setFocus(Qt::OtherFocusReason);
        if (errorKwota) edtKwota->setFocus(Qt::OtherFocusReason);
        // No modal result has been set, so the form stays open with the entered data.
        return false;
    }

    if (TestZnaczniki) {
        QString wynikowe;
        GetRokParam(S("ZNACZNIKWYNIKOWE"), wynikowe);
        auto wynikowa = [](const QString& numer) {
            return numer.startsWith(QLatin1Char('4')) || numer.startsWith(QLatin1Char('7'));
        };
        // With the parameter set to "T", an account such as 401 or 701 on either side needs a
        // marker, while a posting between 201 and 131 passes without one. A null marker reads as 0
        // and counts as missing.
        if (wynikowe == QLatin1String("T") && (wynikowa(kontoWn) || wynikowa(kontoMa)) &&
            F(mdZapis, "ID_ZNACZNIKA").asInt() == 0) {
            ShowInformation(QStringLiteral("Dla kont grupy \"4\" i \"7\" wymagane jest podanie znacznika."));
            if (cbxZnacznik->isEnabled() && cbxZnacznik->isVisible())
                cbxZnacznik->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }

    // Until now the account numbers were only in the edits; they enter the record once the checks
    // have passed.
    F(mdZapis, "KONTOWN").setAsString(kontoWn);
    F(mdZapis, "KONTOMA").setAsString(kontoMa);
    F(mdZapis, "KODWAL").setAsString(waluta_);
    mdZapis.post();
    // EditDekret offers this date for a later posting that has no payment date of its own. It is
    // kept as a day number, which is how it is read back there.
    WriteUserData(S("LAST_ROZR"), QString::number(sys::dayNumber(DataPlatnosci())));
    // Ends the modal loop, so it comes last, when the working record is already posted.
    setModalResult(Result);
    return true;
}

// ---- EditDekret -----------------------------------------------------------------------

int EditDekret(int IdDok, int IdDekret, db::Dataset& Dok, db::Dataset& Zapisy, db::Dataset& Rozrach,
               db::Dataset& RozrPoz, int Mode, const QString& KontoWn, const QString& KontoMa,
               const QString& Opis, double Kwota, double KwotaWal, QWidget* Editor)
{
    std::unique_ptr<TfrmEdDekret> form;
    try {
        form = std::make_unique<TfrmEdDekret>(Editor);
    } catch (const std::exception&) {
        return mrCancel;
    }
    const QDate dataOperacji = F(Dok, "DATAOPERACJI").asDate();
    const QDate dataDowodu = F(Dok, "DATADOWODU").asDate();

    db::MemTable& rec = form->mdZapis;
    // The working record takes its fields from Zapisy, so copyRecord finds the same names in both
    // directions.
    rec.copyStructure(Zapisy);
    rec.open();
    QDate dataPlatnosci;
    if (Mode == 0) {
        {
            TRecordScan scan(Zapisy, true);
            // A posting that is no longer there ends the call before the form is shown.
            if (!Zapisy.locate(S("ID"), IdDekret)) return mrCancel;
            rec.append();
            copyRecord(Zapisy, rec);
            rec.post();
        }
        const int idRozr = F(rec, "IDROZR").asInt();
        // A posting linked to a settlement shows that settlement's payment date; 0 stands for no
        // link.
        if (idRozr != 0) {
            TRecordScan scan(Rozrach, true);
            if (Rozrach.locate(S("ID"), idRozr)) dataPlatnosci = F(Rozrach, "DATAPLATNOSCI").asDate();
        }
    } else {
        rec.append();
        // For a new posting the caller's IdDekret is replaced, and this number serves both the
        // record and the lookups further down.
        IdDekret = int(NextStoredNumber(DM->dbFirmRok, 4));
        F(rec, "ID").setAsInt(IdDekret);
        F(rec, "IDDOK").setAsInt(IdDok);
        // A new posting is not linked to a settlement yet.
        F(rec, "IDROZR").clear();
        F(rec, "KONTOWN").setAsString(KontoWn.toUpper());
        F(rec, "KONTOMA").setAsString(KontoMa.toUpper());
        F(rec, "OPIS").setAsString(Opis);
        F(rec, "KWOTA").setAsDouble(round2(Kwota));
        F(rec, "KWOTAWAL").setAsDouble(round2(KwotaWal));
        rec.post();
    }
    // Without a date from the settlement, the document's date is proposed. The last date the user
    // saved takes its place when Rozrach already has rows and the stored text is a number.
    if (!dataPlatnosci.isValid()) {
        dataPlatnosci = dataDowodu;
        if (Rozrach.isActive() && !Rozrach.isEmpty()) {
            QString last;
            ReadUserData(S("LAST_ROZR"), last);
            bool ok = false;
            const int day = last.trimmed().toInt(&ok);
            if (ok) dataPlatnosci = sys::dateFromDayNumber(day);
        }
    }
    // Taken before the form can change them, because the settlement step needs the amounts from
    // before the edit next to the new ones. For a new posting they are the proposed amounts.
    const double oldKwota = F(rec, "KWOTA").asDouble();
    const double oldKwotaWal = F(rec, "KWOTAWAL").asDouble();

    form->LoadDekret(dataOperacji, dataPlatnosci);
    const int result = form->showModal();
    // Any other result drops the working record; Zapisy has not been written by then.
    if (result != mrOk && result != 4) return mrCancel;

    if (rec.state() != db::Dataset::State::Browse) rec.post();
    {
        TRecordScan scan(Zapisy, true);
        if (Zapisy.locate(S("ID"), IdDekret))
            Zapisy.edit();
        else
            Zapisy.append();
        // The ID is copied with the other fields, so an appended row gets the number drawn above.
        copyRecord(rec, Zapisy);
        Zapisy.post();
    }
    // Runs after the posting is stored, since it works on Zapisy. An empty date is passed when the
    // posting is not one to be settled.
    UzgodnijRozrachDekretu(IdDok, IdDekret, Dok, Zapisy, Rozrach, RozrPoz,
                           form->DoRozliczenia() ? form->DataPlatnosci() : QDate(), oldKwota, oldKwotaWal);
    // Leaves the caller's postings on the row just written, wherever the settlement step has moved
    // them.
    Zapisy.locate(S("ID"), IdDekret);
    return result;
}

// The document editor; see edDokument.h.
#include "documents/windows/edDokument.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "app/ErrorInfo.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/RecordLocks.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/WildcardMask.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "documents/AutoVat.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/DokumentZapis.h"
#include "documents/RozrachunkiDekretow.h"
#include "documents/windows/brDokPrzeglad.h"
#include "documents/windows/dlgZapisywanie.h"
#include "documents/windows/edDekret.h"
#include "documents/windows/fltDokumenty.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"
#include "ui/DialogKeys.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

// Runs the editing of one document from opening to the last cleanup. EditDokument repeats
// editPass, which loads the header, checks the rights, locks the document, fills the working set
// in DMDok, shows the window and clears up after it. The window's controls are bound to those
// working sets, and its handlers change the sets, mostly through hooks from services, and then
// call RefreshEditorState to recompute buttons and totals. Saving goes from save through
// CheckAndSave, which repeats the rules until nothing stops them, to ZapiszDokument. The order
// matters: the sets must be filled before the window shows and be read for the next part before
// they are cleared.
QPointer<TfrmEditDokument> frmEditDokument;

namespace {

const QString kAmountFormat = QStringLiteral("### ### ### ### ##0.00");
const QString kOstatniDok = QStringLiteral("OSTATNI_DOK");

// One document editor at a time in the process, from the rights check until it has closed.
bool gEditorBusy = false;

// An unset setting comes back as an empty string, so the comparison at the call decides its
// default. A test for == "T", as with ZMIENIAJDATYDOK, is off when unset, while the test for !=
// "N" on PODPOWIADAJKONTADEKR is on.
QString userData(const char* name)
{
    QString value;
    ReadUserData(QLatin1String(name), value);
    return value;
}

QString text(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

double round2(double value)
{
    return double(RoundToDecimals(2, value));
}

// An amount as the totals show it (the mask's unused places are not shown).
QString amountText(double value)
{
    return sys::formatFloat(kAmountFormat, value).trimmed();
}

bool sameAmount(double a, double b)
{
    // The difference is rounded before it is compared, so binary noise does not count: 0.1 + 0.2
    // against 0.3 differs by about 5e-17 and is equal, while 10.00 against 10.01 is not.
    return round2(a - b) == 0.0;
}

QString login()
{
    return ZoUser ? ZoUser->Identifier() : QString();
}

// The user's profile file of the firm and year, where the last document is remembered.
QString profileIni()
{
    QString path;
    const QString user = login();
    // An empty path means there is no profile: nobody is logged in, or the path could not be
    // built. CheckAndSave then skips remembering the header, and readLastDocument falls back to
    // its defaults. Without a firm the number -1 is passed.
    if (user.isEmpty() ||
        !BuildProfileIniPath(user, mQZ, user, path, CurrentRok.Rok.toInt(), ZoFirm ? ZoFirm->Numer : -1))
        return QString();
    return path;
}

// A text mask matched safely: a blank or broken mask matches nothing.
bool matchesMask(const QString& mask, const QString& value)
{
    if (mask.isEmpty() || value.isEmpty()) return false;
    try {
        // Just InvalidMask is turned into "no match"; another exception goes on to the caller,
        // whose guarded wrapper shows it.
        return MatchesWildcardMask(mask, value);
    } catch (const InvalidMask&) {
        return false;
    }
}

QLabel* caption(QWidget* parent, const QString& textValue, const char* name)
{
    auto* l = new QLabel(textValue, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

struct Total
{
    QString text;
    const char* captionName;
    QLabel* value;
};

// The line of captioned totals under a page's grid.
void addTotals(QGridLayout* layout, QWidget* page, std::initializer_list<Total> totals)
{
    // Each total takes two columns of row 1, its caption and its value. Three totals fill columns
    // 0 to 5, which is why the grids above span six columns and the page's buttons stand in column
    // 6. A fourth total would need both numbers changed.
    int column = 0;
    for (const Total& t : totals) {
        layout->addWidget(caption(page, t.text, t.captionName), 1, column++);
        layout->addWidget(t.value, 1, column++);
    }
}

widgets::DBEdit* dbEdit(QWidget* parent, db::DataSource* source, const char* field, const char* name)
{
    auto* e = new widgets::DBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    return e;
}

widgets::DBDateEdit* dbDate(QWidget* parent, db::DataSource* source, const char* field, const char* name)
{
    auto* e = new widgets::DBDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QToolButton* chooserButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Without focus on click the button leaves the cursor in the field it serves and is passed
    // over by Tab.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton* pageButton(QWidget* parent, const QString& captionText, const char* name)
{
    auto* b = new QPushButton(captionText, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets)
        l->addWidget(x);
    return w;
}

// Negative amounts of the postings in red when the user asked for it.
class NegativeAmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option first, so a text colour supplied by the model cannot
        // replace the red set below. The sign is taken from the numeric ValueRole and not from the
        // formatted text.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(widgets::DatasetModel::ValueRole).toDouble() < 0)
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

// A handler of the window: a failure of the database is shown, and the editor goes on.
void guarded(const std::function<void()>& handler)
{
    // Handlers run from Qt signals and exceptions must not travel through Qt's event loop, so the
    // slots that can reach the database are wrapped in this. The handler is cut short where it
    // threw; steps after that point, such as a closing RefreshEditorState, are not run.
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorInfo(e, QStringLiteral("Błąd bazy danych przy edycji dokumentu!"));
    }
}

// Deletes the window and clears the reference on every way out of a pass.
struct WindowOwner
{
    // The QPointer becomes null by itself when the window is deleted, so after editPass has
    // already deleted the window this deletes null, which does nothing.
    ~WindowOwner() { delete frmEditDokument.data(); }
};

} // namespace

// ============================================================================================
// The window
// ============================================================================================

TfrmEditDokument::TfrmEditDokument(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEditDokument"));
    setWindowTitle(QStringLiteral("Dokument"));
    setProperty("helpContext", 1100);
    setKeyPreview(true);

    if (DM) {
        dsDok.setDataSet(&DMDok->awcDok);
        dsZapis.setDataSet(&DMDok->awcZapis);
        dsVAT.setDataSet(&DMDok->mdVAT);
        dsRozrach.setDataSet(&DMDok->mdRozrach);
    }

    // The pages come before the buttons' connections and before onDataChange is assigned, because
    // the handlers reach straight into the controls: dokDataChange writes lblNumerTekst, and
    // SymbolChange touches edtNumer, btnDalej and the kind list.
    buildHeaderPages();
    buildLowerPages();

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnDalej = addButton(QStringLiteral("&Dalej"), QStringLiteral("btnDalej"));
    btnDalej->setToolTip(QStringLiteral("Wprowadzanie kolejnej części dokumentu zbiorczego"));
    // It stays off until SymbolChange finds a symbol whose numbering is collective (Zbiorcze "T")
    // on a document that is not posted.
    btnDalej->setEnabled(false);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    // A new document with postings is not given up without asking (Esc, "Anuluj",
    // the window's close), as a new account is not.
    onCloseQuery = [this] {
        // save sets the modal result before the window closes, so a saved document leaves without
        // the question. Changes to an existing document (Mode 0), and a new one that has no
        // postings yet, are also given up without asking.
        const bool saved = modalResult() == mrOk || modalResult() == kModalResultDalej;
        if (saved || Mode != 1 || !DMDok || !DMDok->awcZapis.isActive() || DMDok->awcZapis.isEmpty())
            return true;
        return AskYesNo(QStringLiteral("Niezapisane dane. Czy chcesz kontynuować wyjście?")) == mrYes;
    };
    // btnOK and btnDalej get no modal result of their own, unlike btnAnuluj: the window may close
    // only after CheckAndSave has succeeded, and save sets the result then.
    connect(btnOK, &QPushButton::clicked, this, [this] { save(mrOk); });
    connect(btnDalej, &QPushButton::clicked, this, [this] { save(kModalResultDalej); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcNaglowek);
    layout->addWidget(pgcDane, 1);
    layout->addLayout(buttonRow({btnDalej, btnOK, btnAnuluj}));

    dsDok.onDataChange = [this](db::DataSource&, db::Field* field) {
        guarded([this, field] { dokDataChange(field); });
    };
    onShow = [this] { guarded([this] { formShow(); }); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { formKeyDown(key, modifiers); };
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The first visit of an empty postings grid offers the first posting.
        if (now != grdDekrety || !Shown || AutoPostingOffered || !DMDok || !DMDok->awcZapis.isActive() ||
            !DMDok->awcZapis.isEmpty() || posted() || vatOnly())
            return;
        // The flag is set before the call is queued. The posting editor gives the focus back to
        // the grid when it closes, and a cancelled posting leaves the grid empty, so without the
        // flag the offer would come back again and again.
        AutoPostingOffered = true;
        // The zero timer lets the focus change finish first; a modal window opened from inside
        // focusChanged would run its event loop in the middle of it.
        QTimer::singleShot(0, this, [this] { guarded([this] { DekretNowy(); }); });
    });
    resize(720, 560);
}

TfrmEditDokument::~TfrmEditDokument() = default;

void TfrmEditDokument::buildHeaderPages()
{
    pgcNaglowek = new QTabWidget(this);
    pgcNaglowek->setObjectName(QStringLiteral("pgcNaglowek"));
    tshNaglowek = new QWidget(pgcNaglowek);
    tshNaglowek->setObjectName(QStringLiteral("tshNaglowek"));
    tshKontrahent = new QWidget(pgcNaglowek);
    tshKontrahent->setObjectName(QStringLiteral("tshKontrahent"));
    pgcNaglowek->addTab(tshNaglowek, QStringLiteral("Na&główek"));
    pgcNaglowek->addTab(tshKontrahent, QStringLiteral("Kontra&hent"));

    QWidget* h = tshNaglowek;
    edtSymbol = dbEdit(h, &dsDok, "SYMBOL", "edtSymbol");
    btnSymbol = chooserButton(h, "btnSymbol");
    edtNumer = dbEdit(h, &dsDok, "NUMERLICZBA", "edtNumer");
    // The number runs from 0 to the largest int, so what can be typed fits the toInt in
    // NumerChange. An empty field is still possible and is read there as 0.
    edtNumer->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edtNumer));
    lblNumerTekst = caption(h, QString(), "lblNumerTekst");
    detDataKs = dbDate(h, &dsDok, "DATAKS", "detDataKs");
    detDataOperacji = dbDate(h, &dsDok, "DATAOPERACJI", "detDataOperacji");
    detDataDowodu = dbDate(h, &dsDok, "DATADOWODU", "detDataDowodu");
    edtKodDekr = dbEdit(h, &dsDok, "KODDEKR", "edtKodDekr");
    edtNumerDow = dbEdit(h, &dsDok, "NUMERDOW", "edtNumerDow");
    cbxRodzajDow = new QComboBox(h);
    cbxRodzajDow->setObjectName(QStringLiteral("cbxRodzajDow"));
    cbxRodzajDow->setMaxVisibleItems(int(RodzajeDowodow().size()));

    auto* g = new QGridLayout(h);
    g->addWidget(caption(h, QStringLiteral("Symbol dok. :"), "lblSymbol"), 0, 0);
    g->addWidget(row(h, {edtSymbol, btnSymbol}), 0, 1);
    g->addWidget(caption(h, QStringLiteral("Numer dok. :"), "lblNumer"), 0, 2);
    g->addWidget(row(h, {edtNumer, lblNumerTekst}), 0, 3);
    g->addWidget(caption(h, QStringLiteral("Data ujęcia w księgach :"), "lblDataKs"), 1, 0);
    g->addWidget(detDataKs, 1, 1);
    g->addWidget(caption(h, QStringLiteral("Data oper. :"), "lblDataOperacji"), 1, 2);
    g->addWidget(detDataOperacji, 1, 3);
    g->addWidget(caption(h, QStringLiteral("Data dowodu :"), "lblDataDowodu"), 2, 0);
    g->addWidget(detDataDowodu, 2, 1);
    g->addWidget(caption(h, QStringLiteral("Kod dekr. :"), "lblKodDekr"), 2, 2);
    g->addWidget(edtKodDekr, 2, 3);
    g->addWidget(caption(h, QStringLiteral("Numer dowodu :"), "lblNumerDow"), 3, 0);
    g->addWidget(edtNumerDow, 3, 1);
    g->addWidget(caption(h, QStringLiteral("Rodzaj dow. :"), "lblRodzajDow"), 3, 2);
    g->addWidget(cbxRodzajDow, 3, 3);

    QWidget* k = tshKontrahent;
    edtNazwaSkrocona = dbEdit(k, &dsDok, "NAZWASKROCONA", "edtNazwaSkrocona");
    btnKontrahent = chooserButton(k, "btnKontrahent");
    edtNip = dbEdit(k, &dsDok, "NIP", "edtNip");
    edtMiejscowosc = dbEdit(k, &dsDok, "MIEJSCOWOSC", "edtMiejscowosc");
    edtUlica = dbEdit(k, &dsDok, "ULICA", "edtUlica");
    edtKod = dbEdit(k, &dsDok, "KOD", "edtKod");
    edtDom = dbEdit(k, &dsDok, "DOM", "edtDom");
    edtKodKraju = dbEdit(k, &dsDok, "KODKRAJU", "edtKodKraju");
    auto* f = new QFormLayout(k);
    f->addRow(caption(k, QStringLiteral("Nazwa skrócona:"), "lblNazwaSkrocona"),
              row(k, {edtNazwaSkrocona, btnKontrahent}));
    f->addRow(caption(k, QStringLiteral("NIP:"), "lblNip"), edtNip);
    f->addRow(caption(k, QStringLiteral("Miejscowość:"), "lblMiejscowosc"), edtMiejscowosc);
    f->addRow(caption(k, QStringLiteral("Ulica:"), "lblUlica"), edtUlica);
    f->addRow(caption(k, QStringLiteral("Kod pocztowy:"), "lblKod"), edtKod);
    f->addRow(caption(k, QStringLiteral("Dom:"), "lblDom"), edtDom);
    f->addRow(caption(k, QStringLiteral("Kod kraju:"), "lblKodKraju"), edtKodKraju);

    // The symbol and the country code are upper case; the symbol's change numbers the document at once.
    for (widgets::DBEdit* e : {edtSymbol, edtKodKraju})
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& typed) {
            // textEdited reports typing and not setText, so the replacement does not call this
            // slot again. setText moves the cursor to the end, hence the saved position: a letter
            // typed in the middle of a symbol leaves the cursor after that letter.
            if (typed != typed.toUpper()) {
                const int at = e->cursorPosition();
                e->setText(typed.toUpper());
                e->setCursorPosition(at);
            }
            // Writing the symbol to the record fires onDataChange, and dokDataChange then runs
            // SymbolChange. The country code has no such dependants and waits for the control's
            // own update or for flushHeader.
            if (e == edtSymbol) guarded([e] { e->dataLink().updateRecord(); });
        });
    connect(edtNumer, &QLineEdit::textEdited, this, [this] { guarded([this] { NumerChange(); }); });
    connect(detDataKs, &QDateEdit::editingFinished, this, [this] { guarded([this] { dataKsExited(); }); });
    connect(edtNumerDow, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { numerDowExited(); }); });
    connect(cbxRodzajDow, &QComboBox::activated, this, [this] { guarded([this] { rodzajDowChosen(); }); });
    connect(btnSymbol, &QToolButton::clicked, this, [this] { guarded([this] { chooseSymbol(); }); });
    connect(btnKontrahent, &QToolButton::clicked, this, [this] { guarded([this] { chooseKontrahent(); }); });
    // The hooks are looked at once, while the window is built, so they have to be registered
    // before the editor opens.
    btnSymbol->setEnabled(bool(services::windows().chooseSymbol));
    btnKontrahent->setEnabled(bool(services::windows().chooseKontrahent));
    connect(pgcNaglowek, &QTabWidget::currentChanged, this, [this](int) {
        // Page changes made while the window is being prepared do not move the focus. formShow
        // sets Shown before it selects the pages, and then sets the focus to the symbol itself.
        if (!Shown) return;
        if (pgcNaglowek->currentWidget() == tshNaglowek)
            edtSymbol->setFocus();
        else
            edtNazwaSkrocona->setFocus();
    });
}

void TfrmEditDokument::buildLowerPages()
{
    pgcDane = new QTabWidget(this);
    pgcDane->setObjectName(QStringLiteral("pgcDane"));
    tshDekrety = new QWidget(pgcDane);
    tshDekrety->setObjectName(QStringLiteral("tshDekrety"));
    tshVAT = new QWidget(pgcDane);
    tshVAT->setObjectName(QStringLiteral("tshVAT"));
    tshRozrachunki = new QWidget(pgcDane);
    tshRozrachunki->setObjectName(QStringLiteral("tshRozrachunki"));
    pgcDane->addTab(tshDekrety, QStringLiteral("&Dekrety"));
    pgcDane->addTab(tshVAT, QStringLiteral("Rejestracja &VAT"));
    pgcDane->addTab(tshRozrachunki, QStringLiteral("&Rozrachunki"));

    auto grid = [](QWidget* page, db::DataSource* source, const char* name,
                   const QList<widgets::GridColumn>& cols) {
        auto* g = new widgets::DBGrid(page);
        g->setObjectName(QLatin1String(name));
        g->setColumns(cols);
        g->setDataSource(source);
        return g;
    };
    auto amountLabel = [](QWidget* page, const char* name) {
        auto* l = new QLabel(page);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        return l;
    };

    // Postings.
    QWidget* d = tshDekrety;
    grdDekrety = grid(d, &dsZapis, "grdDekrety",
                      {{QStringLiteral("KONTOWN"), QStringLiteral("KONTO WN"), 120},
                       {QStringLiteral("KONTOMA"), QStringLiteral("KONTO MA"), 120},
                       {QStringLiteral("KWOTA"), QStringLiteral("KWOTA"), 110},
                       {QStringLiteral("KWOTAWAL"), QStringLiteral("KWOTA WALUTY"), 110},
                       {QStringLiteral("KODWAL"), QStringLiteral("WALUTA"), 60},
                       {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 220}});
    if (KolorujUjemne) {
        auto* red = new NegativeAmountDelegate(grdDekrety);
        // The numbers are positions in the column list above: 2 is KWOTA and 3 is KWOTAWAL. They
        // must move along with the columns.
        grdDekrety->setItemDelegateForColumn(2, red);
        grdDekrety->setItemDelegateForColumn(3, red);
    }
    btnDekretEdytuj = pageButton(d, QStringLiteral("&Edytuj"), "btnDekretEdytuj");
    btnDekretNowy = pageButton(d, QStringLiteral("&Nowy"), "btnDekretNowy");
    btnDekretUsun = pageButton(d, QStringLiteral("&Usuń"), "btnDekretUsun");
    btnWzorce = pageButton(d, QStringLiteral("Wz&orce"), "btnWzorce");
    btnKrag = pageButton(d, QStringLiteral("&Krąg"), "btnKrag");
    btnKrag->setToolTip(QStringLiteral("Automatyczny zapis zamykający krąg kosztów"));
    lblSumaWn = amountLabel(d, "lblSumaWn");
    lblSumaMa = amountLabel(d, "lblSumaMa");
    lblRoznica = amountLabel(d, "lblRoznica");
    auto* dl = new QGridLayout(d);
    dl->addWidget(grdDekrety, 0, 0, 1, 6);
    dl->addWidget(row(d, {btnDekretEdytuj, btnDekretNowy, btnDekretUsun, btnWzorce, btnKrag}), 0, 6,
                  Qt::AlignTop);
    addTotals(dl, d,
              {{QStringLiteral("Suma WINIEN:"), "lblSumaWnCaption", lblSumaWn},
               {QStringLiteral("Suma MA:"), "lblSumaMaCaption", lblSumaMa},
               {QStringLiteral("Różnica:"), "lblRoznicaCaption", lblRoznica}});

    // VAT entries.
    QWidget* v = tshVAT;
    grdVAT = grid(v, &dsVAT, "grdVAT",
                  {{QStringLiteral("NAZWAREJ"), QStringLiteral("NAZWA REJESTRU"), 200},
                   {QStringLiteral("TYP"), QStringLiteral("TYP"), 40},
                   {QStringLiteral("DATAVAT"), QStringLiteral("DATA VAT"), 90},
                   {QStringLiteral("CZYKOR"), QStringLiteral("CZY KOR"), 60},
                   {QStringLiteral("CalcRodzZak"), QStringLiteral("RODZAJ"), 260}});
    btnVatEdytuj = pageButton(v, QStringLiteral("&Edytuj"), "btnVatEdytuj");
    btnVatNowy = pageButton(v, QStringLiteral("&Nowy"), "btnVatNowy");
    btnVatUsun = pageButton(v, QStringLiteral("&Usuń"), "btnVatUsun");
    btnAutoVat = pageButton(v, QStringLiteral("&VAT"), "btnAutoVat");
    btnAutoVat->setToolTip(QStringLiteral("Automatyczne zaksięgowanie kwoty VAT"));
    lblNetto = amountLabel(v, "lblNetto");
    lblVat = amountLabel(v, "lblVat");
    lblBrutto = amountLabel(v, "lblBrutto");
    auto* vl = new QGridLayout(v);
    vl->addWidget(grdVAT, 0, 0, 1, 6);
    vl->addWidget(row(v, {btnVatEdytuj, btnVatNowy, btnVatUsun, btnAutoVat}), 0, 6, Qt::AlignTop);
    addTotals(vl, v,
              {{QStringLiteral("Netto:"), "lblNettoCaption", lblNetto},
               {QStringLiteral("VAT:"), "lblVatCaption", lblVat},
               {QStringLiteral("Brutto:"), "lblBruttoCaption", lblBrutto}});

    // Settlement items.
    QWidget* r = tshRozrachunki;
    grdRozrachunki = grid(r, &dsRozrach, "grdRozrachunki",
                          {{QStringLiteral("ID"), QStringLiteral("NUMER"), 70},
                           {QStringLiteral("KONTO"), QStringLiteral("NUMER KONTA"), 120},
                           {QStringLiteral("CalcNal"), QStringLiteral("NALEŻNOŚCI"), 100},
                           {QStringLiteral("CalcZob"), QStringLiteral("ZOBOWIĄZANIA"), 100},
                           {QStringLiteral("DATAPLATNOSCI"), QStringLiteral("DATA PŁATNOŚCI"), 90},
                           {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 160},
                           {QStringLiteral("CalcNalWal"), QStringLiteral("NALEŻNOŚCI (WALUTA)"), 100},
                           {QStringLiteral("CalcZobWal"), QStringLiteral("ZOBOWIĄZANIA (WALUTA)"), 100}});
    btnRozrEdytuj = pageButton(r, QStringLiteral("&Edytuj"), "btnRozrEdytuj");
    btnRozrUsun = pageButton(r, QStringLiteral("&Usuń"), "btnRozrUsun");
    auto* rl = new QHBoxLayout(r);
    rl->addWidget(grdRozrachunki, 1);
    auto* rb = new QVBoxLayout;
    rb->addWidget(btnRozrEdytuj);
    rb->addWidget(btnRozrUsun);
    rb->addStretch();
    rl->addLayout(rb);

    connect(btnDekretNowy, &QPushButton::clicked, this, [this] { guarded([this] { DekretNowy(); }); });
    connect(btnDekretEdytuj, &QPushButton::clicked, this, [this] { guarded([this] { DekretEdytuj(); }); });
    connect(btnDekretUsun, &QPushButton::clicked, this, [this] { guarded([this] { DekretUsun(); }); });
    connect(btnKrag, &QPushButton::clicked, this, [this] { guarded([this] { DekretKrag(); }); });
    connect(btnWzorce, &QPushButton::clicked, this, [this] { guarded([this] { DekretWzorce(); }); });
    connect(btnVatNowy, &QPushButton::clicked, this, [this] { guarded([this] { AddVatRej(); }); });
    connect(btnVatEdytuj, &QPushButton::clicked, this, [this] { guarded([this] { VatEdytuj(); }); });
    connect(btnVatUsun, &QPushButton::clicked, this, [this] { guarded([this] { VatUsun(); }); });
    connect(btnAutoVat, &QPushButton::clicked, this, [this] { guarded([this] { VatAuto(); }); });
    connect(btnRozrEdytuj, &QPushButton::clicked, this, [this] { guarded([this] { RozrachEdytuj(); }); });
    connect(btnRozrUsun, &QPushButton::clicked, this, [this] { guarded([this] { RozrachUsun(); }); });
    grdDekrety->onDblClick = [this] {
        // A double click goes through the button, so it follows the enabled state that
        // RefreshEditorState worked out and needs no conditions of its own.
        if (btnDekretEdytuj->isEnabled()) btnDekretEdytuj->click();
    };
    grdVAT->onDblClick = [this] {
        if (btnVatEdytuj->isEnabled()) btnVatEdytuj->click();
    };
    grdRozrachunki->onDblClick = [this] {
        if (btnRozrEdytuj->isEnabled()) btnRozrEdytuj->click();
    };
    buildGridMenus();
    connect(pgcDane, &QTabWidget::currentChanged, this, [this](int) {
        if (!Shown) return;
        QWidget* page = pgcDane->currentWidget();
        if (page == tshDekrety)
            grdDekrety->setFocus();
        else if (page == tshVAT)
            grdVAT->setFocus();
        else
            grdRozrachunki->setFocus();
    });
}

// Each lower grid's popup menu repeats its page's buttons with their keys; the
// keys belong to the grid, so they act only on the page that is shown.
void TfrmEditDokument::buildGridMenus()
{
    auto menu = [this](widgets::DBGrid* grid, const char* name) {
        auto* m = new QMenu(grid);
        m->setObjectName(QLatin1String(name));
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is both a child of the grid and the context of the connection, so they go away
        // together. Being the grid's child also matters to item below, which finds the grid
        // through parentWidget.
        connect(grid, &QWidget::customContextMenuRequested, m,
                [m, grid](const QPoint& at) { m->popup(grid->viewport()->mapToGlobal(at)); });
        return m;
    };
    auto item = [](QMenu* m, const char* name, const QString& caption, const QKeySequence& key) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // An action's shortcut works through the widgets it has been added to. Added to the menu
        // alone, the key would have nothing to act in while the menu is closed. The context set
        // above confines F2, Insert and Delete to one grid, as the three grids repeat the same
        // keys.
        m->parentWidget()->addAction(a);
        return a;
    };
    auto repeat = [&item](QMenu* m, const char* name, QPushButton* button, const QKeySequence& key) {
        QAction* a = item(m, name, button->text(), key);
        connect(a, &QAction::triggered, button, [button] {
            // A shortcut can trigger the action without the menu having been opened, so the
            // button's state is tested here again and not just when the menu is about to show.
            if (button->isEnabled()) button->click();
        });
        connect(m, &QMenu::aboutToShow, a, [a, button] { a->setEnabled(button->isEnabled()); });
    };
    const QKeySequence f2(Qt::Key_F2), ins(Qt::Key_Insert), del(Qt::Key_Delete);

    pumDekrety = menu(grdDekrety, "pumDekrety");
    repeat(pumDekrety, "miDekretEdytuj", btnDekretEdytuj, f2);
    repeat(pumDekrety, "miDekretNowy", btnDekretNowy, ins);
    repeat(pumDekrety, "miDekretUsun", btnDekretUsun, del);
    pumDekrety->addSeparator();
    miSaldoKonta = item(pumDekrety, "miSaldoKonta", QStringLiteral("Oblicz saldo konta"),
                        QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(miSaldoKonta, &QAction::triggered, this, [this] { guarded([this] { SaldoKonta(); }); });
    connect(pumDekrety, &QMenu::aboutToShow, this, [this] {
        miSaldoKonta->setEnabled(DMDok && DMDok->awcZapis.isActive() && !DMDok->awcZapis.isEmpty());
    });

    pumVAT = menu(grdVAT, "pumVAT");
    repeat(pumVAT, "miVatEdytuj", btnVatEdytuj, f2);
    repeat(pumVAT, "miVatNowy", btnVatNowy, ins);
    repeat(pumVAT, "miVatUsun", btnVatUsun, del);

    pumRozrachunki = menu(grdRozrachunki, "pumRozrachunki");
    repeat(pumRozrachunki, "miRozrEdytuj", btnRozrEdytuj, f2);
    repeat(pumRozrachunki, "miRozrUsun", btnRozrUsun, del);
}

// ---- small state --------------------------------------------------------------------------

bool TfrmEditDokument::editingHeader() const
{
    // Tells whether header fields can be written now. Callers that act for the user, such as
    // chooseSymbol, call edit() when this is false, while SymbolChange and NumerChange leave the
    // fields alone. DMDok must exist.
    const auto state = DMDok->awcDok.state();
    return DMDok->awcDok.isActive() &&
           (state == db::Dataset::State::Edit || state == db::Dataset::State::Insert);
}

bool TfrmEditDokument::posted() const
{
    // A closed header counts as not posted. The posting and VAT handlers test this themselves
    // besides the disabled buttons, because they are also called from other handlers, from the
    // focus offer and from the keys.
    return DMDok && DMDok->awcDok.isActive() && text(DMDok->awcDok, "ZAKS") == QLatin1String("T");
}

bool TfrmEditDokument::vatOnly() const
{
    // SAMVAT is written by editPass from Kind when a new header is appended, so this answer holds
    // for the whole life of the window. Such a document takes VAT entries but no postings or
    // settlement items.
    return DMDok && DMDok->awcDok.isActive() && text(DMDok->awcDok, "SAMVAT") == QLatin1String("T");
}

void TfrmEditDokument::showAt(QWidget* page, QWidget* control)
{
    if (page == tshNaglowek || page == tshKontrahent)
        pgcNaglowek->setCurrentWidget(page);
    else if (page)
        pgcDane->setCurrentWidget(page);
    // The focus comes after the page, because the tab's currentChanged slot puts the focus on that
    // page's usual control. A disabled control is passed over, for instance edtNumer under
    // automatic numbering, and the focus then stays where the page change left it. Null is
    // accepted for both the page and the control.
    if (control && control->isEnabled()) control->setFocus();
}

void TfrmEditDokument::flushHeader()
{
    if (!DMDok->awcDok.isActive()) return;
    // The fields need a record in edit state before the controls can hand over their text. If this
    // brings a new SYMBOL or DATAKS, dokDataChange renumbers the document at once, so the flush
    // has to come before the rules are checked.
    if (!editingHeader()) DMDok->awcDok.edit();
    for (widgets::DBEdit* e : {edtSymbol, edtNumer, edtKodDekr, edtNumerDow, edtNazwaSkrocona, edtNip,
                               edtMiejscowosc, edtUlica, edtKod, edtDom, edtKodKraju})
        e->dataLink().updateRecord();
    for (widgets::DBDateEdit* e : {detDataKs, detDataOperacji, detDataDowodu})
        e->dataLink().updateRecord();
}

// ---- show and keys --------------------------------------------------------------------------

void TfrmEditDokument::formShow()
{
    // Set first, since the tab slots and dokDataChange ignore what happens before it: until now
    // the header was being filled by editPass.
    Shown = true;
    // editPass hides the postings tab for Kind 'T', and a hidden page must not be made current, so
    // such a document opens on its VAT entries.
    if (!pgcDane->isTabVisible(pgcDane->indexOf(tshDekrety))) {
        pgcDane->setCurrentWidget(tshVAT);
    } else {
        pgcDane->setCurrentWidget(tshDekrety);
    }
    pgcNaglowek->setCurrentWidget(tshNaglowek);
    edtSymbol->setFocus();
    lblNumerTekst->setText(DMDok->awcDok.isActive() ? text(DMDok->awcDok, "NUMER") : QString());
    // The kinds must be in the list before SymbolChange runs, because it finds the symbol's kind
    // with findData, and an empty list would give -1.
    FillRodzajeDowodow();
    // A new document gets its number and kind from the proposed symbol here. An existing one is
    // not renumbered just by being opened.
    if (Mode == 1) SymbolChange();
    RefreshEditorState();
}

void TfrmEditDokument::formKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inLower = focus && pgcDane->isAncestorOf(focus);
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    QWidget* page = pgcDane->currentWidget();
    // Setting key to 0 marks it as used. It is used up even when the button is disabled, so the
    // grid does not act on, say, Delete by itself in a posted document.
    auto run = [&key](QPushButton* button) {
        if (button->isEnabled()) button->click();
        key = 0;
    };
    if (plain && key == Qt::Key_F7) return run(btnWzorce);
    if (plain && key == Qt::Key_F8) return run(btnVatNowy);
    // The test is for focus anywhere inside the lower pages, the buttons and tab bar included, not
    // just in the grid. The settlement page has no button for adding, so Insert does nothing there
    // but is still used up by the line after the branches.
    if (inLower && plain && (key == Qt::Key_F2 || key == Qt::Key_Insert || key == Qt::Key_Delete)) {
        if (page == tshDekrety)
            run(key == Qt::Key_F2 ? btnDekretEdytuj : key == Qt::Key_Insert ? btnDekretNowy : btnDekretUsun);
        else if (page == tshVAT)
            run(key == Qt::Key_F2 ? btnVatEdytuj : key == Qt::Key_Insert ? btnVatNowy : btnVatUsun);
        else if (key != Qt::Key_Insert)
            run(key == Qt::Key_F2 ? btnRozrEdytuj : btnRozrUsun);
        key = 0;
        return;
    }
    if (focus == grdDekrety && key == Qt::Key_S && modifiers == Qt::ControlModifier) {
        guarded([this] { SaldoKonta(); });
        key = 0;
        return;
    }
    // What is left goes to the common dialog keys, so the editor's own keys above take precedence
    // over them.
    HandleDialogKeys(this, key, modifiers, leftControl_);
}

// ---- header and numbering -------------------------------------------------------------------

void TfrmEditDokument::dokDataChange(db::Field* field)
{
    if (!DMDok->awcDok.isActive()) {
        lblNumerTekst->clear();
        return;
    }
    lblNumerTekst->setText(text(DMDok->awcDok, "NUMER"));
    // Before the window is shown the header is being filled, not typed.
    if (!field || inSymbolChange_ || !Shown) return;
    // The date matters as well as the symbol, because the number proposed for a manually numbered
    // symbol is worked out from DATAKS.
    const QString name = field->name().toUpper();
    if (name == QLatin1String("SYMBOL") || name == QLatin1String("DATAKS")) SymbolChange();
}

void TfrmEditDokument::SymbolChange()
{
    // Reads the numbering rules of the symbol, sets the controls by them, then proposes the number
    // and the kind and ends in NumerChange. The writes to SYMBOL, NUMERLICZBA and TYP_DOK on the
    // way fire onDataChange again; the flag makes dokDataChange and this method ignore those, or
    // they would run into each other.
    if (inSymbolChange_ || !DMDok->awcDok.isActive()) return;
    inSymbolChange_ = true;
    // The guard clears the flag on each return and when an exception passes. A flag left set would
    // silently stop the numbering for as long as the window is open.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{inSymbolChange_};

    db::Dataset& dok = DMDok->awcDok;
    const QString symbol = text(dok, "SYMBOL").trimmed();
    // Blanks around the symbol are removed in the record too, so " FV" is stored as "FV". Further
    // on the trimmed symbol is compared with SymbolAtOpening and KindSymbol.
    if (symbol != text(dok, "SYMBOL") && editingHeader())
        dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(symbol);
    if (symbol.isEmpty()) return;

    if (DM->tblFirmRokSymbole.isActive())
        DM->tblFirmRokSymbole.refresh();
    else
        DM->tblFirmRokSymbole.open();

    const TSymbolNumbering n = ReadSymbolNumbering(DM->dbFirmRok, symbol, RokFlag("NUM_NIEZAL"));
    // This has to precede the NumerChange at the end, which reads whether edtNumer is enabled to
    // tell automatic numbering from manual.
    edtNumer->setEnabled(n.Manual);
    btnDalej->setEnabled(n.Zbiorcze == QLatin1String("T") && text(dok, "ZAKS") != QLatin1String("T"));

    // The controls above follow the symbol in any case; from here on the header itself is written,
    // which needs its edit state.
    if (!editingHeader()) return;

    // A number is proposed just for an empty field or "0". If the user has typed 17 and then
    // changes the date, 17 stays.
    const QString shown = edtNumer->text().trimmed();
    if (n.Exists && n.Manual && (shown.isEmpty() || shown == QLatin1String("0")))
        dok.fieldByName(QStringLiteral("NUMERLICZBA"))
            .setAsInt(
                ProposedDocumentNumber(DM->dbFirmRok, n, dok.fieldByName(QStringLiteral("DATAKS")).asDate()));

    // The kind follows the symbol when the symbol changes; a new date or the
    // number fixed on saving leave the user's choice alone.
    if (symbol != KindSymbol) {
        KindSymbol = symbol;
        const int kind = GetSymbolRodzajDowodu(symbol).toInt();
        const int index = cbxRodzajDow->findData(kind);
        cbxRodzajDow->setCurrentIndex(index);
        // When the symbol's kind is not in the list, findData gives -1: the list shows nothing and
        // TYP_DOK keeps its value for now. CheckAndSave then clears the field if nothing has been
        // chosen by that time.
        if (index >= 0) dok.fieldByName(QStringLiteral("TYP_DOK")).setAsInt(kind);
    }

    // Going back to the opening symbol brings back its number. A document opened as FV 12,
    // switched to another symbol and then returned to FV is 12 again and does not take a new
    // number. For a new document with nothing carried over SymbolAtOpening is empty, and an empty
    // symbol has already returned above.
    if (symbol == SymbolAtOpening && !n.Manual)
        dok.fieldByName(QStringLiteral("NUMERLICZBA")).setAsInt(NumerLiczbaAtOpening);
    NumerChange();
}

void TfrmEditDokument::NumerChange()
{
    // Has NumberDokument number the header from the typed figure and then shows the resulting
    // NUMER. The header must be in edit state. The flag keeps a change made on the way from
    // starting the numbering a second time.
    if (inNumerChange_ || !DMDok->awcDok.isActive() || !editingHeader()) return;
    inNumerChange_ = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{inNumerChange_};

    bool ok = false;
    int number = edtNumer->text().trimmed().toInt(&ok);
    // Text that is not a number, including an empty field, counts as 0.
    if (!ok) number = 0;
    TNumberingContext c = KontekstNumeracjiRoku(false);
    // The next free number is asked for just in a new document that starts a sequence of its own.
    // An existing document (Mode 0) and a further part of a collective one (Continues) give false
    // and keep the number they have. The last argument narrows it further to symbols whose number
    // field is disabled, as SymbolChange left it.
    const bool nextIfAuto = Mode == 1 && !Continues;
    NumberDokument(c, DMDok->awcDok, number, nextIfAuto, nextIfAuto && !edtNumer->isEnabled());
    lblNumerTekst->setText(text(DMDok->awcDok, "NUMER"));
}

QString TfrmEditDokument::GetSymbolRodzajDowodu(const QString& Symbol)
{
    return QString::number(ReadSymbolNumbering(DM->dbFirmRok, Symbol, false).RodzajDowodu);
}

int TfrmEditDokument::GetTypDok() const
{
    // 0 stands for "nothing chosen", and is also the answer before FillRodzajeDowodow has filled
    // the list. CheckAndSave therefore looks at the index itself and clears TYP_DOK instead of
    // storing this 0.
    return cbxRodzajDow->currentIndex() < 0 ? 0 : cbxRodzajDow->currentData().toInt();
}

void TfrmEditDokument::FillRodzajeDowodow()
{
    fillingKinds_ = true;
    cbxRodzajDow->clear();
    for (const TRodzajDowodu& k : RodzajeDowodow())
        cbxRodzajDow->addItem(k.Tekst, k.Wartosc);
    int index = -1;
    if (DMDok->awcDok.isActive()) {
        const db::Field& typ = DMDok->awcDok.fieldByName(QStringLiteral("TYP_DOK"));
        if (!typ.isNull()) index = cbxRodzajDow->findData(int(typ.asInt()));
    }
    // Adding the first item to an empty combo box makes it current, so the index is set even when
    // it is -1. Otherwise a document with no kind, or with one that is not in the list, would
    // appear to have the first kind.
    cbxRodzajDow->setCurrentIndex(index);
    fillingKinds_ = false;
}

void TfrmEditDokument::rodzajDowChosen()
{
    if (fillingKinds_ || cbxRodzajDow->currentIndex() < 0 || !DMDok->awcDok.isActive()) return;
    if (!editingHeader()) DMDok->awcDok.edit();
    DMDok->awcDok.fieldByName(QStringLiteral("TYP_DOK")).setAsInt(GetTypDok());
}

void TfrmEditDokument::chooseSymbol()
{
    const auto& choose = services::windows().chooseSymbol;
    if (!choose || choose() != mrOk) return;
    if (!editingHeader()) DMDok->awcDok.edit();
    // The chooser leaves its choice as the current row of tblFirmRokDLGSymbole, so the symbol is
    // taken from there right after mrOk, before anything can move that table.
    DMDok->awcDok.fieldByName(QStringLiteral("SYMBOL"))
        .setAsString(DM->tblFirmRokDLGSymbole.fieldByName(QStringLiteral("SYMBOL")).asString());
    SymbolChange();
}

void TfrmEditDokument::chooseKontrahent()
{
    const auto& choose = services::windows().chooseKontrahent;
    if (!choose || choose() != mrOk) return;
    if (!editingHeader()) DMDok->awcDok.edit();
    // The fields have the same names in both sets, which is what lets one loop copy them. The
    // values are copied into the document; an empty value in the contractor's row replaces what
    // was typed here.
    for (const char* name : {"NAZWASKROCONA", "NIP", "MIEJSCOWOSC", "KOD", "ULICA", "DOM", "KODKRAJU"})
        DMDok->awcDok.fieldByName(QLatin1String(name))
            .setAsString(DMKonta->tblFirmRokDLGKontrah.fieldByName(QLatin1String(name)).asString());
}

void TfrmEditDokument::dataKsExited()
{
    // The date is pushed into the record first, because the copying below reads the record and not
    // the control.
    detDataKs->dataLink().updateRecord();
    if (userData("ZMIENIAJDATYDOK") != QLatin1String("T") || !editingHeader()) return;
    const db::Field& dataKs = DMDok->awcDok.fieldByName(QStringLiteral("DATAKS"));
    if (dataKs.isNull()) return;
    // With the setting on, the other two dates follow DATAKS each time its field is left: entering
    // the 15th makes all three the 15th, also when the other two had been typed differently
    // before.
    DMDok->awcDok.fieldByName(QStringLiteral("DATAOPERACJI")).setAsDateTime(dataKs.asDateTime());
    DMDok->awcDok.fieldByName(QStringLiteral("DATADOWODU")).setAsDateTime(dataKs.asDateTime());
}

void TfrmEditDokument::numerDowExited()
{
    edtNumerDow->dataLink().updateRecord();
    SetRozrachNumerDow(text(DMDok->awcDok, "NUMERDOW"));
}

void TfrmEditDokument::SetRozrachNumerDow(const QString& NumerDow)
{
    db::Dataset& zapisy = DMDok->awcZapis;
    db::Dataset& rozrach = DMDok->mdRozrach;
    if (!zapisy.isActive() || !rozrach.isActive()) return;
    // The walk moves the cursors of both sets, so the controls are silenced and the positions
    // kept. The guards are undone in reverse order: the position comes back before the controls
    // are enabled again, so the grids do not jump.
    db::ControlsDisabled quietZapisy(zapisy);
    db::KeepPosition keepZapisy(zapisy);
    db::ControlsDisabled quietRozrach(rozrach);
    db::KeepPosition keepRozrach(rozrach);
    for (zapisy.first(); !zapisy.eof(); zapisy.next()) {
        const int idRozr = int(zapisy.fieldByName(QStringLiteral("IDROZR")).asInt());
        // An IDROZR of 0 means that the posting feeds no settlement item. Items that no posting
        // points to are not reached by this walk and keep their number.
        if (idRozr == 0 || !rozrach.locate(QStringLiteral("ID"), idRozr)) continue;
        // Items that already carry the number are not edited, so several postings feeding one item
        // cause a single change.
        if (text(rozrach, "NUMERDOW") == NumerDow) continue;
        rozrach.edit();
        rozrach.fieldByName(QStringLiteral("NUMERDOW")).setAsString(NumerDow);
        rozrach.post();
    }
}

void TfrmEditDokument::FillKontrahentFromDekrety()
{
    // A contractor already entered is left alone, so this can be called after each VAT entry
    // without overwriting anything.
    if (!text(DMDok->awcDok, "NAZWASKROCONA").isEmpty()) return;
    pgcNaglowek->setCurrentWidget(tshKontrahent);
    edtNazwaSkrocona->setFocus();
    const auto& choose = services::documentEditor().chooseKontrahDok;
    // The contractor page has already been brought up, so when there is no chooser, no VAT entry
    // or no posting to go by, the user is simply left at the empty name.
    if (!choose || !DMDok->mdVAT.isActive() || DMDok->mdVAT.isEmpty() || DMDok->aZapisy.isEmpty()) return;
    QStringList konta;
    // The accounts come from the aZapisy cache, so the postings grid does not move. An account
    // used in several postings appears in the list as many times.
    for (const TZapisCache& z : DMDok->aZapisy) {
        if (!z.KontoWn.isEmpty()) konta << z.KontoWn;
        if (!z.KontoMa.isEmpty()) konta << z.KontoMa;
    }
    choose(konta);
}

// ---- enabled state and totals ---------------------------------------------------------------

void TfrmEditDokument::RefreshEditorState()
{
    // The one place where buttons and totals are worked out, called after each change of the
    // working sets. A button needs three things: the document's state allows it, there is a row to
    // act on (except for adding), and the hook behind it is registered. The handlers repeat the
    // main conditions, so a change to a rule here usually has a counterpart there.
    if (!DM) return;
    RefreshRozrachVisible();
    const bool zaks = posted();
    const bool samVat = vatOnly();
    const bool dekrety = DMDok->awcZapis.isActive() && !DMDok->awcZapis.isEmpty();
    const bool vat = DMDok->mdVAT.isActive() && !DMDok->mdVAT.isEmpty();
    const bool rozrach = DMDok->mdRozrach.isActive() && !DMDok->mdRozrach.isEmpty();
    const services::DocumentEditor& hooks = services::documentEditor();

    btnDekretEdytuj->setEnabled(dekrety && !zaks && !samVat);
    btnDekretUsun->setEnabled(dekrety && !zaks && !samVat);
    btnDekretNowy->setEnabled(!zaks && !samVat);
    btnKrag->setEnabled(!zaks && !samVat && bool(hooks.kragKosztow));
    btnWzorce->setEnabled(!zaks && !samVat && bool(hooks.wprowadzWzorzec) &&
                          bool(services::windows().chooseWzorzecKS));
    btnVatEdytuj->setEnabled(vat && !zaks && bool(hooks.editVatRej));
    btnVatUsun->setEnabled(vat && !zaks && bool(hooks.deleteVatRej));
    btnVatNowy->setEnabled(!zaks && bool(hooks.editVatRej));
    btnAutoVat->setEnabled(vat && !zaks && !samVat && bool(hooks.autoVat));
    // Unlike deleting, opening a settlement item does not depend on the document being unposted;
    // RozrachEdytuj has the same conditions.
    btnRozrEdytuj->setEnabled(rozrach && !samVat && bool(hooks.editRozrach));
    btnRozrUsun->setEnabled(rozrach && !zaks && !samVat);
    btnOK->setEnabled(!zaks);

    const TSumyDekretow sumy = SumyDekretow();
    // The sums are kept in the window and not just shown: DekretNowy proposes the amount of the
    // next posting from them, so it must refresh before it reads them.
    SumaWn = sumy.Wn;
    SumaMa = sumy.Ma;
    SumaPozaWn = sumy.PozaWn;
    SumaPozaMa = sumy.PozaMa;
    lblSumaWn->setText(amountText(SumaWn));
    lblSumaMa->setText(amountText(SumaMa));
    // The difference is shown without its sign and the colour tells the side: 100 against 80 shows
    // 20 in dark cyan because WINIEN is larger, 80 against 100 shows 20 in blue, and equal sums
    // show gray.
    lblRoznica->setText(amountText(std::fabs(round2(SumaWn - SumaMa))));
    const QColor colour = sameAmount(SumaWn, SumaMa) ? QColor(Qt::gray)
                          : SumaWn > SumaMa          ? QColor(Qt::darkCyan)
                                                     : QColor(Qt::blue);
    QPalette palette = lblRoznica->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblRoznica->setPalette(palette);

    // The register sums the VAT checks compare, so the page shows what saving weighs.
    const QDate dataKs = DMDok->awcDok.isActive() && !DMDok->awcDok.isEmpty()
                             ? DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate()
                             : QDate();
    RejNetto = SumRejestrVat(dataKs, u'N').Razem();
    RejVat = SumRejestrVat(dataKs, u'V').Razem();
    lblNetto->setText(amountText(RejNetto));
    lblVat->setText(amountText(RejVat));
    // The total is the absolute value of net plus VAT, so a correction with net -100 and VAT -23
    // shows 123 here, while the two labels above keep their minus signs.
    lblBrutto->setText(amountText(std::fabs(round2(RejNetto + RejVat))));
}

// ---- saving -----------------------------------------------------------------------------------

void TfrmEditDokument::save(ModalResult result)
{
    bool saved = false;
    try {
        saved = CheckAndSave();
    } catch (const std::exception& e) {
        // The write runs with the window disabled, and an exception skips the line in AroundWrite
        // that enables it again. Without this the window would stay open but take no input.
        setEnabled(true);
        ShowErrorInfo(e, QStringLiteral("Błąd bazy danych przy edycji dokumentu!"));
        return;
    }
    // Setting the modal result is what ends showModal. On a refusal it stays unset, and the window
    // remains with everything that was entered.
    if (saved) setModalResult(result);
}

// The control a finding names, with the page it is on.
void TfrmEditDokument::showField(const QString& Field)
{
    static const struct
    {
        const char* field;
        bool kontrahent;
    } header[] = {{"SYMBOL", false},  {"NUMERDOW", false},     {"DATAKS", false},      {"NUMERLICZBA", false},
                  {"TYP_DOK", false}, {"DATAOPERACJI", false}, {"NAZWASKROCONA", true}};
    // The two arrays run in parallel: controls[i] belongs to header[i]. A new field has to be
    // added to both at the same position, together with its page flag. A field named in neither
    // array nor by the two constants below moves nothing.
    QWidget* controls[] = {edtSymbol,    edtNumerDow,     detDataKs,       edtNumer,
                           cbxRodzajDow, detDataOperacji, edtNazwaSkrocona};
    for (std::size_t i = 0; i < std::size(header); ++i)
        if (Field == QLatin1String(header[i].field))
            return showAt(header[i].kontrahent ? tshKontrahent : tshNaglowek, controls[i]);
    if (Field == kPoleDekrety) return showAt(tshDekrety, nullptr);
    if (Field == kPoleRozrachunki) return showAt(tshRozrachunki, nullptr);
}

// Takes a step the rules offer; true when the save may go on after it.
bool TfrmEditDokument::takeStep(const QString& Key)
{
    namespace K = DokumentZapisKey;
    // The answer is turned round: true means that the step did nothing, so the save can go on, and
    // false that it changed the document, so the save stops and the user can look at the result
    // before saving again.
    const services::DocumentEditor& hooks = services::documentEditor();
    if (Key == K::KragKosztow) {
        QString message;
        const bool opened = hooks.kragKosztow && hooks.kragKosztow(message);
        RefreshEditorState();
        if (!message.isEmpty()) ShowInformation(message);
        return !opened;
    }
    if (Key == K::VatNetto) {
        AddVatRej();
        // AddVatRej returns nothing; it clears VatEntryAdded at its start and sets it when an
        // entry was accepted, so the flag belongs to the call just made.
        return !VatEntryAdded;
    }
    if (Key == K::AutoVat) {
        QString message;
        const bool postedVat = hooks.autoVat && hooks.autoVat(QString(), 0, QString(), message);
        RefreshEditorState();
        return !postedVat;
    }
    return true;
}

// What the editor does where the rules stop.
void TfrmEditDokument::stoppedAt(const services::Finding& f)
{
    namespace K = DokumentZapisKey;
    // Just errors are shown here; a question has already been shown by ShowFinding in CheckAndSave
    // and must not appear twice.
    if (f.kind == services::FindingKind::Error) ShowFinding(f);
    // For these two findings the VAT entry editor opens in place of a jump to a field, since the
    // remedy is an entry and not a correction in the header.
    if (f.key == K::KontaVat || f.key == K::KontaRozliczeniaVat) {
        AddVatRej();
        return;
    }
    if (f.key == K::KontrahentAuto) {
        FillKontrahentFromDekrety();
        btnOK->setFocus();
        return;
    }
    showField(f.field);
}

TDokumentZapis TfrmEditDokument::zapis()
{
    TDokumentZapis z;
    z.Mode = Mode;
    z.Continues = Continues;
    z.SymbolAtOpening = SymbolAtOpening;
    z.NumerAtOpening = NumerAtOpening;
    z.Offers = true;
    // The callbacks hold this window, so the structure must not outlive it; CheckAndSave keeps it
    // as a local for the length of one save.
    z.Renumber = [this] { SymbolChange(); };
    z.Wait = [](const std::function<bool()>& tryLock) { return WaitForNumeracja(tryLock); };
    z.AroundWrite = [this](const std::function<bool()>& write) {
        // The window stays on screen (hiding a modal window would end it) but takes no input meanwhile.
        setEnabled(false);
        // The disabled look has to be painted before the write blocks the thread. The window is
        // disabled first, so events handled here cannot press "&Zapisz" a second time.
        QCoreApplication::processEvents();
        services::WaitCursor wait;
        const bool written = write();
        setEnabled(true);
        return written;
    };
    z.Ask = [](const services::Finding& f) { return ShowFinding(f); };
    z.Ident = login();
    z.Name = ZoUser ? ZoUser->FullName() : QString();
    return z;
}

bool TfrmEditDokument::CheckAndSave()
{
    db::Dataset& dok = DMDok->awcDok;

    // What the focused field holds goes into the header first, the kind from its list.
    btnOK->setFocus();
    // Moving the focus has already fired the field's editingFinished, for example the copying of
    // dates in dataKsExited. This then writes the header fields from their controls, whether or
    // not they had the focus.
    flushHeader();
    if (cbxRodzajDow->currentIndex() < 0)
        dok.fieldByName(QStringLiteral("TYP_DOK")).clear();
    else
        dok.fieldByName(QStringLiteral("TYP_DOK")).setAsInt(GetTypDok());

    // The rules, each question asked and each step taken in its turn.
    const TDokumentZapis z = zapis();
    services::Answers answers;
    // Each round checks the whole document again with the answers collected so far and deals with
    // the first finding that stops it. The repeat is needed because numbering, sums and rows may
    // differ after a step. A round that continues has recorded one more answer, so the same
    // finding does not stop the next round.
    for (;;) {
        LastFindings = CheckDokument(z, answers);
        RefreshEditorState();
        const services::Finding* stop = LastFindings.stop();
        if (!stop) break;
        // An unanswered question or step is put to the user here. An error, or a finding that
        // stops despite its answer, goes to stoppedAt below.
        if (stop->answer == services::Answer::None && stop->kind != services::FindingKind::Error) {
            const bool goOn = stop->kind == services::FindingKind::Step ? takeStep(stop->key)
                                                                        : ShowFinding(*stop) != stop->stopOn;
            if (goOn) {
                // The answer recorded is the one that does not stop. If stopOn is Yes, the user
                // got past by answering something else, and No is stored. A step has no reply of
                // its own and is marked as passed in the same way.
                answers.set(stop->key, stop->stopOn == services::Answer::Yes ? services::Answer::No
                                                                             : services::Answer::Yes);
                continue;
            }
            // A step has already shown the user its own result, so just a refused question still
            // needs to lead to its field.
            if (stop->kind == services::FindingKind::Question) stoppedAt(*stop);
            return false;
        }
        stoppedAt(*stop);
        return false;
    }
    RefreshEditorState();

    // A new document's header values are remembered for the next one.
    if (Mode == 1) {
        // This happens before the write, so the values are remembered even if the write is then
        // refused. readLastDocument reads the same section and keys for the next new document; a
        // key renamed here has to be renamed there as well.
        const QString path = profileIni();
        if (!path.isEmpty()) {
            sys::Ini ini(path);
            ini.writeString(kOstatniDok, QStringLiteral("SYMBOL"), text(dok, "SYMBOL"));
            for (const char* name : {"DATAKS", "DATAOPERACJI", "DATADOWODU"})
                ini.writeString(kOstatniDok, QLatin1String(name),
                                sys::formatDate(dok.fieldByName(QLatin1String(name)).asDate()));
            ini.writeString(kOstatniDok, QStringLiteral("KODDEKR"), text(dok, "KODDEKR"));
            (void)ini.save(); // a settings file that cannot be written costs only the proposal
        }
    }

    // The final number and the write, under the numbering lock.
    const TDokumentZapisWynik wynik = ZapiszDokument(z, answers);
    LastFindings = wynik.Findings;
    switch (wynik.Result) {
    case TDokumentZapisResult::Saved:
        return true;
    case TDokumentZapisResult::DuplicateNumber:
        showAt(tshNaglowek, edtNumer);
        return false;
    case TDokumentZapisResult::DuplicateDate:
        showAt(tshNaglowek, detDataKs);
        return false;
    case TDokumentZapisResult::Refused:
        // The write checks again under the lock and can stop on something the loop above did not
        // meet. What it found is handled as in the loop.
        if (const services::Finding* stop = wynik.Findings.stop()) stoppedAt(*stop);
        return false;
    case TDokumentZapisResult::NotSaved:
    case TDokumentZapisResult::GaveUp:
        break;
    }
    return false;
}

// ---- postings -----------------------------------------------------------------------------------

void TfrmEditDokument::DekretNowy()
{
    if (posted() || vatOnly()) {
        RefreshEditorState();
        return;
    }
    db::Dataset& zapisy = DMDok->awcZapis;
    const int idDok = int(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt());
    for (;;) {
        // Brings SumaWn and SumaMa up to date for this round, since the posting entered in the
        // previous one changed them.
        RefreshEditorState();
        QString wn, ma, opis;
        if (!zapisy.isEmpty()) {
            // The proposals come from the current row of the postings. The description is always
            // offered, the accounts unless the user has switched that off with "N".
            opis = text(zapisy, "OPIS");
            if (userData("PODPOWIADAJKONTADEKR") != QLatin1String("N")) {
                wn = text(zapisy, "KONTOWN");
                ma = text(zapisy, "KONTOMA");
            }
        }
        // The proposed amount is what would balance the document: with 500 on WINIEN and 380 on MA
        // it is 120, and 0 when the sides are equal.
        const double kwota = std::fabs(round2(SumaWn - SumaMa));
        const int result = EditDekret(idDok, -1, DMDok->awcDok, zapisy, DMDok->mdRozrach, DMDok->awcRozrPoz,
                                      1, wn, ma, opis, kwota, 0, this);
        RefreshRozrachVisible();
        // The new posting is current now. Its values are copied at once because the VAT entry, the
        // cost circle and the settlement editor below may add postings or move the set.
        const double nowaKwota =
            zapisy.isEmpty() ? 0 : zapisy.fieldByName(QStringLiteral("KWOTA")).asDouble();
        const QString kontoWn = zapisy.isEmpty() ? QString() : text(zapisy, "KONTOWN");
        const QString nowyOpis = zapisy.isEmpty() ? QString() : text(zapisy, "OPIS");
        const int typRozr = zapisy.isEmpty() ? 0 : int(zapisy.fieldByName(QStringLiteral("TYPROZR")).asInt());
        const int idRozr = zapisy.isEmpty() ? 0 : int(zapisy.fieldByName(QStringLiteral("IDROZR")).asInt());
        // After a cancel the current row is an older posting or none, so what follows a new
        // posting must not run on it.
        if (result != mrCancel && !zapisy.isEmpty()) {
            const services::DocumentEditor& hooks = services::documentEditor();
            if (RokFlag("VATWPROW") && RokParam("VATWPROWTYP") == QLatin1String("V")) {
                const int i =
                    DMDok->FindPostingInCache(int32_t(zapisy.fieldByName(QStringLiteral("ID")).asInt()));
                if (i >= 0) {
                    const TZapisCache& z = DMDok->aZapisy[i];
                    const QString niereg = RokParam("NIEREJVATMA");
                    // NIEREJVATMA is used as a prefix: if it holds 221, a posting with 221-01 on
                    // the MA side matches "221*" and its MA flag is ignored. The WN flag still
                    // counts. An empty parameter excludes nothing, although "*" alone would match
                    // every account.
                    const bool onlyWn = !z.KontoMa.isEmpty() && !niereg.isEmpty() &&
                                        matchesMask(niereg + QLatin1Char('*'), z.KontoMa);
                    const bool vat =
                        z.VatWn == QLatin1String("T") || (!onlyWn && z.VatMa == QLatin1String("T"));
                    if (vat) AddVatRej(nowyOpis, typRozr, kontoWn);
                }
            }
            if (RokFlag("KRAGWPROW") && RokParam("KRAGWPROWTYP") == QLatin1String("W") &&
                hooks.postKragKosztow && matchesMask(RokParam("KRAGWYW"), kontoWn))
                hooks.postKragKosztow(nowyOpis, nowaKwota);
        }
        pgcDane->setCurrentWidget(tshDekrety);
        // Kind 1 opens the settlement editor on the item that the posting feeds, after the
        // postings page has been brought back from a possible VAT entry.
        if (result != mrCancel && typRozr == 1 && services::documentEditor().editRozrach)
            services::documentEditor().editRozrach(idRozr, 0, QStringLiteral("N"), idDok, true, true);
        // Just "&Dalej" goes round for another posting; mrOk and mrCancel both end the series.
        if (result != kModalResultDalej) break;
    }
    RefreshEditorState();
}

void TfrmEditDokument::DekretEdytuj()
{
    db::Dataset& zapisy = DMDok->awcZapis;
    if (zapisy.isEmpty() || posted() || vatOnly()) return;
    const int id = int(zapisy.fieldByName(QStringLiteral("ID")).asInt());
    // An allocation whose IDDEK names this posting marks it as made automatically for an exchange
    // difference. Changing it by hand would break its agreement with that allocation.
    if (DMDok->awcRozrPoz.isActive() &&
        !DMDok->awcRozrPoz.lookup(QStringLiteral("IDDEK"), id, QStringLiteral("ID")).isNull()) {
        ShowInformation(QStringLiteral(
            "Ten dekret nie może być edytowany, gdyż jest automatycznym dekretem różnic kursowych."));
        return;
    }
    const int result =
        EditDekret(int(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt()), id, DMDok->awcDok, zapisy,
                   DMDok->mdRozrach, DMDok->awcRozrPoz, 0, QString(), QString(), QString(), 0, 0, this);
    // "&Dalej" has saved this posting and goes on to a new one; DekretNowy refreshes the state
    // itself. After a cancel there is nothing to refresh.
    if (result == kModalResultDalej)
        DekretNowy();
    else if (result == mrOk)
        RefreshEditorState();
}

void TfrmEditDokument::DekretUsun()
{
    db::Dataset& zapisy = DMDok->awcZapis;
    if (zapisy.isEmpty() || vatOnly()) return;
    if (posted()) {
        ShowInformation(QStringLiteral("Nie można usuwać dekretów z zaksięgowanego dokumentu!"));
        return;
    }
    if (AskYesNo(QStringLiteral("Czy na pewno usunąć wskazany dekret?")) != mrYes) return;
    // The id is taken before the walk and the subtraction below, and the posting is found again by
    // it before the removal.
    const int id = int(zapisy.fieldByName(QStringLiteral("ID")).asInt());
    db::Dataset& rozrPoz = DMDok->awcRozrPoz;
    if (rozrPoz.isActive()) {
        db::ControlsDisabled quiet(rozrPoz);
        db::KeepPosition keep(rozrPoz);
        // Allocations that point at the posting are released first, so that no IDDEK is left
        // naming a posting that no longer exists. The position is kept, as the walk moves the set.
        for (rozrPoz.first(); !rozrPoz.eof(); rozrPoz.next()) {
            if (rozrPoz.fieldByName(QStringLiteral("IDDEK")).asInt() != id) continue;
            // The exchange difference stays as an ordinary allocation.
            rozrPoz.edit();
            rozrPoz.fieldByName(QStringLiteral("IDDEK")).clear();
            rozrPoz.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("N"));
            rozrPoz.post();
        }
    }
    // The posting's amounts have to be taken off its settlement item while the posting still
    // exists, since they are read from its row. A posting with IDROZR 0 feeds no item.
    if (zapisy.fieldByName(QStringLiteral("IDROZR")).asInt() != 0)
        SubtractDekretFromRozrach(id, zapisy, DMDok->mdRozrach, rozrPoz,
                                  zapisy.fieldByName(QStringLiteral("KWOTA")).asDouble(),
                                  zapisy.fieldByName(QStringLiteral("KWOTAWAL")).asDouble());
    // remove takes whatever row is current, and the call above was given this set, so the posting
    // is located again. If it is not found, nothing is removed.
    if (zapisy.locate(QStringLiteral("ID"), id)) zapisy.remove();
    RefreshEditorState();
}

void TfrmEditDokument::DekretKrag()
{
    const auto& krag = services::documentEditor().kragKosztow;
    if (!krag || posted() || vatOnly()) return;
    QString message;
    krag(message);
    RefreshEditorState();
    if (!message.isEmpty()) ShowInformation(message);
}

void TfrmEditDokument::DekretWzorce()
{
    const auto& choose = services::windows().chooseWzorzecKS;
    const auto& wzorzec = services::documentEditor().wprowadzWzorzec;
    if (!choose || !wzorzec || posted() || vatOnly()) return;
    if (choose() == mrOk) wzorzec();
    RefreshEditorState();
}

void TfrmEditDokument::SaldoKonta()
{
    const auto& saldo = services::documentEditor().showSaldoKonta;
    db::Dataset& zapisy = DMDok->awcZapis;
    if (!saldo || zapisy.isEmpty() || grdDekrety->selectedColumn() < 0) return;
    const QString wn = text(zapisy, "KONTOWN"), ma = text(zapisy, "KONTOMA");
    QString konto;
    // With one account filled in, that one is used whatever column is selected. With both, the
    // KONTOWN column gives the WN account and any other column, KWOTA for instance, gives the MA
    // account.
    if (ma.isEmpty())
        konto = wn;
    else if (wn.isEmpty())
        konto = ma;
    else
        konto =
            grdDekrety->columnFieldName(grdDekrety->selectedColumn()).toUpper() == QLatin1String("KONTOWN")
                ? wn
                : ma;
    if (!konto.isEmpty()) saldo(konto);
}

// ---- VAT entries --------------------------------------------------------------------------------

void TfrmEditDokument::AddVatRej(const QString& Opis, int TypRozr, const QString& KontoWn)
{
    // Cleared before the first return, so takeStep does not see the result of an earlier call when
    // there is no hook or the user lacks the right.
    VatEntryAdded = false;
    const services::DocumentEditor& hooks = services::documentEditor();
    if (!hooks.editVatRej || !ZoUser || !ZoUser->HasRight(Right::AddVatEntry, true)) return;
    const bool samVat = vatOnly();
    double zakup = 0, sprzedaz = 0;
    if (!samVat && hooks.vatProposals)
        hooks.vatProposals(DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate(), false, zakup,
                           sprzedaz);
    // A VAT-only document uses the side it was opened with. Otherwise a purchase amount other than
    // 0 makes it 'Z', and everything else 'S': proposals of 230 and 0 give 'Z', and 0 and 0 give
    // 'S'.
    const QChar side = samVat ? VatSide : (zakup != 0 ? u'Z' : u'S');
    // Copies are handed to the editor, and automatic VAT posting below gets them as they stand
    // after it. The caller's arguments stay unchanged.
    QString opis = Opis, konto = KontoWn;
    int typRozr = TypRozr;
    if (hooks.editVatRej(1, side, zakup, sprzedaz, samVat, opis, typRozr, konto)) {
        VatEntryAdded = true;
        if (!samVat && RokFlag("AUTOVAT") && RokParam("AUTOVATTYP") == QLatin1String("V") && hooks.autoVat) {
            QString message;
            // A message is shown just when the automatic posting did not succeed; a successful one
            // is visible in the grid after the refresh.
            if (!hooks.autoVat(opis, typRozr, konto, message) && !message.isEmpty()) ShowInformation(message);
        }
        FillKontrahentFromDekrety();
    }
    RefreshEditorState();
}

void TfrmEditDokument::VatEdytuj()
{
    const services::DocumentEditor& hooks = services::documentEditor();
    if (!hooks.editVatRej || DMDok->mdVAT.isEmpty() || posted()) return;
    double zakup = 0, sprzedaz = 0;
    if (hooks.vatProposals)
        hooks.vatProposals(DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate(), true, zakup,
                           sprzedaz);
    // The editor needs variables for these three, but when an entry is edited nothing is posted
    // from them afterwards, so they start empty and are dropped.
    QString opis, konto;
    int typRozr = 0;
    hooks.editVatRej(0, u'Z', zakup, sprzedaz, vatOnly(), opis, typRozr, konto);
    FillKontrahentFromDekrety();
    RefreshEditorState();
}

void TfrmEditDokument::VatUsun()
{
    const auto& remove = services::documentEditor().deleteVatRej;
    if (!remove || DMDok->mdVAT.isEmpty() || posted()) return;
    if (AskYesNo(QStringLiteral("Czy na pewno usunąć wskazaną pozycję?")) == mrYes) remove();
    RefreshEditorState();
}

void TfrmEditDokument::VatAuto()
{
    const auto& autoVat = services::documentEditor().autoVat;
    if (!autoVat || DMDok->mdVAT.isEmpty() || posted() || vatOnly()) return;
    QString message;
    autoVat(QString(), 0, QString(), message);
    // The refresh comes before the message, so the new postings and totals are already visible
    // behind it.
    RefreshEditorState();
    if (!message.isEmpty()) ShowInformation(message);
}

// ---- settlement items ---------------------------------------------------------------------------

void TfrmEditDokument::RozrachEdytuj()
{
    const auto& edit = services::documentEditor().editRozrach;
    if (!edit || DMDok->mdRozrach.isEmpty() || vatOnly()) return;
    edit(int(DMDok->mdRozrach.fieldByName(QStringLiteral("ID")).asInt()), 0, QStringLiteral("N"),
         int(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt()), false, false);
    RefreshEditorState();
}

void TfrmEditDokument::RozrachUsun()
{
    db::Dataset& rozrach = DMDok->mdRozrach;
    if (rozrach.isEmpty() || posted() || vatOnly()) return;
    const int idRozr = int(rozrach.fieldByName(QStringLiteral("ID")).asInt());
    // The way leads from the item to a posting that feeds it, and from that posting to an
    // allocation with its id in IDDEK. If both are found, the item belongs to an automatic
    // exchange difference and goes only with its posting. An item without a posting gives null and
    // passes on to the question.
    const QVariant dekret = DMDok->awcZapis.lookup(QStringLiteral("IDROZR"), idRozr, QStringLiteral("ID"));
    if (!dekret.isNull() && DMDok->awcRozrPoz.isActive() &&
        !DMDok->awcRozrPoz.lookup(QStringLiteral("IDDEK"), dekret, QStringLiteral("ID")).isNull()) {
        ShowInformation(
            QStringLiteral("Nie można skasować rozrachunku, gdyż jest to automatyczne rozliczenie różnic "
                           "kursowych. Aby skasować ten rozrachunek należy usunąć dekret różnic "
                           "kursowych."));
        return;
    }
    if (AskYesNo(QStringLiteral("Czy na pewno skasować wybrany rozrachunek?")) != mrYes) return;
    QString message;
    DeleteRozrach(idRozr, &DMDok->awcZapis, rozrach,
                  int(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt()), message, DMDok->awcRozrPoz);
    RefreshEditorState();
    if (!message.isEmpty()) ShowInformation(message);
}

// ============================================================================================
// EditDokument
// ============================================================================================

namespace {

// What "&Dalej" hands to the next part of a collective document.
struct TCarried
{
    // Has tells whether the other members mean anything. They are filled at the end of a pass for
    // a collective symbol, or with the browser's filter symbol and number 0 before a new header is
    // filled.
    bool Has = false;
    QString Symbol;
    int NumerLiczba = 0;
    QString Numer;
};

void refreshIfOpen(db::Dataset& ds)
{
    if (ds.isActive()) ds.refresh();
}

// The rights of one pass: false (after the message) refuses the editor.
bool mayEdit(int Mode)
{
    if (!ZoUser) return false;
    if (Mode == 1) return ZoUser->HasRight(Right::EnterDocuments, true);
    // The header must be loaded already, as the document's operator is read from it. For one's own
    // document either of two rights is enough, so both are tested quietly and the refusal is shown
    // once, here; otherwise a missing first right would complain although the second allows the
    // edit.
    if (text(DMDok->awcDok, "KODOPER") == ZoUser->Identifier()) {
        if (ZoUser->HasRight(Right::EditOwnDocuments, false) ||
            ZoUser->HasRight(Right::ChangeOthersDocuments, false))
            return true;
        ShowInformation(QStringLiteral("Brak uprawnień."));
        return false;
    }
    return ZoUser->HasRight(Right::ChangeOthersDocuments, true);
}

// The last document's header values of the user's profile (section OSTATNI_DOK).
void readLastDocument(db::Dataset& dok, bool withSymbol)
{
    // Without a profile the file object stays empty and each read gives its default: the symbol
    // and the code are left alone and the dates become the first day of the year.
    const QString path = profileIni();
    sys::Ini ini;
    if (!path.isEmpty()) ini.load(path);
    // A carried symbol must not be replaced by the remembered one, so the caller passes false when
    // it has one.
    if (withSymbol) {
        const QString symbol = ini.readString(kOstatniDok, QStringLiteral("SYMBOL"));
        if (!symbol.isEmpty()) dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(symbol);
    }
    const QDate first = CurrentRok.PoczRoku.date();
    for (const char* name : {"DATAKS", "DATAOPERACJI", "DATADOWODU"}) {
        bool ok = false;
        QDate d = sys::parseDate(ini.readString(kOstatniDok, QLatin1String(name)), &ok);
        if (!ok || !d.isValid()) d = first;
        dok.fieldByName(QLatin1String(name)).setAsDate(d);
    }
    const QString kod = ini.readString(kOstatniDok, QStringLiteral("KODDEKR"));
    if (!kod.isEmpty()) dok.fieldByName(QStringLiteral("KODDEKR")).setAsString(kod);
}

// One run of the editor. 1 saved, 4 saved with "&Dalej", 2 otherwise.
ModalResult editPass(int& ID, int Mode, QChar Kind, QChar VatSide, bool Dalej, TCarried& Carried)
{
    // The header, and whether this user may open it.
    try {
        // A header that cannot be found matters just for an existing document; a new one has no
        // row to load yet.
        if (!LoadDokumentHeader(ID, Mode == 1) && Mode == 0) {
            ShowInformation(QStringLiteral("Rekord został usunięty przez innego użytkownika."));
            return mrCancel;
        }
    } catch (const std::exception& e) {
        ShowErrorInfo(e, QStringLiteral("Błąd bazy danych przy edycji dokumentu!"));
        return mrCancel;
    }
    if (!mayEdit(Mode)) return mrCancel;

    // One editor at a time.
    if (gEditorBusy) {
        ShowInformation(QStringLiteral("Inny dokument jest właśnie edytowany lub przygotowywany do edycji."));
        return mrCancel;
    }
    gEditorBusy = true;
    // Clears the flag on each return below and when an exception leaves the function; if it stayed
    // set, no document could be opened until the program was restarted.
    struct Busy
    {
        ~Busy() { gEditorBusy = false; }
    } busy;

    ModalResult result = mrCancel;
    // Tells the cleanup paths whether there is a lock to release. It follows the lock itself: set
    // after LockDokument succeeds and reset after ClearUserLocks.
    bool locked = false;
    try {
        // The document and every part of it.
        if (Mode == 0) {
            QString holder;
            if (!LockDokument(ID, holder)) {
                ShowInformation(QStringLiteral("Edycja niemożliwa. ") + holder);
                return mrCancel;
            }
            locked = true;
        }
        // The working set, under its progress box.
        {
            TProgressBox progress;
            services::DocumentProgress& shown = services::documentProgress();
            shown.start = [&progress](const QString& Caption, int Steps) {
                progress.Caption = Caption;
                progress.Max = Steps;
                progress.Done = 0;
                progress.Show();
            };
            shown.step = [&progress](const QString& Text) {
                progress.Info = Text;
                progress.StepIt();
            };
            shown.finish = [&progress] { progress.Close(); };
            // The hooks above refer to the local progress box. This object is declared after the
            // box and so is destroyed before it, also when loading throws, and the hooks never
            // point at a box that is gone.
            struct Unhook
            {
                ~Unhook() { services::documentProgress() = services::DocumentProgress(); }
            } unhook;
            // The VAT entries show their register's name through the names table.
            if (!DMKonta->tblFirmRokPrzedmiot.isActive()) DMKonta->tblFirmRokPrzedmiot.open();
            LoadDokument(ID, Mode == 1, true);
        }

        // The window.
        if (!CreateMdiForm(frmEditDokument)) {
            ShowInformation(QStringLiteral("Nie udało się utworzyć formy edycyjnej dokumentu."));
            // This return skips the common cleanup further down, so the lock and the working set
            // are released here.
            if (locked) ClearUserLocks();
            ClearDokumentWorkingSet();
            return mrCancel;
        }
        WindowOwner owner;
        TfrmEditDokument& form = *frmEditDokument;
        // formShow and the numbering read these members, so they are set before showModal.
        form.Mode = Mode;
        form.Kind = Kind;
        form.VatSide = VatSide;
        // Taken before the browser's filter can fill Carried below, so a symbol proposed by the
        // filter does not count as continuing a collective document and gets its own next number.
        form.Continues = Dalej && Carried.Has;
        RefreshRozrachVisible();
        if (Kind == u'T') {
            form.pgcDane->setCurrentWidget(form.tshVAT);
            form.pgcDane->setTabVisible(form.pgcDane->indexOf(form.tshDekrety), false);
            form.pgcDane->setTabVisible(form.pgcDane->indexOf(form.tshRozrachunki), false);
        }

        db::Dataset& dok = DMDok->awcDok;
        if (Mode == 0) {
            // The values the document opened with.
            dok.edit();
            form.SymbolAtOpening = text(dok, "SYMBOL");
            form.NumerLiczbaAtOpening = int(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt());
            form.NumerAtOpening = text(dok, "NUMER");
            form.TypDokAtOpening = int(dok.fieldByName(QStringLiteral("TYP_DOK")).asInt());
            // With KindSymbol equal to the stored symbol, SymbolChange sees no change of symbol
            // and leaves the document's own TYP_DOK in place, even if the symbol's usual kind is a
            // different one.
            form.KindSymbol = form.SymbolAtOpening;
        } else {
            // A new header: its id, its lock, and what it starts from.
            dok.append();
            // With the browser open and nothing carried over, the symbol its filter is set to is
            // proposed. The number 0 leaves room for numbering: SymbolChange treats "0" as not yet
            // given.
            if (DokBrowser() && !Carried.Has) {
                QString filter;
                rFltDok criteria;
                ExecuteFiltrDok(filter, criteria, true, false);
                if (!criteria.Symbol.isEmpty()) {
                    Carried.Has = true;
                    Carried.Symbol = criteria.Symbol;
                    Carried.NumerLiczba = 0;
                    Carried.Numer.clear();
                }
            }
            // ID is the caller's variable, so the new id is also what locates the document in the
            // browser afterwards and what EditDokument's caller receives.
            ID = int(NextStoredNumber(DM->dbFirmRok, 3));
            dok.fieldByName(QStringLiteral("ID")).setAsInt(ID);
            QString holder;
            if (!LockDokument(ID, holder)) {
                // Nobody else may ever hold a new id; if it cannot be locked the editor must not open on it.
                dok.cancel();
                ShowInformation(QStringLiteral("Błąd przy próbie zablokowania nowego dokumentu. ") + holder);
                ClearUserLocks();
                ClearDokumentWorkingSet();
                return mrCancel;
            }
            locked = true;
            if (Carried.Has) {
                dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(Carried.Symbol);
                dok.fieldByName(QStringLiteral("NUMERLICZBA")).setAsInt(Carried.NumerLiczba);
                dok.fieldByName(QStringLiteral("NUMER")).setAsString(Carried.Numer);
                dok.fieldByName(QStringLiteral("TYP_DOK")).setAsInt(form.GetTypDok());
                form.SymbolAtOpening = Carried.Symbol;
                form.NumerLiczbaAtOpening = Carried.NumerLiczba;
                form.NumerAtOpening = Carried.Numer;
                form.TypDokAtOpening = form.GetTypDok();
            }
            dok.fieldByName(QStringLiteral("SAMVAT")).setAsString(QString(Kind));
            dok.fieldByName(QStringLiteral("ZAKS")).setAsString(QStringLiteral("N"));
            // It comes after the carried values and leaves a carried symbol alone; the dates and
            // the posting code are taken from the profile in either case.
            readLastDocument(dok, !Carried.Has);
        }

        // The editor itself.
        result = form.showModal();
        // Closing the window in some other way may give another code; the caller has to deal with
        // just three results.
        if (result != mrOk && result != kModalResultDalej) result = mrCancel;
        // The window goes before the working set is cleared, since its controls are bound to those
        // sets. The header is still readable below, until ClearDokumentWorkingSet.
        delete frmEditDokument.data();
        ClearUserLocks();
        locked = false;
        gEditorBusy = false;

        // A collective document goes on under the same symbol and number.
        const QString symbol = text(dok, "SYMBOL");
        // Reset first, so an ordinary symbol carries nothing over. After a cancel the values are
        // filled as well, but EditDokument starts no further pass to use them.
        Carried = TCarried();
        if (ReadSymbolNumbering(DM->dbFirmRok, symbol, false).Zbiorcze == QLatin1String("T")) {
            Carried.Has = true;
            Carried.Symbol = symbol;
            Carried.NumerLiczba = int(dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt());
            Carried.Numer = text(dok, "NUMER");
        }

        // The posting record, when the user keeps it on paper.
        const auto& print = services::documentEditor().printDekretacja;
        if (result == mrOk && text(dok, "SAMVAT") != QLatin1String("T") &&
            userData("DRUK_DEKRET") == QLatin1String("T") && print && DMDok->awcZapis.isActive() &&
            !DMDok->awcZapis.isEmpty() &&
            AskYesNo(QStringLiteral("Wydrukować dekretację dokumentu?")) == mrYes) {
            // The document is already saved, so a printing failure is caught here and the browser
            // and the working set are still dealt with below.
            try {
                const QDate dataKs = dok.fieldByName(QStringLiteral("DATAKS")).asDate();
                print(DMDok->awcZapis, dataKs.year(), dataKs.month(), text(dok, "NUMERDOW"),
                      text(dok, "NUMER"), symbol);
            } catch (const std::exception& e) {
                ShowErrorInfo(e, QStringLiteral("Błąd przy wydruku dekretacji dokumentu!"));
            }
        }

        // The browser follows the document; the working set is emptied.
        if (DM->tblDokumenty.isActive()) DM->tblDokumenty.locate(QStringLiteral("ID"), ID);
        ClearDokumentWorkingSet();
    } catch (const std::exception& e) {
        // A failure of the database: the window goes, the locks and the working set too.
        delete frmEditDokument.data();
        // The cleanup may fail for the same reason as the work did. A second exception must not
        // leave this handler, or the first error would go unshown.
        try {
            if (locked) ClearUserLocks();
            ClearDokumentWorkingSet();
        } catch (const std::exception&) {
            // The error below is what the user needs to know.
        }
        ShowErrorInfo(e, QStringLiteral("Błąd bazy danych przy edycji dokumentu!"));
    }
    return result;
}

} // namespace

// Repeats editPass for as long as the user goes on with "&Dalej". The result is that of the last
// pass: if the first part was saved and the second cancelled, mrCancel is returned although the
// first part is stored. ID is then the id taken for the last pass.
ModalResult EditDokument(int& ID, int Mode, QChar Kind, QChar VatSide)
{
    if (!DM) return mrCancel;
    // The browser's grid shows the lock and the changes of the document.
    struct Repaint
    {
        // The browser is repainted once at the start and once on leaving, whichever way the
        // function ends. The browser may be closed, hence the null test.
        Repaint() { repaint(); }
        ~Repaint() { repaint(); }
        static void repaint()
        {
            if (TfrmBrowseDokPrzeglad* browser = DokBrowser()) browser->update();
        }
    } repaint;
    TCarried carried;
    bool dalej = false;
    ModalResult result = mrCancel;
    for (;;) {
        result = editPass(ID, Mode, Kind, VatSide, dalej, carried);
        // The open lists are read again after each pass, cancelled ones included. Each has its own
        // try, so one list that fails does not keep the others from being refreshed.
        for (db::Dataset* ds : std::initializer_list<db::Dataset*>{
                 &DM->tblDokumenty, &DMDok->tblFirmRokVatRej, &DM->tblFirmRokRozr, &DM->tblFirmRokDLGRozr,
                 &DM->tblFirmRokDLGRozrPoz}) {
            try {
                refreshIfOpen(*ds);
            } catch (const std::exception&) {
                // A list that cannot be read again now is read at its next refresh.
            }
        }
        if (result != kModalResultDalej) break;
        dalej = true;
        // The next part is a document of its own: Mode 1 makes editPass append a header and assign
        // it a new id, while the symbol and number come through carried.
        ID = -1;
        Mode = 1;
    }
    return result;
}

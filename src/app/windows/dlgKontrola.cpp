// The data check window; see dlgKontrola.h.
#include "app/windows/dlgKontrola.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/windows/GridExport.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"
#include "ui/ActionKit.h"
#include "ui/ProgressBox.h"
#include "ui/ZoInfoWindow.h"
#include "ui/shBlad.h" // the information window needs its window class complete

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Decodes a literal as UTF-8, so the Polish letters in these texts survive whatever the system's
// local encoding is. The column lists below call it during static initialisation, before any
// application object need exist, which works because a plain decode needs none.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// What each page explains, by check.
const char* const kObjasnienia[] = {
    "",
    "Wpisy do rejestru VAT, których dokument nie istnieje. Nie są widoczne w rejestrach, a mogą zmieniać "
    "sumy deklaracji. Przycisk \"Usuń\" usuwa je razem z ich pozycjami stawek.",
    "Dekrety, których dokument nie istnieje. Zmieniają obroty kont, choć nie widać ich w żadnym dokumencie. "
    "Przycisk \"Usuń\" usuwa je.",
    "Dekrety zapisane na kontach, które mają konta analityczne. Przenieś je w ich dokumentach na konta "
    "analityczne.",
    "Rozrachunki (poza bilansem otwarcia), do których nie odwołuje się żaden dekret. Przycisk \"Usuń\" usuwa "
    "je; rozrachunek zaksięgowanego dokumentu nie zostanie usunięty.",
    "Rozrachunki, których kwoty zawierają resztę mniejszą od pół grosza, przez co rozliczony rozrachunek "
    "wygląda na nierozliczony. Przycisk \"Popraw\" zeruje te reszty.",
    "Wpisy do rejestru VAT zebrane według rejestrów. Wiersz z błędem wskazuje wpisy bez rejestru lub w "
    "rejestrze "
    "innego typu; \"Naprawa\" przenosi całą grupę do rejestru wybranego z listy.",
    "Sumy kwot zaksięgowanych po stronie Wn i Ma. \"Naprawa\" zaokrągla kwoty dekretów do groszy i usuwa "
    "spacje "
    "z numerów kont; wymaga, aby nikt inny nie zapisywał w tym czasie dekretów.",
    "Konta, których strona Wn lub Ma nie jest przypisana do pozycji bilansu ani rachunku zysków i strat "
    "(bezpośrednio, przez konto nadrzędne lub przez konta analityczne). \"Przypisz Wn=Ma\" przypisuje "
    "brakującą "
    "stronę do pozycji strony przypisanej.",
    "Dokumenty, w których VAT zarejestrowany różni się od VAT zaksięgowanego na kontach rozliczeń VAT "
    "wskazanych w parametrach programu. \"Edytuj\" otwiera dokument do poprawy.",
    "Dokumenty z wpisami VAT od 1 maja 2004 ze stawkami dawnego zestawu. \"Naprawa\" zamienia je na stawki "
    "nowego zestawu.",
    "Dekrety na kontach, których nie ma w planie kont. Dopisz konta do planu kont lub popraw dokumenty.",
    "Dekrety powiązane z rozrachunkiem, choć żadna ich strona nie jest kontem rozrachunkowym. \"Kontrola\" "
    "usuwa takie powiązania.",
    "Rozrachunki walutowe powiązane z dekretami w złotych.",
};

using Columns = QList<widgets::GridColumn>;

// Shared by the three settlement checks (kkNiepowRozr, kkRozrZer, kkRoznaWaluta). Each entry is a
// field name, a heading and a width, so the results of all three have to supply these field names.
const Columns kKolumnyRozrach = {{S("ID"), S("Id"), 50},
                                 {S("KONTO"), S("Konto"), 90},
                                 {S("STRONA"), S("Strona"), 45},
                                 {S("NUMERDOW"), S("Numer dowodu"), 110},
                                 {S("DATAKS"), S("Data księg."), 80},
                                 {S("DATAPLATNOSCI"), S("Termin"), 80},
                                 {S("KWOTA"), S("Kwota"), 90},
                                 {S("KWOTAROZL"), S("Rozliczono"), 90},
                                 {S("KWOTAWAL"), S("Kwota wal."), 90},
                                 {S("KWOTAWALROZL"), S("Rozl. wal."), 90}};
// Shared by kkDekSynt and kkDekBrakKont. kkNiepowDek has its own list in kolumny, without the
// document columns, because its postings have no document to show.
const Columns kKolumnyDekretow = {{S("SYMBOL"), S("Symbol"), 50},       {S("NUMER"), S("Numer"), 100},
                                  {S("DATAKS"), S("Data księg."), 80},  {S("KONTOWN"), S("Konto Wn"), 90},
                                  {S("KONTOMA"), S("Konto Ma"), 90},    {S("KWOTA"), S("Kwota"), 90},
                                  {S("KWOTAWAL"), S("Kwota wal."), 90}, {S("KODWAL"), S("Waluta"), 50}};

// Gives the grid layout for one check. The default is an empty list; kkSumyDekr and
// kkPowiazRozrachDek would get it, but buildPage makes no grid for those two and does not ask.
Columns kolumny(int Nr)
{
    switch (Nr) {
    case kkNiepowVAT:
        return {{S("KWOTANETTO"), S("Netto"), 100},
                {S("NAZWA"), S("Stawka"), 70},
                {S("WARTOSC"), S("Wartość"), 70},
                {S("KWOTAVAT"), S("VAT"), 100}};
    case kkNiepowDek:
        return {{S("KONTOWN"), S("Konto Wn"), 90}, {S("KONTOMA"), S("Konto Ma"), 90},
                {S("KWOTA"), S("Kwota"), 90},      {S("KWOTAWAL"), S("Kwota wal."), 90},
                {S("KODWAL"), S("Waluta"), 50},    {S("OPIS"), S("Opis"), 200}};
    case kkDekSynt:
    case kkDekBrakKont:
        return kKolumnyDekretow;
    case kkNiepowRozr:
    case kkRozrZer:
    case kkRoznaWaluta:
        return kKolumnyRozrach;
    case kkZagubioneRej:
        return {{S("Blad"), S("Błąd"), 300},          {S("TYP"), S("Typ wpisu"), 60},
                {S("TYPREJ"), S("Typ rejestru"), 70}, {S("NAZWA"), S("Rejestr"), 150},
                {S("ILOSC"), S("Ilość"), 50},         {S("ODDATY"), S("Od daty"), 80},
                {S("DODATY"), S("Do daty"), 80}};
    case kkNiepowBilans:
        return {{S("NUMER"), S("Konto"), 100},     {S("NAZWA"), S("Nazwa"), 200},
                {S("RODZAJ"), S("Rodzaj"), 100},   {S("JestWN"), S("Strona Wn"), 70},
                {S("JestMA"), S("Strona Ma"), 70}, {S("Uzywane"), S("Używane"), 70}};
    case kkNiezgodVAT:
        return {{S("SYMBOL"), S("Symbol"), 50},
                {S("NUMER"), S("Numer"), 100},
                {S("DATAKS"), S("Data księg."), 80},
                {S("NUMERDOW"), S("Numer dowodu"), 110},
                {S("DATADOWODU"), S("Data dowodu"), 80},
                {S("KODDEKR"), S("Dekretował"), 70},
                {S("ZAKS"), S("Zaks."), 40},
                {S("SumaVAT"), S("VAT w rejestrze"), 100}};
    case kkNaprawaStawek:
        return {{S("SYMBOL"), S("Symbol"), 50},          {S("NUMER"), S("Numer"), 100},
                {S("DATAKS"), S("Data księg."), 80},     {S("NUMERDOW"), S("Numer dowodu"), 110},
                {S("DATADOWODU"), S("Data dowodu"), 80}, {S("ZAKS"), S("Zaks."), 40}};
    default:
        return {};
    }
}

// "brak" and "nie" in red.
class BrakDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills the option, palette included; a colour set before
    // it could be overwritten. The comparison is exact, so only a cell reading just "brak" or
    // "nie" turns red. Only the normal text colour is changed, not the one used for selected text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString text = index.data().toString();
        if (text == QLatin1String("brak") || text == QLatin1String("nie"))
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

// Goes through DM on each call instead of keeping a reference, so DM must exist before a check or
// repair runs.
db::Database& rok()
{
    return DM->dbFirmRok;
}

// True means stop: the user lacks the right and has already been told, so the caller just returns.
// Both Naprawa and naprawPowiazania ask it before they change anything.
bool refusedRepair(int Nr)
{
    if (MozeNaprawiac(Nr)) return false;
    ShowWarning(S("Brak uprawnień do naprawy danych. Naprawę może wykonać administrator albo użytkownik z "
                  "uprawnieniem do zmiany dokumentów innych użytkowników."));
    return true;
}

} // namespace

// Builds one list entry and one page per definition, in the order KontroleDanych gives them. The
// window turns a check number into a position by subtracting one, so the definitions must be
// numbered from 1 without gaps and stand in that order.
TfrmKontrola::TfrmKontrola(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(S("frmKontrola"));
    setWindowTitle(S("Kontrola i naprawa danych."));
    setKeyPreview(true);

    dxtlFirma = new QTreeWidget(this);
    dxtlFirma->setObjectName(S("dxtlFirma"));
    dxtlFirma->setHeaderHidden(true);
    dxtlFirma->setRootIsDecorated(false);
    dxtlFirma->setToolTip(S("Wybór wyświetlanej strony"));
    rxlblNazwaStrony = new QLabel(this);
    rxlblNazwaStrony->setObjectName(S("rxlblNazwaStrony"));
    QFont title = rxlblNazwaStrony->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    rxlblNazwaStrony->setFont(title);
    ntbStrony = new QStackedWidget(this);
    ntbStrony->setObjectName(S("ntbStrony"));
    // The two total labels must exist before the loop below, because buildPage puts them into the
    // layout of the kkNiepowVAT page.
    lblSumaNetto = new QLabel(this);
    lblSumaNetto->setObjectName(S("lblSumaNetto"));
    lblSumaVat = new QLabel(this);
    lblSumaVat->setObjectName(S("lblSumaVat"));

    for (const TKontrolaDef& def : KontroleDanych()) {
        new QTreeWidgetItem(dxtlFirma, {S(def.Tekst)});
        buildPage(def);
    }

    btnZamknij = addButton(S("Za&mknij"), S("btnZamknij"));
    setButtonModalResult(btnZamknij, mrCancel);
    setDefaultButton(btnZamknij);
    setCancelButton(btnZamknij);

    // Connected before the first entry is selected at the end of the constructor, so that
    // selection already shows page 1. The item can be null when the list loses its current entry;
    // the page then stays as it was.
    connect(dxtlFirma, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) ShowPage(dxtlFirma->indexOfTopLevelItem(item) + 1);
    });

    auto* right = new QVBoxLayout;
    right->addWidget(rxlblNazwaStrony);
    right->addWidget(ntbStrony, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(dxtlFirma);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttonRow({btnZamknij}));
    // The width is fixed from this one title in the list's own font, plus 40 pixels. A longer
    // title added to the definitions would not widen the list.
    dxtlFirma->setFixedWidth(
        dxtlFirma->fontMetrics().horizontalAdvance(S("Niezgodność VAT w rejestrze z kontem")) + 40);
    resize(1000, 560);

    // One window-wide shortcut serves all pages. The action itself is always enabled, so the
    // handler looks up the page on show and obeys its button: a page without an export button, or
    // with a disabled one, ignores Ctrl+E.
    auto* eksport = new QAction(this);
    eksport->setObjectName(S("acnEksport"));
    eksport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    eksport->setShortcutContext(Qt::WindowShortcut);
    addAction(eksport);
    connect(eksport, &QAction::triggered, this, [this] {
        const TStrona& s = Page(CurrentPage());
        if (s.Eksport && s.Eksport->isEnabled()) Eksport(s.Nr);
    });

    // Selecting the first entry runs ShowPage(1) through the connection above, which also fills in
    // the page title.
    dxtlFirma->setCurrentItem(dxtlFirma->topLevelItem(0));
}

// The datasets are members and are destroyed right after this body, while the grids are child
// widgets and live until the base class deletes its children. Detaching the grids here keeps them
// from reaching a dataset that is already gone.
TfrmKontrola::~TfrmKontrola()
{
    for (const TStrona& s : strony_)
        if (s.Dane) s.Dane->setDataSource(nullptr);
}

// Makes the widgets of one check and records them in strony_. Parts a check does not have stay
// null in its record: no result means no grid, an empty Naprawa text no repair button, an empty
// Plik no export button. The other methods test these pointers to learn what a page offers.
void TfrmKontrola::buildPage(const TKontrolaDef& def)
{
    TStrona s;
    s.Nr = def.Nr;
    const QString name = S(def.Strona);
    s.Strona = new QWidget(ntbStrony);
    s.Strona->setObjectName(S("ts") + name);
    // The text is picked by check number, with the blank entry 0 filling the place before check 1.
    // A new check therefore needs its own text at the matching position, or this index runs past
    // the array.
    s.Objasnienie = new QLabel(S(kObjasnienia[def.Nr]), s.Strona);
    s.Objasnienie->setObjectName(S("lblObjasnienie") + name);
    s.Objasnienie->setWordWrap(true);
    auto* layout = new QVBoxLayout(s.Strona);
    auto* objasnienie = new QLabel(S("Objaśnienie"), s.Strona);
    layout->addWidget(objasnienie);
    layout->addWidget(s.Objasnienie);

    // Decides where the check leaves its rows: three checks fill a table of their own, two only
    // report in a message and have none, and the others each use the query stored under their
    // number.
    switch (def.Nr) {
    case kkZagubioneRej:
        s.Wynik = &mtbZagubioneRej_;
        break;
    case kkNiepowBilans:
        s.Wynik = &mtbNiepowBilans_;
        break;
    case kkNiezgodVAT:
        s.Wynik = &mtbNiezgodVat_;
        break;
    case kkSumyDekr:
    case kkPowiazRozrachDek:
        break;
    default:
        s.Wynik = &qryWynik_[def.Nr];
    }
    if (s.Wynik) {
        s.Zrodlo = new widgets::DataSourceComponent(this, S("dse") + name, s.Wynik);
        s.Dane = new widgets::DBGrid(s.Strona);
        s.Dane->setObjectName(S("dbg") + name);
        s.Dane->setDataSource(s.Zrodlo);
        s.Dane->setColumns(kolumny(def.Nr));
        // The grid does not take ownership of a delegate, so the grid is passed as its parent to
        // have it freed together with the page.
        if (def.Nr == kkNiepowBilans) s.Dane->setItemDelegate(new BrakDelegate(s.Dane));
        layout->addWidget(new QLabel(S("Dane"), s.Strona));
        layout->addWidget(s.Dane, 1);
    } else {
        layout->addStretch(1);
    }
    if (def.Nr == kkNiepowVAT) {
        auto* sumy = new QHBoxLayout;
        sumy->addWidget(new QLabel(S("Suma NETTO :"), s.Strona));
        sumy->addWidget(lblSumaNetto);
        sumy->addSpacing(30);
        sumy->addWidget(new QLabel(S("Suma VAT :"), s.Strona));
        sumy->addWidget(lblSumaVat);
        sumy->addStretch();
        layout->addLayout(sumy);
    }

    auto* buttons = new QHBoxLayout;
    s.Kontrola = new QPushButton(S("&Kontrola"), s.Strona);
    s.Kontrola->setObjectName(S("btnKontrola") + name);
    buttons->addWidget(s.Kontrola);
    if (*def.Naprawa) {
        s.Naprawa = new QPushButton(S(def.Naprawa), s.Strona);
        s.Naprawa->setObjectName(S("btnNaprawa") + name);
        // Stays disabled until setButtons has run for this page. Even the kkSumyDekr repair, which
        // needs no rows, is therefore offered only after its check has been run once.
        s.Naprawa->setEnabled(false);
        buttons->addWidget(s.Naprawa);
    }
    if (*def.Plik) {
        s.Eksport =
            actionkit::speedButton(s.Strona, ("sbnEksport" + name).toUtf8().constData(),
                                   S("Eksport do zbioru tekstowego (Ctrl+E)"), QStyle::SP_DialogSaveButton);
        s.Eksport->setEnabled(false);
        buttons->addWidget(s.Eksport);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    ntbStrony->addWidget(s.Strona);

    // The handlers capture the number by value. Both def and s are gone or out of reach by the
    // time a button is clicked, so each handler finds the page again through the number.
    const int nr = def.Nr;
    connect(s.Kontrola, &QPushButton::clicked, this, [this, nr] { Kontrola(nr); });
    if (s.Naprawa) connect(s.Naprawa, &QPushButton::clicked, this, [this, nr] { Naprawa(nr); });
    if (s.Eksport) connect(s.Eksport, &QToolButton::clicked, this, [this, nr] { Eksport(nr); });
    // A double click acts as the edit button and follows its enabled state. The button is used
    // without a null test, so the definition of kkNiezgodVAT must keep a non-empty Naprawa text.
    if (s.Dane && nr == kkNiezgodVAT)
        s.Dane->onDblClick = [this] {
            if (Page(kkNiezgodVAT).Naprawa->isEnabled()) edytujDokument();
        };
    // Stores a copy, so every widget pointer must be set in s before this line.
    strony_.append(s);
}

// Takes a check number from 1. Changing the list's selection fires the signal that calls ShowPage
// again, and the comparison ends that loop: ShowPage(3) selects entry 2, the signal calls
// ShowPage(3) once more, and now entry 2 is already current.
void TfrmKontrola::ShowPage(int Nr)
{
    ntbStrony->setCurrentIndex(Nr - 1);
    rxlblNazwaStrony->setText(S(KontrolaDef(Nr).Tekst));
    if (dxtlFirma->indexOfTopLevelItem(dxtlFirma->currentItem()) != Nr - 1)
        dxtlFirma->setCurrentItem(dxtlFirma->topLevelItem(Nr - 1));
}

// The inverse of ShowPage: stack index 0 is check 1.
int TfrmKontrola::CurrentPage() const
{
    return ntbStrony->currentIndex() + 1;
}

// ---- checks ---------------------------------------------------------------------------------

void TfrmKontrola::setButtons(int Nr)
{
    // Brings the page's buttons in line with its result. It must be called after anything that
    // opens, empties or closes the result, since nothing else enables them.
    const TStrona& s = Page(Nr);
    // False for a check without a result, for one not yet run or closed again, and for one that
    // found nothing.
    const bool rows = s.Wynik && s.Wynik->isActive() && !s.Wynik->isEmpty();
    bool repair = rows;
    // These three repairs rely on a function registered by another part of the program, so rows
    // alone are not enough. naprawRejestr calls choosePrzedmiot without testing it, so its button
    // has to stay off while none is registered.
    if (Nr == kkNiepowRozr) repair = rows && bool(services::settlements().deleteRozrach);
    if (Nr == kkZagubioneRej) repair = rows && bool(services::windows().choosePrzedmiot);
    if (Nr == kkNiezgodVAT) repair = rows && bool(services::documents().editDokument);
    // This check has no result set, so rows is false here and the repair has to be switched on
    // separately.
    if (Nr == kkSumyDekr) repair = true;
    if (s.Naprawa) s.Naprawa->setEnabled(repair);
    if (s.Eksport) s.Eksport->setEnabled(rows);
}

// Used after bulk deletions and corrections, when the listed rows no longer match the data. The
// result is closed, not read again; setButtons then finds it inactive and disables repair and
// export until the user runs the check again.
void TfrmKontrola::closeResult(int Nr)
{
    const TStrona& s = Page(Nr);
    if (s.Wynik) s.Wynik->close();
    if (Nr == kkNiepowVAT) {
        lblSumaNetto->clear();
        lblSumaVat->clear();
    }
    setButtons(Nr);
}

// Runs one check and leaves its rows in the page's result, then updates the buttons in one common
// ending. kkSumyDekr and kkPowiazRozrachDek have no rows and return early with their own message.
// Naprawa also calls it to refresh a page after a repair.
void TfrmKontrola::Kontrola(int Nr)
{
    const TKontrolaDef& def = KontrolaDef(Nr);
    switch (Nr) {
    case kkSumyDekr: {
        QString text;
        {
            // The inner block ends the wait cursor before the message box opens.
            services::WaitCursor wait;
            text = SumyDekretowTekst(SumyDekretow(rok()));
        }
        setButtons(Nr);
        ShowInformation(text);
        return;
    }
    case kkNiepowBilans:
        kontrolaBilansu();
        break;
    case kkNiezgodVAT:
        kontrolaVat();
        break;
    case kkPowiazRozrachDek:
        // Here the check is itself the repair: it removes the needless links as it goes, which is
        // why naprawPowiazania asks for the repair right.
        naprawPowiazania();
        return;
    case kkZagubioneRej: {
        services::WaitCursor wait;
        KontrolaZagubioneRej(rok(), mtbZagubioneRej_);
        break;
    }
    default: {
        services::WaitCursor wait;
        OtworzKontrole(qryWynik_[Nr], rok(), Nr);
        // The totals are computed from the query just opened, so they belong to the rows on show;
        // closeResult clears them along with those rows.
        if (Nr == kkNiepowVAT) {
            const TSumyNiepowVat sumy = SumyNiepowVat(qryWynik_[Nr]);
            lblSumaNetto->setText(KwotaKontroli(sumy.Netto));
            lblSumaVat->setText(KwotaKontroli(sumy.Vat));
        }
    }
    }
    setButtons(Nr);
    const TStrona& s = Page(Nr);
    // Says that nothing was found only if the result is open. A check that stopped before opening
    // it must not pass for a clean one, and a definition with an empty Pusto text stays silent.
    if (s.Wynik && s.Wynik->isActive() && s.Wynik->isEmpty() && *def.Pusto) ShowInformation(S(def.Pusto));
}

void TfrmKontrola::kontrolaBilansu()
{
    services::WaitCursor wait;
    // The returned value is kept in bilans_ because PrzypiszWnMa later needs it together with the
    // rows filled here. A missing WERSJA_TB parameter counts as 0.
    bilans_ = KontrolaNiepowBilans(rok(), RokNumber("WERSJA_TB").value_or(0),
                                   RokParam("RACHWYNPODATK").trimmed(), mtbNiepowBilans_);
    if (!bilans_.Komunikat.isEmpty()) ShowWarning(bilans_.Komunikat);
}

void TfrmKontrola::kontrolaVat()
{
    QString message;
    // kontaVat_ outlives this method: edytujDokument uses the same accounts to test a single
    // document again. If they cannot be read, the check stops before it touches the table.
    if (!CzytajKontaVat(kontaVat_, message)) {
        ShowWarning(message);
        return;
    }
    TProgressBox progress;
    progress.Caption = S("Wyszukiwanie niezgodności");
    progress.CanCancel = true;
    widgets::DBGrid* grid = Page(kkNiezgodVAT).Dane;
    // The grid is detached while the table fills, so it does not follow each added row, and gets
    // its source back once the check is over.
    grid->setDataSource(nullptr);
    bool shown = false;
    // The progress window first appears when the check reports a document; with nothing to report
    // it is never shown, and shown then skips the Close. Returning false after Cancel asks the
    // check to stop.
    KontrolaNiezgodVat(rok(), kontaVat_, mtbNiezgodVat_, [&](int done, int total, const QString& numer) {
        progress.Max = total;
        progress.Done = done;
        progress.Info = S("Sprawdzanie dokumentu: ") + numer;
        progress.Show();
        shown = true;
        return !progress.Cancelled();
    });
    if (shown) progress.Close();
    grid->setDataSource(Page(kkNiezgodVAT).Zrodlo);
}

// ---- repairs --------------------------------------------------------------------------------

void TfrmKontrola::Naprawa(int Nr)
{
    if (Nr == kkNiezgodVAT) {
        edytujDokument(); // the editor checks its own rights
        return;
    }
    // Asked before the switch, so none of the repairs below starts without the right.
    if (refusedRepair(Nr)) return;
    try {
        // The repairs leave the page in different states: those that delete or correct in bulk
        // close the result, the balance sheet, register and rate repairs run the check again, and
        // the sums repair only reports a count. A db::Error not caught closer by ends in the
        // handler at the bottom.
        switch (Nr) {
        case kkNiepowVAT: {
            const int n = UsunNiepowVat(rok());
            closeResult(Nr);
            ShowInformation(S("Usunięto wpisów do rejestru VAT: %1.").arg(n));
            break;
        }
        case kkNiepowDek: {
            const int n = UsunNiepowDekrety(rok());
            closeResult(Nr);
            ShowInformation(S("Usunięto dekretów: %1.").arg(n));
            break;
        }
        case kkNiepowRozr:
            usunNiepowRozrachunki();
            break;
        case kkRozrZer: {
            const int n = PoprawRozrZer(rok());
            closeResult(Nr);
            ShowInformation(S("Poprawiono kwot rozrachunków: %1.").arg(n));
            break;
        }
        case kkZagubioneRej:
            naprawRejestr();
            break;
        case kkSumyDekr: {
            int n = 0;
            // The repair needs the postings table to itself, so a database error gets this
            // specific message in place of the general handler's. The wait cursor lives inside the
            // try and is gone before either message appears.
            try {
                services::WaitCursor wait;
                n = NaprawSumyDekretow(rok());
            } catch (const db::Error&) {
                ShowError(S("Nie można otworzyć tabeli dekretacji w trybie wyłączności."));
                return;
            }
            ShowInformation(S("Poprawiono dekretów: %1.").arg(n));
            break;
        }
        case kkNiepowBilans: {
            if (AskYesNo(S("Czy chcesz utworzyć przypisania obu stron do tej samej pozycji?")) != mrYes)
                return;
            bool saved = true;
            // Caught here and not by the outer handler, so that the check below runs after a
            // failure as well and the page shows what is really stored.
            try {
                PrzypiszWnMa(rok(), mtbNiepowBilans_, bilans_);
            } catch (const db::Error& e) {
                saved = false;
                ShowError(QString::fromUtf8(e.what()));
            }
            Kontrola(Nr);
            // After a rolled-back save the error is all the user is told.
            if (saved) ShowInformation(S("Program utworzył identyczne przypisania kont dla stron Wn i Ma."));
            break;
        }
        case kkNaprawaStawek: {
            const int n = NaprawaStawek(rok());
            // If no rows are left, the check may first show its own message about an empty result;
            // the count follows it.
            Kontrola(Nr);
            ShowInformation(S("Zmieniono wpisów: %1.").arg(n));
            break;
        }
        default:
            break;
        }
    } catch (const db::Error& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmKontrola::usunNiepowRozrachunki()
{
    const auto& usun = services::settlements().deleteRozrach;
    if (!usun) return;
    // Any answer other than yes, closing the question included, deletes nothing.
    if (AskYesNo(S("Czy usunąć wszystkie niepowiązane rozrachunki?")) != mrYes) return;
    TZoInfoWindow bledy;
    bledy.setCaption(S("Usuwanie niepowiązanych rozrachunków"));
    bledy.setText(S("Przy usuwaniu rozrachunków wystąpiły błędy"));
    QStringList lines;
    db::Dataset& wynik = qryWynik_[kkNiepowRozr];
    // The ids are gathered before the first deletion, so the loop below does not depend on a
    // dataset whose rows are disappearing from the database.
    QList<int> ids;
    for (wynik.first(); !wynik.eof(); wynik.next())
        ids << int(wynik.fieldByName(S("ID")).asInt());
    TProgressBox progress;
    progress.Caption = S("Usuwanie rozrachunków");
    progress.Max = int(ids.size());
    progress.CanCancel = true;
    progress.Show();
    for (int id : ids) {
        // A fresh message for each id: a settlement that cannot be deleted adds its line and the
        // loop goes on. With 5 ids and Cancel noticed after the third, three have been tried, and
        // nothing here brings the deleted ones back.
        QString message;
        usun(id, message);
        if (!message.isEmpty()) lines << message;
        progress.StepIt();
        if (progress.Cancelled()) break;
    }
    // Done after a cancelled run too, since some of the listed rows may be gone by then.
    closeResult(kkNiepowRozr);
    progress.Close();
    if (!lines.isEmpty()) {
        bledy.setInfo(lines);
        bledy.setShowInfo(true);
        bledy.Execute();
    }
}

void TfrmKontrola::naprawRejestr()
{
    // Works on the row the grid stands on, which represents a whole group of entries, not a single
    // one.
    db::Dataset& wynik = mtbZagubioneRej_;
    const QString typ = wynik.fieldByName(S("TYP")).asString();
    const db::Field& stary = wynik.fieldByName(S("IDRODZ"));
    // Entries without a register have a null here; -1 stands for that when the group is passed to
    // PrzeniesDoRejestru.
    const int staryId = stary.isNull() ? -1 : int(stary.asInt());
    int nowyId = -1;
    if (services::windows().choosePrzedmiot(typ.isEmpty() ? QChar(u'S') : typ.at(0), nowyId) != mrOk) return;
    // The choice is checked against the group's type whatever the selection window offered, so a
    // group moves only to a register of its own type.
    if (TypRejestru(rok(), nowyId) != typ) {
        ShowWarning(S("Wybrano niewłaściwy typ rejestru!"));
        return;
    }
    PrzeniesDoRejestru(rok(), typ, staryId, nowyId);
    Kontrola(kkZagubioneRej);
}

void TfrmKontrola::edytujDokument()
{
    // Reached from the button and from a double click, so it tests for an editor and a current row
    // itself.
    const auto& edit = services::documents().editDokument;
    db::Dataset& wynik = mtbNiezgodVat_;
    if (!edit || !wynik.isActive() || wynik.isEmpty()) return;
    int id = int(wynik.fieldByName(S("ID")).asInt());
    if (edit(id, 0, u'N', u'Z') == mrCancel) return;
    // Only the edited document is tested again, with the accounts read by the last full check.
    // Once it agrees, its row leaves the list without a new search; when the last row goes,
    // setButtons disables the buttons.
    if (CheckDokumentVat(rok(), kontaVat_, id)) {
        wynik.remove();
        setButtons(kkNiezgodVAT);
    }
}

void TfrmKontrola::naprawPowiazania()
{
    // Naprawa's rights test is not on this path, because the method is started by the check
    // button.
    if (refusedRepair(kkPowiazRozrachDek)) return;
    TProgressBox progress;
    progress.Caption = S("Kontrola i naprawa danych.");
    progress.Info = S("Sprawdzanie powiązań i usuwanie zbędnych informacji...");
    progress.CanCancel = true;
    bool shown = false;
    TPowiazaniaRozrach wynik;
    try {
        wynik = NaprawPowiazaniaRozrach(rok(), [&](int done, int total, const QString&) {
            progress.Max = total;
            progress.Done = done;
            progress.Show();
            shown = true;
            return !progress.Cancelled();
        });
    } catch (const db::Error& e) {
        // The progress window is closed on this path too, before the error box opens.
        if (shown) progress.Close();
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (shown) progress.Close();
    ShowInformation(PowiazaniaRozrachTekst(wynik));
}

void TfrmKontrola::Eksport(int Nr)
{
    const TStrona& s = Page(Nr);
    // Repeats the condition behind the enabled button, so a direct call without rows writes
    // nothing.
    if (!s.Dane || !s.Wynik || !s.Wynik->isActive() || s.Wynik->isEmpty()) return;
    try {
        // The columns come from the grid, so the file follows the page's own column list and not
        // every field of the result.
        ExportGridColumnsToText(*s.Wynik, s.Dane->columns(), S(KontrolaDef(Nr).Plik), this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// showModal returns when the window closes, and the window is then freed with its results. Each
// opening therefore starts with no check run.
void ShowKontrola()
{
    auto window = std::make_unique<TfrmKontrola>();
    window->showModal();
}

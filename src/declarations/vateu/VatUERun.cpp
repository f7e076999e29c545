// The EU VAT runs' shared base and VAT-UE; see VatUERun.h.
#include "declarations/vateu/VatUERun.h"

#include "app/DMFirm.h"
#include "app/DMImportQZ.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "documents/RepVatWewn.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"

#include <QHash>
#include <memory>

namespace {

// Names the field that holds a sheet's form name. A page has no other mark of the part it
// continues, so both the search for a continuation and the handling of part F compare this field.
const QString kNazwaZalacznika = QStringLiteral("NAZWA_ZALACZNIKA");
// Compared with the form name stored in a sheet as well as shown in the questions. If the two
// texts differed, part F sheets would not be recognised and a recomputation would drop them.
const QString kKontynuacjaF = QStringLiteral("Kontynuacja części F");

// Ends a read-only spell of a connection, also when the read fails.
struct TylkoOdczyt
{
    // May be null when there is no previous year; the guard then does nothing at either end.
    db::Database* baza = nullptr;
    // With query_only on, SQLite refuses every statement that would change the database on this
    // connection, until the destructor turns it off.
    explicit TylkoOdczyt(db::Database* b) : baza(b)
    {
        if (baza) baza->connection().exec(QStringLiteral("PRAGMA query_only = ON"));
    }
    ~TylkoOdczyt()
    {
        try {
            if (baza && baza->isOpen()) baza->connection().exec(QStringLiteral("PRAGMA query_only = OFF"));
        } catch (...) {
        }
    }
};

} // namespace

// Hands out the one shared source by reference, so an assignment to the result replaces what every
// later recomputation reads. Until then it builds the positions from the books.
TZrodloPozycjiVatUE& ZrodloPozycjiVatUE()
{
    static TZrodloPozycjiVatUE zrodlo = [](TdmRepVatWewn& d, int r, int k, int m) { BudujPozycjeVatUE(d, r, k, m); };
    return zrodlo;
}

// Builds the positions into Dane from the open year and, where one exists, the year before. Throws
// db::Error when no year is open or the previous one cannot be reached; ComputeFromBooks turns
// that into a finding.
void BudujPozycjeVatUE(TdmRepVatWewn& Dane, int Rok, int Kwartal, int Miesiac)
{
    if (!DM || !DM->dbFirmRok.isOpen()) throw db::Error(QStringLiteral("Brak otwartego roku obrotowego."));
    std::unique_ptr<TZoConnect> poprzedni;
    TImportRok rok;
    // A firm without an earlier year is a normal case: the connection stays empty and a null
    // database is passed on.
    if (DMF && DMF->dbFirm.isOpen() && CurrentRok.PoczRoku.isValid() &&
        TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, rok)) {
        poprzedni = std::make_unique<TZoConnect>();
        poprzedni->SetDatabaseName(QStringLiteral("dbRepVatWew"));
        poprzedni->SetSessionName(QStringLiteral("ssnRepVatWew"));
        poprzedni->SetModule(mQZ);
        poprzedni->SetRegistry(ZoRegistry);
        poprzedni->SetFirm(ZoFirm ? std::uint32_t(ZoFirm->Numer) : 0);
        poprzedni->SetSpecificData(rok.Rok.toUInt());
        poprzedni->SetTempDir(QStringLiteral("\\repvatwew"));
        // Once a previous year is known, failing to open it stops the computation instead of
        // giving figures built from the current year alone.
        if (!poprzedni->Connect(false, false) || !poprzedni->Database())
            throw db::Error(QStringLiteral("Brak dostępu do danych roku obrotowego %1.").arg(rok.Rok));
    }
    // The year before is only read: its file takes no write from here.
    TylkoOdczyt odczyt(poprzedni ? poprzedni->Database() : nullptr);
    Dane.BuildPozycjeVatUE(Rok, Kwartal, Miesiac, DM->dbFirmRok, poprzedni ? poprzedni->Database() : nullptr);
}

QString AdresUrzedu(const QString& Nazwa, const QString& Ulica, const QString& Dom, const QString& KodPocztowy,
                    const QString& Miasto)
{
    // The prefix test ignores case and looks at three characters: "Długa" becomes "ul. Długa",
    // while "Al. Pokoju" and "UL. Długa" stay as they are.
    const QString head = Ulica.left(3).toUpper();
    const QString ul =
        head == QLatin1String("UL.") || head == QLatin1String("AL.") ? QString() : QStringLiteral("ul. ");
    return Nazwa + QStringLiteral(", ") + ul + Ulica + QLatin1Char(' ') + Dom + QStringLiteral(", ") + KodPocztowy +
           QLatin1Char(' ') + Miasto;
}

TNaglowekFirmy NaglowekFirmy()
{
    TNaglowekFirmy n;
    // Without a firm the header goes back with its default values, so callers need no check of
    // their own.
    if (!ZoFirm) return n;
    const TZoFirm& f = *ZoFirm;
    n.NIP = f.NIP;
    n.KodUS = f.KOD_US;
    n.Urzad = AdresUrzedu(f.USNazwa, f.USUlica, f.USDom, f.USKodPocztowy, f.USMiasto);
    n.OsobaFizyczna = f.IsNaturalPerson();
    // Gives "Surname Firstname", followed by ", 1970-05-31" when the birth date is valid.
    n.Osoba = f.Nazwisko + QLatin1Char(' ') + f.ImiePierwsze;
    if (f.DataUrodzenia.isValid())
        n.Osoba += QStringLiteral(", ") + f.DataUrodzenia.toString(QStringLiteral("yyyy-MM-dd"));
    n.Firma = f.NazwaPelna;
    n.FirmaRegon = f.NazwaPelna + QStringLiteral(", ") + f.REGON;
    n.Nazwisko = f.Nazwisko;
    n.Imie = f.ImiePierwsze;
    n.Regon = f.REGON;
    n.DataUrodzenia = f.DataUrodzenia;
    return n;
}

// ---- the shared base ---------------------------------------------------------------

TEuDeklaracjaRun::TEuDeklaracjaRun(std::uint8_t Rodzaj, QString Licznik)
    : TDeklaracjaRun(EdycjaDeklaracji(Rodzaj)), licznik_(std::move(Licznik))
{
    Deklaracja().setName(QStringLiteral("tblDeklaracja"));
    // Every continuation sheet of a form has the same fields: the form's field
    // descriptions are read once per run, not once per sheet.
    auto definicje = std::make_shared<QHash<std::uint8_t, QList<TZoDefinicjaPola>>>();
    // The cache sits behind a shared pointer because the callback may be copied: all copies then
    // fill and read the same table, and it lives as long as any of them.
    strony_ = std::make_unique<TZoDaneZalacznikowDeklaracji>(
        TZoTabelaZalacznikow{GetZalacznikiTableName(Rodzaj), QString(), QString()},
        [definicje](std::uint8_t r) {
            auto it = definicje->constFind(r);
            if (it == definicje->constEnd()) it = definicje->insert(r, DefinicjePolZalacznika(r));
            return *it;
        });
}

TEuDeklaracjaRun::~TEuDeklaracjaRun() = default;

QStringList TEuDeklaracjaRun::PolaCelu() const
{
    // Neither entry names a real field. The text itself gives the reason: there is no such field,
    // but editing is to be blocked once the e-declaration is sent.
    const QString brak = QStringLiteral("nie ma takiego pola, ale chcemy blokować edycję po wysłaniu e-deklaracji");
    return {brak, brak};
}

void TEuDeklaracjaRun::WczytajStrony(int Id)
{
    // Asking again for the sheets already held is a no-op, so edits not yet saved are not
    // overwritten by a reload. BeforeSave records the id for the same reason.
    if (Id == wczytaneId_) return;
    strony_->Load(Id);
    wczytaneId_ = Id;
}

QList<db::Dataset*> TEuDeklaracjaRun::ZalacznikiEDeklaracji()
{
    QList<db::Dataset*> out;
    for (int i = 0; i < strony_->GetCount(); ++i)
        out << strony_->GetDataSet(i);
    return out;
}

// Page numbers used throughout the run: 0 is the form itself, 1 is the first sheet, which the
// sheet store counts as 0.
db::Dataset* TEuDeklaracjaRun::Strona(int N)
{
    if (N == 0) return &Deklaracja();
    return strony_->GetDataSet(N - 1);
}

int TEuDeklaracjaRun::LiczbaStron() const
{
    return strony_->GetCount();
}

void TEuDeklaracjaRun::Ustaw(int Strona, const QString& Pole, const QVariant& Wartosc)
{
    db::Dataset* ds = this->Strona(Strona);
    db::Field* f = ds ? ds->findField(Pole) : nullptr;
    // A page without the field is skipped silently, so shared code can write fields that not every
    // form has. A misspelt name therefore goes unnoticed too.
    if (!f) return;
    if (!Wartosc.isValid() || Wartosc.isNull())
        f->clear();
    else
        f->setValue(Wartosc);
}

void TEuDeklaracjaRun::Wyczysc(int Strona, const QString& Pole)
{
    Ustaw(Strona, Pole, QVariant());
}

QVariant TEuDeklaracjaRun::Wartosc(int Strona, const QString& Pole)
{
    db::Dataset* ds = this->Strona(Strona);
    db::Field* f = ds ? ds->findField(Pole) : nullptr;
    // A missing page, a missing field and a null all come back as an invalid QVariant, which reads
    // as false, 0 or an empty text.
    return f && !f->isNull() ? f->value() : QVariant();
}

QString TEuDeklaracjaRun::LiniaPodatnika(bool OsobaFizyczna) const
{
    const TNaglowekFirmy n = NaglowekFirmy();
    if (OsobaFizyczna) return n.Osoba;
    return NazwaZRegon() ? n.FirmaRegon : n.Firma;
}

void TEuDeklaracjaRun::FillNaglowek()
{
    const TNaglowekFirmy n = NaglowekFirmy();
    Ustaw(0, QStringLiteral("ROK_ID"), Rok());
    Ustaw(0, QStringLiteral("MIESIAC_ID"), Miesiac());
    Ustaw(0, QStringLiteral("STAN"), StanEDeklaracji::Niewyslana);
    Ustaw(0, QStringLiteral("WERSJA"), Edycja().Wersja);
    Ustaw(0, QStringLiteral("TYP"), Edycja().Nazwa);
    Ustaw(0, QStringLiteral("KOD_US"), n.KodUS);
    // The country prefix is added here and the whole cut to 15 characters; NIP_BEZ_KODU_KRAJU
    // later takes the number without it.
    Ustaw(0, QStringLiteral("P1"), QString(QStringLiteral("PL") + n.NIP).left(15));
    Ustaw(0, QStringLiteral("P4"), Miesiac());
    Ustaw(0, QStringLiteral("P5"), Rok());
    Ustaw(0, QStringLiteral("P6"), n.Urzad);
    Ustaw(0, PoleFizycznej(), n.OsobaFizyczna);
    Ustaw(0, PoleNiefizycznej(), !n.OsobaFizyczna);
    Ustaw(0, PoleLinii(), LiniaPodatnika(n.OsobaFizyczna));
    Ustaw(0, PoleDaty(), QDate::currentDate());
}

void TEuDeklaracjaRun::FillDaneEDeklaracji()
{
    const TNaglowekFirmy n = NaglowekFirmy();
    // Taken from the boxes on the form rather than from the firm, so a choice changed by hand
    // counts. The boxes must be filled first, which is why FillNaglowek runs earlier in a
    // recomputation. Both ticked, or neither, gives false.
    const bool osoba =
        !Wartosc(0, PoleNiefizycznej()).toBool() && Wartosc(0, PoleFizycznej()).toBool();
    Ustaw(0, QStringLiteral("NAZWA_PELNA"), n.Firma);
    Ustaw(0, QStringLiteral("NIP_BEZ_KODU_KRAJU"), n.NIP);
    Ustaw(0, QStringLiteral("CZY_OSOBA"), osoba);
    Ustaw(0, QStringLiteral("REGON"), n.Regon);
    Ustaw(0, QStringLiteral("OSOBA_NAZWISKO"), n.Nazwisko);
    Ustaw(0, QStringLiteral("OSOBA_IMIE"), n.Imie);
    if (n.OsobaFizyczna && n.DataUrodzenia.isValid())
        Ustaw(0, QStringLiteral("OSOBA_DATA_URODZ"), n.DataUrodzenia);
    else
        Wyczysc(0, QStringLiteral("OSOBA_DATA_URODZ"));
}

bool TEuDeklaracjaRun::LocateRows(services::Findings& F)
{
    // The values must stand in the order of the key's fields: year, then month.
    if (!Deklaracja().locate(Edycja().Klucz, QVariant(QVariantList{Rok(), Miesiac()}))) {
        F << services::Finding::error(
            QStringLiteral("brak"), Rodzaj() == 8 ? QStringLiteral("Nie znaleziono formularza z podanego miesiąca.")
                                                  : QStringLiteral("Deklaracja jest wystawiona w starszej wersji niż "
                                                                   "obowiązująca. Usuń ją i wystaw ponownie."));
        return false;
    }
    // Sheets are tied to the declaration's id, so they can be loaded only after the row is found.
    WczytajStrony(Deklaracja().fieldByName(QStringLiteral("ID")).asInt());
    return true;
}

void TEuDeklaracjaRun::BeforeSave()
{
    // The id is claimed inside the save's transaction: two workstations never share one.
    db::Field& id = Deklaracja().fieldByName(QStringLiteral("ID"));
    // A declaration saved before keeps its id; only a null, zero or negative one takes the next
    // number of the counter.
    if (id.isNull() || id.asInt() <= 0) id.setAsInt(NextGeneratorId(Baza(), licznik_));
    // The sheets are stored under the declaration's id, so this has to follow the claim above.
    strony_->Save(id.asInt());
    wczytaneId_ = id.asInt();
}

void TEuDeklaracjaRun::CheckBoxClick(const QString& Pole, int Strona, services::Findings&, const services::Answers&)
{
    const QString p = Pole.toUpper();
    // The clicked box must already hold its new state in the row: it is read below and the other
    // box is set to its opposite.
    if (p != PoleNiefizycznej() && p != PoleFizycznej()) return;
    // The two taxpayer boxes exclude each other; the line follows them.
    if (p == PoleNiefizycznej())
        Ustaw(Strona, PoleFizycznej(), !Wartosc(Strona, PoleNiefizycznej()).toBool());
    else
        Ustaw(Strona, PoleNiefizycznej(), !Wartosc(Strona, PoleFizycznej()).toBool());
    Ustaw(Strona, PoleLinii(), LiniaPodatnika(Wartosc(Strona, PoleFizycznej()).toBool()));
}

// ---- VAT-UE ------------------------------------------------------------------------

TVatUERun::TVatUERun(std::uint8_t Rodzaj)
    : TEuDeklaracjaRun(Rodzaj, QStringLiteral("DEKLARACJA_VATUE")), e_(EdycjaVatUE(Rodzaj))
{
    // Checked once here because the other methods use e_ without testing it.
    if (!e_) throw std::logic_error("TVatUERun: not a VAT-UE kind");
}

void TVatUERun::wyczyscStrone(int Strona, std::uint8_t Rodzaj)
{
    // Finds the part by its place among the continuation kinds: 0 to 2 are C, D and E, and
    // whatever is left counts as 3, part F.
    const int czesc = Rodzaj == e_->Kontynuacje[0] ? 0 : Rodzaj == e_->Kontynuacje[1] ? 1
                                                     : Rodzaj == e_->Kontynuacje[2] ? 2
                                                                                    : 3;
    const char litera = "CDEF"[czesc];
    const int wiersze = czesc == 3 ? e_->WierszeZalacznikaF : e_->WierszeZalacznika;
    if (czesc == 3) Ustaw(Strona, QStringLiteral("PFKOLEJNY"), false);
    for (int n = 1; n <= wiersze; ++n) {
        const QString p = PrefiksWiersza(litera, n);
        for (const char* c : {"A", "B", "C"})
            Wyczysc(Strona, p + QLatin1String(c));
        // Part E, index 2, has no D column. In the other parts the box is set to false rather than
        // left null.
        if (czesc != 2) Ustaw(Strona, p + QLatin1Char('D'), false);
    }
}

// Returns the page number of the A-th continuation of a part, counted from 1, and appends a sheet
// when there is none. It adds one sheet per call, so rows must arrive in ascending order, as
// ComputeFromBooks sends them.
int TVatUERun::stronaKontynuacji(int Czesc, int A)
{
    const std::uint8_t rodzaj = e_->Kontynuacje[std::size_t(Czesc)];
    // Every row of a continuation asks for its page: a page found is remembered,
    // not searched for again over all the pages.
    const int znana = kontynuacje_.value(qMakePair(Czesc, A), 0);
    // A remembered number beyond the present page count is stale and falls through to the search.
    if (znana > 0 && znana <= LiczbaStron()) return znana;
    const QString nazwa = GetDeklaracjaNazwa(rodzaj);
    int znalezione = 0;
    // Only sheets with the right name are counted. With pages C, D, C, the second continuation of
    // C is page 3.
    for (int s = 1; s <= LiczbaStron(); ++s)
        if (Strona(s)->fieldByName(kNazwaZalacznika).asString() == nazwa && ++znalezione == A) {
            kontynuacje_.insert(qMakePair(Czesc, A), s);
            return s;
        }
    strony_->AddZalacznik(rodzaj);
    wyczyscStrone(LiczbaStron(), rodzaj);
    kontynuacje_.insert(qMakePair(Czesc, A), LiczbaStron());
    return LiczbaStron();
}

void TVatUERun::wpiszWiersz(int Czesc, int K, const QString& Kraj, const QString& Nip, double Kwota,
                            bool Trojstronna)
{
    // K is the row's number within its part, from 1, running on from the form to the sheets. Sheet
    // 0 means the row still fits on the form.
    const TMiejsceWiersza m = MiejsceWiersza(K, e_->WierszeFormularza, e_->WierszeZalacznika);
    const int strona = m.Zalacznik == 0 ? 0 : stronaKontynuacji(Czesc, m.Zalacznik);
    const QString p = PrefiksWiersza(kCzesciVatUE[std::size_t(Czesc)], m.Wiersz);
    Ustaw(strona, p + QLatin1Char('A'), Kraj);
    Ustaw(strona, p + QLatin1Char('B'), Nip);
    // Amounts go onto the form rounded to whole units.
    Ustaw(strona, p + QLatin1Char('C'), double(RoundToDecimals(0, Kwota)));
    if (Czesc != 2) Ustaw(strona, p + QLatin1Char('D'), Trojstronna);
}

bool TVatUERun::ComputeFromBooks(services::Findings& F)
{
    // Refuses before touching anything when the declaration is not being edited.
    if (!Editing()) return false;
    // Part F is typed by hand: its continuations outlive the recomputation.
    std::vector<QVariantMap> stronyF;
    for (int s = 1; s <= LiczbaStron(); ++s) {
        db::Dataset* ds = Strona(s);
        if (ds->fieldByName(kNazwaZalacznika).asString() != kKontynuacjaF) continue;
        QVariantMap pola;
        // Only filled fields are copied; nulls need no restoring on a fresh sheet.
        for (db::Field* f : ds->fields())
            if (!f->isNull()) pola.insert(f->name(), f->value());
        stronyF.push_back(pola);
    }
    strony_->Clear();
    // The remembered page numbers belong to the sheets just cleared; kept, they could point a row
    // at a sheet of another part.
    kontynuacje_.clear();
    // Covers C, D and E only, so the part F rows typed on the form itself stay.
    for (int c = 0; c < 3; ++c)
        for (int n = 1; n <= e_->WierszeFormularza; ++n) {
            const QString p = PrefiksWiersza(kCzesciVatUE[std::size_t(c)], n);
            for (const char* k : {"A", "B", "C"})
                Wyczysc(0, p + QLatin1String(k));
            if (c != 2) Ustaw(0, p + QLatin1Char('D'), false);
        }
    FillNaglowek();

    TdmRepVatWewn dane;
    try {
        // Quarter 0 with a month asks for a monthly period.
        ZrodloPozycjiVatUE()(dane, Rok(), 0, Miesiac());
    } catch (const db::Error& err) {
        F << services::Finding::error(QStringLiteral("rejestr"), err.message(), services::MessageIcon::Error);
        return false;
    }
    db::MemTable& poz = dane.memPozVatUE;
    db::Field& fRodzaj = poz.fieldByName(QStringLiteral("RODZAJ"));
    db::Field& fA = poz.fieldByName(QStringLiteral("POZ_A"));
    db::Field& fB = poz.fieldByName(QStringLiteral("POZ_B"));
    db::Field& fC = poz.fieldByName(QStringLiteral("POZ_C"));
    db::Field& fD = poz.fieldByName(QStringLiteral("POZ_D"));
    // One pass for each kind, so that all sheets of C come before those of D, and those before E.
    // Kind 1 goes to part index 0, and row numbers restart at 1 in each part.
    for (int rodzaj = 1; rodzaj <= 3; ++rodzaj) {
        int k = 1;
        for (poz.first(); !poz.eof(); poz.next()) {
            // A zero amount is skipped before the counter moves, leaving no empty row: amounts
            // 100, 0 and 50 land in rows 1 and 2.
            if (fRodzaj.asInt() != rodzaj || fC.asDouble() == 0) continue;
            wpiszWiersz(rodzaj - 1, k++, fA.asString(), fB.asString(), fC.asDouble(), fD.asBool());
        }
    }
    // Part F sheets go back last, after all computed ones. Their removal in CheckBoxClick relies
    // on that order.
    for (const QVariantMap& pola : stronyF) {
        strony_->AddZalacznik(e_->Kontynuacje[3]);
        for (auto it = pola.begin(); it != pola.end(); ++it)
            Ustaw(LiczbaStron(), it.key(), it.value());
    }
    // Has to come after FillNaglowek, whose boxes decide CZY_OSOBA.
    FillDaneEDeklaracji();
    return true;
}

void TVatUERun::CheckBoxClick(const QString& Pole, int Strona, services::Findings& F, const services::Answers& A)
{
    // The taxpayer boxes are handled by the base; the rest here concerns only the two part F
    // boxes, on forms that have that part.
    TEuDeklaracjaRun::CheckBoxClick(Pole, Strona, F, A);
    const QString p = Pole.toUpper();
    if (!e_->CzescF || (p != QLatin1String("PFWIECEJ") && p != QLatin1String("PFKOLEJNY"))) return;
    const bool zaznaczony = Wartosc(Strona, p).toBool();
    const QString nazwa = QStringLiteral(" \"") + kKontynuacjaF + QStringLiteral("\"?");
    services::Finding q = zaznaczony
                              ? services::Finding::question(QStringLiteral("dodajF"),
                                                            QStringLiteral("Czy dodać kolejny załącznik") + nazwa)
                              : services::Finding::question(QStringLiteral("usunF"),
                                                            QStringLiteral("Czy usunać kolejne załączniki") + nazwa);
    q.answer = A.of(q);
    F << q;
    // With no answer yet, the question goes back in the findings and neither box nor sheets
    // change. The step takes effect on a call that brings the answer.
    if (q.answer == services::Answer::None) return;
    const bool tak = q.answer == services::Answer::Yes;
    if (zaznaczony) {
        if (tak) {
            strony_->AddZalacznik(e_->Kontynuacje[3]);
            wyczyscStrone(LiczbaStron(), e_->Kontynuacje[3]);
        }
        // Answering No takes the tick off again, so the box does not promise a sheet that was not
        // added.
        Ustaw(Strona, p, tak);
        return;
    }
    if (tak) {
        // Part-F continuations only follow the computed ones: they are the last pages.
        for (int s = LiczbaStron(); s > Strona; --s)
            if (this->Strona(s)->fieldByName(kNazwaZalacznika).asString() == kKontynuacjaF) strony_->RemoveLast();
    }
    // After Yes the box stays unticked; after No the tick returns, since the sheets are still
    // there.
    Ustaw(Strona, p, !tak);
}

void TVatUERun::BeforeSave()
{
    if (e_->CzescF) {
        // The schema is chosen anew at every save, by the year stored in the declaration and not
        // by today's date.
        const TDaneSchemy s = DaneSchemyVatUE(Wartosc(0, QStringLiteral("ROK_ID")).toInt(), SerwerSchematow());
        Ustaw(0, QStringLiteral("WERSJA_SCHEMY"), s.Wersja);
        Ustaw(0, QStringLiteral("KODY_UE_SCIEZKA"), s.KodyUE);
        Ustaw(0, QStringLiteral("SCHEMAT_SCIEZKA"), s.Schemat);
    }
    TEuDeklaracjaRun::BeforeSave();
}

// VAT-UE and VAT-UEK of form versions 1 to 3; see VatUEStare.h.
#include "declarations/vateu/VatUEStare.h"

#include "app/ZoFirm.h"
#include "declarations/vateu/VatUERun.h"
#include "documents/RepVatWewn.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"

#include <QDate>
#include <algorithm>

namespace {

// An error finding that names the field to focus; false, to return at once.
bool bladPola(services::Findings& F, const char* Pole, const QString& Tekst)
{
    // The same name serves as the finding's key and as its field, so each check hands over one
    // string. The constant false lets a caller report and leave in one statement, as both Sprawdz
    // methods do.
    services::Finding f = services::Finding::error(QLatin1String(Pole), Tekst);
    f.field = QLatin1String(Pole);
    F << f;
    return false;
}

// Copies the rows of one kind in the order they stand in the list. The result is a snapshot:
// changing it does not touch the run's rows, which are edited through Dodaj, Zmien and Usun by id.
template <class W> QList<W> wierszeRodzaju(const QList<W>& Wiersze, int Rodzaj)
{
    QList<W> out;
    for (const W& w : Wiersze)
        if (w.Rodzaj == Rodzaj) out.append(w);
    return out;
}

// The entries must stay in version order without gaps, because EdycjaVatUEStara and Korygowana
// pick them by Wersja - 1: version 2 is kUE[1].
const TEdycjaVatUEStara kUE[] = {
    {1,          "F00008QZ",  "F00009QZ", "", "POZ_4", "POZ_5", 6,    "Poz_7_1", "Poz_7_2", 8,           9,
     {12, 9, 0}, {19, 20, 0}, 21,         22, 23,      24,      true, false,     false,     "Poz_C_10_D"},
    {2,         "F00017QZ", "F00018QZ", "POZ_4", "POZ_5",   "POZ_6",      7,
     "Poz_8_1", "Poz_8_2",  9,          10,      {6, 6, 5}, {20, 21, 22}, 23,
     24,        25,         26,         true,    true,      true,         "Poz_D_2_D"},
    {3,         "F00029QZ", "F00030QZ", "POZ_4", "POZ_5",      "POZ_6",      7,
     "Poz_8_1", "Poz_8_2",  9,          0,       {12, 12, 12}, {10, 11, 12}, 13,
     14,        15,         16,         false,   true,         false,        "Poz_D_5_D"},
};

// Indexed by Wersja - 1 like kUE. An entry also decides which declaration it corrects, since
// Korygowana takes the kUE entry with the same version number.
const TEdycjaVatUEKStara kUEK[] = {
    {1, "F00010QZ", "F00011QZ", "", "POZ_4", "POZ_5", 7, "Poz_8_1", "Poz_8_2", 9, 10, 20, 21, 22, 23, true,
     false},
    {2, "F00019QZ", "F00020QZ", "POZ_4", "POZ_5", "POZ_6", 8, "Poz_9_1", "Poz_9_2", 10, 11, 21, 22, 23, 24,
     true, true},
    {3, "F00027QZ", "F00028QZ", "POZ_4", "POZ_5", "POZ_6", 8, "Poz_9_1", "Poz_9_2", 10, 0, 11, 12, 13, 14,
     false, true},
};

const QString kZablokowana = QStringLiteral("Deklaracja jest edytowana przez innego użytkownika.");

// Insert counts as editing too, so the check boxes of a new declaration that is not yet saved
// respond like those of a stored one.
bool wEdycji(const db::Table& t)
{
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// A field the table lacks reads as an empty text, which lets the callers ask for a column that
// some form version does not have.
QString tekstPola(const db::Dataset& d, const QString& Pole)
{
    const db::Field* f = d.findField(Pole);
    return f ? f->asString().trimmed() : QString();
}

// Reads one printed line of a declaration form, columns A to D. A missing C or D column leaves the
// member at its default, so the same reader serves parts without a D column.
TWierszUE wierszLinii(const db::Dataset& d, char Czesc, int Linia)
{
    TWierszUE w;
    w.Kraj = tekstPola(d, PoleLinii(Czesc, Linia, 'A'));
    w.Nip = tekstPola(d, PoleLinii(Czesc, Linia, 'B'));
    if (const db::Field* f = d.findField(PoleLinii(Czesc, Linia, 'C'))) w.Kwota = f->asDouble();
    if (const db::Field* f = d.findField(PoleLinii(Czesc, Linia, 'D'))) w.Trojstronna = f->asBool();
    return w;
}

// An amount of exactly 0 is stored as NULL, so a correction row with one empty side does not show
// a zero amount on that side in the table.
QVariant kwotaLubNull(double K)
{
    return K == 0 ? QVariant() : QVariant(K);
}

// The books' rows of the period (kinds 1 supplies, 2 acquisitions, 3 services).
QList<TWierszKsiag> wierszeKsiag(int Rok, int Kwartal, int Miesiac)
{
    // The source is a replaceable function, so the rows may come from the fiscal years' registers
    // or from a fixed location. They are copied out because the data object ends with this call.
    // Their order is kept, and it later decides which rows get a line on the form.
    TdmRepVatWewn dane;
    ZrodloPozycjiVatUE()(dane, Rok, Kwartal, Miesiac);
    QList<TWierszKsiag> out;
    db::MemTable& poz = dane.memPozVatUE;
    for (poz.first(); !poz.eof(); poz.next())
        out.append({poz.fieldByName(QStringLiteral("RODZAJ")).asInt(),
                    {poz.fieldByName(QStringLiteral("POZ_A")).asString(),
                     poz.fieldByName(QStringLiteral("POZ_B")).asString(),
                     poz.fieldByName(QStringLiteral("POZ_C")).asDouble(),
                     poz.fieldByName(QStringLiteral("POZ_D")).asBool()}});
    return out;
}

} // namespace

// ---- versions -------------------------------------------------------------------------------

const TEdycjaVatUEStara* EdycjaVatUEStara(int Wersja)
{
    // Returns null outside 1 to 3, so a caller must test the result. The entry belongs to the
    // static table and must not be deleted; the runs keep its address for their whole life.
    return Wersja >= 1 && Wersja <= 3 ? &kUE[Wersja - 1] : nullptr;
}

const TEdycjaVatUEKStara* EdycjaVatUEKStara(int Wersja)
{
    return Wersja >= 1 && Wersja <= 3 ? &kUEK[Wersja - 1] : nullptr;
}

const TEdycjaVatUEStara& TEdycjaVatUEKStara::Korygowana() const
{
    // Version n of the correction goes with version n of the declaration. No range test is needed
    // for the entries of kUEK, whose versions are 1 to 3.
    return kUE[Wersja - 1];
}

QString PoleLinii(char Czesc, int Linia, char Kolumna)
{
    return QStringLiteral("Poz_%1_%2_%3").arg(QLatin1Char(Czesc)).arg(Linia).arg(QLatin1Char(Kolumna));
}

QString PolePoz(int N)
{
    // Builds the name of a numbered position: 7 gives "Poz_7".
    return QStringLiteral("Poz_%1").arg(N);
}

// Gathers the firm's texts once for both declaration kinds; the three switches cover the wording
// differences between form versions. Without a session firm the result stays empty, address list
// included, so the callers' loops over Adres do nothing.
TDaneFirmyStare DaneFirmyStare(bool UrzadZUl, bool Regon, bool Pesel)
{
    TDaneFirmyStare d;
    if (!ZoFirm) return d;
    const TZoFirm& f = *ZoFirm;
    d.Nip = f.NIP;
    d.Urzad = f.USNazwa + (UrzadZUl ? QStringLiteral(", ul. ") : QStringLiteral(", ")) + f.USUlica +
              QLatin1Char(' ') + f.USDom + QStringLiteral(", ") + f.USKodPocztowy + QLatin1Char(' ') +
              f.USMiasto;
    // Any kind other than 0 is treated as a natural person. This picks the name line: surname,
    // first name and birth date with an optional PESEL, or the full name with an optional REGON.
    d.OsobaFizyczna = f.Rodzaj != 0;
    if (d.OsobaFizyczna) {
        d.Nazwa = f.Nazwisko + QLatin1Char(' ') + f.ImiePierwsze;
        // No birth date stored: nothing, not the zero date.
        if (f.DataUrodzenia.isValid() && f.DataUrodzenia.year() > 1900)
            d.Nazwa += QStringLiteral(", ") + f.DataUrodzenia.toString(QStringLiteral("yyyy-MM-dd"));
        if (Pesel) d.Nazwa += QStringLiteral(", ") + f.PESEL;
    } else {
        d.Nazwa = f.NazwaPelna;
        if (Regon) d.Nazwa += QStringLiteral(", ") + f.REGON;
    }
    // The order is a contract: entry i goes to position PierwszyAdres + i. With a first position
    // of 9 the ten values fill Poz_9 to Poz_18, so inserting or moving one shifts all that follow.
    // WypelnijNowa of the correction also counts on ten.
    d.Adres = {f.Panstwo, f.Wojewodztwo, f.Powiat,      f.Gmina,       f.Ulica,
               f.Dom,     f.Lokal,       f.Miejscowosc, f.KodPocztowy, f.Poczta};
    return d;
}

// The line for an office chosen by the user differs from the one in DaneFirmyStare: "ul. " is
// always written, and a space instead of a comma stands between the house number and the postcode.
QString LiniaWybranegoUrzedu(const QString& Nazwa, const QString& Ulica, const QString& Dom,
                             const QString& KodPocztowy, const QString& Miasto)
{
    return Nazwa + QStringLiteral(", ul. ") + Ulica + QLatin1Char(' ') + Dom + QLatin1Char(' ') +
           KodPocztowy + QLatin1Char(' ') + Miasto;
}

// Decides whether a form line or one side of a correction counts as empty. The three-way mark is
// left out on purpose of the test: a row with nothing but that mark is still empty. Spaces alone
// count as empty as well.
bool PustaStrona(const TWierszUE& W)
{
    return W.Kraj.trimmed().isEmpty() && W.Nip.trimmed().isEmpty() && W.Kwota == 0;
}

// ---- the shared base ------------------------------------------------------------------------

namespace {

// The key fields are listed year first, then quarter, then month, matching the order of the values
// from KluczWiersza. In a monthly edition the year is POZ_6 and the month POZ_4; in a quarterly
// one the year is POZ_5 and the quarter POZ_4. Change both places together.
TEdycjaDeklaracji edycjaStara(const char* Naglowek, bool Miesieczna)
{
    TEdycjaDeklaracji e;
    e.Baza = QStringLiteral("dbFirm");
    e.Sesja = QStringLiteral("ssnFirm");
    e.Tabela = QLatin1String(Naglowek);
    e.Klucz = Miesieczna ? QStringLiteral("POZ_6;POZ_5;POZ_4") : QStringLiteral("POZ_5;POZ_4");
    return e;
}

} // namespace

TStaraUERunBase::TStaraUERunBase(const char* Naglowek, const char* Wiersze, bool Miesieczna)
    : TDeklaracjaRun(edycjaStara(Naglowek, Miesieczna)), naglowek_(QLatin1String(Naglowek)),
      wiersze_(QLatin1String(Wiersze)), miesieczna_(Miesieczna)
{
    // This is the name for the declaration. The correction's constructor runs after this one and
    // replaces it with its own.
    Deklaracja().setName(QStringLiteral("tblVATUE"));
}

// An empty blokada_ means Otworz never got the lock, so there is nothing to release. Otherwise
// Cancel runs first, while the period is still held, and the lock goes last. Errors are swallowed
// because an exception leaving a destructor would end the program.
TStaraUERunBase::~TStaraUERunBase()
{
    if (blokada_.isEmpty()) return;
    try {
        Cancel();
        if (db::Database* d = db::Database::find(Edycja().Baza); d && d->isOpen())
            d->unlockRecord(naglowek_, blokada_);
    } catch (...) {
    }
}

// The values must stand in the order of the fields in edycjaStara: year, quarter, then month for
// monthly editions.
QVariantList TStaraUERunBase::KluczWiersza() const
{
    if (miesieczna_) return {Rok(), kwartal_, miesiacDekl_};
    return {Rok(), kwartal_};
}

// Finds the header row by its period, not by an id. The message comes from BrakTekst, so the
// declaration and the correction each name their own form.
bool TStaraUERunBase::LocateRows(services::Findings& F)
{
    if (!Deklaracja().locate(Edycja().Klucz, QVariant(KluczWiersza()))) {
        F << services::Finding::error(QStringLiteral("brak"), BrakTekst());
        return false;
    }
    return true;
}

// Fills Wartosci in the order of the question marks in the returned text, replacing what was in
// it. Loading, deleting and collecting rows all use this condition, so they agree on what belongs
// to a period.
QString TStaraUERunBase::WarunekWierszy(QVariantList& Wartosci) const
{
    Wartosci = {Rok(), kwartal_};
    if (!miesieczna_) return QStringLiteral("ROK = ? and KWARTAL = ?");
    Wartosci << miesiacDekl_;
    return QStringLiteral("ROK = ? and KWARTAL = ? and MIESIAC = ?");
}

// Clears the stored rows of the period and hands back the bound key values, year, quarter and
// perhaps month. Both ZapiszWiersze methods put the same values into the rows they insert.
QVariantList TStaraUERunBase::UsunWierszeOkresu(db::Database& Baza)
{
    QVariantList w;
    const QString warunek = WarunekWierszy(w);
    db::Statement st(Baza.connection(),
                     QStringLiteral("delete from ") + wiersze_ + QStringLiteral(" where ") + warunek);
    st.bindAll(w);
    st.exec();
    return w;
}

// A field the header table lacks is passed over, which lets one filling routine serve editions
// with different columns.
void TStaraUERunBase::ustaw(const QString& Pole, const QVariant& Wartosc)
{
    if (db::Field* f = Deklaracja().findField(Pole)) f->setValue(Wartosc);
}

bool TStaraUERunBase::Otworz(int Rok, int Kwartal, int Miesiac, bool Nowa, services::Findings& F)
{
    // Without a quarter it is worked out from the month: May gives (5 - 1) / 3 + 1 = 2, December
    // (12 - 1) / 3 + 1 = 4.
    kwartal_ = Kwartal > 0 ? Kwartal : (Miesiac - 1) / 3 + 1;
    // A quarterly edition drops the month given, so the lock key, the row key and the reading of
    // the books all see 0 for the whole quarter.
    miesiacDekl_ = miesieczna_ ? std::max(0, Miesiac) : 0;
    nowa_ = Nowa;
    SetOkres(Rok, miesiacDekl_, miesiacDekl_ == 0);
    db::Database& baza = Baza();
    // The period is one workstation's while its window is open, new or stored.
    const QString klucz = QStringLiteral("%1;%2;%3").arg(Rok).arg(kwartal_).arg(miesiacDekl_);
    try {
        // The lock is taken before the header row is added or loaded, so two workstations cannot
        // both start on one period. The key joins year, quarter and month, for example "2008;2;5",
        // or "2008;2;0" for a whole quarter.
        baza.lockRecord(naglowek_, klucz);
    } catch (const db::RecordLocked&) {
        F << services::Finding::error(QStringLiteral("zablokowana"), kZablokowana);
        return false;
    }
    // Set only once the lock is held, since the destructor takes it as proof of ownership. If
    // Append or Load then fails, the lock stays until the run is destroyed.
    blokada_ = klucz;
    if (Nowa ? !Append(F) : !Load(F)) return false;
    {
        // Row ids never repeat within a year and quarter of the rows table.
        db::Statement st(baza.connection(), QStringLiteral("select max(ID) from ") + wiersze_ +
                                                QStringLiteral(" where ROK = ? and KWARTAL = ?"));
        // The month is left out of the condition on purpose: the months of a quarter share one
        // sequence of ids. With 17 as the highest id the next is 18; an empty quarter gives NULL
        // and starts at 1. This comes before ComputeFromBooks, which gives ids to new rows.
        st.bindAll({Rok, kwartal_});
        nextId_ = st.step() && !st.isNull(0) ? st.value(0).toInt() + 1 : 1;
    }
    if (Nowa) {
        // The header is filled before the rows are computed. The result of ComputeFromBooks is not
        // tested: an error reading the books goes into F, and the new declaration opens with its
        // header all the same.
        WypelnijNowa();
        ComputeFromBooks(F);
    } else {
        WczytajWiersze(baza);
    }
    return true;
}

// Keeps the two taxpayer boxes opposite. The clicked box is read as it now stands and the other
// gets the reverse, so unticking one ticks the other. Names are compared without regard to case;
// any other field, or a row not being edited, is left alone.
void TStaraUERunBase::CheckBoxClick(const QString& Pole)
{
    const QString a = PoleNiefizycznej(), b = PoleFizycznej();
    const bool pierwsze = Pole.compare(a, Qt::CaseInsensitive) == 0;
    if (!pierwsze && Pole.compare(b, Qt::CaseInsensitive) != 0) return;
    db::Table& t = Deklaracja();
    if (!wEdycji(t)) return;
    const bool stan = t.fieldByName(pierwsze ? a : b).asBool();
    t.fieldByName(pierwsze ? b : a).setAsBool(!stan);
}

void TStaraUERunBase::BeforeSave()
{
    // Both taxpayer boxes stored as true or false, never empty.
    db::Table& t = Deklaracja();
    for (const QString& p : {PoleNiefizycznej(), PoleFizycznej()})
        if (db::Field* f = t.findField(p)) f->setAsBool(f->asBool());
    // Until this point added, changed and removed rows exist in memory only. The subclass now
    // replaces all stored rows of the period with them.
    ZapiszWiersze(Baza());
}

// ---- VAT-UE -------------------------------------------------------------------------------

TVatUEStaraRun::TVatUEStaraRun(const TEdycjaVatUEStara& Edycja)
    : TStaraUERunBase(Edycja.Naglowek, Edycja.Wiersze, Edycja.Miesieczna()), e_(&Edycja)
{
}

QString TVatUEStaraRun::BrakTekst() const
{
    return QStringLiteral("Nie znaleziono formularza VATUE z podanego kwartału.");
}

double TVatUEStaraRun::kwota(double K) const
{
    return e_->PelneZlote(Rok()) ? double(RoundToDecimals(0, K)) : K;
}

void TVatUEStaraRun::WypelnijNowa()
{
    const TDaneFirmyStare d = DaneFirmyStare(e_->UrzadZUl, e_->NazwaZRegon, e_->NazwaZPesel);
    ustaw(1, d.Nip);
    ustaw(e_->Urzad, d.Urzad);
    // The two boxes are written as opposites from the start, the state CheckBoxClick then
    // maintains.
    ustaw(QLatin1String(e_->Niefizyczna), !d.OsobaFizyczna);
    ustaw(QLatin1String(e_->Fizyczna), d.OsobaFizyczna);
    ustaw(e_->Nazwa, d.Nazwa);
    // A first position of 0 marks an edition without an address block.
    if (e_->PierwszyAdres)
        for (int i = 0; i < d.Adres.size(); ++i)
            ustaw(e_->PierwszyAdres + i, d.Adres[i]);
    ustaw(e_->Data, QDate::currentDate());
}

bool TVatUEStaraRun::ComputeFromBooks(services::Findings& F)
{
    if (!Editing()) return false;
    QList<TWierszKsiag> ksiegi;
    try {
        // The books are read before anything is cleared, so a database error leaves the form lines
        // and the rows as they were.
        ksiegi = wierszeKsiag(Rok(), Kwartal(), MiesiacDeklaracji());
    } catch (const db::Error& e) {
        F << services::Finding::error(QStringLiteral("ksiegi"), e.message(), services::MessageIcon::Error);
        return false;
    }
    db::Table& t = Deklaracja();
    for (int c = 0; c < e_->Czesci(); ++c) {
        const char cz = kCzesciVatUE[std::size_t(c)];
        for (int n = 1; n <= e_->Linie[std::size_t(c)]; ++n) {
            for (char k : {'A', 'B', 'C'})
                if (db::Field* f = t.findField(PoleLinii(cz, n, k))) f->clear();
            if (db::Field* f = t.findField(PoleLinii(cz, n, 'D'))) f->setAsBool(false);
        }
    }
    // Rows typed by hand are dropped here as well; a recomputation starts from the books alone.
    rows_.clear();
    for (int c = 0; c < e_->Czesci(); ++c) {
        const char cz = kCzesciVatUE[std::size_t(c)];
        int linia = 1;
        for (const TWierszKsiag& k : ksiegi) {
            // Index c counts from 0 and the books' kinds from 1, so part 0 takes kind 1. Rows
            // without an amount use up no line.
            if (k.Rodzaj != c + 1 || k.W.Kwota == 0) continue;
            TWierszUE w = k.W;
            w.Kwota = kwota(w.Kwota);
            if (c == 2) w.Trojstronna = false;
            if (linia <= e_->Linie[std::size_t(c)]) {
                ustaw(PoleLinii(cz, linia, 'A'), w.Kraj);
                ustaw(PoleLinii(cz, linia, 'B'), w.Nip);
                ustaw(PoleLinii(cz, linia, 'C'), w.Kwota);
                if (c != 2) ustaw(PoleLinii(cz, linia, 'D'), w.Trojstronna);
            } else {
                rows_.append({noweId(), c + 1, w});
            }
            ++linia;
        }
    }
    return true;
}

QList<TWierszVatUEStary> TVatUEStaraRun::Wiersze(int Rodzaj) const
{
    return wierszeRodzaju(rows_, Rodzaj);
}

// Stops at the first missing value, so the user gets one message and the focus goes to that field.
// A negative amount is accepted; only exactly 0 is refused.
bool TVatUEStaraRun::Sprawdz(const TWierszUE& W, services::Findings& F)
{
    auto blad = [&F](const char* key, const QString& text) { return bladPola(F, key, text); };
    if (W.Kraj.trimmed().isEmpty()) return blad("edKodKraju", QStringLiteral("Kod kraju musi być podany."));
    if (W.Nip.trimmed().isEmpty()) return blad("edNrVat", QStringLiteral("Numer VAT musi być podany."));
    if (W.Kwota == 0) return blad("edKwota", QStringLiteral("Kwota transakcji musi być podana."));
    return true;
}

bool TVatUEStaraRun::Dodaj(int Rodzaj, TWierszUE W, services::Findings& F)
{
    if (Rodzaj < 1 || Rodzaj > e_->Czesci() || !Sprawdz(W, F)) return false;
    // Typed amounts are rounded by the form version, while kwota, used for the books' rows, also
    // looks at the year.
    if (e_->Wersja > 1) W.Kwota = double(RoundToDecimals(0, W.Kwota));
    if (Rodzaj == 3) W.Trojstronna = false;
    rows_.append({noweId(), Rodzaj, W});
    return true;
}

// Replaces the contents but keeps the row's id and kind, so the three-way mark is judged by the
// stored kind. False with no finding means that no row has this id.
bool TVatUEStaraRun::Zmien(int Id, TWierszUE W, services::Findings& F)
{
    if (!Sprawdz(W, F)) return false;
    for (TWierszVatUEStary& r : rows_)
        if (r.Id == Id) {
            if (e_->Wersja > 1) W.Kwota = double(RoundToDecimals(0, W.Kwota));
            if (r.Rodzaj == 3) W.Trojstronna = false;
            r.W = W;
            return true;
        }
    return false;
}

void TVatUEStaraRun::Usun(int Id)
{
    rows_.removeIf([Id](const TWierszVatUEStary& r) { return r.Id == Id; });
}

// The columns are selected in the order of the row's members, because the rows are built by
// position. Sorting by ID brings back the order in which the rows were made.
void TVatUEStaraRun::WczytajWiersze(db::Database& Baza)
{
    rows_.clear();
    QVariantList w;
    const QString warunek = WarunekWierszy(w);
    db::Statement st(Baza.connection(),
                     QStringLiteral("select ID, RODZAJ, Poz_A, Poz_B, Poz_C, Poz_D from ") + wiersze_ +
                         QStringLiteral(" where ") + warunek + QStringLiteral(" order by ID"));
    st.bindAll(w);
    while (st.step())
        rows_.append(
            {st.value(0).toInt(),
             st.value(1).toInt(),
             {st.value(2).toString(), st.value(3).toString(), st.value(4).toDouble(), st.value(5).toBool()}});
}

void TVatUEStaraRun::ZapiszWiersze(db::Database& Baza)
{
    // Delete and insert instead of update: rows removed in memory need no tracking. The returned
    // key values fill the period columns below.
    const QVariantList w = UsunWierszeOkresu(Baza);
    const QString sql =
        miesieczna_ ? QStringLiteral(" (ID, ROK, KWARTAL, MIESIAC, RODZAJ, Poz_A, Poz_B, Poz_C, Poz_D) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    : QStringLiteral(" (ID, ROK, KWARTAL, RODZAJ, Poz_A, Poz_B, Poz_C, Poz_D) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)");
    db::Statement st(Baza.connection(), QStringLiteral("insert into ") + wiersze_ + sql);
    for (const TWierszVatUEStary& r : rows_) {
        QVariantList v{r.Id};
        // The values follow the column list: id, period, kind, then A to D. For a monthly edition
        // that makes 1 + 3 + 1 + 4 = 9, the number of question marks. Services, kind 3, always
        // store 0 for the three-way mark.
        v << w << r.Rodzaj << r.W.Kraj << r.W.Nip << r.W.Kwota << int(r.Rodzaj != 3 && r.W.Trojstronna);
        st.reset();
        st.bindAll(v);
        st.exec();
    }
}

// ---- VAT-UEK ------------------------------------------------------------------------------

TVatUEKStaraRun::TVatUEKStaraRun(const TEdycjaVatUEKStara& Edycja)
    : TStaraUERunBase(Edycja.Naglowek, Edycja.Wiersze, Edycja.Miesieczna()), e_(&Edycja)
{
    Deklaracja().setName(QStringLiteral("tblVATUEK"));
}

QString TVatUEKStaraRun::BrakTekst() const
{
    return QStringLiteral("Nie znaleziono formularza korekty deklaracji VATUE z podanego kwartału.");
}

double TVatUEKStaraRun::kwota(double K) const
{
    return e_->PelneZlote(Rok()) ? double(RoundToDecimals(0, K)) : K;
}

// A new correction takes its header from the stored declaration of the same period and version, so
// it repeats what was declared even if the firm's data has changed since. Without such a
// declaration the firm's current data is used.
void TVatUEKStaraRun::WypelnijNowa()
{
    const TEdycjaVatUEStara& u = e_->Korygowana();
    db::Table vatue;
    vatue.setDatabaseName(Edycja().Baza);
    vatue.setSessionName(Edycja().Sesja);
    vatue.setTableName(QLatin1String(u.Naglowek));
    vatue.open();
    if (vatue.locate(Edycja().Klucz, QVariant(KluczWiersza()))) {
        // Copies by pairs of names because the two forms number their positions differently: in
        // version 1 the taxpayer boxes are Poz_7_1 and Poz_7_2 on the declaration, Poz_8_1 and
        // Poz_8_2 on the correction. A field missing on either side is skipped.
        auto kopiuj = [&](const QString& Do, const QString& Z) {
            if (const db::Field* f = vatue.findField(Z)) ustaw(Do, f->value());
        };
        kopiuj(PolePoz(1), PolePoz(1));
        kopiuj(PolePoz(e_->Urzad), PolePoz(u.Urzad));
        kopiuj(QLatin1String(e_->Niefizyczna), QLatin1String(u.Niefizyczna));
        kopiuj(QLatin1String(e_->Fizyczna), QLatin1String(u.Fizyczna));
        kopiuj(PolePoz(e_->Nazwa), PolePoz(u.Nazwa));
        if (e_->PierwszyAdres && u.PierwszyAdres)
            for (int i = 0; i < 10; ++i)
                kopiuj(PolePoz(e_->PierwszyAdres + i), PolePoz(u.PierwszyAdres + i));
        // First name, surname and telephone come from the declaration alone; the branch for the
        // firm's data leaves them unset.
        kopiuj(PolePoz(e_->Imie), PolePoz(u.Imie));
        kopiuj(PolePoz(e_->Nazwisko), PolePoz(u.Nazwisko));
        kopiuj(PolePoz(e_->Telefon), PolePoz(u.Telefon));
    } else {
        const TDaneFirmyStare d = DaneFirmyStare(e_->UrzadZUl, e_->NazwaZRegonPesel, e_->NazwaZRegonPesel);
        ustaw(1, d.Nip);
        ustaw(e_->Urzad, d.Urzad);
        ustaw(QLatin1String(e_->Niefizyczna), !d.OsobaFizyczna);
        ustaw(QLatin1String(e_->Fizyczna), d.OsobaFizyczna);
        ustaw(e_->Nazwa, d.Nazwa);
        if (e_->PierwszyAdres)
            for (int i = 0; i < d.Adres.size(); ++i)
                ustaw(e_->PierwszyAdres + i, d.Adres[i]);
    }
    vatue.close();
    // The date is today's in both cases and is not taken over from the declaration.
    ustaw(e_->Data, QDate::currentDate());
}

// Rebuilds what was declared, one list per part: first the printed lines of the header row, then
// the rows kept in the separate table. Both sources are needed, since the declaration splits its
// rows between them. Amounts are rounded and part 3 loses its three-way mark on the way in.
// Database errors are left to the caller.
std::array<QList<TWierszUE>, 3> TVatUEKStaraRun::Zlozone(bool& Znaleziona) const
{
    std::array<QList<TWierszUE>, 3> out;
    const TEdycjaVatUEStara& u = e_->Korygowana();
    const bool pelne = e_->PelneZlote(Rok());
    auto dodaj = [&](int c, TWierszUE w) {
        if (pelne) w.Kwota = double(RoundToDecimals(0, w.Kwota));
        if (c == 2) w.Trojstronna = false;
        out[std::size_t(c)].append(w);
    };
    db::Table vatue;
    vatue.setDatabaseName(Edycja().Baza);
    vatue.setSessionName(Edycja().Sesja);
    vatue.setTableName(QLatin1String(u.Naglowek));
    vatue.open();
    Znaleziona = vatue.locate(Edycja().Klucz, QVariant(KluczWiersza()));
    if (Znaleziona)
        for (int c = 0; c < u.Czesci(); ++c)
            for (int n = 1; n <= u.Linie[std::size_t(c)]; ++n) {
                const TWierszUE w = wierszLinii(vatue, kCzesciVatUE[std::size_t(c)], n);
                // Printed lines beyond the last one used are blank and must not count as declared
                // rows.
                if (!PustaStrona(w)) dodaj(c, w);
            }
    vatue.close();
    QVariantList v;
    const QString warunek = WarunekWierszy(v);
    db::Statement st(Baza().connection(), QStringLiteral("select RODZAJ, Poz_A, Poz_B, Poz_C, Poz_D from ") +
                                              QLatin1String(u.Wiersze) + QStringLiteral(" where ") + warunek +
                                              QStringLiteral(" order by rowid"));
    st.bindAll(v);
    while (st.step()) {
        const int rodzaj = st.value(0).toInt();
        // A kind outside the edition's parts is skipped, which also keeps the index into the three
        // lists within bounds.
        if (rodzaj < 1 || rodzaj > u.Czesci()) continue;
        dodaj(rodzaj - 1,
              {st.value(1).toString(), st.value(2).toString(), st.value(3).toDouble(), st.value(4).toBool()});
    }
    return out;
}

// Every computed row passes through here, so both of its sides follow the same rules for rounding
// and for the mark in part 3.
void TVatUEKStaraRun::dopisz(int Rodzaj, const TWierszUE& B, const TWierszUE& J)
{
    TWierszVatUEKStary w{noweId(), Rodzaj, B, J};
    for (TWierszUE* s : {&w.B, &w.J}) {
        s->Kwota = kwota(s->Kwota);
        if (Rodzaj == 3) s->Trojstronna = false;
    }
    rows_.append(w);
}

bool TVatUEKStaraRun::ComputeFromBooks(services::Findings& F)
{
    if (!Editing()) return false;
    std::array<QList<TWierszUE>, 3> zlozone;
    QList<TWierszKsiag> ksiegi;
    try {
        bool znaleziona = false;
        // Both sources are read before rows_ is touched, so a database error leaves the current
        // correction rows in place.
        zlozone = Zlozone(znaleziona);
        ksiegi = wierszeKsiag(Rok(), Kwartal(), MiesiacDeklaracji());
    } catch (const db::Error& e) {
        F << services::Finding::error(QStringLiteral("ksiegi"), e.message(), services::MessageIcon::Error);
        return false;
    }
    const bool pelne = e_->PelneZlote(Rok());
    QList<TWierszKsiag> brane;
    // The books' rows get the same treatment as the declared ones in Zlozone. In a year of whole
    // zlotys 100.40 in the books and 100 declared thus meet as equal amounts, and rounding alone
    // does not look like a difference.
    for (TWierszKsiag k : ksiegi) {
        if (k.Rodzaj < 1 || k.Rodzaj > e_->Czesci()) continue;
        if (pelne) k.W.Kwota = double(RoundToDecimals(0, k.W.Kwota));
        if (k.Rodzaj == 3) k.W.Trojstronna = false;
        brane.append(k);
    }
    TZoDaneVatUEK para;
    para.Merge(zlozone, brane, {false, true, true});
    rows_.clear();
    auto strona = [](const QString& Kraj, const QString& Nip, const QVariant& Kwota,
                     const QVariant& Trojstronna) {
        // A value missing from one side becomes 0 or false. A side without country, number and
        // amount is then what PustaStrona calls empty, which Polacz relies on.
        return TWierszUE{Kraj, Nip, Kwota.isValid() ? Kwota.toDouble() : 0.0,
                         Trojstronna.isValid() && Trojstronna.toBool()};
    };
    for (int c = 0; c < e_->Czesci(); ++c)
        for (const TWierszKorekty& w : para.Wiersze(kCzesciVatUE[std::size_t(c)]))
            dopisz(c + 1,
                   strona(w.KorygowanyKodKraju, w.KorygowanyNumerNIP, w.KorygowanaKwotaTransakcji,
                          w.KorygowanaTransakcjaBylaTrojstronna),
                   strona(w.KorektaKoduKraju, w.KorektaNumeruNIP, w.KorektaKwotyTransakcji,
                          w.KorektaTransakcjJestTrojstronna));
    return true;
}

QList<TWierszVatUEKStary> TVatUEKStaraRun::Wiersze(int Rodzaj) const
{
    return wierszeRodzaju(rows_, Rodzaj);
}

bool TVatUEKStaraRun::Sprawdz(const TWierszVatUEKStary& W, services::Findings& F)
{
    auto blad = [&F](const char* key, const QString& text) { return bladPola(F, key, text); };
    // The first three checks catch a value missing on both sides, to give a precise message. They
    // are not enough alone: a country on one side with the number and amount on the other passes
    // all three, and is stopped by the last check, which wants one complete side.
    if (W.B.Kraj.trimmed().isEmpty() && W.J.Kraj.trimmed().isEmpty())
        return blad("edBKodKraju", QStringLiteral("Kod kraju musi być podany."));
    if (W.B.Nip.trimmed().isEmpty() && W.J.Nip.trimmed().isEmpty())
        return blad("edBNrVat", QStringLiteral("Numer VAT musi być podany."));
    if (W.B.Kwota == 0 && W.J.Kwota == 0)
        return blad("edBKwota", QStringLiteral("Kwota transakcji musi być podana."));
    auto pelna = [](const TWierszUE& s) {
        return !s.Kraj.trimmed().isEmpty() && !s.Nip.trimmed().isEmpty() && s.Kwota != 0;
    };
    if (!pelna(W.B) && !pelna(W.J))
        return blad("edBKodKraju",
                    QStringLiteral("Muszą zostać wypełnione wszystkie pozycje z \"było\", lub \"jest\"."));
    return true;
}

bool TVatUEKStaraRun::Dodaj(TWierszVatUEKStary W, services::Findings& F)
{
    if (W.Rodzaj < 1 || W.Rodzaj > e_->Czesci() || !Sprawdz(W, F)) return false;
    if (W.Rodzaj == 3) W.B.Trojstronna = W.J.Trojstronna = false;
    // Whatever id the caller passed in is replaced, so a row copied from another one does not
    // share its id.
    W.Id = noweId();
    rows_.append(W);
    return true;
}

bool TVatUEKStaraRun::Zmien(int Id, TWierszVatUEKStary W, services::Findings& F)
{
    if (!Sprawdz(W, F)) return false;
    for (TWierszVatUEKStary& r : rows_)
        if (r.Id == Id) {
            // The kind of the stored row decides, not the one in W; id and kind stay as they were.
            if (r.Rodzaj == 3) W.B.Trojstronna = W.J.Trojstronna = false;
            r.B = W.B;
            r.J = W.J;
            return true;
        }
    return false;
}

void TVatUEKStaraRun::Usun(int Id)
{
    rows_.removeIf([Id](const TWierszVatUEKStary& r) { return r.Id == Id; });
}

// Joins a row that has only "było" with a row that has only "jest" into one correction. All checks
// come before the first change, so a refusal leaves the list untouched.
bool TVatUEKStaraRun::Polacz(const QList<int>& Ids, services::Findings& F)
{
    if (Ids.size() != 2) {
        F << services::Finding::error(QStringLiteral("dwie"),
                                      QStringLiteral("Można połączyć tylko dwie pozycje."));
        return false;
    }
    const QString nie =
        QStringLiteral("Nie można połączyć wskazanych pozycji.\r\nJedna z nich musi mieć puste pola "
                       "\"było\", a druga puste pola \"jest\".");
    // Sorting the ids makes the result independent of the order in which the rows were marked. The
    // lower id also supplies the kind of the joined row.
    const int id1 = std::min(Ids[0], Ids[1]), id2 = std::max(Ids[0], Ids[1]);
    auto znajdz = [this](int Id) -> const TWierszVatUEKStary* {
        for (const TWierszVatUEKStary& r : rows_)
            if (r.Id == Id) return &r;
        return nullptr;
    };
    // These point into rows_ and hold only until the list changes, so everything needed is copied
    // into nowy before the append below.
    const TWierszVatUEKStary* a = znajdz(id1);
    const TWierszVatUEKStary* b = znajdz(id2);
    // A row gone since it was marked: nothing is joined and nothing lost.
    if (!a || !b) {
        F << services::Finding::error(QStringLiteral("brak"), nie);
        return false;
    }
    TWierszVatUEKStary nowy{0, a->Rodzaj, {}, {}};
    // Either row may be the one with "było". If row 4 has only "jest" and row 9 only "było", the
    // joined row takes B from 9 and J from 4; the next branch handles the reverse.
    if (PustaStrona(a->B) && PustaStrona(b->J)) {
        nowy.B = b->B;
        nowy.J = a->J;
    } else if (PustaStrona(a->J) && PustaStrona(b->B)) {
        nowy.B = a->B;
        nowy.J = b->J;
    } else {
        F << services::Finding::error(QStringLiteral("strony"), nie);
        return false;
    }
    // The id is drawn only once the join is certain. The new row goes to the end of the list, and
    // the two old ones are then removed by id, not by pointer.
    nowy.Id = noweId();
    rows_.append(nowy);
    Usun(id1);
    Usun(id2);
    return true;
}

// Ten columns are read by position: id, kind, four for the "było" side, four for the "jest" side.
// A change to the select list must be matched in the indexes below.
void TVatUEKStaraRun::WczytajWiersze(db::Database& Baza)
{
    rows_.clear();
    QVariantList w;
    const QString warunek = WarunekWierszy(w);
    db::Statement st(
        Baza.connection(),
        QStringLiteral("select ID, RODZAJ, BPoz_A, BPoz_B, BPoz_C, BPoz_D, JPoz_A, JPoz_B, JPoz_C, "
                       "JPoz_D from ") +
            wiersze_ + QStringLiteral(" where ") + warunek + QStringLiteral(" order by ID"));
    st.bindAll(w);
    while (st.step())
        rows_.append(
            {st.value(0).toInt(),
             st.value(1).toInt(),
             {st.value(2).toString(), st.value(3).toString(), st.value(4).toDouble(), st.value(5).toBool()},
             {st.value(6).toString(), st.value(7).toString(), st.value(8).toDouble(), st.value(9).toBool()}});
}

void TVatUEKStaraRun::ZapiszWiersze(db::Database& Baza)
{
    const QVariantList w = UsunWierszeOkresu(Baza);
    const QString kolumny = miesieczna_ ? QStringLiteral("ID, ROK, KWARTAL, MIESIAC, RODZAJ")
                                        : QStringLiteral("ID, ROK, KWARTAL, RODZAJ");
    // The leading question marks cover id, period and kind, followed by eight for the two sides. A
    // monthly edition has 3 + 2 + 8 = 13, a quarterly one 2 + 2 + 8 = 12, equal to the columns
    // listed.
    db::Statement st(
        Baza.connection(),
        QStringLiteral("insert into ") + wiersze_ + QStringLiteral(" (") + kolumny +
            QStringLiteral(", BPoz_A, BPoz_B, BPoz_C, BPoz_D, JPoz_A, JPoz_B, JPoz_C, JPoz_D) values (") +
            QStringLiteral("?, ").repeated(int(w.size()) + 2) + QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const TWierszVatUEKStary& r : rows_) {
        QVariantList v{r.Id};
        v << w << r.Rodzaj;
        // B comes before J, as in the column list; swapping them would exchange "było" and "jest"
        // without any error.
        for (const TWierszUE* s : {&r.B, &r.J})
            v << s->Kraj << s->Nip << kwotaLubNull(s->Kwota) << int(r.Rodzaj != 3 && s->Trojstronna);
        // The one prepared statement is used for every row, so it has to be reset before new
        // values are bound.
        st.reset();
        st.bindAll(v);
        st.exec();
    }
}

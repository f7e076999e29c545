// The VAT-7/VAT-7K run; see Vat7Run.h.
#include "declarations/vat7/Vat7Run.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/ZoLataObrotowe.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"

#include <stdexcept>
#include <utility>

namespace vat7 {

// The caller owns the connection and must keep it alive while using its database. Failure comes as
// db::Error, which WpiszZRejestrow turns into a finding.
std::unique_ptr<TZoConnect> PolaczRokVat7(int Rok)
{
    auto c = std::make_unique<TZoConnect>();
    c->SetDatabaseName(QStringLiteral("dbImportVATUE"));
    c->SetSessionName(QStringLiteral("ssnImportVATUE"));
    c->SetModule(mQZ);
    c->SetRegistry(ZoRegistry);
    c->SetFirm(ZoFirm ? std::uint32_t(ZoFirm->Numer) : 0);
    c->SetSpecificData(std::uint32_t(Rok));
    c->SetTempDir(QStringLiteral("\\IMPQZ_DEKLVATUE"));
    // A connection that succeeds but gives no database counts as a failure too, since the next
    // step and the callers dereference it.
    if (!c->Connect(false, false) || !c->Database())
        throw db::Error(QStringLiteral("Brak dostępu do danych roku obrotowego %1.").arg(Rok));
    // The computation only reads that year: the connection refuses any write.
    c->Database()->connection().exec(QStringLiteral("PRAGMA query_only = ON"));
    return c;
}

namespace {

// The kind's descriptor with what the form window needs of a VAT-7 edition: the
// form fields "Pn" over the columns "POZ_n" of the older tables, the purpose
// boxes and the tax office box.
TEdycjaDeklaracji edycjaFormularza(std::uint8_t Rodzaj)
{
    TEdycjaDeklaracji e = EdycjaDeklaracji(Rodzaj);
    const TEdycjaVat7* v = EdycjaVat7(Rodzaj);
    // A kind without a VAT-7 edition passes through unchanged; the refusal comes from edycjaVat7,
    // called beside this function in the constructor.
    if (!v) return e;
    const QString p = QLatin1String(v->Prefiks);
    if (p.compare(QLatin1String("Poz_"), Qt::CaseInsensitive) == 0) e.PolePrefix = QStringLiteral("POZ_");
    // With the prefix "P" the boxes are P7_1 and P7_2, and the office field is P6.
    e.Pola.insert(QStringLiteral("CelZlozenie"), p + QStringLiteral("7_1"));
    e.Pola.insert(QStringLiteral("CelKorekta"), p + QStringLiteral("7_2"));
    e.Pola.insert(QStringLiteral("UrzadSkarbowy"), p + QStringLiteral("6"));
    return e;
}

const TEdycjaVat7& edycjaVat7(std::uint8_t Rodzaj)
{
    const TEdycjaVat7* v = EdycjaVat7(Rodzaj);
    if (!v) throw std::logic_error("TVat7Run: not a VAT-7 kind");
    return *v;
}

} // namespace

// Years are appended without clearing Lata, and entries already there count towards the limit, so
// the caller passes an empty list. An empty period or a database error gives false; finding no
// years at all still gives true.
bool LataOkresuVat7(const std::optional<TOkresVat7>& Okres, QList<int>& Lata)
{
    try {
        if (!Okres) return false;
        TZoLataObrotowe l;
        l.Open(QDateTime(Okres->Do, QTime()));
        for (; !l.Eof() && Lata.size() < TVat7Run::kMaxLat; l.Next())
            Lata << l.Rok();
    } catch (const db::Error&) {
        return false;
    }
    return true;
}

// The typed surplus serves one declaration only: a start month of March 2005 gives P39 for 2005/3
// and nothing for 2005/4. A missing row or an empty StartMonth gives nothing as well.
std::optional<double> NadwyzkaStartowa(db::Database& Firma, int Rok, int Miesiac)
{
    db::Statement st(Firma.connection(), QStringLiteral("SELECT StartMonth, P39 FROM F00004QZ LIMIT 1"));
    if (!st.step() || st.isNull(0)) return std::nullopt;
    const QDate start = db::dateTimeFromStorage(st.text(0)).date();
    if (start.year() != Rok || start.month() != Miesiac) return std::nullopt;
    return st.real(1);
}

// edycjaVat7 throws for a kind without an edition, so vat7_ is not null in a constructed run. The
// vat7:: qualifier is needed because the class has a method of the same name that would hide the
// function.
TVat7Run::TVat7Run(std::uint8_t Rodzaj)
    : TVat7RunBase(edycjaFormularza(Rodzaj), edycjaVat7(Rodzaj)), vat7_(vat7::EdycjaVat7(Rodzaj))
{
    SetUrzadOdOkna(true);
}

TVat7Run::~TVat7Run()
{
    unlockOkres();
}

QString KluczBlokady(int Rok, int Miesiac)
{
    // The key fields' values joined as the data layer joins them for an edited row.
    return QString::number(Rok) + QChar(0x1F) + QString::number(Miesiac);
}

void TVat7Run::lockOkres()
{
    const QString key = KluczBlokady(Rok(), Miesiac());
    // The run holds at most one lock: the same period keeps it, another period releases the old
    // one first.
    if (key == lockedKey_) return;
    unlockOkres();
    Baza().lockRecord(Edycja().Tabela, key); // db::RecordLocked when another workstation has it
    // Stored only after lockRecord has returned. If it throws, the key stays empty and unlockOkres
    // will not try to release a lock held by another workstation.
    lockedKey_ = key;
}

void TVat7Run::unlockOkres()
{
    if (lockedKey_.isEmpty()) return;
    // The key is emptied before the release is tried, so a second call does nothing even if this
    // one fails.
    const QString key = std::exchange(lockedKey_, QString());
    // The destructor calls this method, and an exception leaving a destructor would end the
    // program. For the same reason the database is looked up by name and checked to be open.
    try {
        if (db::Database* d = db::Database::find(Edycja().Baza); d && d->isOpen())
            d->unlockRecord(Edycja().Tabela, key);
    } catch (const db::Error&) {
        // A lock left behind goes with this session's register entry.
    }
}

void TVat7Run::InitRows()
{
    // Locking comes first, so a period held elsewhere throws before the row is filled.
    lockOkres();
    TDeklaracjaRun::InitRows();
    db::Table& t = Deklaracja();
    const bool k = IsDeklaracjaKwartalna(Rodzaj());
    t.fieldByName(QStringLiteral("STAN")).setAsString(StanEDeklaracji::Niewyslana);
    t.fieldByName(QStringLiteral("OKRES")).setAsString(k ? QStringLiteral("K") : QStringLiteral("M"));
    t.fieldByName(QStringLiteral("TYP")).setAsString(Edycja().Nazwa);
    // A month is written with two digits, March as 03. A quarter is numbered from its first month:
    // 7 gives (7 - 1) / 3 + 1 = 3. Any other quarterly start, such as May 2004, leaves the field
    // empty.
    QString okres;
    if (!k)
        okres = QStringLiteral("%1").arg(Miesiac(), 2, 10, QLatin1Char('0'));
    else if (Miesiac() == 1 || Miesiac() == 4 || Miesiac() == 7 || Miesiac() == 10)
        okres = QString::number((Miesiac() - 1) / 3 + 1);
    t.fieldByName(Pole(4)).setAsString(okres);
    t.fieldByName(Pole(5)).setAsString(QStringLiteral("%1").arg(Rok(), 4, 10, QLatin1Char('0')));

    // The firm's part; the tax office and its code are the form window's (it may ask for them).
    const TNaglowekVat7& n = vat7_->Naglowek;
    t.fieldByName(Pole(7) + QStringLiteral("_1")).setAsBool(true);
    if (ZoFirm) {
        const TZoFirm& f = *ZoFirm;
        t.fieldByName(Pole(1)).setAsString(f.NIP);
        t.fieldByName(Pole(8) + QStringLiteral("_1")).setAsBool(f.Rodzaj != 1);
        t.fieldByName(Pole(8) + QStringLiteral("_2")).setAsBool(f.Rodzaj == 1);
        QString nazwa;
        if (f.Rodzaj == 0) {
            nazwa = f.NazwaPelna;
            if (n.NazwaZRegon) nazwa += QStringLiteral(", ") + f.REGON;
        } else {
            nazwa = f.Nazwisko + QLatin1Char(' ') + f.ImiePierwsze;
            // An invalid birth date is left out together with its comma.
            if (n.NazwaZDataUrodzenia && f.DataUrodzenia.isValid())
                nazwa += QStringLiteral(", ") + sys::formatDate(f.DataUrodzenia);
        }
        t.fieldByName(Pole(9)).setAsString(nazwa);
    }
    // Zero means the edition has no contact positions. Otherwise four consecutive ones are copied,
    // starting at this number.
    if (n.PozycjaKontaktu) {
        // The contact person of the newest stored declaration of this edition.
        QString sql = QStringLiteral("SELECT ");
        for (int i = 0; i < 4; ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + Pole(n.PozycjaKontaktu + i);
        sql += QStringLiteral(" FROM ") + Edycja().Tabela +
               QStringLiteral(" ORDER BY ROK_ID DESC, MIESIAC_ID DESC LIMIT 1");
        db::Statement st(Baza().connection(), sql);
        // With no stored declaration yet, the four fields are set to empty text.
        const bool jest = st.step();
        for (int i = 0; i < 4; ++i)
            t.fieldByName(Pole(n.PozycjaKontaktu + i)).setAsString(jest ? st.text(i) : QString());
    }
    for (int p : n.PolaFalsz)
        t.fieldByName(Pole(p)).setAsBool(false);
    // Both boxes of a pair are written, _1 off and _2 on, so the answer starts as "no".
    for (int p : n.DwaPolaNie) {
        t.fieldByName(Pole(p) + QStringLiteral("_1")).setAsBool(false);
        t.fieldByName(Pole(p) + QStringLiteral("_2")).setAsBool(true);
    }
    t.fieldByName(Pole(n.PozycjaDatyWypelnienia)).setAsDate(QDate::currentDate());
}

void TVat7Run::CheckBoxClick(const QString& Nazwa)
{
    // Zero means the edition does not ask this question.
    const int q = vat7_->Naglowek.PytanieZalacznika;
    if (!q || !Editing()) return;
    const QString tak = Pole(q) + QStringLiteral("_1"), nie = Pole(q) + QStringLiteral("_2");
    if (Nazwa.compare(tak, Qt::CaseInsensitive) != 0 && Nazwa.compare(nie, Qt::CaseInsensitive) != 0) return;
    // The row's "no" field decides, not the name of the clicked box, so a click on "yes" that
    // leaves "no" off keeps the count.
    if (Deklaracja().fieldByName(nie).asBool()) Deklaracja().fieldByName(Pole(q + 1)).clear();
}

bool TVat7Run::ComputeFromBooks(services::Findings& F)
{
    const TEdycjaVat7& e = *vat7_;
    // An invalid period is not tested here: LataOkresuVat7 returns false for it, and that ends as
    // the finding about the fiscal years.
    const std::optional<TOkresVat7> okres = OkresVat7(Rok(), Miesiac(), IsDeklaracjaKwartalna(Rodzaj()));
    QList<int> lata;
    if (!WpiszZRejestrow(okres, lata, F)) return false;
    // PrzeliczSumy adds this position to the surplus, so an amount left from before would enter
    // the new result. RecalculateSums on its own keeps it.
    SetPozycja(e.Rozliczenie.DoNadwyzki, 0);
    RecalculateSums(F);
    return true;
}

void TVat7Run::RecalculateSums(services::Findings&)
{
    Rozlicz();
}

TDeklaracjaRun* CreateVat7Run(std::uint8_t Rodzaj)
{
    // Testing first makes an unknown kind return nullptr instead of throwing from the constructor.
    return vat7::EdycjaVat7(Rodzaj) ? new TVat7Run(Rodzaj) : nullptr;
}

void RegisterVat7Runs()
{
    // Each kind listed needs an edition, or CreateVat7Run returns nullptr for it.
    RegisterDeklaracjaRun({2, 3, 5, 6, 22, 23, 28, 29}, CreateVat7Run);
}

} // namespace vat7

// The CIT-2 run; see Cit2Run.h.
#include "declarations/Cit2Run.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "declarations/Cit2Deklaracja.h"
#include "declarations/ZrodloZKsiag.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <optional>

namespace {

// Keeps text and date positions out of the numeric copy in both directions; otherwise writeKwoty
// would put a zero over them.
bool isAmount(const db::Field& f)
{
    return f.type() != db::FieldType::String && f.type() != db::FieldType::Date &&
           f.type() != db::FieldType::DateTime;
}

} // namespace

// Klucz is used to locate rows in the declaration and in the annex alike, so both tables must
// carry the same year and month; Compute writes them to both.
TEdycjaDeklaracji EdycjaCit2V17()
{
    TEdycjaDeklaracji e;
    e.Nazwa = QStringLiteral("CIT-2");
    e.Wersja = 17;
    e.Baza = QStringLiteral("dbFirmRok");
    e.Sesja = QStringLiteral("ssnFirmRok");
    e.Tabela = QStringLiteral("R00041QZ");
    e.Zalaczniki = {QStringLiteral("R00040QZ")};
    e.Klucz = QStringLiteral("ROK_ID;MIESIAC_ID");
    e.PolePrefix = QStringLiteral("POZ_");
    return e;
}

TCit2Run::TCit2Run() : TDeklaracjaRun(EdycjaCit2V17())
{
    Cit2().setName(QStringLiteral("tblCIT2"));
    CitO().setName(QStringLiteral("tblCITO"));
}

// The previous rows are fetched before Append or Load, and Compute later works from these copies.
// Only the declaration's row decides whether there is a previous month.
bool TCit2Run::Open(bool Nowa, services::Findings& F)
{
    nowa_ = Nowa;
    popDekl_ = PreviousRow(Edycja().Tabela, Nowa);
    popCitO_ = PreviousRow(Edycja().Zalaczniki.front(), Nowa);
    maPoprzednia_ = !popDekl_.isEmpty();
    return Nowa ? Append(F) : Load(F);
}

// A declaration and its annex are usable only as a pair: if either row is missing, an error is
// added and the result is false.
bool TCit2Run::LocateRows(services::Findings& F)
{
    const QVariant key(KluczWiersza());
    if (!Cit2().locate(Edycja().Klucz, key)) {
        F << services::Finding::error(QStringLiteral("brak"),
                                      QStringLiteral("Nie znaleziono deklaracji CIT-2."));
        return false;
    }
    if (!CitO().locate(Edycja().Klucz, key)) {
        F << services::Finding::error(QStringLiteral("brak"),
                                      QStringLiteral("Nie znaleziono deklaracji CIT-O."));
        return false;
    }
    return true;
}

// Index n is position n, so slot 0 stays unused. A position with no field, or one that isn't an
// amount, is left at zero.
TCit2Kwoty TCit2Run::readKwoty()
{
    TCit2Kwoty k;
    for (int n = 1; n < int(k.D.size()); ++n)
        if (db::Field* f = Cit2().findField(Poz(n)); f && isAmount(*f)) k.D[size_t(n)] = f->asDouble();
    for (int n = 1; n < int(k.O.size()); ++n)
        if (db::Field* f = CitO().findField(Poz(n)); f && isAmount(*f)) k.O[size_t(n)] = f->asDouble();
    return k;
}

void TCit2Run::writeKwoty(const TCit2Kwoty& K)
{
    // Positions outside these ranges are not derived amounts. The header step and the carried
    // texts in Compute write their own fields directly.
    for (int n = 19; n <= 52; ++n)
        if (db::Field* f = Cit2().findField(Poz(n)); f && isAmount(*f)) f->setAsDouble(K.D[size_t(n)]);
    for (int n = 7; n <= 44; ++n)
        if (db::Field* f = CitO().findField(Poz(n)); f && isAmount(*f)) f->setAsDouble(K.O[size_t(n)]);
}

bool TCit2Run::MaZalaczniki()
{
    db::Field* f = Cit2().isActive() ? Cit2().findField(Poz(52)) : nullptr;
    return f && f->asDouble() > 0;
}

// The steps go through the rows: Header stores revenue and costs in the fields, readKwoty picks
// them up, and the derived amounts are written back. Outside edit mode it returns false without
// adding a finding.
bool TCit2Run::Compute(bool Header, bool Carry, bool Derive, services::Findings& F)
{
    if (!Editing()) return false;
    db::Table& d = Cit2();
    db::Table& o = CitO();
    const auto fail = [&F](const QString& text, const QString& field) {
        services::Finding f = services::Finding::error(QStringLiteral("okres"), text);
        f.field = field;
        F << f;
        return false;
    };
    int rok = Rok(), miesiac = Miesiac();
    if (Header) {
        std::optional<QDate> popPoz5;
        if (maPoprzednia_) popPoz5 = popDekl_.value(QStringLiteral("POZ_5")).toDate();
        // The stored value may not convert to a date directly. Its first ten characters are then
        // read as an ISO date, so "2024-03-31 00:00:00" gives 31 March 2024.
        if (maPoprzednia_ && !popPoz5->isValid())
            popPoz5 =
                QDate::fromString(popDekl_.value(QStringLiteral("POZ_5")).toString().left(10), Qt::ISODate);
        const auto date = [&d](const char* name) {
            db::Field& f = d.fieldByName(QLatin1String(name));
            // A null field becomes an invalid date, which Cit2UstalOkres takes as unset and fills.
            return f.isNull() ? QDate() : f.asDate();
        };
        const TCit2Okres okres =
            Cit2UstalOkres(date("POZ_4"), date("POZ_5"), rok, miesiac, CurrentRok.PoczRoku.date(),
                           CurrentRok.KoniecRoku.date(), popPoz5);
        // Leaves before SetOkres and before any field is written, so a refused period changes
        // neither the rows nor the run's own period.
        if (!okres.Error.isEmpty()) return fail(okres.Error, okres.Field);
        rok = okres.Rok;
        miesiac = okres.Miesiac;
        // The end date may have moved the declaration to another month, so the run's period must
        // follow the keys written to the rows below.
        SetOkres(rok, miesiac);
        d.fieldByName(QStringLiteral("POZ_4")).setAsDate(okres.Poz4);
        d.fieldByName(QStringLiteral("POZ_5")).setAsDate(okres.Poz5);
        const QString nip = ZoFirm ? ZoFirm->NIP : QString();
        d.fieldByName(QStringLiteral("WERSJA")).setAsInt(17);
        o.fieldByName(QStringLiteral("WERSJA")).setAsInt(3);
        for (db::Table* t : {&d, &o}) {
            t->fieldByName(QStringLiteral("ROK_ID")).setAsInt(rok);
            t->fieldByName(QStringLiteral("MIESIAC_ID")).setAsInt(miesiac);
            t->fieldByName(QStringLiteral("POZ_1")).setAsString(nip);
        }
        o.fieldByName(QStringLiteral("POZ_4")).setAsDate(okres.Poz4);
        o.fieldByName(QStringLiteral("POZ_5")).setAsDate(okres.Poz5);
        if (ZoFirm) {
            const TZoFirm& f = *ZoFirm;
            o.fieldByName(QStringLiteral("POZ_6")).setAsString(f.NazwaPelna);
            d.fieldByName(QStringLiteral("POZ_6"))
                .setAsString(f.USNazwa + QStringLiteral(", ul. ") + f.USUlica + QLatin1Char(' ') + f.USDom +
                             QStringLiteral(", ") + f.USKodPocztowy + QLatin1Char(' ') + f.USMiasto);
            // The order is that of positions 8 to 18: firma[0] goes to POZ_8 and firma[10] to
            // POZ_18. A change to the list must keep it in step with the loop's range.
            const QString firma[] = {f.NazwaPelna, f.Panstwo, f.Wojewodztwo, f.Powiat,      f.Gmina, f.Ulica,
                                     f.Dom,        f.Lokal,   f.Miejscowosc, f.KodPocztowy, f.Poczta};
            for (int n = 8; n <= 18; ++n)
                d.fieldByName(Poz(n)).setAsString(firma[n - 8]);
        }
        d.fieldByName(QStringLiteral("POZ_7")).setAsString(QStringLiteral("1"));

        const QString refused =
            QStringLiteral("Nie można obliczyć Zestawienia Obrotów i Sald.\r\nPozycje 19 i 21 w deklaracji "
                           "CIT-2 nie zostaną wyliczone.");
        // By now the period and the firm's data are already in the rows. On failure they stay
        // there, positions 19 and 21 keep their former values, and nothing is derived.
        try {
            const TSaldaOkresuPtr salda =
                ComputeSaldaOkresu({ZoFirm ? ZoFirm->Numer : 0, okres.Poz4, okres.Poz5, QString(), false});
            if (!salda) {
                F << services::Finding::error(QStringLiteral("zest"), refused);
                return false;
            }
            const TCit2PrzychodyKoszty pk = Cit2PrzychodyKoszty(DM->dbFirmRok, SaldaZestawienia(*salda));
            d.fieldByName(QStringLiteral("POZ_19")).setAsDouble(pk.Przychody);
            d.fieldByName(QStringLiteral("POZ_21")).setAsDouble(pk.Koszty);
        } catch (const db::Error& e) {
            qWarning("CIT-2: %s", qUtf8Printable(e.message()));
            F << services::Finding::error(QStringLiteral("zest"), refused);
            return false;
        }
    }
    TCit2Kwoty poprzednia;
    if (maPoprzednia_) {
        for (int n = 1; n < int(poprzednia.D.size()); ++n)
            poprzednia.D[size_t(n)] = popDekl_.value(Poz(n)).toDouble();
        for (int n = 1; n < int(poprzednia.O.size()); ++n)
            poprzednia.O[size_t(n)] = popCitO_.value(Poz(n)).toDouble();
    }
    // Has to come after the header step, or the derivation would use the old revenue and costs.
    TCit2Kwoty k = readKwoty();
    // The null pointer matters for a first declaration: a struct of zeros would carry over a tax
    // rate of 0 instead of 19.
    if (Derive) Cit2ObliczPozycje(k, maPoprzednia_ ? &poprzednia : nullptr, Header, Carry);
    writeKwoty(k);
    if (Carry) {
        // The texts and dates that go with the carried amounts.
        for (int n : {14, 21, 30, 32, 33, 35, 36, 39, 40})
            o.fieldByName(Poz(n)).setValue(popCitO_.value(Poz(n)));
        for (int n : {53, 56})
            d.fieldByName(Poz(n)).setValue(popDekl_.value(Poz(n)));
        d.fieldByName(QStringLiteral("POZ_55")).setAsDate(QDate::currentDate());
    }
    return true;
}

// Adds a question and not an error. The dates are read from the row and compared with the run's
// period, which the header step has set from POZ_5.
void TCit2Run::Check(services::Findings& F)
{
    db::Table& d = Cit2();
    if (Cit2NiestandardowyOkres(d.fieldByName(QStringLiteral("POZ_4")).asDate(),
                                d.fieldByName(QStringLiteral("POZ_5")).asDate(), Rok(), Miesiac(),
                                CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date())) {
        services::Finding q =
            services::Finding::question(QStringLiteral("okres"), Cit2NiestandardowyOkresPytanie());
        F << q;
    }
}

void TCit2Run::BeforeSave()
{
    db::Table& d = Cit2();
    // Fills only what is still null, so the row is not saved with these positions empty and
    // entered amounts stay as they are.
    for (int n : {45, 47, 48, 49})
        if (d.fieldByName(Poz(n)).isNull()) d.fieldByName(Poz(n)).setAsInt(0);
}

// False means that the run's period is not the newest one stored and no row was removed.
bool TCit2Run::DeleteNewest()
{
    return Cit2DeleteDeklaracja(Baza(), Rok(), Miesiac());
}

// The EU VAT lists' data; see VatUELista.h.
#include "declarations/vateu/VatUELista.h"

#include "declarations/EDeklaracjeLib.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <algorithm>

namespace {

// Looks the connection up by name at each call and throws when it is absent, so callers can use
// the reference without a check.
db::Database& firma()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

// The older versions' tables of a list, header and rows per version 1, 2, 3.
struct TStareTabele
{
    const char* naglowek[3];
    const char* wiersze[3];
};
// The index is the version less one, so naglowek[0] and wiersze[0] are the version 1 pair. The
// list query reads the headers; Usun deletes from both.
const TStareTabele kStareUE{{"F00008QZ", "F00017QZ", "F00029QZ"}, {"F00009QZ", "F00018QZ", "F00030QZ"}};
const TStareTabele kStareUEK{{"F00010QZ", "F00019QZ", "F00027QZ"}, {"F00011QZ", "F00020QZ", "F00028QZ"}};

// The order matters: a union matches columns by position, so this list and kKolumnyStare must keep
// the same eight in the same order. Najnowszy also reads them by number, after the three period
// columns: ID is 3, WERSJA 4, STAN 7 and REFID 8.
const QString kKolumnyPdf =
    QStringLiteral("ID, WERSJA, DATAWYSYLKI, WYSYLAJACY, STAN, REFID, STATUS, STATUS_OPIS");
// The older tables supply fixed values here. ID 0 marks such a row, and Usun relies on that to
// skip the tables of the PDF forms.
const QString kKolumnyStare = QStringLiteral("0 as ID, 0 as WERSJA, null as DATAWYSYLKI, '' as WYSYLAJACY, "
                                             "'' as STAN, '' as REFID, 0 as STATUS, '' as STATUS_OPIS");

QString sqlUnii(const TStareTabele& t, std::uint8_t Rodzaj4, std::uint8_t Rodzaj5)
{
    // Joins the three older header tables and the two PDF-form tables into one list. The first
    // select names the columns for the whole union. Version 1 has no month, so its year and
    // quarter sit in POZ_5 and POZ_4, one place lower than in versions 2 and 3. The outer select
    // is needed because SQLite does not accept a computed sort key directly on a union.
    QString s = QStringLiteral("select * from (select POZ_5 as ROK, POZ_4 as KWARTAL, 0 as MIESIAC, ") + kKolumnyStare +
                QStringLiteral(" from ") + QLatin1String(t.naglowek[0]);
    for (int v : {1, 2})
        s += QStringLiteral(" union all select POZ_6, POZ_5, POZ_4, ") + kKolumnyStare + QStringLiteral(" from ") +
             QLatin1String(t.naglowek[v]);
    for (std::uint8_t r : {Rodzaj4, Rodzaj5})
        s += QStringLiteral(" union all select ROK_ID, 0, MIESIAC_ID, ") + kKolumnyPdf + QStringLiteral(" from ") +
             GetDeklaracjaTableName(r);
    // Newest first by the end of the period: a year holding monthly and quarterly
    // declarations orders them as they follow each other.
    s += QStringLiteral(") order by ROK desc, (case when MIESIAC > 0 then MIESIAC else 3 * KWARTAL end) desc, "
                        "MIESIAC asc");
    return s;
}

bool wyslana(const QString& Stan)
{
    // These states make Usun ask a second question before the reference number is lost.
    return Stan == StanEDeklaracji::WTrakcie || Stan == StanEDeklaracji::Przyjeta ||
           Stan == StanEDeklaracji::PrzyjetaTest;
}

void wykonaj(db::Database& d, const QString& Sql, const QVariantList& Parametry)
{
    // Parameters are bound by position to the question marks of Sql. No transaction is opened
    // here; callers that need several statements to succeed together hold one around the calls.
    db::Statement st(d.connection(), Sql);
    st.bindAll(Parametry);
    st.exec();
}

TWierszListyUE wiersz(const db::Dataset& ds)
{
    TWierszListyUE w;
    w.Okres.Rok = ds.fieldByName(QStringLiteral("ROK")).asInt();
    w.Okres.Kwartal = ds.fieldByName(QStringLiteral("KWARTAL")).asInt();
    w.Okres.Miesiac = ds.fieldByName(QStringLiteral("MIESIAC")).asInt();
    w.Id = ds.fieldByName(QStringLiteral("ID")).asInt();
    w.Wersja = ds.fieldByName(QStringLiteral("WERSJA")).asInt();
    w.Stan = ds.fieldByName(QStringLiteral("STAN")).asString();
    w.RefId = ds.fieldByName(QStringLiteral("REFID")).asString();
    return w;
}

} // namespace

TOkresUE NastepnyOkresVatUE(const std::optional<TOkresUE>& Najnowszy, const TOkresUE& Pierwszy,
                            const std::function<bool()>& CzyKwartalna)
{
    // Works out the next quarter first and falls back to the next month when no quarterly period
    // applies. After May 2011, a yes to the quarterly question gives quarter III of 2011 and a no
    // gives June 2011. Without a latest declaration, Pierwszy itself is the candidate and nothing
    // is advanced.
    int rok = 0, kwartal = 0, miesiac = 0, y = 0;
    bool pierwsza = false, poprzedniaKwartalna = false;
    if (!Najnowszy) {
        y = rok = Pierwszy.Rok;
        kwartal = Pierwszy.Kwartal;
        miesiac = Pierwszy.Miesiac;
        pierwsza = true;
    } else {
        rok = Najnowszy->Rok;
        kwartal = Najnowszy->Kwartal;
        miesiac = Najnowszy->Miesiac;
        poprzedniaKwartalna = miesiac <= 0;
        y = rok;
        if (++kwartal == 5) {
            kwartal = 1;
            ++y;
        }
    }
    if (y < 2010) return {y, kwartal, 0};
    // The callback is called only when the candidate quarter falls in 2010 to 2016; an empty
    // callback counts as a no.
    if (y < 2017 && CzyKwartalna && CzyKwartalna()) return {y, kwartal, 0};
    // After a quarterly declaration, monthly filing starts with the first month of the next
    // quarter: after quarter III, kwartal is 4 and the month 3 * 4 - 2 = 10.
    if (poprzedniaKwartalna) return {y, kwartal, 3 * kwartal - 2};
    // The quarter step may already have moved y on, so it goes back to the latest year. After
    // November 2012 y is 2013 here, yet the next month is December 2012.
    y = rok;
    if (!pierwsza) ++miesiac;
    if (miesiac > 12) {
        miesiac = 1;
        ++y;
    }
    return {y, KwartalMiesiaca(miesiac), miesiac};
}

QString PytanieKwartalnaVatUE()
{
    return QStringLiteral(
        "Informacje podsumowujące VAT-UE powinny być składane za okresy miesięczne.\r\n"
        "Jednak przy spełnieniu warunków, o których mowa w art. 100 ust. 4 ustawy o VAT,\r\n"
        "informacje VAT-UE mogą być składane za okresy kwartalne.\r\n\r\n"
        "Czy chcesz złożyć informację VAT-UE za okres kwartalny?");
}

TOkresUE PierwszyOkresVatUE(const QDate& StartMonth)
{
    // Poland joined the EU on 1 May 2004, so a missing start or one up to April 2004 gives quarter
    // II of 2004.
    if (!StartMonth.isValid() || StartMonth.year() < 2004 || (StartMonth.year() == 2004 && StartMonth.month() <= 4))
        return {2004, 2, 0};
    return {StartMonth.year(), KwartalMiesiaca(StartMonth.month()), StartMonth.month()};
}

TOkresUE NastepnyOkresVat27(const TOkresUE& Najnowszy)
{
    // The quarter is derived from the new month and the one passed in is not used, as the VAT-27
    // list gives it as 0.
    if (Najnowszy.Miesiac >= 12) return {Najnowszy.Rok + 1, 1, 1};
    return {Najnowszy.Rok, KwartalMiesiaca(Najnowszy.Miesiac + 1), Najnowszy.Miesiac + 1};
}

std::uint8_t RodzajWiersza(TListaUE Lista, int Wersja)
{
    // Turns the version stored in a list row into the declaration kind, from which the table names
    // are made. Usun takes 0 as an unknown version and stops with an error.
    switch (Lista) {
    case TListaUE::VatUE:
        return FindRodzajDeklaracji(QStringLiteral("VAT-UE"), Wersja);
    case TListaUE::VatUEK:
        return FindRodzajDeklaracji(QStringLiteral("VAT-UEK"), Wersja);
    case TListaUE::Vat27:
        return FindRodzajDeklaracji(QStringLiteral("VAT-27"), Wersja);
    }
    return 0;
}

TdmDeklaracjeUE::TdmDeklaracjeUE(TListaUE Lista) : lista_(Lista)
{
    // Only the query is set up here; RefreshList opens it, and until then Biezacy returns nothing.
    qryLista.setName(Lista == TListaUE::VatUE    ? QStringLiteral("qryVATUEList")
                     : Lista == TListaUE::VatUEK ? QStringLiteral("qryVATUEKList")
                                                 : QStringLiteral("qryVAT27List"));
    qryLista.setDatabaseName(QStringLiteral("dbFirm"));
    qryLista.setSessionName(QStringLiteral("ssnFirm"));
    qryLista.setSql(SqlListy(Lista));
}

TdmDeklaracjeUE::~TdmDeklaracjeUE()
{
    qryLista.close();
}

QString TdmDeklaracjeUE::SqlListy(TListaUE Lista)
{
    switch (Lista) {
    case TListaUE::VatUE:
        return sqlUnii(kStareUE, 13, 30);
    case TListaUE::VatUEK:
        return sqlUnii(kStareUEK, 17, 35);
    case TListaUE::Vat27:
        break;
    }
    // VAT-27 needs one table, but the columns keep the order of the union, so the same reading
    // code serves all three lists.
    return QStringLiteral("select ROK_ID as ROK, 0 as KWARTAL, MIESIAC_ID as MIESIAC, ") + kKolumnyPdf +
           QStringLiteral(" from ") + GetDeklaracjaTableName(8) + QStringLiteral(" order by ROK desc, MIESIAC desc");
}

void TdmDeklaracjeUE::RefreshList(const std::optional<TOkresUE>& Okres)
{
    // The current period must be read before the query is closed, as closing loses the position.
    // If the period asked for, or the former one, is gone after reopening, the list stands on its
    // first row, the newest.
    std::optional<TOkresUE> stan = Okres;
    if (!stan && qryLista.isActive() && !qryLista.isEmpty())
        if (const auto b = Biezacy()) stan = b->Okres;
    qryLista.close();
    qryLista.open();
    if (!stan || qryLista.isEmpty()) return;
    // A month is found by its year and month alone (the forms from 2017 keep no quarter).
    for (qryLista.first(); !qryLista.eof(); qryLista.next()) {
        const TOkresUE o = wiersz(qryLista).Okres;
        // For a month the quarter is not compared: May 2018 is found even though the list holds
        // quarter 0 and the caller has quarter II. For a quarterly row, with month 0, the quarter
        // must match too.
        if (o.Rok == stan->Rok && o.Miesiac == stan->Miesiac && (o.Miesiac > 0 || o.Kwartal == stan->Kwartal))
            return;
    }
    qryLista.first();
}

std::optional<TWierszListyUE> TdmDeklaracjeUE::Biezacy() const
{
    if (!qryLista.isActive() || qryLista.isEmpty()) return std::nullopt;
    return wiersz(qryLista);
}

std::optional<TWierszListyUE> TdmDeklaracjeUE::Najnowszy() const
{
    // Asks the database directly instead of the open list, which may be out of date. The limit
    // gives the newest row because the query already ends in its sort order.
    db::Statement st(firma().connection(), SqlListy(lista_) + QStringLiteral(" limit 1"));
    if (!st.step()) return std::nullopt;
    TWierszListyUE w;
    w.Okres = {st.value(0).toInt(), st.value(1).toInt(), st.value(2).toInt()};
    w.Id = st.value(3).toInt();
    w.Wersja = st.value(4).toInt();
    w.Stan = st.value(7).toString();
    w.RefId = st.value(8).toString();
    return w;
}

bool TdmDeklaracjeUE::Usun(const TWierszListyUE& Wiersz, services::Findings& F, const services::Answers& A)
{
    const TOkresUE& o = Wiersz.Okres;
    // A correction may be deleted for any period; the other two lists allow only their newest
    // declaration to go.
    const bool najnowsza = lista_ != TListaUE::VatUEK;
    const QString tylkoNajnowsza = QStringLiteral("Można usuwać tylko najnowszą deklarację!");
    if (najnowsza) {
        const std::optional<TWierszListyUE> n = Najnowszy();
        if (!n || !(n->Okres == o)) {
            F << services::Finding::error(QStringLiteral("najnowsza"), tylkoNajnowsza);
            return false;
        }
    }
    const QString okres = o.Miesiac > 0 ? QStringLiteral("miesiąc: %1").arg(o.Miesiac)
                                        : QStringLiteral("kwartał: %1").arg(o.Kwartal);
    QString pytanie;
    if (lista_ == TListaUE::VatUEK)
        pytanie = QStringLiteral("Czy na pewno usunąć korektę deklaracji za %1 / %2 ?").arg(okres).arg(o.Rok);
    else if (lista_ == TListaUE::VatUE)
        pytanie = QStringLiteral("Czy na pewno usunąć deklarację za %1 / %2 ?").arg(okres).arg(o.Rok);
    else
        pytanie = QStringLiteral("Czy na pewno usunąć deklarację za %1/%2 ?").arg(o.Miesiac).arg(o.Rok);
    services::Finding q = services::Finding::question(QStringLiteral("usun"), pytanie);
    // The answer is looked up in A and stored in the question before it goes into F. When F says
    // stop, the method returns false before anything is deleted, so the caller can call again with
    // the answers added.
    q.answer = A.of(q);
    F << q;
    if (F.stop()) return false;
    if (wyslana(Wiersz.Stan)) {
        services::Finding w = services::Finding::question(
            QStringLiteral("wyslana"),
            QStringLiteral("Deklaracja została wysłana (numer referencyjny: %1).\r\nPo jej usunięciu program nie "
                           "będzie znał jej numeru referencyjnego ani potwierdzenia odbioru.\r\nCzy mimo to usunąć "
                           "deklarację?")
                .arg(Wiersz.RefId));
        // The default is No because deleting also loses the reference number of a declaration
        // already sent.
        w.defaultAnswer = services::Answer::No;
        w.answer = A.of(w);
        F << w;
        if (F.stop()) return false;
    }

    db::Database& baza = firma();
    // All deletes share one transaction, so rows and attachments cannot go without their header.
    // Returning or throwing before commit leaves the declaration in place.
    db::Transaction tx(baza);
    // The newest is read again under the write lock: another workstation may have added one.
    if (najnowsza) {
        const std::optional<TWierszListyUE> n = Najnowszy();
        if (!n || !(n->Okres == o)) {
            F << services::Finding::error(QStringLiteral("najnowsza"), tylkoNajnowsza);
            return false;
        }
    }
    // Only rows of the PDF forms have an ID above 0. They are deleted by that ID, and their
    // attachments by ID_DEKLARACJI.
    if (Wiersz.Id > 0) {
        const std::uint8_t rodzaj = RodzajWiersza(lista_, Wiersz.Wersja);
        if (!rodzaj) throw db::Error(QStringLiteral("Nieznana wersja deklaracji (%1).").arg(Wiersz.Wersja));
        wykonaj(baza, QStringLiteral("delete from ") + GetDeklaracjaTableName(rodzaj) + QStringLiteral(" where ID = ?"),
                {Wiersz.Id});
        wykonaj(baza,
                QStringLiteral("delete from ") + GetZalacznikiTableName(rodzaj) +
                    QStringLiteral(" where ID_DEKLARACJI = ?"),
                {Wiersz.Id});
    }
    if (lista_ != TListaUE::Vat27) {
        const TStareTabele& t = lista_ == TListaUE::VatUE ? kStareUE : kStareUEK;
        // A list row does not say which older version it came from, so the deletes go through the
        // tables of all three and the period picks the rows. Indexes 2 and 1 are versions 3 and 2,
        // which share one key of year, quarter and month.
        for (int v : {2, 1}) {
            wykonaj(baza,
                    QStringLiteral("delete from ") + QLatin1String(t.wiersze[v]) +
                        QStringLiteral(" where ROK = ? and KWARTAL = ? and MIESIAC = ?"),
                    {o.Rok, o.Kwartal, o.Miesiac});
            wykonaj(baza,
                    QStringLiteral("delete from ") + QLatin1String(t.naglowek[v]) +
                        QStringLiteral(" where POZ_6 = ? and POZ_5 = ? and POZ_4 = ?"),
                    {o.Rok, o.Kwartal, o.Miesiac});
        }
        // Version 1 is handled apart because its tables have no month and its header keeps the
        // year in POZ_5 and the quarter in POZ_4.
        wykonaj(baza, QStringLiteral("delete from ") + QLatin1String(t.wiersze[0]) +
                          QStringLiteral(" where ROK = ? and KWARTAL = ?"),
                {o.Rok, o.Kwartal});
        wykonaj(baza, QStringLiteral("delete from ") + QLatin1String(t.naglowek[0]) +
                          QStringLiteral(" where POZ_5 = ? and POZ_4 = ?"),
                {o.Rok, o.Kwartal});
    }
    tx.commit();
    return true;
}

void TdmDeklaracjeUE::StoreDaneWysylki(std::uint8_t Rodzaj, int Id, const QDateTime& Data, const QString& RefId,
                                       const QString& Wysylajacy)
{
    db::Database& baza = firma();
    db::Transaction tx(baza);
    // An invalid Data is stored as null, and the sender is cut to nine characters.
    wykonaj(baza,
            QStringLiteral("update ") + GetDeklaracjaTableName(Rodzaj) +
                QStringLiteral(" set DATAWYSYLKI = ?, REFID = ?, WYSYLAJACY = ? where ID = ?"),
            {Data.isValid() ? QVariant(Data) : QVariant(), RefId, Wysylajacy.left(9), Id});
    tx.commit();
}

void TdmDeklaracjeUE::StoreStatus(std::uint8_t Rodzaj, int Id, const QString& Stan, const QString& Opis, int Status)
{
    db::Database& baza = firma();
    db::Transaction tx(baza);
    // Status 0 is stored as null, so no status and status 0 cannot be told apart afterwards.
    wykonaj(baza,
            QStringLiteral("update ") + GetDeklaracjaTableName(Rodzaj) +
                QStringLiteral(" set STAN = ?, STATUS = ?, STATUS_OPIS = ? where ID = ?"),
            {Stan, Status ? QVariant(Status) : QVariant(), Opis, Id});
    tx.commit();
}

TOkresUE TdmDeklaracjeUE::PierwszyOkres() const
{
    db::Statement st(firma().connection(), QStringLiteral("select STARTMONTH from F00004QZ limit 1"));
    QDate start;
    // With no row or a null STARTMONTH the date stays invalid, and PierwszyOkresVatUE then answers
    // with quarter II of 2004.
    if (st.step() && !st.isNull(0)) start = db::dateTimeFromStorage(st.text(0)).date();
    return PierwszyOkresVatUE(start);
}

int TdmDeklaracjeUE::liczba(const QString& Sql, const QVariantList& Parametry) const
{
    db::Statement st(firma().connection(), Sql);
    st.bindAll(Parametry);
    // Made for count queries: the first column of the first row, or 0 when there is no row.
    return st.step() ? st.value(0).toInt() : 0;
}

bool TdmDeklaracjeUE::KorektaIstnieje(const TOkresUE& Okres) const
{
    // For a month the quarter is derived, so a caller may leave Kwartal at 0. Versions 1 to 3 need
    // it, as their tables are searched by quarter.
    const int kw = Okres.Miesiac > 0 ? KwartalMiesiaca(Okres.Miesiac) : Okres.Kwartal;
    switch (WersjaVatUE(Okres.Rok, kw, Okres.Miesiac)) {
    case 1:
        // Version 1 was quarterly only, so a month of those years is answered by the correction of
        // its whole quarter.
        return liczba(QStringLiteral("select count(POZ_4) from F00010QZ where POZ_5 = ? and POZ_4 = ?"),
                      {Okres.Rok, kw}) > 0;
    case 2:
    case 3: {
        const QString t = WersjaVatUE(Okres.Rok, kw, Okres.Miesiac) == 3 ? QStringLiteral("F00027QZ")
                                                                          : QStringLiteral("F00019QZ");
        // A quarterly declaration is stored with month 0, so a negative month is raised to 0 to
        // match it.
        return liczba(QStringLiteral("select count(*) from ") + t +
                          QStringLiteral(" where POZ_6 = ? and POZ_5 = ? and POZ_4 = ?"),
                      {Okres.Rok, kw, std::max(0, Okres.Miesiac)}) > 0;
    }
    default:
        return liczba(QStringLiteral("select count(*) from ") +
                          GetDeklaracjaTableName(RodzajVatUEK(Okres.Rok, Okres.Miesiac)) +
                          QStringLiteral(" where P5 = ? and P4 = ?"),
                      {Okres.Rok, Okres.Miesiac}) > 0;
    }
}

std::array<std::uint8_t, 17> TdmDeklaracjeUE::StanyOkresow(int Rok) const
{
    // Slots 0 to 3 are the quarters and slots 5 to 16 the months, at 4 + m; slot 4 is not written
    // and stays 2. The value 1 means a declaration exists, 0 that none does, and 2 that the year
    // has no such period.
    std::array<std::uint8_t, 17> s;
    s.fill(2);
    auto kwartal = [&](int q, const QString& tabela) {
        // The version 1 table has no month column to test; the later ones must have month 0, or
        // monthly declarations would count as the quarter's.
        const int n = tabela == QLatin1String("F00008QZ")
                          ? liczba(QStringLiteral("select count(POZ_4) from F00008QZ where POZ_5 = ? and POZ_4 = ?"),
                                   {Rok, q})
                          : liczba(QStringLiteral("select count(*) from ") + tabela +
                                       QStringLiteral(" where POZ_6 = ? and POZ_5 = ? and POZ_4 = 0"),
                                   {Rok, q});
        s[std::size_t(q - 1)] = n > 0 ? 1 : 0;
    };
    auto miesiac = [&](int m, const QString& tabela, bool pdf) {
        const int n = pdf ? liczba(QStringLiteral("select count(*) from ") + tabela +
                                       QStringLiteral(" where P5 = ? and P4 = ?"),
                                   {Rok, m})
                          : liczba(QStringLiteral("select count(*) from ") + tabela +
                                       QStringLiteral(" where POZ_6 = ? and POZ_5 = ? and POZ_4 = ?"),
                                   {Rok, KwartalMiesiaca(m), m});
        s[std::size_t(4 + m)] = n > 0 ? 1 : 0;
    };
    if (Rok < 2004) return s;
    if (Rok <= 2009) {
        for (int q = 1; q <= 4; ++q)
            kwartal(q, QStringLiteral("F00008QZ"));
        if (Rok == 2004) s[0] = 2;
        return s;
    }
    if (Rok <= 2016) {
        for (int q = 1; q <= 4; ++q)
            kwartal(q, Rok > 2013 || (Rok == 2013 && q >= 3) ? QStringLiteral("F00029QZ") : QStringLiteral("F00017QZ"));
        for (int m = 1; m <= 12; ++m)
            miesiac(m, Rok > 2013 || (Rok == 2013 && m >= 7) ? QStringLiteral("F00029QZ") : QStringLiteral("F00017QZ"),
                    false);
        return s;
    }
    // From 2017 only months are filled in, so the four quarters keep the value 2.
    for (int m = 1; m <= 12; ++m)
        miesiac(m, GetDeklaracjaTableName(RodzajVatUE(Rok, m)), true);
    return s;
}

TOkresUE TdmDeklaracjeUE::PropozycjaKorekty() const
{
    db::Statement st(firma().connection(),
                     QStringLiteral("select max(POZ_5) as ROK, max(POZ_4) as KWARTAL from F00008QZ "
                                    "union select max(POZ_6), max(POZ_5) from F00017QZ "
                                    "union select max(POZ_6), max(POZ_5) from F00029QZ "
                                    "union select max(ROK_ID), 0 from ") +
                         GetDeklaracjaTableName(13) + QStringLiteral(" union select max(ROK_ID), 0 from ") +
                         GetDeklaracjaTableName(30) + QStringLiteral(" order by 1 desc, 2 desc"));
    // SQLite sorts nulls last in descending order, so a null year in the first row means that all
    // five tables are empty.
    if (!st.step() || st.isNull(0)) return {2004, 2, 0};
    int rok = st.value(0).toInt();
    int kw = st.value(1).toInt();
    if (rok < 2004 || (rok == 2004 && kw < 2)) return {2004, 2, 0};
    if (kw < 1) kw = 1;
    return {rok, kw, 0};
}

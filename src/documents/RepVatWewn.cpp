// The intra-Community sums per contractor; see RepVatWewn.h.
#include "documents/RepVatWewn.h"

#include "app/DMFirm.h"
#include "app/DMImportQZ.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/SessionState.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <cmath>

// Reads the sales entries of up to two fiscal years from SQL, sorts them by contractor and folds
// them into memory tables. Each build first runs load per year into vectors, then takes from
// sorted an ordered list of pointers into those vectors. A contractor is closed when country or
// NIP differs from the neighbouring entry, so summing an unsorted list would split one contractor
// over several rows. memDok shows just the documents of the row memKontrah stands on, through a
// filter tied up in the constructor and switched off while the tables are filled.
TdmRepVatWewn::TdmRepVatWewn()
{
    memKontrah.setName(QStringLiteral("memKontrah"));
    memKontrah.addField(QStringLiteral("ID"), db::FieldType::Integer);
    memKontrah.addField(QStringLiteral("KODKRAJU"), db::FieldType::String, 2);
    memKontrah.addField(QStringLiteral("NIP"), db::FieldType::String, 20);
    memKontrah.addField(QStringLiteral("NAZWASKROCONA"), db::FieldType::String, 40);
    memKontrah.addField(QStringLiteral("SUMA"), db::FieldType::Float);
    memDok.setName(QStringLiteral("memDok"));
    memDok.addField(QStringLiteral("IDKONTRAH"), db::FieldType::Integer);
    memDok.addField(QStringLiteral("NUMERDOW"), db::FieldType::String, 30);
    memDok.addField(QStringLiteral("DATAVAT"), db::FieldType::Date);
    memDok.addField(QStringLiteral("DATADOWODU"), db::FieldType::Date);
    memDok.addField(QStringLiteral("SUMA"), db::FieldType::Float);
    memDok.addField(QStringLiteral("TROJSTRONNA"), db::FieldType::Logical);
    memPozVatUE.setName(QStringLiteral("memPozVatUE"));
    memPozVatUE.addField(QStringLiteral("POZ_A"), db::FieldType::String, 2);
    memPozVatUE.addField(QStringLiteral("POZ_B"), db::FieldType::String, 20);
    memPozVatUE.addField(QStringLiteral("POZ_C"), db::FieldType::Float);
    memPozVatUE.addField(QStringLiteral("POZ_D"), db::FieldType::Logical);
    for (const char* name : {"ID", "ROK", "KWARTAL", "MIESIAC", "RODZAJ"})
        memPozVatUE.addField(QLatin1String(name), db::FieldType::Integer);
    memKontrah.open();
    memDok.open();
    memPozVatUE.open();
    const QString mask = QStringLiteral("### ### ### ### ##0.00");
    memKontrah.fieldByName(QStringLiteral("SUMA")).setDisplayFormat(mask);
    memDok.fieldByName(QStringLiteral("SUMA")).setDisplayFormat(mask);
    memDok.fieldByName(QStringLiteral("TROJSTRONNA")).onGetText = [](const db::Field& f, QString& text,
                                                                     bool) {
        text = f.asBool() ? QStringLiteral("TAK") : QString();
    };
    // The fields are looked up once: the filter runs for every document row.
    db::Field* dokKontrah = &memDok.fieldByName(QStringLiteral("IDKONTRAH"));
    db::Field* kontrahId = &memKontrah.fieldByName(QStringLiteral("ID"));
    memDok.onFilterRecord = [this, dokKontrah, kontrahId](db::Dataset&, bool& accept) {
        accept = !memKontrah.isEmpty() && dokKontrah->asInt() == kontrahId->asInt();
    };
    memKontrah.afterScroll = [this](db::Dataset&) {
        if (memDok.isFiltered()) memDok.refilter();
    };
}

TdmRepVatWewn::~TdmRepVatWewn() = default;

// Progress is optional: calling an empty std::function throws, so an unset onProgress is passed
// over.
void TdmRepVatWewn::tell(const char* Text)
{
    if (onProgress) onProgress(QString::fromUtf8(Text));
}

// The second kind of the first two pairs, 3 and 6, is the triangular one. The highest value here
// also sets the size of kindOf in BuildPozycjeVatUE.
QList<int> TdmRepVatWewn::Rodzaje(uint8_t Kind)
{
    switch (Kind) {
    case 0:
        return {2, 3};
    case 1:
        return {5, 6};
    case 2:
        return {14};
    default:
        return {};
    }
}

// Builds the query from the filter, then hands each row to the vector that Out picks for its
// RODZAJ. TYP is fixed to 'S' in the text and Filtr.Typ is not read. It appends without clearing,
// so two years can be read into one vector by two calls.
void TdmRepVatWewn::load(db::Database& Db, const QList<int>& rodzaje, const TfltRejVAT& Filtr,
                         const std::function<std::vector<TWpisVatWewn>*(int Rodzaj)>& Out)
{
    QString sql = QStringLiteral(
        "select D.KODKRAJU, D.NIP, D.NAZWASKROCONA, D.NUMERDOW, D.DATADOWODU, V.ID, V.DATAVAT, V.RODZAJ, "
        "sum(P.KWOTANETTO) as SUMA, count(P.ID) as ILE "
        "from R00006QZ D join R00030QZ V on D.ID = V.IDDOK join R00031QZ P on V.ID = P.IDVATREJ");
    if (Filtr.WybranyRejestr) sql += QStringLiteral(" join R00019QZ EW on V.IDRODZ = EW.ID");
    sql += QStringLiteral(" where V.TYP = 'S'");
    // An empty list adds no condition, so entries of every RODZAJ come back. For {2, 3} the text
    // is "and (V.RODZAJ = 2 or V.RODZAJ = 3)"; the brackets keep the "or" from loosening the other
    // conditions.
    if (!rodzaje.isEmpty()) {
        QStringList terms;
        for (int k : rodzaje)
            terms << QStringLiteral("V.RODZAJ = %1").arg(k);
        sql += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (Filtr.WybranyRejestr) sql += QStringLiteral(" and EW.NAZWA = :NAZWA_EW");
    // Any other Korekta value, such as the 'X' of BuildPozycjeVatUE, adds neither condition and
    // takes corrections together with ordinary entries.
    if (Filtr.Korekta == QLatin1Char('K')) sql += QStringLiteral(" and V.CZYKOR = 'T'");
    if (Filtr.Korekta == QLatin1Char('B')) sql += QStringLiteral(" and V.CZYKOR = 'N'");
    const bool od = Filtr.ZakresDat && Filtr.DataOd.isValid();
    const bool doDnia = Filtr.ZakresDat && Filtr.DataDo.isValid();
    if (od) sql += QStringLiteral(" and V.DATAVAT >= :DATA_OD");
    // The whole last day, also an entry stamped with a time.
    if (doDnia) sql += QStringLiteral(" and V.DATAVAT < :DATA_DOPO");
    // V.ID in the grouping gives one row per register entry, with SUMA over its positions: net
    // amounts 100.00 and 23.50 come back as one 123.50. The other columns are listed since they
    // are selected without an aggregate.
    sql += QStringLiteral(" group by D.KODKRAJU, D.NIP, D.NAZWASKROCONA, D.NUMERDOW, D.DATADOWODU, V.ID, "
                          "V.DATAVAT, V.RODZAJ");
    db::Statement st(Db.connection(), sql);
    // Parameters are bound under the same conditions that put their placeholders into the text; a
    // change to one side needs the same change on the other.
    if (Filtr.WybranyRejestr) st.bind(QStringLiteral(":NAZWA_EW"), Filtr.NazwaRejestru);
    if (od) st.bind(QStringLiteral(":DATA_OD"), QDateTime(Filtr.DataOd, QTime(0, 0)));
    // The bound is midnight after the last day: for DataDo 31 March it is 1 April 00:00, so an
    // entry stamped 31 March 15:20 still passes "<".
    if (doDnia) st.bind(QStringLiteral(":DATA_DOPO"), QDateTime(Filtr.DataDo.addDays(1), QTime(0, 0)));
    while (st.step()) {
        if (st.value(9).toInt() <= 0) continue;
        TWpisVatWewn w;
        // The texts are cut to the widths of the memory table fields before they are sorted and
        // compared, so contractors are told apart by the very text that is stored.
        w.KodKraju = st.value(0).toString().left(2);
        w.Nip = st.value(1).toString().left(20);
        w.Nazwa = st.value(2).toString().left(40);
        w.NumerDow = st.value(3).toString().left(30);
        w.DataDowodu = st.value(4).toDateTime().date();
        w.DataVat = st.value(6).toDateTime().date();
        w.Suma = st.value(8).toDouble();
        const int rodzaj = st.value(7).toInt();
        w.Trojstronna = rodzaj == 3 || rodzaj == 6;
        // A null from Out drops the entry. The push may move the vector's elements, so pointers to
        // them are taken only after the last load.
        if (std::vector<TWpisVatWewn>* out = Out(rodzaj)) out->push_back(std::move(w));
    }
}

// The result points into Wpisy and is valid only while that vector lives and does not grow.
std::vector<const TWpisVatWewn*> TdmRepVatWewn::sorted(const std::vector<TWpisVatWewn>& Wpisy)
{
    // Ordered by country, NIP, name and VAT date; equal keys keep the reading order
    // (the open year's entries first).
    std::vector<const TWpisVatWewn*> order(Wpisy.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = &Wpisy[i];
    // Country and NIP lead the key, which puts a contractor's entries side by side. The name comes
    // before the date, so a contractor entered under two names has its documents listed name by
    // name, and the first of these names becomes the one in memKontrah.
    std::stable_sort(order.begin(), order.end(), [](const TWpisVatWewn* x, const TWpisVatWewn* y) {
        if (int c = x->KodKraju.compare(y->KodKraju)) return c < 0;
        if (int c = x->Nip.compare(y->Nip)) return c < 0;
        if (int c = x->Nazwa.compare(y->Nazwa)) return c < 0;
        return x->DataVat < y->DataVat;
    });
    return order;
}

// Fills master and detail in one pass over sorted entries: a change of country or NIP closes the
// running contractor and opens the next. An empty list leaves both tables empty.
void TdmRepVatWewn::consolidate(const std::vector<const TWpisVatWewn*>& Wpisy)
{
    // With the filter on, rows of other contractors would be hidden during the filling, and each
    // move in memKontrah would refilter memDok.
    memDok.setFiltered(false);
    memKontrah.emptyTable();
    memDok.emptyTable();
    db::Field& kId = memKontrah.fieldByName(QStringLiteral("ID"));
    db::Field& kKraj = memKontrah.fieldByName(QStringLiteral("KODKRAJU"));
    db::Field& kNip = memKontrah.fieldByName(QStringLiteral("NIP"));
    db::Field& kNazwa = memKontrah.fieldByName(QStringLiteral("NAZWASKROCONA"));
    db::Field& kSuma = memKontrah.fieldByName(QStringLiteral("SUMA"));
    db::Field& dKontrah = memDok.fieldByName(QStringLiteral("IDKONTRAH"));
    db::Field& dNumer = memDok.fieldByName(QStringLiteral("NUMERDOW"));
    db::Field& dDataVat = memDok.fieldByName(QStringLiteral("DATAVAT"));
    db::Field& dDataDowodu = memDok.fieldByName(QStringLiteral("DATADOWODU"));
    db::Field& dSuma = memDok.fieldByName(QStringLiteral("SUMA"));
    db::Field& dTrojstronna = memDok.fieldByName(QStringLiteral("TROJSTRONNA"));
    long double total = 0;
    int idKontrah = -1;
    const TWpisVatWewn* previous = nullptr;
    // Writes the running total into the current memKontrah row. This relies on nothing moving
    // memKontrah between the append of a contractor and its closing; before the first contractor
    // idKontrah is -1 and nothing is written.
    auto closeKontrah = [&] {
        if (idKontrah < 0) return;
        memKontrah.edit();
        kSuma.setAsDouble(double(total));
        memKontrah.post();
    };
    for (int position = 0; position < int(Wpisy.size()); ++position) {
        const TWpisVatWewn& w = *Wpisy[std::size_t(position)];
        if (!previous || previous->KodKraju != w.KodKraju || previous->Nip != w.Nip) {
            closeKontrah();
            memKontrah.append();
            // The ID is the position of the contractor's first entry, so it is unique but not
            // consecutive: with three entries for the first contractor and one for the second, the
            // IDs are 0 and 3.
            kId.setAsInt(position);
            kKraj.setAsString(w.KodKraju);
            kNip.setAsString(w.Nip);
            kNazwa.setAsString(w.Nazwa);
            kSuma.setAsDouble(0);
            memKontrah.post();
            idKontrah = position;
            total = 0;
        }
        memDok.append();
        dKontrah.setAsInt(idKontrah);
        dNumer.setAsString(w.NumerDow);
        dDataVat.setAsDate(w.DataVat);
        dDataDowodu.setAsDate(w.DataDowodu);
        dSuma.setAsDouble(w.Suma);
        dTrojstronna.setAsBool(w.Trojstronna);
        memDok.post();
        // Rounding after each addition keeps binary fractions from piling up in the total.
        total = RoundToDecimals(2, total + w.Suma);
        previous = &w;
    }
    // The loop closes a contractor only when the next one starts, so the last one is closed here.
    closeKontrah();
    // The filter compares with the ID of the current contractor, so memKontrah is placed on its
    // first row before the filter is turned on.
    memKontrah.first();
    memDok.setFiltered(true);
    memDok.first();
}

// The open year goes in first; the stable sort relies on this to put its entries ahead of equal
// ones from the previous year.
void TdmRepVatWewn::load(uint8_t Kind, const TfltRejVAT& Filtr, db::Database& Biezacy, db::Database* Poprzedni,
                         std::vector<TWpisVatWewn>& Out)
{
    // The query already restricts the entries to this Kind, so the RODZAJ is ignored and
    // everything goes into one vector.
    const auto out = [&Out](int) { return &Out; };
    tell("Naczytanie danych z aktualnego roku obrachunkowego.");
    load(Biezacy, Rodzaje(Kind), Filtr, out);
    tell("Naczytanie danych z poprzedniego roku obrachunkowego.");
    if (Poprzedni) load(*Poprzedni, Rodzaje(Kind), Filtr, out);
    tell("Konsolidowanie danych.");
}

void TdmRepVatWewn::BuildZestawienie(uint8_t Kind, const TfltRejVAT& Filtr, db::Database& Biezacy,
                                     db::Database* Poprzedni)
{
    std::vector<TWpisVatWewn> wpisy;
    load(Kind, Filtr, Biezacy, Poprzedni, wpisy);
    // wpisy stays untouched until consolidate returns, which keeps the sorted pointers valid.
    consolidate(sorted(wpisy));
}

// Returns null when there is no previous year to read; only a missing open year throws.
std::unique_ptr<TDMImportQZ> TdmRepVatWewn::openPrevious()
{
    if (!DM) throw std::logic_error("TdmRepVatWewn: no open fiscal year");
    std::unique_ptr<TDMImportQZ> poprzedni;
    TImportRok rok;
    if (DMF && DMF->dbFirm.isOpen() && CurrentRok.PoczRoku.isValid() &&
        TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, rok)) {
        poprzedni = std::make_unique<TDMImportQZ>();
        poprzedni->SetSessionName(QStringLiteral("ssnRepVatWew"));
        // A previous year that does not open is treated as absent, and the caller goes on with the
        // open year alone.
        if (!poprzedni->OpenRok(FirmDataPath, rok.Rok, BaseDir + QStringLiteral("/QZ/repvatwew")))
            poprzedni.reset();
    }
    return poprzedni;
}

void TdmRepVatWewn::BuildZestawienie(uint8_t Kind, const TfltRejVAT& Filtr)
{
    // openPrevious comes first because it checks DM, which the next line dereferences. The
    // returned object must live through the build, as only a pointer to its database is passed on.
    std::unique_ptr<TDMImportQZ> poprzedni = openPrevious();
    BuildZestawienie(Kind, Filtr, DM->dbFirmRok, poprzedni ? &poprzedni->dbImportQZ() : nullptr);
}

// A Miesiac above 0 wins and Kwartal is then not looked at.
std::pair<QDate, QDate> TdmRepVatWewn::Okres(int Rok, int Kwartal, int Miesiac)
{
    if (Miesiac > 0) {
        const QDate first(Rok, Miesiac, 1);
        // The last day is the day before the next month's first, which settles leap years:
        // February 2024 ends on the 29th.
        return {first, Miesiac == 12 ? QDate(Rok, 12, 31) : first.addMonths(1).addDays(-1)};
    }
    // Quarters 1 to 4 start in months 1, 4, 7 and 10. In 2004 the second quarter becomes 1 May to
    // 30 June, and the first becomes 1 May to 31 March, a range no date can satisfy.
    int month = 3 * Kwartal - 2;
    // The register of intra-Community transactions begins in May 2004.
    if (Rok == 2004 && month < 5) month = 5;
    // The fourth quarter is given outright because 3 * 4 + 1 would ask for month 13.
    return {QDate(Rok, month, 1),
            Kwartal == 4 ? QDate(Rok, 12, 31) : QDate(Rok, 3 * Kwartal + 1, 1).addDays(-1)};
}

// Sums each contractor into at most two rows per RODZAJ, one ordinary and one triangular, with the
// sales kinds parted in memory instead of by separate queries.
void TdmRepVatWewn::BuildPozycjeVatUE(int Rok, int Kwartal, int Miesiac, db::Database& Biezacy,
                                      db::Database* Poprzedni)
{
    memPozVatUE.emptyTable();
    const auto [od, doDnia] = Okres(Rok, Kwartal, Miesiac);
    TfltRejVAT filtr;
    filtr.Typ = QLatin1Char('S');
    filtr.ZakresDat = true;
    filtr.DataOd = od;
    filtr.DataDo = doDnia;
    filtr.Korekta = QLatin1Char('X');
    db::Field& pA = memPozVatUE.fieldByName(QStringLiteral("POZ_A"));
    db::Field& pB = memPozVatUE.fieldByName(QStringLiteral("POZ_B"));
    db::Field& pC = memPozVatUE.fieldByName(QStringLiteral("POZ_C"));
    db::Field& pD = memPozVatUE.fieldByName(QStringLiteral("POZ_D"));
    db::Field& pId = memPozVatUE.fieldByName(QStringLiteral("ID"));
    db::Field& pRok = memPozVatUE.fieldByName(QStringLiteral("ROK"));
    db::Field& pKwartal = memPozVatUE.fieldByName(QStringLiteral("KWARTAL"));
    db::Field& pMiesiac = memPozVatUE.fieldByName(QStringLiteral("MIESIAC"));
    db::Field& pRodzaj = memPozVatUE.fieldByName(QStringLiteral("RODZAJ"));
    // The three kinds are read at once, each year once, and parted by the entry's kind.
    std::vector<TWpisVatWewn> wpisy[3];
    QList<int> wszystkie;
    for (uint8_t kind = 0; kind < 3; ++kind)
        wszystkie += Rodzaje(kind);
    // Maps a sales kind to its vector: 2 and 3 to 0, 5 and 6 to 1, 14 to 2, the rest to -1. A kind
    // above 14 would need a longer table and a wider range check in the lambda below.
    int kindOf[15];
    std::fill(std::begin(kindOf), std::end(kindOf), -1);
    for (uint8_t kind = 0; kind < 3; ++kind)
        for (int r : Rodzaje(kind))
            kindOf[r] = kind;
    const auto out = [&wpisy, &kindOf](int r) -> std::vector<TWpisVatWewn>* {
        return r >= 0 && r < 15 && kindOf[r] >= 0 ? &wpisy[kindOf[r]] : nullptr;
    };
    tell("Naczytanie danych z aktualnego roku obrachunkowego.");
    load(Biezacy, wszystkie, filtr, out);
    tell("Naczytanie danych z poprzedniego roku obrachunkowego.");
    if (Poprzedni) load(*Poprzedni, wszystkie, filtr, out);
    tell("Konsolidowanie danych.");
    for (int rodzaj = 1; rodzaj <= 3; ++rodzaj) {
        const std::vector<const TWpisVatWewn*> order = sorted(wpisy[rodzaj - 1]);
        // Numbering restarts for each RODZAJ and moves only when a row is really written, so
        // skipped zero rows leave no gaps.
        int id = 1;
        auto append = [&](const TWpisVatWewn& kontrah, double total, bool trojstronna) {
            // Whole złoty: from 2006 rounded, before it the fraction dropped.
            const double zl = Rok >= 2006 ? double(RoundToDecimals(0, total)) : std::trunc(total);
            // The test is on whole złoty, so a contractor with 0.40 gets no row, nor does one
            // whose corrections cancel the supplies.
            if (zl == 0) return;
            memPozVatUE.append();
            pA.setAsString(kontrah.KodKraju);
            pB.setAsString(kontrah.Nip);
            pC.setAsDouble(zl);
            pD.setAsBool(trojstronna);
            pId.setAsInt(id++);
            pRok.setAsInt(Rok);
            pKwartal.setAsInt(Kwartal);
            pMiesiac.setAsInt(Miesiac);
            pRodzaj.setAsInt(rodzaj);
            memPozVatUE.post();
        };
        // The sorted entries are the contractors' document lists one after another,
        // summed in the same order as the lists would be walked.
        for (std::size_t i = 0; i < order.size();) {
            const TWpisVatWewn& kontrah = *order[i];
            long double inne = 0, trojstronne = 0;
            // This loop does the advancing of i, which the outer loop leaves out. It takes at
            // least one entry, since the first equals itself, so the outer loop always ends.
            for (; i < order.size() && order[i]->KodKraju == kontrah.KodKraju && order[i]->Nip == kontrah.Nip; ++i) {
                const TWpisVatWewn& w = *order[i];
                if (rodzaj != 3 && w.Trojstronna)
                    trojstronne = RoundToDecimals(2, trojstronne + w.Suma);
                else
                    inne = RoundToDecimals(2, inne + w.Suma);
            }
            // The two parts are turned into whole złoty separately: 1000.40 ordinary and 250.60
            // triangular become rows of 1000 and 251.
            append(kontrah, double(inne), false);
            append(kontrah, double(trojstronne), true);
        }
        // The lists are left holding the last kind, the services.
        if (rodzaj == 3) consolidate(order);
    }
    memPozVatUE.first();
}

void TdmRepVatWewn::BuildPozycjeVatUE(int Rok, int Kwartal, int Miesiac)
{
    // As in BuildZestawienie, this checks DM before its use below and keeps the previous year's
    // database alive during the build.
    std::unique_ptr<TDMImportQZ> poprzedni = openPrevious();
    BuildPozycjeVatUE(Rok, Kwartal, Miesiac, DM->dbFirmRok, poprzedni ? &poprzedni->dbImportQZ() : nullptr);
}

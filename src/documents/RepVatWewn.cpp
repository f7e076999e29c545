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
    memDok.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
        accept = !memKontrah.isEmpty() && ds.fieldByName(QStringLiteral("IDKONTRAH")).asInt() ==
                                              memKontrah.fieldByName(QStringLiteral("ID")).asInt();
    };
    memKontrah.afterScroll = [this](db::Dataset&) {
        if (memDok.isFiltered()) memDok.refilter();
    };
}

TdmRepVatWewn::~TdmRepVatWewn() = default;

void TdmRepVatWewn::tell(const char* Text)
{
    if (onProgress) onProgress(QString::fromUtf8(Text));
}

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

void TdmRepVatWewn::load(db::Database& Db, uint8_t Kind, const TfltRejVAT& Filtr,
                         std::vector<TWpisVatWewn>& Out)
{
    QString sql = QStringLiteral(
        "select D.KODKRAJU, D.NIP, D.NAZWASKROCONA, D.NUMERDOW, D.DATADOWODU, V.ID, V.DATAVAT, V.RODZAJ, "
        "sum(P.KWOTANETTO) as SUMA, count(P.ID) as ILE "
        "from R00006QZ D join R00030QZ V on D.ID = V.IDDOK join R00031QZ P on V.ID = P.IDVATREJ");
    if (Filtr.WybranyRejestr) sql += QStringLiteral(" join R00019QZ EW on V.IDRODZ = EW.ID");
    sql += QStringLiteral(" where V.TYP = 'S'");
    const QList<int> rodzaje = Rodzaje(Kind);
    if (!rodzaje.isEmpty()) {
        QStringList terms;
        for (int k : rodzaje)
            terms << QStringLiteral("V.RODZAJ = %1").arg(k);
        sql += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (Filtr.WybranyRejestr) sql += QStringLiteral(" and EW.NAZWA = :NAZWA_EW");
    if (Filtr.Korekta == QLatin1Char('K')) sql += QStringLiteral(" and V.CZYKOR = 'T'");
    if (Filtr.Korekta == QLatin1Char('B')) sql += QStringLiteral(" and V.CZYKOR = 'N'");
    const bool od = Filtr.ZakresDat && Filtr.DataOd.isValid();
    const bool doDnia = Filtr.ZakresDat && Filtr.DataDo.isValid();
    if (od) sql += QStringLiteral(" and V.DATAVAT >= :DATA_OD");
    // The whole last day, also an entry stamped with a time.
    if (doDnia) sql += QStringLiteral(" and V.DATAVAT < :DATA_DOPO");
    sql += QStringLiteral(" group by D.KODKRAJU, D.NIP, D.NAZWASKROCONA, D.NUMERDOW, D.DATADOWODU, V.ID, "
                          "V.DATAVAT, V.RODZAJ");
    db::Statement st(Db.connection(), sql);
    if (Filtr.WybranyRejestr) st.bind(QStringLiteral(":NAZWA_EW"), Filtr.NazwaRejestru);
    if (od) st.bind(QStringLiteral(":DATA_OD"), QDateTime(Filtr.DataOd, QTime(0, 0)));
    if (doDnia) st.bind(QStringLiteral(":DATA_DOPO"), QDateTime(Filtr.DataDo.addDays(1), QTime(0, 0)));
    while (st.step()) {
        if (st.value(9).toInt() <= 0) continue;
        TWpisVatWewn w;
        w.KodKraju = st.value(0).toString().left(2);
        w.Nip = st.value(1).toString().left(20);
        w.Nazwa = st.value(2).toString().left(40);
        w.NumerDow = st.value(3).toString().left(30);
        w.DataDowodu = st.value(4).toDateTime().date();
        w.DataVat = st.value(6).toDateTime().date();
        w.Suma = st.value(8).toDouble();
        const int rodzaj = st.value(7).toInt();
        w.Trojstronna = rodzaj == 3 || rodzaj == 6;
        Out.push_back(w);
    }
}

void TdmRepVatWewn::consolidate(const std::vector<TWpisVatWewn>& Wpisy)
{
    // Ordered by country, NIP, name and VAT date; equal keys keep the reading order
    // (the open year's entries first).
    std::vector<int> order(Wpisy.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&Wpisy](int a, int b) {
        const TWpisVatWewn& x = Wpisy[a];
        const TWpisVatWewn& y = Wpisy[b];
        if (int c = x.KodKraju.compare(y.KodKraju)) return c < 0;
        if (int c = x.Nip.compare(y.Nip)) return c < 0;
        if (int c = x.Nazwa.compare(y.Nazwa)) return c < 0;
        return x.DataVat < y.DataVat;
    });

    memDok.setFiltered(false);
    memKontrah.emptyTable();
    memDok.emptyTable();
    db::Field& kId = memKontrah.fieldByName(QStringLiteral("ID"));
    db::Field& kSuma = memKontrah.fieldByName(QStringLiteral("SUMA"));
    long double total = 0;
    int idKontrah = -1;
    const TWpisVatWewn* previous = nullptr;
    auto closeKontrah = [&] {
        if (idKontrah < 0) return;
        memKontrah.edit();
        kSuma.setAsDouble(double(total));
        memKontrah.post();
    };
    for (int position = 0; position < int(order.size()); ++position) {
        const TWpisVatWewn& w = Wpisy[order[position]];
        if (!previous || previous->KodKraju != w.KodKraju || previous->Nip != w.Nip) {
            closeKontrah();
            memKontrah.append();
            kId.setAsInt(position);
            memKontrah.fieldByName(QStringLiteral("KODKRAJU")).setAsString(w.KodKraju);
            memKontrah.fieldByName(QStringLiteral("NIP")).setAsString(w.Nip);
            memKontrah.fieldByName(QStringLiteral("NAZWASKROCONA")).setAsString(w.Nazwa);
            kSuma.setAsDouble(0);
            memKontrah.post();
            idKontrah = position;
            total = 0;
        }
        memDok.append();
        memDok.fieldByName(QStringLiteral("IDKONTRAH")).setAsInt(idKontrah);
        memDok.fieldByName(QStringLiteral("NUMERDOW")).setAsString(w.NumerDow);
        memDok.fieldByName(QStringLiteral("DATAVAT")).setAsDate(w.DataVat);
        memDok.fieldByName(QStringLiteral("DATADOWODU")).setAsDate(w.DataDowodu);
        memDok.fieldByName(QStringLiteral("SUMA")).setAsDouble(w.Suma);
        memDok.fieldByName(QStringLiteral("TROJSTRONNA")).setAsBool(w.Trojstronna);
        memDok.post();
        total = RoundToDecimals(2, total + w.Suma);
        previous = &w;
    }
    closeKontrah();
    memKontrah.first();
    memDok.setFiltered(true);
    memDok.first();
}

void TdmRepVatWewn::BuildZestawienie(uint8_t Kind, const TfltRejVAT& Filtr, db::Database& Biezacy,
                                     db::Database* Poprzedni)
{
    std::vector<TWpisVatWewn> wpisy;
    tell("Naczytanie danych z aktualnego roku obrachunkowego.");
    load(Biezacy, Kind, Filtr, wpisy);
    tell("Naczytanie danych z poprzedniego roku obrachunkowego.");
    if (Poprzedni) load(*Poprzedni, Kind, Filtr, wpisy);
    tell("Konsolidowanie danych.");
    consolidate(wpisy);
}

void TdmRepVatWewn::BuildZestawienie(uint8_t Kind, const TfltRejVAT& Filtr)
{
    if (!DM) throw std::logic_error("TdmRepVatWewn: no open fiscal year");
    std::unique_ptr<TDMImportQZ> poprzedni;
    TImportRok rok;
    if (DMF && DMF->dbFirm.isOpen() && CurrentRok.PoczRoku.isValid() &&
        TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, rok)) {
        poprzedni = std::make_unique<TDMImportQZ>();
        poprzedni->SetSessionName(QStringLiteral("ssnRepVatWew"));
        if (!poprzedni->OpenRok(FirmDataPath, rok.Rok, BaseDir + QStringLiteral("/QZ/repvatwew")))
            poprzedni.reset();
    }
    BuildZestawienie(Kind, Filtr, DM->dbFirmRok, poprzedni ? &poprzedni->dbImportQZ() : nullptr);
}

std::pair<QDate, QDate> TdmRepVatWewn::Okres(int Rok, int Kwartal, int Miesiac)
{
    if (Miesiac > 0) {
        const QDate first(Rok, Miesiac, 1);
        return {first, Miesiac == 12 ? QDate(Rok, 12, 31) : first.addMonths(1).addDays(-1)};
    }
    int month = 3 * Kwartal - 2;
    // The register of intra-Community transactions begins in May 2004.
    if (Rok == 2004 && month < 5) month = 5;
    return {QDate(Rok, month, 1),
            Kwartal == 4 ? QDate(Rok, 12, 31) : QDate(Rok, 3 * Kwartal + 1, 1).addDays(-1)};
}

void TdmRepVatWewn::pozycje(int Rok, int Kwartal, int Miesiac,
                            const std::function<void(uint8_t, const TfltRejVAT&)>& Build)
{
    memPozVatUE.emptyTable();
    const auto [od, doDnia] = Okres(Rok, Kwartal, Miesiac);
    TfltRejVAT filtr;
    filtr.Typ = QLatin1Char('S');
    filtr.ZakresDat = true;
    filtr.DataOd = od;
    filtr.DataDo = doDnia;
    filtr.Korekta = QLatin1Char('X');
    for (int rodzaj = 1; rodzaj <= 3; ++rodzaj) {
        Build(uint8_t(rodzaj - 1), filtr);
        int id = 1;
        auto append = [&](double total, bool trojstronna) {
            // Whole złoty: from 2006 rounded, before it the fraction dropped.
            const double zl = Rok >= 2006 ? double(RoundToDecimals(0, total)) : std::trunc(total);
            if (zl == 0) return;
            memPozVatUE.append();
            memPozVatUE.fieldByName(QStringLiteral("POZ_A"))
                .setAsString(memKontrah.fieldByName(QStringLiteral("KODKRAJU")).asString());
            memPozVatUE.fieldByName(QStringLiteral("POZ_B"))
                .setAsString(memKontrah.fieldByName(QStringLiteral("NIP")).asString());
            memPozVatUE.fieldByName(QStringLiteral("POZ_C")).setAsDouble(zl);
            memPozVatUE.fieldByName(QStringLiteral("POZ_D")).setAsBool(trojstronna);
            memPozVatUE.fieldByName(QStringLiteral("ID")).setAsInt(id++);
            memPozVatUE.fieldByName(QStringLiteral("ROK")).setAsInt(Rok);
            memPozVatUE.fieldByName(QStringLiteral("KWARTAL")).setAsInt(Kwartal);
            memPozVatUE.fieldByName(QStringLiteral("MIESIAC")).setAsInt(Miesiac);
            memPozVatUE.fieldByName(QStringLiteral("RODZAJ")).setAsInt(rodzaj);
            memPozVatUE.post();
        };
        for (memKontrah.first(); !memKontrah.eof(); memKontrah.next()) {
            long double inne = 0, trojstronne = 0;
            for (memDok.first(); !memDok.eof(); memDok.next()) {
                const double suma = memDok.fieldByName(QStringLiteral("SUMA")).asDouble();
                if (rodzaj != 3 && memDok.fieldByName(QStringLiteral("TROJSTRONNA")).asBool())
                    trojstronne = RoundToDecimals(2, trojstronne + suma);
                else
                    inne = RoundToDecimals(2, inne + suma);
            }
            append(double(inne), false);
            append(double(trojstronne), true);
        }
    }
    memPozVatUE.first();
}

void TdmRepVatWewn::BuildPozycjeVatUE(int Rok, int Kwartal, int Miesiac)
{
    pozycje(Rok, Kwartal, Miesiac, [this](uint8_t kind, const TfltRejVAT& f) { BuildZestawienie(kind, f); });
}

void TdmRepVatWewn::BuildPozycjeVatUE(int Rok, int Kwartal, int Miesiac, db::Database& Biezacy,
                                      db::Database* Poprzedni)
{
    pozycje(Rok, Kwartal, Miesiac,
            [&](uint8_t kind, const TfltRejVAT& f) { BuildZestawienie(kind, f, Biezacy, Poprzedni); });
}

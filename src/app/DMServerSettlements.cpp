// The year data module's handlers on the settlement tables, and the cache of
// settled amounts.
#include "app/DMServer.h"

#include "app/DMServerParts.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

using namespace dmserver;

void TDM::bindSettlements()
{
    const auto Flt = db::FieldType::Float;
    for (db::Table* t : {&tblFirmRokRozr, &tblFirmRokDLGRozr}) {
        t->fieldByName(QStringLiteral("DATAPLATNOSCI")).onGetText = tblFirmRokRozrDATAPLATNOSCIGetText;
        SetDisplayFormat(*t,
                         {QStringLiteral("KWOTA"), QStringLiteral("KWOTAROZL"), QStringLiteral("KWOTAWAL"),
                          QStringLiteral("KWOTAWALROZL")},
                         kAmount);
    }
    // The settlements window computes these (open and settled amounts, as of a
    // day in its state mode); WALUTA is never filled.
    for (const char* name : {"CalcNal", "CalcZob", "CalcNalWal", "CalcZobWal", "CalcRozl", "CalcRozlWal"})
        tblFirmRokRozr.addCalcField(QLatin1String(name), Flt).setDisplayFormat(kShortAmount);
    tblFirmRokRozr.addCalcField(QStringLiteral("WALUTA"), db::FieldType::String, 3);
    tblFirmRokDLGRozr.addCalcField(QStringLiteral("CalcNal"), Flt).setDisplayFormat(kShortAmount);
    tblFirmRokDLGRozr.addCalcField(QStringLiteral("CalcZob"), Flt).setDisplayFormat(kShortAmount);
    tblFirmRokDLGRozr.onCalcFields = tblFirmRokDLGRozrCalcFields;
}

void TDM::BuildRozliczeniaCache(const QDate& Date)
{
    bRozliczeniaCache = false;
    aRozliczenia.clear();
    db::Query sums;
    SetupDMQuery(sums, QStringLiteral("BuildRozliczeniaCache"), kDb, kSsn,
                 statementOf("BuildRozliczeniaCache"));
    sums.setUnidirectional(true);
    sums.paramByName(QStringLiteral("DATAKS")).setAsDate(Date);
    sums.open();
    // Ids come sorted from the statement; the binary search relies on it. Each
    // item's sum is rounded once, as the sums of the ledger are.
    for (; !sums.eof(); sums.next())
        aRozliczenia.append({int32_t(sums.field(0).asInt()),
                             double(RoundToDecimals(2, sums.field(1).asDouble())),
                             double(RoundToDecimals(2, sums.field(2).asDouble()))});
    sums.close();
    bRozliczeniaCache = true;
}

int TDM::FindRozliczenie(int32_t Id) const
{
    if (aRozliczenia.isEmpty()) return -1;
    int lo = 0;
    int hi = int(aRozliczenia.size()) - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (aRozliczenia[mid].Id < Id)
            lo = mid;
        else
            hi = mid;
    }
    if (aRozliczenia[lo].Id == Id) return lo;
    if (aRozliczenia[hi].Id == Id) return hi;
    return -1;
}

void TDM::tblFirmRokRozrDATAPLATNOSCIGetText(const db::Field& Sender, QString& Text, bool)
{
    const QDate d = Sender.asDate();
    // Day 0 (30-12-1899) is how an unset date was stored.
    if (Sender.isNull() || !d.isValid() || d == QDate(1899, 12, 30))
        Text.clear();
    else
        Text = sys::formatDate(d);
}

void TDM::tblFirmRokDLGRozrCalcFields(db::Dataset& DataSet)
{
    db::Field& nal = DataSet.fieldByName(QStringLiteral("CalcNal"));
    db::Field& zob = DataSet.fieldByName(QStringLiteral("CalcZob"));
    const QString strona = fieldText(DataSet, "STRONA");
    const double kwota = DataSet.fieldByName(QStringLiteral("KWOTAROZL")).asDouble();
    nal.clear();
    zob.clear();
    if (strona == QLatin1String("W")) nal.setAsDouble(kwota);
    if (strona == QLatin1String("M")) zob.setAsDouble(kwota);
}

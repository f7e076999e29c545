// The year data module: its datasets, their field settings, the handlers bound
// to their events and the caches of the document editor.
#include "app/DMServer.h"

#include "app/DMFirm.h"
#include "app/DateUtils.h"
#include "app/Rounding.h"
#include "app/TableCatalogue.h"
#include "app/VatDates.h"
#include "app/WildcardMask.h"
#include "platform/db/DatasetGuards.h"
#include "platform/sys/Format.h"
#include "services/Services.h"
#include "ui/ZoInfoWindow.h"

#include <algorithm>

TDM* DM = nullptr;

namespace {

const QString kDb = QStringLiteral("dbFirmRok");
const QString kSsn = QStringLiteral("ssnFirmRok");

const QString kDictNumber = QStringLiteral("000000");
const QString kAmount = QStringLiteral("### ### ### ### ##0.00");
const QString kShortAmount = QStringLiteral("### ### ### ##0.00");
const QString kWholeAmount = QStringLiteral("### ### ### ### ##0");

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Each part of the CIT union yields the advance of one declaration form.
QString cit2Part(const char* table, std::initializer_list<const char*> positions)
{
    QStringList sum;
    for (const char* p : positions)
        sum << QStringLiteral("CAST(%1 AS INTEGER)").arg(QLatin1String(p));
    return QStringLiteral("select ROK_ID, MIESIAC_ID, %1 as ZALICZKA, WERSJA from %2 "
                          "where (POZ_4>=:DATA_OD) and (POZ_4<=:DATA_DO)")
        .arg(sum.join(QStringLiteral(" + ")), QLatin1String(table));
}

const char* const kZakupOd2004[] = {
    "Nabycie środka trwałego na własne potrzeby - odliczenie VAT w całości",
    "Nabycie pozostałych towarów i usług - odliczenie VAT w całości",
    "Nabycie środka trwałego na własne potrzeby - częściowe odliczenie VAT",
    "Nabycie pozostałych towarów i usług - częściowe odliczenie VAT",
    "Nabycie towarów i usług bez prawa odliczenia VAT",
    "Korekta podatku naliczonego od nabycia środków trwałych",
    "Korekta podatku naliczonego od pozostałych nabyć",
    "Korekta podatku naliczonego, o której mowa w art. 89b ust. 1 ustawy",
    "Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy",
};
const char* const kZakupDo2004[] = {
    "Zakup środków trwałych służący sprzedaży opodatkowanej.",
    "Zakup zaopatrzeniowy służący sprzedaży opodatkowanej.",
    "Zakup środków trwałych służący sprzedaży opodatkowanej i zwolnionej.",
    "Zakup zaopatrzeniowy służący sprzedaży opodatkowanej i zwolnionej.",
    "Zakup nieopodatkowany lub bez odliczeń podatku.",
};
const char* const kSprzedazOd2004[] = {
    "Dostawa towarów i usług na terytorium kraju",
    "Wewnątrzwspólnotowa dostawa towarów",
    "Wewnątrzwspólnotowa transakcja trójstronna (dostawa)",
    "Eksport towarów",
    "Wewnątrzwspólnotowe nabycie towarów",
    "Wewnątrzwspólnotowa transakcja trójstronna (nabycie)",
    "Import usług",
    "Dostawa nie podlegająca VAT z prawem odliczenia podatku",
    "Dostawa nie podlegająca VAT bez prawa odliczenia podatku",
    "Dostawa towarów i usług, dla których podatnikiem jest nabywca",
    "Dostawa towarów i usług poza terytorium kraju",
    "Import towarów podlegający rozliczeniu zgodnie z art.33a",
    "Nabycie usług, do których stosuje się art. 28b",
    "Świadczenie usług poza terytorium kraju wg art. 100 ust. 1 pkt 4",
    "Dostawa towarów zgodnie z art. 17 ust. 1 pkt 5 ustawy (dotyczy nabywcy)",
    "Dostawa towarów i usług zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (dot. nabywcy)",
    "Kwota podatku należnego od towarów i usług objętych spisem z natury",
    "Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących",
    "Podatek należny od wewnątrzwspólnotowego nabycia środków transportu",
    "Kwota podatku od wewnątrzwspólnotowego nabycia paliw silnikowych",
    "Dostawa towarów wg art. 17 ust. 1 pkt 7 (dotyczy dostawcy)",
    "Świadczenie usług wg art. 17 ust. 1 pkt 8 (dotyczy dostawcy)",
    "Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 1 ustawy",
    "Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 4 ustawy",
};

QString fieldText(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// A one-letter mask matched like a file mask ('*' accepts everything).
bool matchesLetter(QChar mask, const QString& value)
{
    try {
        return MatchesWildcardMask(QString(mask), value);
    } catch (const InvalidMask&) {
        return false;
    }
}

} // namespace

// ---- statements ---------------------------------------------------------------------------

const QList<DMStatement>& TDM::Statements()
{
    static const QList<DMStatement> list = {
        // The journal: every posting with its document and the name of its marker.
        {QStringLiteral("qryDziennik"),
         QStringLiteral(
             "select D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, D.NUMERLICZBA, D.ID, Z.KONTOWN, Z.KONTOMA, "
             "Z.KWOTA, Z.KWOTAWAL, D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, "
             "Z.ID as ID_DEK, Z.IDDOK, Z.KODWAL, C.NAZWA from R00006QZ D, R00032QZ Z "
             "left join R00043QZ C on (C.ID = Z.ID_ZNACZNIKA) where (D.ID = Z.IDDOK) "
             "order by D.DATAKS, Z.IDDOK, Z.ID")},
        {QStringLiteral("qryZapis"), QStringLiteral("select * from R00032QZ")},
        {QStringLiteral("qryPozKart"),
         QStringLiteral("select ID from R00013QZ where NUMER like (:NUMERPAR) and (NUMER=:NUMER or "
                        "((IDKARTPOZ=:IDKARTPOZ) and (IDKART=:IDKART)))")},
        {QStringLiteral("qryImportZapis"), QStringLiteral("select * from R00032QZ where ID=-1")},
        {QStringLiteral("qryImportRozr"), QStringLiteral("select * from R00020QZ where ID=-1")},
        {QStringLiteral("qryImportDok"), QStringLiteral("select * from R00006QZ where ID=-1")},
        {QStringLiteral("qryCIT2"),
         QStringList{cit2Part("R00005QZ", {"POZ_88"}), cit2Part("R00033QZ", {"POZ_41"}),
                     cit2Part("R00037QZ", {"POZ_44", "POZ_46", "POZ_47", "POZ_48"}),
                     cit2Part("R00039QZ", {"POZ_44", "POZ_46", "POZ_47", "POZ_48"}),
                     cit2Part("R00041QZ", {"POZ_45", "POZ_47", "POZ_48", "POZ_49"})}
             .join(QStringLiteral(" union "))},
        {QStringLiteral("qryImportVAT"), QStringLiteral("select * from R00030QZ where ID=-1")},
        {QStringLiteral("qryImportVATPoz"), QStringLiteral("select * from R00031QZ where ID=-1")},
        {QStringLiteral("qryKonto"), QStringLiteral("select * from R00013QZ where NUMER=:NUMER")},
        {QStringLiteral("qryZapisy"), QStringLiteral("select * from R00032QZ where IDDOK=:IDDOK")},
        {QStringLiteral("qryFirmRokOpisy"), QStringLiteral("select * from R00014QZ order by OPIS")},
        {QStringLiteral("qryFirmRokOpisyDLG"), QStringLiteral("select * from R00014QZ order by OPIS")},
        {QStringLiteral("qryFirmRokOpisyDel"), QStringLiteral("delete from R00014QZ where ID=:iID")},
        // The settled-amount cache: the items up to a date, then every match.
        {QStringLiteral("BuildRozliczeniaCache"),
         QStringLiteral("select ID from R00020QZ where DATAKS<=:DATAKS order by ID")},
        {QStringLiteral("BuildRozliczeniaCachePoz"),
         QStringLiteral("select IDWN, IDMA, KWOTA, KWOTAWAL from R00021QZ")},
    };
    return list;
}

static QString statementOf(const char* component)
{
    for (const DMStatement& s : TDM::Statements()) {
        if (s.component == QLatin1String(component)) return s.sql;
    }
    return QString();
}

// ---- the module -------------------------------------------------------------------------

TDM::TDM()
    : ssnFirmRok(kSsn), dbFirmRok(QStringLiteral("dbFirmRok"), kSsn),
      iwKomun(std::make_unique<TZoInfoWindow>())
{
    const db::Schema& cat = YearCatalogue();
    dbFirmRok.setSchema(&cat);
    dbFirmRok.afterConnect = [this](db::Database&) { dbFirmRokAfterConnect(); };

    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        SetupDMTable(t, QLatin1String(name), kDb, kSsn, cat, QLatin1String(tableName), QLatin1String(order),
                     settings);
    };
    auto query = [&](db::Query& q, const char* name, int settings = 0) {
        SetupDMQuery(q, QLatin1String(name), kDb, kSsn, statementOf(name), settings);
    };
    auto changeLog = [&](db::ChangeLog& c, const char* name, const char* tableName) {
        c.setName(QLatin1String(name));
        c.setUpdateTable(QLatin1String(tableName));
    };

    table(tblFirmRokKontrah, "tblFirmRokKontrah", "R00015QZ", "NUMER", dmFiltered);
    table(tblFirmRokBank, "tblFirmRokBank", "R00001QZ", "NUMER");
    table(tblFirmRokPracownik, "tblFirmRokPracownik", "R00018QZ", "NUMER");
    table(tblFirmRokSrodkiTrwale, "tblFirmRokSrodkiTrwale", "R00025QZ", "NUMER");
    table(tblFirmRokUrzad, "tblFirmRokUrzad", "R00029QZ", "NUMER");
    table(tblFirmRokInneKart, "tblFirmRokInneKart", "R00011QZ", "NUMER", dmCachedUpdates);
    table(tblFirmRokInneKartPoz, "tblFirmRokInneKartPoz", "R00012QZ", "NUMER");
    table(tblFirmRokSymbole, "tblFirmRokSymbole", "R00027QZ", "SYMBOL");
    table(tblFirmRokPrzedmiot, "tblFirmRokPrzedmiot", "R00019QZ", "NAZWA", dmFiltered);
    table(tblFirmRokGrupyKont, "tblFirmRokGrupyKont", "R00009QZ", "KOD", dmFiltered);
    table(tblFirmRokGrupyKontPoz, "tblFirmRokGrupyKontPoz", "R00010QZ", "NUMER", dmFiltered);
    table(tblFirmRokPlanKont, "tblFirmRokPlanKont", "R00013QZ", "NUMER", dmCachedUpdates);
    table(tblFirmRokDLGBank, "tblFirmRokDLGBank", "R00001QZ", "NUMER");
    table(tblFirmRokDLGUrzad, "tblFirmRokDLGUrzad", "R00029QZ", "NUMER");
    table(tblFirmRokDLGInneKart, "tblFirmRokDLGInneKart", "R00011QZ", "NUMER", dmCachedUpdates);
    table(tblFirmRokDLGInneKartPoz, "tblFirmRokDLGInneKartPoz", "R00012QZ", "NUMER");
    table(tblFirmRokDLGPracownik, "tblFirmRokDLGPracownik", "R00018QZ", "NUMER");
    table(tblFirmRokDLGKontrah, "tblFirmRokDLGKontrah", "R00015QZ", "NUMER", dmFiltered);
    table(tblFirmRokDLGSrodkiTrwale, "tblFirmRokDLGSrodkiTrwale", "R00025QZ", "NUMER");
    table(tblDLGFirmRokPrzedmiot, "tblDLGFirmRokPrzedmiot", "R00019QZ", "NAZWA", dmFiltered);
    table(tblFirmRokDLGSymbole, "tblFirmRokDLGSymbole", "R00027QZ", "SYMBOL");
    table(tblfirmRokBilans, "tblfirmRokBilans", "R00003QZ", "");
    table(tblFirmRokBilansPoz, "tblFirmRokBilansPoz", "R00002QZ", "ID", dmCachedUpdates);
    table(tblFirmRokRW, "tblFirmRokRW", "R00022QZ", "");
    table(tblFirmRokRWPoz, "tblFirmRokRWPoz", "R00023QZ", "", dmCachedUpdates);
    table(tblParams, "tblParams", "R00017QZ", "PARNAME", dmCachedUpdates);
    table(tblFirmRokRozr, "tblFirmRokRozr", "R00020QZ", "ID");
    table(tblFirmRokDLGRozr, "tblFirmRokDLGRozr", "R00020QZ", "ID");
    table(tblFirmRokVatRej, "tblFirmRokVatRej", "R00030QZ", "");
    table(tblStawkiVat, "tblStawkiVat", "R00026QZ", "", dmFiltered);
    table(tblStawkiVatDLG, "tblStawkiVatDLG", "R00026QZ", "", dmFiltered);
    query(qryDziennik, "qryDziennik");
    table(tblDokZajete, "tblDokZajete", "R00007QZ", "");
    table(tblFirmRokDLGGrupyKont, "tblFirmRokDLGGrupyKont", "R00009QZ", "KOD", dmFiltered);
    table(tblFirmRokDLGGrupyKontPoz, "tblFirmRokDLGGrupyKontPoz", "R00010QZ", "NUMER", dmFiltered);
    table(tblFirmRokDLGRozrPoz, "tblFirmRokDLGRozrPoz", "R00021QZ", "ID");
    query(qryZapis, "qryZapis");
    query(qryRozrPoz, "qryRozrPoz");
    query(qryVAT, "qryVAT");
    query(qryVATPoz, "qryVATPoz");
    table(tblFirmRokDLGPlanKont, "tblFirmRokDLGPlanKont", "R00013QZ", "NUMER", dmFiltered | dmCachedUpdates);
    query(qryPozKart, "qryPozKart");
    table(tblBilansOtw, "tblBilansOtw", "R00004QZ", "", dmCachedUpdates);
    table(tblDokumenty, "tblDokumenty", "R00006QZ", "", dmReadOnly);
    table(tblFirmNumery, "tblFirmNumery", "R00016QZ", "ID");
    query(qryImportZapis, "qryImportZapis", dmCachedUpdates | dmRequestLive);
    table(tblWzorceKS, "tblWzorceKS", "R00008QZ", "NAZWA", dmCachedUpdates);
    table(tblWzorceKSPoz, "tblWzorceKSPoz", "R00024QZ", "", dmCachedUpdates);
    table(tblDLGWzorceKS, "tblDLGWzorceKS", "R00008QZ", "NAZWA", dmCachedUpdates);
    table(tblDLGWzorceKSPoz, "tblDLGWzorceKSPoz", "R00024QZ", "", dmCachedUpdates);
    query(qryImportRozr, "qryImportRozr", dmCachedUpdates | dmRequestLive);
    query(qryImportDok, "qryImportDok", dmCachedUpdates | dmRequestLive);
    query(qryCIT2, "qryCIT2");
    table(tblCIT2, "tblCIT2", "R00005QZ", "");
    table(tblVatRejPoz, "tblVatRejPoz", "R00031QZ", "");
    query(qryImportVAT, "qryImportVAT", dmCachedUpdates | dmRequestLive);
    query(qryImportVATPoz, "qryImportVATPoz", dmCachedUpdates | dmRequestLive);
    table(tblF01Def, "tblF01Def", "R00035QZ", "");
    query(qryKonto, "qryKonto");
    table(tblKontaBO, "tblKontaBO", "R00013QZ", "NUMER", dmReadOnly);
    table(tblBO, "tblBO", "R00004QZ", "ID", dmReadOnly);
    query(qryZapisy, "qryZapisy");
    query(qryRozrach, "qryRozrach");
    mdRozrach.setName(QStringLiteral("mdRozrach"));
    for (const db::FieldDef& f : cat.table(QStringLiteral("R00020QZ"))->fields)
        mdRozrach.addField(f.name, f.type, f.size);
    mdRozrach.setFiltered(true);
    query(qryDok, "qryDok");
    query(qryUpdateDok, "qryUpdateDok");
    changeLog(awcZapis, "awcZapis", "R00032QZ");
    changeLog(awcDok, "awcDok", "R00006QZ");
    changeLog(awcRozrPoz, "awcRozrPoz", "R00021QZ");
    changeLog(awcRozrach, "awcRozrach", "R00020QZ");
    changeLog(awcVAT, "awcVAT", "R00030QZ");
    changeLog(awcVATPoz, "awcVATPoz", "R00031QZ");
    mdVAT.setName(QStringLiteral("mdVAT"));
    for (const db::FieldDef& f : cat.table(QStringLiteral("R00030QZ"))->fields)
        mdVAT.addField(f.name, f.type, f.size);
    query(qryFirmRokOpisy, "qryFirmRokOpisy", dmRequestLive);
    query(qryFirmRokOpisyDLG, "qryFirmRokOpisyDLG", dmRequestLive);
    query(qryFirmRokOpisyDel, "qryFirmRokOpisyDel");
    table(tblGrupyZnacznikow, "tblGrupyZnacznikow", "R00042QZ", "NAZWA", dmCachedUpdates);
    table(tblZnaczniki, "tblZnaczniki", "R00043QZ", "NAZWA", dmCachedUpdates);
    table(tblDLGZnaczniki, "tblDLGZnaczniki", "R00043QZ", "NAZWA", dmCachedUpdates);
    table(tblDLGGrupyZnacznikow, "tblDLGGrupyZnacznikow", "R00042QZ", "NAZWA", dmCachedUpdates);
    table(tblFirmRokOchronaDanych, "tblFirmRokOchronaDanych", "OchronaDanych", "", dmFiltered);

    // ---- calculated and lookup fields, texts, formats, handlers ----
    const auto Str = db::FieldType::String;
    const auto Flt = db::FieldType::Float;
    for (db::Table* t : {&tblFirmRokKontrah, &tblFirmRokDLGKontrah}) {
        t->addCalcField(QStringLiteral("CALCADRES"), Str, 50);
        t->addCalcField(QStringLiteral("CALCMIASTOKOD"), Str, 45);
        t->onCalcFields = tblFirmRokKontrahCalcFields;
        t->onUpdateError = tblFirmRokKontrahUpdateError;
    }
    for (db::Table* t : {&tblFirmRokPracownik, &tblFirmRokDLGPracownik}) {
        t->addCalcField(QStringLiteral("CALCIMIONA"), Str, 50);
        t->onCalcFields = tblFirmRokPracownikCalcFields;
        t->afterOpen = tblFirmRokPracownikAfterOpen;
    }
    tblFirmRokPrzedmiot.addCalcField(QStringLiteral("CALCTYP"), Str, 20);
    tblFirmRokPrzedmiot.onCalcFields = tblFirmRokPrzedmiotCalcFields;
    for (db::Table* t : {&tblFirmRokPlanKont, &tblFirmRokDLGPlanKont}) {
        t->addCalcField(QStringLiteral("RodzajNew"), Str, 15).onGetText = tblFirmRokPlanKontRODZAJGetText;
        t->addCalcField(QStringLiteral("TypNew"), Str, 15).onGetText = tblFirmRokPlanKontTYPGetText;
        t->fieldByName(QStringLiteral("ZABLOKOWANE")).onGetText = tblFirmRokPlanKontZABLOKOWANEGetText;
        t->fieldByName(QStringLiteral("VAT")).onGetText = tblFirmRokPlanKontVATGetText;
        t->afterInsert = tblFirmRokPlanKontAfterInsert;
        t->onFilterRecord = [this](db::Dataset& ds, bool& accept) {
            tblFirmRokPlanKontFilterRecord(ds, accept);
        };
    }
    tblFirmRokDLGPlanKont.afterOpen = [this](db::Dataset& ds) { tblFirmRokDLGPlanKontAfterOpen(ds); };
    tblFirmRokDLGPlanKont.beforeClose = [this](db::Dataset& ds) { tblFirmRokDLGPlanKontBeforeClose(ds); };
    tblfirmRokBilans.afterOpen = tblfirmRokBilansAfterOpen;

    for (db::Table* t : {&tblFirmRokRozr, &tblFirmRokDLGRozr}) {
        t->fieldByName(QStringLiteral("DATAPLATNOSCI")).onGetText = tblFirmRokRozrDATAPLATNOSCIGetText;
        SetDisplayFormat(*t,
                         {QStringLiteral("KWOTA"), QStringLiteral("KWOTAROZL"), QStringLiteral("KWOTAWAL"),
                          QStringLiteral("KWOTAWALROZL")},
                         kAmount);
    }
    tblFirmRokDLGRozr.addCalcField(QStringLiteral("CalcNal"), Flt).setDisplayFormat(kShortAmount);
    tblFirmRokDLGRozr.addCalcField(QStringLiteral("CalcZob"), Flt).setDisplayFormat(kShortAmount);
    tblFirmRokDLGRozr.onCalcFields = tblFirmRokDLGRozrCalcFields;

    for (const char* name : {"CalcNal", "CalcZob", "CalcNalWal", "CalcZobWal", "CalcRozl", "CalcRozlWal"})
        mdRozrach.addCalcField(QLatin1String(name), Flt).setDisplayFormat(kShortAmount);
    mdRozrach.addCalcField(QStringLiteral("WALUTA"), Str, 5);
    mdRozrach.onCalcFields = [this](db::Dataset& ds) { mdRozrachCalcFields(ds); };
    mdRozrach.onFilterRecord = [this](db::Dataset& ds, bool& accept) { mdRozrachFilterRecord(ds, accept); };
    SetDisplayFormat(mdRozrach,
                     {QStringLiteral("KWOTA"), QStringLiteral("KWOTAROZL"), QStringLiteral("KWOTAWAL"),
                      QStringLiteral("KWOTAWALROZL")},
                     kAmount);

    for (db::Dataset* d : std::initializer_list<db::Dataset*>{&qryVAT, &mdVAT}) {
        d->addCalcField(QStringLiteral("CalcRodzZak"), Str, 70).onGetText = qryVATCalcRodzZakGetText;
        d->addLookupField(
            QStringLiteral("NAZWAREJ"), Str, 45,
            {&tblFirmRokPrzedmiot, QStringLiteral("IDRODZ"), QStringLiteral("ID"), QStringLiteral("NAZWA")});
    }

    tblKontaBO.onCalcFields = [this](db::Dataset& ds) { tblKontaBOCalcFields(ds); };
    tblKontaBO.beforeClose = [this](db::Dataset& ds) { tblKontaBOBeforeClose(ds); };
    for (const char* name : {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"}) {
        tblKontaBO.addCalcField(QLatin1String(name), Flt).setDisplayFormat(kShortAmount);
        tblBO.fieldByName(QLatin1String(name)).setDisplayFormat(kShortAmount);
    }

    tblCIT2.fieldByName(QStringLiteral("Miesiac_ID")).onGetText = tblCIT2Miesiac_IDGetText;
    for (db::Field* f : tblCIT2.fields()) {
        if (f->type() == db::FieldType::Float) f->setDisplayFormat(kAmount);
    }
    tblF01Def.fieldByName(QStringLiteral("NUMER")).setDisplayFormat(QStringLiteral("00"));

    for (db::Table* t : {&tblFirmRokKontrah, &tblFirmRokDLGKontrah, &tblFirmRokInneKart,
                         &tblFirmRokInneKartPoz, &tblFirmRokDLGInneKart, &tblFirmRokDLGInneKartPoz})
        SetDisplayFormat(*t, {QStringLiteral("NUMER")}, kDictNumber);
    for (db::Table* t :
         {&tblFirmRokBank, &tblFirmRokDLGBank, &tblFirmRokPracownik, &tblFirmRokDLGPracownik,
          &tblFirmRokSrodkiTrwale, &tblFirmRokDLGSrodkiTrwale, &tblFirmRokUrzad, &tblFirmRokDLGUrzad})
        SetDisplayFormat(*t, {QStringLiteral("NUMER"), QStringLiteral("ID")}, kDictNumber);

    // Results whose fields are made at open get their texts and formats then.
    auto postings = [](db::Dataset& ds) {
        SetDisplayFormat(ds, {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")}, kAmount);
    };
    qryZapis.afterOpen = [this, postings](db::Dataset& ds) {
        postings(ds);
        qryZapisAfterOpen(ds);
    };
    qryZapisy.afterOpen = postings;
    qryDziennik.afterOpen = postings;
    awcZapis.afterOpen = [this, postings](db::Dataset& ds) {
        postings(ds);
        qryZapisAfterOpen(ds);
    };
    auto dokNumber = [](db::Dataset& ds) {
        if (db::Field* f = ds.findField(QStringLiteral("NUMERLICZBA")))
            f->onGetText = qryDokNUMERLICZBAGetText;
    };
    qryDok.afterOpen = dokNumber;
    awcDok.afterOpen = dokNumber;
    qryCIT2.afterOpen = [](db::Dataset& ds) {
        if (db::Field* f = ds.findField(QStringLiteral("MIESIAC_ID")))
            f->onGetText = tblCIT2Miesiac_IDGetText;
        SetDisplayFormat(ds, {QStringLiteral("ZALICZKA")}, kWholeAmount);
    };
    auto settlements = [](db::Dataset& ds) {
        SetDisplayFormat(ds,
                         {QStringLiteral("KWOTA"), QStringLiteral("KWOTAROZL"), QStringLiteral("KWOTAWAL"),
                          QStringLiteral("KWOTAWALROZL")},
                         kAmount);
    };
    qryRozrach.afterOpen = settlements;
    awcRozrach.afterOpen = settlements;

    awcZapis.afterInsert = [this](db::Dataset& ds) { qryZapisAfterInsert(ds); };
    awcZapis.beforeEdit = [this](db::Dataset& ds) { qryZapisBeforeEdit(ds); };
    awcZapis.beforePost = awcZapisBeforePost;
    awcZapis.afterPost = [this](db::Dataset& ds) { qryZapisAfterPost(ds); };
    awcZapis.beforeDelete = [this](db::Dataset& ds) { qryZapisBeforeDelete(ds); };

    tblFirmRokOchronaDanych.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
        tblFirmRokOchronaDanychFilterRecord(ds, accept);
    };

    // Record selections; the two lists of a document's settlements and the VAT
    // register start with room for their usual size.
    bstVatRej.setRecordCount(111);
    bstRozrachDok.setRecordCount(80);
    bstRozrachDokVisible.setRecordCount(80);

    mswNumer.Mask = QStringLiteral("NNNN");
    mswNumer.Params.AddParam(QStringLiteral("Numer"), QLatin1Char('N'), TAutoValue::avValue,
                             QStringLiteral("0"));

    iwKomun->setCaption(QString::fromUtf8("Błąd"));
    iwKomun->setShowInfo(false);
    dbsRozrach.SetSource(&qryRozrach);
    dbsRozrach.SetFieldID(QStringLiteral("ID"));
    dbsVAT.SetSource(&qryVAT);
    dbsVAT.SetDest(&mdVAT);
    dbsVAT.SetFieldID(QStringLiteral("ID"));

    fltDLGPlanKont = fltPlanKont;
    DM = this;
}

TDM::~TDM()
{
    dbsRozrach.SetSource(nullptr);
    dbsRozrach.SetDest(nullptr);
    dbsVAT.SetSource(nullptr);
    dbsVAT.SetDest(nullptr);
    for (db::Dataset* ds : DataSets())
        ds->close();
    ssnFirmRok.close();
    if (DM == this) DM = nullptr;
}

QList<DataModuleComponent> TDM::Components()
{
    QList<DataModuleComponent> list{&ssnFirmRok};
    for (db::Dataset* ds : DataSets())
        list.append(ds);
    return list;
}

void TDM::Open(const QString& Folder, const QString& PrivateDir, bool Create)
{
    // The counters are synchronised once the location has every table of the
    // catalogue, not at the bare connection of a new or older location.
    auto hook = std::move(dbFirmRok.afterConnect);
    dbFirmRok.afterConnect = nullptr;
    try {
        OpenDMLocation(ssnFirmRok, dbFirmRok, LocationKind::Year, Folder, PrivateDir, Create);
    } catch (...) {
        dbFirmRok.afterConnect = std::move(hook);
        throw;
    }
    dbFirmRok.afterConnect = std::move(hook);
    dbFirmRokAfterConnect();
}

QList<db::Dataset*> TDM::DataSets()
{
    return {&tblFirmRokKontrah,
            &tblFirmRokBank,
            &tblFirmRokPracownik,
            &tblFirmRokSrodkiTrwale,
            &tblFirmRokUrzad,
            &tblFirmRokInneKart,
            &tblFirmRokInneKartPoz,
            &tblFirmRokSymbole,
            &tblFirmRokPrzedmiot,
            &tblFirmRokGrupyKont,
            &tblFirmRokGrupyKontPoz,
            &tblFirmRokPlanKont,
            &tblFirmRokDLGBank,
            &tblFirmRokDLGUrzad,
            &tblFirmRokDLGInneKart,
            &tblFirmRokDLGInneKartPoz,
            &tblFirmRokDLGPracownik,
            &tblFirmRokDLGKontrah,
            &tblFirmRokDLGSrodkiTrwale,
            &tblDLGFirmRokPrzedmiot,
            &tblFirmRokDLGSymbole,
            &tblfirmRokBilans,
            &tblFirmRokBilansPoz,
            &tblFirmRokRW,
            &tblFirmRokRWPoz,
            &tblParams,
            &tblFirmRokRozr,
            &tblFirmRokDLGRozr,
            &tblFirmRokVatRej,
            &tblStawkiVat,
            &tblStawkiVatDLG,
            &qryDziennik,
            &tblDokZajete,
            &tblFirmRokDLGGrupyKont,
            &tblFirmRokDLGGrupyKontPoz,
            &tblFirmRokDLGRozrPoz,
            &qryZapis,
            &qryRozrPoz,
            &qryVAT,
            &qryVATPoz,
            &tblFirmRokDLGPlanKont,
            &qryPozKart,
            &tblBilansOtw,
            &tblDokumenty,
            &tblFirmNumery,
            &qryImportZapis,
            &tblWzorceKS,
            &tblWzorceKSPoz,
            &tblDLGWzorceKS,
            &tblDLGWzorceKSPoz,
            &qryImportRozr,
            &qryImportDok,
            &qryCIT2,
            &tblCIT2,
            &tblVatRejPoz,
            &qryImportVAT,
            &qryImportVATPoz,
            &tblF01Def,
            &qryKonto,
            &tblKontaBO,
            &tblBO,
            &qryZapisy,
            &qryRozrach,
            &mdRozrach,
            &qryDok,
            &qryUpdateDok,
            &awcZapis,
            &awcDok,
            &awcRozrPoz,
            &awcRozrach,
            &awcVAT,
            &awcVATPoz,
            &mdVAT,
            &qryFirmRokOpisy,
            &qryFirmRokOpisyDLG,
            &qryFirmRokOpisyDel,
            &tblGrupyZnacznikow,
            &tblZnaczniki,
            &tblDLGZnaczniki,
            &tblDLGGrupyZnacznikow,
            &tblFirmRokOchronaDanych};
}

void CreateDataModules()
{
    if (!DMG) new TDMG();
    if (!DM) new TDM();
    if (!DMF) new TDMF();
}

void FreeDataModules()
{
    delete DMF;
    delete DM;
    delete DMG;
}

// ---- interface ------------------------------------------------------------------------------

void TDM::SyncIdCounter(int Kind, int TableNumber)
{
    if (services::app().syncIdCounter) services::app().syncIdCounter(Kind, TableNumber);
}

void TDM::dbFirmRokAfterConnect()
{
    for (const IdCounterKind& k : IdCounterKinds())
        SyncIdCounter(k.kind, k.tableNumber);
}

void TDM::BuildRozliczeniaCache(const QDate& Date)
{
    bRozliczeniaCache = false;
    aRozliczenia.clear();
    {
        db::Query items;
        SetupDMQuery(items, QStringLiteral("BuildRozliczeniaCache"), kDb, kSsn,
                     statementOf("BuildRozliczeniaCache"));
        items.setUnidirectional(true);
        items.paramByName(QStringLiteral("DATAKS")).setAsDate(Date);
        items.open();
        for (; !items.eof(); items.next())
            aRozliczenia.append({int32_t(items.field(0).asInt()), 0, 0});
    }
    // Ids come sorted from the statement; the binary search relies on it.
    std::sort(aRozliczenia.begin(), aRozliczenia.end(),
              [](const TRozliczenieCache& a, const TRozliczenieCache& b) { return a.Id < b.Id; });

    db::Query matches;
    SetupDMQuery(matches, QStringLiteral("BuildRozliczeniaCachePoz"), kDb, kSsn,
                 statementOf("BuildRozliczeniaCachePoz"));
    matches.setUnidirectional(true);
    matches.open();
    for (; !matches.eof(); matches.next()) {
        const int wn = FindRozliczenie(int32_t(matches.fieldByName(QStringLiteral("IDWN")).asInt()));
        const int ma = FindRozliczenie(int32_t(matches.fieldByName(QStringLiteral("IDMA")).asInt()));
        if (wn < 0 || ma < 0) continue;
        const double kwota = matches.fieldByName(QStringLiteral("KWOTA")).asDouble();
        const double kwotaWal = matches.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
        for (int i : {wn, ma}) {
            TRozliczenieCache& e = aRozliczenia[i];
            e.Kwota = double(RoundToDecimals(2, (long double)e.Kwota + kwota));
            e.KwotaWal = double(RoundToDecimals(2, (long double)e.KwotaWal + kwotaWal));
        }
    }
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

void TDM::SetOchronaDanychPracownik(int32_t Id)
{
    iOchronaDanychPracownik = Id;
    if (tblFirmRokOchronaDanych.isActive()) tblFirmRokOchronaDanych.refilter();
}

int TDM::FindPostingInCache(int32_t Id) const
{
    for (int i = 0; i < aZapisy.size(); ++i) {
        if (aZapisy[i].Id == Id) return i;
    }
    return -1;
}

void TDM::StorePostingInCache(db::Dataset& DataSet, int Index)
{
    TZapisCache& e = aZapisy[Index];
    e = TZapisCache();
    e.Id = int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt());
    e.KontoWn = DataSet.fieldByName(QStringLiteral("KONTOWN")).asString();
    e.KontoMa = DataSet.fieldByName(QStringLiteral("KONTOMA")).asString();
    e.Kwota = DataSet.fieldByName(QStringLiteral("KWOTA")).asDouble();
    e.KwotaWal = DataSet.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
    e.IdRozr = int32_t(DataSet.fieldByName(QStringLiteral("IDROZR")).asInt());
    auto account = [this](const QString& numer, QString& rodzaj, QString& vat) {
        if (numer.isEmpty()) return;
        qryKonto.close();
        qryKonto.paramByName(QStringLiteral("NUMER")).setAsString(numer);
        qryKonto.open();
        rodzaj = qryKonto.fieldByName(QStringLiteral("RODZAJ")).asString();
        vat = qryKonto.fieldByName(QStringLiteral("VAT")).asString();
        qryKonto.close();
    };
    account(e.KontoWn, e.RodzajWn, e.VatWn);
    account(e.KontoMa, e.RodzajMa, e.VatMa);
}

// ---- handlers -------------------------------------------------------------------------------

void TDM::tblFirmRokKontrahCalcFields(db::Dataset& DataSet)
{
    DataSet.fieldByName(QStringLiteral("CALCADRES"))
        .setAsString(fieldText(DataSet, "ULICA") + QLatin1Char(' ') + fieldText(DataSet, "DOM"));
    DataSet.fieldByName(QStringLiteral("CALCMIASTOKOD"))
        .setAsString(fieldText(DataSet, "MIEJSCOWOSC") + QLatin1Char(' ') + fieldText(DataSet, "KOD"));
}

void TDM::tblFirmRokKontrahUpdateError(db::Dataset&, const db::Error&, db::Dataset::UpdateKind UpdateKind,
                                       db::Dataset::UpdateAction& UpdateAction)
{
    int kind = 0;
    if (UpdateKind == db::Dataset::UpdateKind::Insert) kind = 1;
    if (UpdateKind == db::Dataset::UpdateKind::Delete) kind = 2;
    if (services::app().showDataSetError) services::app().showDataSetError(kind);
    UpdateAction = db::Dataset::UpdateAction::Abort;
}

void TDM::tblFirmRokPracownikAfterOpen(db::Dataset& DataSet)
{
    if (db::Field* f = DataSet.findField(QStringLiteral("DATAURODZENIA")))
        f->setDisplayFormat(sys::formatSettings().shortDateFormat);
}

void TDM::tblFirmRokPracownikCalcFields(db::Dataset& DataSet)
{
    if (DataSet.state() == db::Dataset::State::Insert) return;
    DataSet.fieldByName(QStringLiteral("CALCIMIONA"))
        .setAsString(fieldText(DataSet, "IMIEPIERWSZE") + QLatin1Char(' ') +
                     fieldText(DataSet, "IMIEDRUGIE"));
}

void TDM::tblFirmRokPrzedmiotCalcFields(db::Dataset& DataSet)
{
    if (DataSet.state() == db::Dataset::State::Insert) return;
    QString typ = fieldText(DataSet, "TYP").toUpper();
    if (typ.isEmpty()) typ = QStringLiteral("Z");
    QString text;
    if (typ == QLatin1String("S")) text = S("SPRZEDAŻ");
    if (typ == QLatin1String("Z")) text = QStringLiteral("ZAKUP");
    DataSet.fieldByName(QStringLiteral("CALCTYP")).setAsString(text);
}

void TDM::tblFirmRokPlanKontAfterInsert(db::Dataset& DataSet)
{
    DataSet.fieldByName(QStringLiteral("RODZAJ")).setAsString(QStringLiteral("B"));
    DataSet.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("J"));
    DataSet.fieldByName(QStringLiteral("ZABLOKOWANE")).setAsString(QStringLiteral("N"));
    DataSet.fieldByName(QStringLiteral("WALUTA")).setAsString(QStringLiteral("PLN"));
    DataSet.fieldByName(QStringLiteral("VAT")).setAsString(QStringLiteral("N"));
}

bool TDM::PlanKontAccepts(const TFltPlanKont& F, TBitSelect& Grupa, db::Dataset& DataSet)
{
    if (!F.Aktywny) return true;
    const QString numer = fieldText(DataSet, "NUMER");
    if (!F.BezZakresu) {
        if (!F.NumerOd.isEmpty() && numer < F.NumerOd) return false;
        if (!F.NumerDo.isEmpty() && numer > F.NumerDo) return false;
    }
    if (!F.Maska.isEmpty()) {
        try {
            if (!MatchesWildcardMask(F.Maska, numer)) return false;
        } catch (const InvalidMask&) {
            return false;
        }
    }
    if (F.FiltrGrupy && !Grupa.GetSelected(DataSet.fieldByName(QStringLiteral("ID")).asInt())) return false;
    if (F.RodzajKart != 0 && F.PozycjaKart != 0) {
        if (DataSet.fieldByName(QStringLiteral("IDKART")).asInt() != F.RodzajKart ||
            DataSet.fieldByName(QStringLiteral("IDKARTPOZ")).asInt() != F.PozycjaKart)
            return false;
    }
    if (!matchesLetter(F.MaskaRodzaj, fieldText(DataSet, "RODZAJ"))) return false;
    if (!matchesLetter(F.MaskaTyp, fieldText(DataSet, "TYP"))) return false;
    if (!F.Waluta.isEmpty() && fieldText(DataSet, "WALUTA") != F.Waluta) return false;
    if (!matchesLetter(F.MaskaZablokowane, fieldText(DataSet, "ZABLOKOWANE"))) return false;
    if (!matchesLetter(F.MaskaVat, fieldText(DataSet, "VAT"))) return false;
    if (F.TylkoGlowne && DataSet.fieldByName(QStringLiteral("IDPARENT")).asInt() != -1) return false;
    return true;
}

void TDM::tblFirmRokPlanKontFilterRecord(db::Dataset& DataSet, bool& Accept)
{
    if (DataSet.name().toUpper() == QLatin1String("TBLFIRMROKDLGPLANKONT"))
        Accept = PlanKontAccepts(fltDLGPlanKont, bstFiltrKontGrupaDLG, DataSet);
    else
        Accept = PlanKontAccepts(fltPlanKont, bstFiltrKontGrupa, DataSet);
}

void TDM::tblFirmRokPlanKontZABLOKOWANEGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.asString().toUpper();
}

void TDM::tblFirmRokPlanKontVATGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.asString().toUpper();
}

void TDM::tblFirmRokPlanKontRODZAJGetText(const db::Field& Sender, QString& Text, bool)
{
    Text.clear();
    db::Dataset& ds = Sender.dataset();
    if (ds.isEmpty() && ds.state() != db::Dataset::State::Insert) return;
    const QString r = fieldText(ds, "RODZAJ").toUpper();
    if (r == QLatin1String("B")) Text = QStringLiteral("bilansowe");
    if (r == QLatin1String("P")) Text = QStringLiteral("pozabilansowe");
    if (r == QLatin1String("R")) Text = QStringLiteral("rozrachunkowe");
    if (r == QLatin1String("W")) Text = QStringLiteral("wynikowe");
}

void TDM::tblFirmRokPlanKontTYPGetText(const db::Field& Sender, QString& Text, bool)
{
    Text.clear();
    db::Dataset& ds = Sender.dataset();
    if (ds.isEmpty() && ds.state() != db::Dataset::State::Insert) return;
    const QString t = fieldText(ds, "TYP").toUpper();
    if (t == QLatin1String("D")) Text = QStringLiteral("dwusaldowe");
    if (t == QLatin1String("J")) Text = QStringLiteral("jednosaldowe");
}

void TDM::tblFirmRokDLGPlanKontAfterOpen(db::Dataset& DataSet)
{
    if (iDLGPlanKontId != 0) DataSet.locate(QStringLiteral("ID"), iDLGPlanKontId);
}

void TDM::tblFirmRokDLGPlanKontBeforeClose(db::Dataset& DataSet)
{
    if (!DataSet.isEmpty()) iDLGPlanKontId = int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt());
}

void TDM::tblfirmRokBilansAfterOpen(db::Dataset& DataSet)
{
    if (DataSet.locate(QStringLiteral("ID"), 22) &&
        DataSet.fieldByName(QStringLiteral("NAZWA")).asString() == S("B. MAJĄTEK TRWAŁY")) {
        DataSet.edit();
        DataSet.fieldByName(QStringLiteral("NAZWA")).setAsString(S("B. MAJĄTEK OBROTOWY"));
        DataSet.post();
    }
    DataSet.first();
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

void TDM::qryZapisAfterOpen(db::Dataset& DataSet)
{
    db::ControlsDisabled quiet(DataSet);
    aZapisy = QVector<TZapisCache>(DataSet.recordCount());
    int i = int(aZapisy.size()) - 1;
    for (DataSet.last(); i >= 0; DataSet.prior(), --i) {
        StorePostingInCache(DataSet, i);
    }
}

QString TDM::RodzajZakupuText(const QString& Typ, int Rodzaj, const QDate& DataVat)
{
    const bool od2004 = DataVat.isValid() && DataVat >= VatDate2004();
    const QString typ = Typ.toUpper();
    if (typ == QLatin1String("Z") && od2004 && Rodzaj >= 1 && Rodzaj <= int(std::size(kZakupOd2004)))
        return S(kZakupOd2004[Rodzaj - 1]);
    if (typ == QLatin1String("Z") && !od2004 && Rodzaj >= 1 && Rodzaj <= int(std::size(kZakupDo2004)))
        return S(kZakupDo2004[Rodzaj - 1]);
    if (typ == QLatin1String("S") && od2004 && Rodzaj >= 1 && Rodzaj <= int(std::size(kSprzedazOd2004)))
        return S(kSprzedazOd2004[Rodzaj - 1]);
    return QString();
}

void TDM::qryVATCalcRodzZakGetText(const db::Field& Sender, QString& Text, bool)
{
    db::Dataset& ds = Sender.dataset();
    const db::Field* data = ds.findField(QStringLiteral("DATAVAT"));
    const db::Field* rodzaj = ds.findField(QStringLiteral("RODZAJ"));
    if (!data || !rodzaj) {
        Text.clear();
        return;
    }
    Text = RodzajZakupuText(fieldText(ds, "TYP"), rodzaj->asInt(), data->asDate());
}

void TDM::tblCIT2Miesiac_IDGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = Sender.isNull() ? QString() : MonthName(Sender.asInt());
}

void TDM::tblKontaBOBeforeClose(db::Dataset& DataSet)
{
    // The opening-balance module hangs its own handler here while it works; it
    // must not outlive that module, so the view goes back to ours.
    DataSet.onCalcFields = [this](db::Dataset& ds) { tblKontaBOCalcFields(ds); };
}

void TDM::tblKontaBOCalcFields(db::Dataset& DataSet)
{
    const int id = DataSet.fieldByName(QStringLiteral("ID")).asInt();
    db::Field& wn = DataSet.fieldByName(QStringLiteral("SALDOWN"));
    db::Field& ma = DataSet.fieldByName(QStringLiteral("SALDOMA"));
    db::Field& walWn = DataSet.fieldByName(QStringLiteral("SALDOWALWN"));
    db::Field& walMa = DataSet.fieldByName(QStringLiteral("SALDOWALMA"));
    if (id >= 0 && id < aBilansOtw.size() && aBilansOtw[id].Jest) {
        const TBilansOtwCache& b = aBilansOtw[id];
        wn.setAsDouble(b.SaldoWn);
        ma.setAsDouble(b.SaldoMa);
        walWn.setAsDouble(b.SaldoWalWn);
        walMa.setAsDouble(b.SaldoWalMa);
    } else {
        wn.clear();
        ma.clear();
        walWn.clear();
        walMa.clear();
    }
}

void TDM::mdRozrachCalcFields(db::Dataset& DataSet)
{
    db::Field& nal = DataSet.fieldByName(QStringLiteral("CalcNal"));
    db::Field& nalWal = DataSet.fieldByName(QStringLiteral("CalcNalWal"));
    db::Field& zob = DataSet.fieldByName(QStringLiteral("CalcZob"));
    db::Field& zobWal = DataSet.fieldByName(QStringLiteral("CalcZobWal"));
    const double kwota = DataSet.fieldByName(QStringLiteral("KWOTA")).asDouble();
    const double kwotaWal = DataSet.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
    if (fieldText(DataSet, "STRONA") == QLatin1String("W")) {
        nal.setAsDouble(kwota);
        nalWal.setAsDouble(kwotaWal);
        zob.clear();
        zobWal.clear();
    } else {
        zob.setAsDouble(kwota);
        zobWal.setAsDouble(kwotaWal);
        nal.clear();
        nalWal.clear();
    }
}

void TDM::mdRozrachFilterRecord(db::Dataset& DataSet, bool& Accept)
{
    Accept = bstRozrachDokVisible.GetSelected(DataSet.fieldByName(QStringLiteral("ID")).asInt());
}

void TDM::qryDokNUMERLICZBAGetText(const db::Field& Sender, QString& Text, bool)
{
    Text = (Sender.isNull() || Sender.asInt() == 0) ? QString() : Sender.asString();
}

void TDM::qryZapisAfterInsert(db::Dataset&)
{
    ZapisPrzed = TZapisPrzed();
}

void TDM::qryZapisBeforeEdit(db::Dataset& DataSet)
{
    ZapisPrzed.KontoWn = DataSet.fieldByName(QStringLiteral("KONTOWN")).asString();
    ZapisPrzed.KontoMa = DataSet.fieldByName(QStringLiteral("KONTOMA")).asString();
    ZapisPrzed.Kwota = DataSet.fieldByName(QStringLiteral("KWOTA")).asDouble();
    ZapisPrzed.KwotaWal = DataSet.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
}

void TDM::awcZapisBeforePost(db::Dataset& DataSet)
{
    for (const char* name : {"KWOTA", "KWOTAWAL"}) {
        db::Field& f = DataSet.fieldByName(QLatin1String(name));
        f.setAsDouble(double(RoundToDecimals(2, f.asDouble())));
    }
}

void TDM::qryZapisAfterPost(db::Dataset& DataSet)
{
    int i = FindPostingInCache(int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt()));
    if (i < 0) {
        aZapisy.append(TZapisCache());
        i = int(aZapisy.size()) - 1;
    }
    StorePostingInCache(DataSet, i);
}

void TDM::qryZapisBeforeDelete(db::Dataset& DataSet)
{
    const int i = FindPostingInCache(int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt()));
    if (i >= 0) aZapisy.removeAt(i);
}

void TDM::tblFirmRokOchronaDanychFilterRecord(db::Dataset& DataSet, bool& Accept)
{
    int32_t id = iOchronaDanychPracownik;
    if (id == -1)
        id = tblFirmRokPracownik.isActive() && !tblFirmRokPracownik.isEmpty()
                 ? int32_t(tblFirmRokPracownik.fieldByName(QStringLiteral("ID")).asInt())
                 : -1;
    Accept = DataSet.fieldByName(QStringLiteral("ID_pracownika")).asInt() == id;
}

// The accounts' part of the year data module: its statements, its datasets and
// the handlers bound to them.
#include "accounts/DMKonta.h"

#include "app/DMServerParts.h"
#include "app/GlobalRoutines.h"
#include "app/TableCatalogue.h"
#include "platform/sys/Format.h"

// Set as the last step of the constructor and null while no module exists.
TDMKonta* DMKonta = nullptr;

using namespace dmserver;

namespace {

// Factory handed to RegisterYearModule; the caller owns the module it returns.
std::unique_ptr<TYearModule> makeModule(TDM& dm)
{
    return std::make_unique<TDMKonta>(dm);
}

// The registration is the side effect of initialising this constant, so nothing has to call it.
// The value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool registered = RegisterYearModule(4, makeModule);

} // namespace

// ---- statements ---------------------------------------------------------------------------

const QList<DMStatement>& TDMKonta::Statements()
{
    // Built on the first call and shared from then on. The constructor finds the text by the name
    // qryPozKart, so renaming the entry means changing the lookup as well. The mask NUMERPAR binds
    // both alternatives: with the mask 201-% and NUMER 201-7 the query gives 201-7 and the other
    // 201- accounts with the given IDKART and IDKARTPOZ, but no 202- account.
    static const QList<DMStatement> list = {
        {QStringLiteral("qryPozKart"),
         QStringLiteral("select ID from R00013QZ where NUMER like (:NUMERPAR) and (NUMER=:NUMER or "
                        "((IDKARTPOZ=:IDKARTPOZ) and (IDKART=:IDKART)))")},
    };
    return list;
}

// ---- the module -------------------------------------------------------------------------

TDMKonta::TDMKonta(TDM&) : sets_(kDb, kSsn, YearCatalogue())
{
    // Shorthand for the registrations below: dataset, its name, the table it reads, the order
    // field and optional flags. What goes through sets_ is also what DataSets() lists.
    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        sets_.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order), settings);
    };

    table(tblFirmRokKontrah, "tblFirmRokKontrah", "R00015QZ", "NUMER", dmFiltered);
    table(tblFirmRokBank, "tblFirmRokBank", "R00001QZ", "NUMER");
    table(tblFirmRokPracownik, "tblFirmRokPracownik", "R00018QZ", "NUMER");
    table(tblFirmRokSrodkiTrwale, "tblFirmRokSrodkiTrwale", "R00025QZ", "NUMER");
    table(tblFirmRokUrzad, "tblFirmRokUrzad", "R00029QZ", "NUMER");
    table(tblFirmRokInneKart, "tblFirmRokInneKart", "R00011QZ", "NUMER", dmCachedUpdates);
    table(tblFirmRokInneKartPoz, "tblFirmRokInneKartPoz", "R00012QZ", "NUMER");
    table(tblFirmRokPrzedmiot, "tblFirmRokPrzedmiot", "R00019QZ", "NAZWA", dmFiltered);
    table(tblFirmRokGrupyKont, "tblFirmRokGrupyKont", "R00009QZ", "KOD", dmFiltered);
    table(tblFirmRokGrupyKontPoz, "tblFirmRokGrupyKontPoz", "R00010QZ", "NUMER", dmFiltered);
    // The DLG datasets read the same tables as their counterparts above but are objects of their
    // own, so a chooser can move its cursor without moving that of the main window.
    table(tblFirmRokDLGBank, "tblFirmRokDLGBank", "R00001QZ", "NUMER");
    table(tblFirmRokDLGUrzad, "tblFirmRokDLGUrzad", "R00029QZ", "NUMER");
    table(tblFirmRokDLGInneKart, "tblFirmRokDLGInneKart", "R00011QZ", "NUMER", dmCachedUpdates);
    table(tblFirmRokDLGInneKartPoz, "tblFirmRokDLGInneKartPoz", "R00012QZ", "NUMER");
    table(tblFirmRokDLGPracownik, "tblFirmRokDLGPracownik", "R00018QZ", "NUMER");
    table(tblFirmRokDLGKontrah, "tblFirmRokDLGKontrah", "R00015QZ", "NUMER", dmFiltered);
    table(tblFirmRokDLGSrodkiTrwale, "tblFirmRokDLGSrodkiTrwale", "R00025QZ", "NUMER");
    table(tblDLGFirmRokPrzedmiot, "tblDLGFirmRokPrzedmiot", "R00019QZ", "NAZWA", dmFiltered);
    table(tblFirmRokDLGGrupyKontPoz, "tblFirmRokDLGGrupyKontPoz", "R00010QZ", "NUMER", dmFiltered);
    sets_.query(qryPozKart, QStringLiteral("qryPozKart"), statementOf(Statements(), "qryPozKart"));
    table(tblWzorceKS, "tblWzorceKS", "R00008QZ", "NAZWA", dmCachedUpdates);
    table(tblWzorceKSPoz, "tblWzorceKSPoz", "R00024QZ", "", dmCachedUpdates);
    table(tblDLGWzorceKS, "tblDLGWzorceKS", "R00008QZ", "NAZWA", dmCachedUpdates);
    table(tblDLGWzorceKSPoz, "tblDLGWzorceKSPoz", "R00024QZ", "", dmCachedUpdates);
    table(tblGrupyZnacznikow, "tblGrupyZnacznikow", "R00042QZ", "NAZWA", dmCachedUpdates);
    table(tblZnaczniki, "tblZnaczniki", "R00043QZ", "NAZWA", dmCachedUpdates);
    table(tblDLGZnaczniki, "tblDLGZnaczniki", "R00043QZ", "NAZWA", dmCachedUpdates);
    table(tblDLGGrupyZnacznikow, "tblDLGGrupyZnacznikow", "R00042QZ", "NAZWA", dmCachedUpdates);
    table(tblFirmRokOchronaDanych, "tblFirmRokOchronaDanych", "OchronaDanych", "", dmFiltered);

    // bind() needs the datasets set up above. The global pointer comes last, so whoever reaches
    // the module through it finds it complete.
    bind();
    DMKonta = this;
}

TDMKonta::~TDMKonta()
{
    // If another module has taken over the pointer in the meantime, it must stay; clearing it
    // unconditionally would cut off the live one.
    if (DMKonta == this) DMKonta = nullptr;
}

void TDMKonta::bind()
{
    const auto Str = db::FieldType::String;
    // Both twins get the same calculated fields and handlers. The handlers look the fields up by
    // name, so the names here and there must match.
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
    for (db::Table* t : {&tblFirmRokKontrah, &tblFirmRokDLGKontrah, &tblFirmRokInneKart,
                         &tblFirmRokInneKartPoz, &tblFirmRokDLGInneKart, &tblFirmRokDLGInneKartPoz})
        SetDisplayFormat(*t, {QStringLiteral("NUMER")}, kDictNumber);
    for (db::Table* t :
         {&tblFirmRokBank, &tblFirmRokDLGBank, &tblFirmRokPracownik, &tblFirmRokDLGPracownik,
          &tblFirmRokSrodkiTrwale, &tblFirmRokDLGSrodkiTrwale, &tblFirmRokUrzad, &tblFirmRokDLGUrzad})
        SetDisplayFormat(*t, {QStringLiteral("NUMER"), QStringLiteral("ID")}, kDictNumber);

    // The one handler that needs the module's state, so it captures this. That holds because the
    // dataset is a member and the module can be neither copied nor assigned.
    tblFirmRokOchronaDanych.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
        tblFirmRokOchronaDanychFilterRecord(ds, accept);
    };
}

// An id pins the filter to that employee, and -1 returns it to the current one. A closed dataset
// is left alone; it meets the new value when its rows are next filtered.
void TDMKonta::SetOchronaDanychPracownik(int32_t Id)
{
    iOchronaDanychPracownik = Id;
    if (tblFirmRokOchronaDanych.isActive()) tblFirmRokOchronaDanych.refilter();
}

void TDMKonta::tblFirmRokKontrahCalcFields(db::Dataset& DataSet)
{
    // The space is added even if a part is empty, so a street without a house number ends in a
    // blank.
    DataSet.fieldByName(QStringLiteral("CALCADRES"))
        .setAsString(fieldText(DataSet, "ULICA") + QLatin1Char(' ') + fieldText(DataSet, "DOM"));
    DataSet.fieldByName(QStringLiteral("CALCMIASTOKOD"))
        .setAsString(fieldText(DataSet, "MIEJSCOWOSC") + QLatin1Char(' ') + fieldText(DataSet, "KOD"));
}

void TDMKonta::tblFirmRokKontrahUpdateError(db::Dataset&, const db::Error&,
                                            db::Dataset::UpdateKind UpdateKind,
                                            db::Dataset::UpdateAction& UpdateAction)
{
    // Tells the user which kind of update failed, then aborts; the error object itself is not
    // used.
    ShowDataSetError(UpdateKind);
    UpdateAction = db::Dataset::UpdateAction::Abort;
}

void TDMKonta::tblFirmRokPracownikAfterOpen(db::Dataset& DataSet)
{
    // A dataset without the birth date field is passed over. The format is taken at each open, so
    // a changed date setting shows after reopening.
    if (db::Field* f = DataSet.findField(QStringLiteral("DATAURODZENIA")))
        f->setDisplayFormat(sys::formatSettings().shortDateFormat);
}

void TDMKonta::tblFirmRokPracownikCalcFields(db::Dataset& DataSet)
{
    // A row still being inserted gets no calculated text.
    if (DataSet.state() == db::Dataset::State::Insert) return;
    DataSet.fieldByName(QStringLiteral("CALCIMIONA"))
        .setAsString(fieldText(DataSet, "IMIEPIERWSZE") + QLatin1Char(' ') +
                     fieldText(DataSet, "IMIEDRUGIE"));
}

void TDMKonta::tblFirmRokPrzedmiotCalcFields(db::Dataset& DataSet)
{
    if (DataSet.state() == db::Dataset::State::Insert) return;
    QString typ = fieldText(DataSet, "TYP").toUpper();
    // A missing type counts as a purchase: empty gives ZAKUP, a small s gives the sales text, and
    // any other letter leaves the field blank.
    if (typ.isEmpty()) typ = QStringLiteral("Z");
    QString text;
    if (typ == QLatin1String("S")) text = S("SPRZEDAŻ");
    if (typ == QLatin1String("Z")) text = QStringLiteral("ZAKUP");
    DataSet.fieldByName(QStringLiteral("CALCTYP")).setAsString(text);
}

void TDMKonta::tblFirmRokOchronaDanychFilterRecord(db::Dataset& DataSet, bool& Accept)
{
    int32_t id = iOchronaDanychPracownik;
    // -1 stands for the employee under the cursor of tblFirmRokPracownik. If that table is closed
    // or empty, id stays -1 and only rows holding -1 would pass. Moving the cursor does not
    // refilter by itself; SetOchronaDanychPracownik(-1) does.
    if (id == -1)
        id = tblFirmRokPracownik.isActive() && !tblFirmRokPracownik.isEmpty()
                 ? int32_t(tblFirmRokPracownik.fieldByName(QStringLiteral("ID")).asInt())
                 : -1;
    Accept = DataSet.fieldByName(QStringLiteral("ID_pracownika")).asInt() == id;
}

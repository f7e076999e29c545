// The year data module's handlers on the chart of accounts and its filters (the
// dictionaries' handlers are the accounts' own, in the accounts subsystem).
#include "app/DMServer.h"

#include "app/DMServerParts.h"
#include "app/GlobalRoutines.h"
#include "app/WildcardMask.h"
#include "platform/sys/Format.h"

using namespace dmserver;

namespace {

// A one-letter mask matched like a file mask ('*' accepts everything).
bool matchesLetter(QChar mask, const QString& value)
{
    // A malformed mask counts as no match, so the row is hidden and no exception leaves the filter
    // handler.
    try {
        return MatchesWildcardMask(QString(mask), value);
    } catch (const InvalidMask&) {
        return false;
    }
}

} // namespace

void TDM::bindAccounts()
{
    const auto Str = db::FieldType::String;
    // The list and the chooser share the same handlers. The static ones are assigned directly;
    // filtering needs a lambda because it reads the module's filters.
    for (db::Table* t : {&tblFirmRokPlanKont, &tblFirmRokDLGPlanKont}) {
        // RodzajNew and TypNew get their text from RODZAJ and TYP at display time. The longest
        // words, such as "rozrachunkowe", have 13 letters and fit the size of 15.
        t->addCalcField(QStringLiteral("RodzajNew"), Str, 15).onGetText = tblFirmRokPlanKontRODZAJGetText;
        t->addCalcField(QStringLiteral("TypNew"), Str, 15).onGetText = tblFirmRokPlanKontTYPGetText;
        t->fieldByName(QStringLiteral("ZABLOKOWANE")).onGetText = tblFirmRokPlanKontZABLOKOWANEGetText;
        t->fieldByName(QStringLiteral("VAT")).onGetText = tblFirmRokPlanKontVATGetText;
        t->afterInsert = tblFirmRokPlanKontAfterInsert;
        t->onFilterRecord = [this](db::Dataset& ds, bool& accept) {
            tblFirmRokPlanKontFilterRecord(ds, accept);
        };
    }
    // Only the chooser remembers its account between openings, through iDLGPlanKontId.
    tblFirmRokDLGPlanKont.afterOpen = [this](db::Dataset& ds) { tblFirmRokDLGPlanKontAfterOpen(ds); };
    tblFirmRokDLGPlanKont.beforeClose = [this](db::Dataset& ds) { tblFirmRokDLGPlanKontBeforeClose(ds); };
}

void TDM::tblFirmRokPlanKontAfterInsert(db::Dataset& DataSet)
{
    // A new account starts as "bilansowe" and "jednosaldowe", as the text handlers below show B
    // and J.
    DataSet.fieldByName(QStringLiteral("RODZAJ")).setAsString(QStringLiteral("B"));
    DataSet.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("J"));
    DataSet.fieldByName(QStringLiteral("ZABLOKOWANE")).setAsString(QStringLiteral("N"));
    DataSet.fieldByName(QStringLiteral("WALUTA")).setAsString(QStringLiteral("PLN"));
    DataSet.fieldByName(QStringLiteral("VAT")).setAsString(QStringLiteral("N"));
}

bool TDM::PlanKontAccepts(const TFltPlanKont& filter, const std::function<bool(int id)>& inGroup,
                          db::Dataset& dataSet)
{
    // All the conditions that follow must hold; the first that fails rejects the row.
    if (!filter.Aktywny) return true;
    const QString numer = fieldText(dataSet, "NUMER");
    // Both bounds are inclusive and an empty one is open. Because text is compared, the range
    // "201" to "202" accepts "201-5" but rejects "202-1", which sorts after "202".
    if (!filter.BezZakresu) {
        if (!filter.NumerOd.isEmpty() && numer < filter.NumerOd) return false;
        if (!filter.NumerDo.isEmpty() && numer > filter.NumerDo) return false;
    }
    if (!filter.Maska.isEmpty()) {
        try {
            if (!MatchesWildcardMask(filter.Maska, numer)) return false;
        } catch (const InvalidMask&) {
            return false;
        }
    }
    // When no selection function is installed, this condition rejects every account.
    if (filter.FiltrGrupy && !(inGroup && inGroup(dataSet.fieldByName(QStringLiteral("ID")).asInt())))
        return false;
    // With only one of the two values set, the dictionary condition is skipped.
    if (filter.RodzajKart != 0 && filter.PozycjaKart != 0) {
        if (dataSet.fieldByName(QStringLiteral("IDKART")).asInt() != filter.RodzajKart ||
            dataSet.fieldByName(QStringLiteral("IDKARTPOZ")).asInt() != filter.PozycjaKart)
            return false;
    }
    if (!matchesLetter(filter.MaskaRodzaj, fieldText(dataSet, "RODZAJ"))) return false;
    if (!matchesLetter(filter.MaskaTyp, fieldText(dataSet, "TYP"))) return false;
    // The currency has to match exactly, case included, unlike the neighbouring conditions that
    // take masks.
    if (!filter.Waluta.isEmpty() && fieldText(dataSet, "WALUTA") != filter.Waluta) return false;
    if (!matchesLetter(filter.MaskaZablokowane, fieldText(dataSet, "ZABLOKOWANE"))) return false;
    if (!matchesLetter(filter.MaskaVat, fieldText(dataSet, "VAT"))) return false;
    // An IDPARENT of -1 marks a top-level account.
    if (filter.TylkoGlowne && dataSet.fieldByName(QStringLiteral("IDPARENT")).asInt() != -1) return false;
    return true;
}

void TDM::tblFirmRokPlanKontFilterRecord(db::Dataset& DataSet, bool& Accept)
{
    // Both tables arrive here, so the dataset's name selects the filter and its group selection;
    // any name but the chooser's gets the list's.
    if (DataSet.name().toUpper() == QLatin1String("TBLFIRMROKDLGPLANKONT"))
        Accept = PlanKontAccepts(fltDLGPlanKont, inAccountGroupDlg, DataSet);
    else
        Accept = PlanKontAccepts(fltPlanKont, inAccountGroup, DataSet);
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
    // An empty dataset has no record to read, except during an insert, when the new row already
    // carries a value.
    if (ds.isEmpty() && ds.state() != db::Dataset::State::Insert) return;
    const QString r = fieldText(ds, "RODZAJ").toUpper();
    // An unrecognised letter matches none of these and leaves the text empty, as cleared above.
    if (r == QLatin1String("B")) Text = QStringLiteral("bilansowe");
    if (r == QLatin1String("P")) Text = QStringLiteral("pozabilansowe");
    if (r == QLatin1String("R")) Text = QStringLiteral("rozrachunkowe");
    if (r == QLatin1String("W")) Text = QStringLiteral("wynikowe");
}

void TDM::tblFirmRokPlanKontTYPGetText(const db::Field& Sender, QString& Text, bool)
{
    Text.clear();
    db::Dataset& ds = Sender.dataset();
    // The same exception as for RODZAJ: the first account being inserted still shows its type.
    if (ds.isEmpty() && ds.state() != db::Dataset::State::Insert) return;
    const QString t = fieldText(ds, "TYP").toUpper();
    if (t == QLatin1String("D")) Text = QStringLiteral("dwusaldowe");
    if (t == QLatin1String("J")) Text = QStringLiteral("jednosaldowe");
}

void TDM::tblFirmRokDLGPlanKontAfterOpen(db::Dataset& DataSet)
{
    // Zero means that no account is remembered yet. The result of locate is not examined, so an
    // account that can't be found raises no error here.
    if (iDLGPlanKontId != 0) DataSet.locate(QStringLiteral("ID"), iDLGPlanKontId);
}

void TDM::tblFirmRokDLGPlanKontBeforeClose(db::Dataset& DataSet)
{
    // Read before closing, while there is still a current record. If the chooser is empty, for
    // instance because its filter rejects every row, the account remembered earlier is kept.
    if (!DataSet.isEmpty()) iDLGPlanKontId = int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt());
}

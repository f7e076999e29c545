// The parameter catalogue and the engine of the parameters window; see ParamCatalogue.h.
#include "app/ParamCatalogue.h"

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/DocumentNumbering.h"
#include "app/GlobalRoutines.h"
#include "app/RecordLocks.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Ini.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <algorithm>

namespace {

using S = ParamStore;
using F = ParamForm;

// Moves program settings between four stores and the controls of one window, driven by a table
// with one row per key. Reading goes from ReadStoredParam, which gives the raw text, through
// ShownParamValue to a map keyed by control name; writing takes the same map back through
// StoredParamValue. Values spread over two keys are put together and taken apart by hand in
// LoadParamValues and WriteFirmParamValues. The expected order is load, CheckParamValues, the
// Write functions, then FinishParamUpdates for the cached parameter tables. The renumbering of
// documents, which runs under a lock, is also here.
const char* const kUserData = "USER_DATA";
const char* const kDefaults = "DEFAULTS";
const char* const kDrukarka = "DRUKARKA TEKSTOWA";
// This section has no catalogue rows: its keys are names given by the caller, written by
// WriteUserParamValues and read by ReadEscCodes.
const char* const kEscapes = "ESCAPES";

// The rows in the order the window writes them; the keys no window edits follow
// the keys of their store.
const QList<ParamDef> kCatalogue = {
    // ---- year parameters (R00017QZ) ----
    {S::Rok, "", "NUM_NIEZAL", "cbxNumeracja", F::Flag, "", "",
     "uniform document numbering: the mask of the symbol marked WSZYSTKIE for every document",
     "chart of accounts, documents, exchange", false},
    {S::Rok, "", "RACHWYNPODATK", "cobRWTyp", F::ItemPlus1, "8", "",
     "profit-and-loss variant of the tax declaration", "statements, declarations, exchange, data check",
     false},
    {S::Rok, "", "GRUPAKUP", "cetGrupaKUP", F::Text, "", "", "account group of costs not tax-deductible",
     "chart of accounts, declarations", false},
    {S::Rok, "", "GRUPAPRZYCH", "cetPrzychody", F::Text, "", "",
     "account group of income not raising the tax base", "declarations", false},
    {S::Rok, "", "GRUPAZWIEKSZ", "cetZwiekszeniaPrzych", F::Text, "", "", "account group of income increases",
     "declarations", false},
    {S::Rok, "", "VATNALEZ", "cetVatNalez", F::Text, "", "", "account of output VAT",
     "documents, exchange, data check", false},
    {S::Rok, "", "VATNALEZNAST", "cetVATNalezNast", F::Text, "", "",
     "account of output VAT of the next month", "documents, exchange, data check", false},
    {S::Rok, "", "VATNALICZ", "cetVatNalicz", F::Text, "", "", "account of input VAT",
     "documents, exchange, data check", false},
    {S::Rok, "", "VATNALICZNAST", "cetVatNaliczNast", F::Text, "", "",
     "account of input VAT of the next month", "documents, exchange, data check", false},
    {S::Rok, "", "NIEREJVATMA", "cetNieRejVatMa", F::Text, "", "",
     "account whose Ma side calls no VAT register entry", "documents, exchange", false},
    {S::Rok, "", "WPROZGOVAT", "cbxWproZgoVat", F::Flag, "", "",
     "VAT amounts of postings and VAT register must agree", "documents, exchange", false},
    {S::Rok, "", "WPROZGONETTO", "cbxWproZgoNetto", F::Flag, "", "",
     "net amounts of postings and VAT register must agree", "documents, exchange", false},
    {S::Rok, "", "VATWPROW", "cbxVatWprow", F::Flag, "", "",
     "a posting on a VAT account calls the register entry", "documents", false},
    {S::Rok, "", "VATWPROWTYP", "rgpVatWprowTyp", F::Choice, "", "D|V",
     "register entry on saving the document (D) or after each VAT posting (V)", "documents", false},
    {S::Rok, "", "AUTOVAT", "cbxAutoVat", F::Flag, "", "", "automatic posting of VAT", "documents", false},
    {S::Rok, "", "AUTOVATTYP", "rgpAutoVatTyp", F::Choice, "", "D|V",
     "VAT posted on saving the document (D) or after the register entry (V)", "documents", false},
    {S::Rok, "", "VAT7ORG", "cbxVat7Oryginal", F::Flag, "", "", "VAT-7 printed on the official form",
     "VAT-7 declarations", false},
    {S::Rok, "", "VAT7LEWY1", "edtVat7MargLewy1", F::Text, "", "", "left margin of page 1 of the form [mm]",
     "VAT-7 declarations", false},
    {S::Rok, "", "VAT7GORA1", "edtVat7MargGora1", F::Text, "", "", "top margin of page 1 of the form [mm]",
     "VAT-7 declarations", false},
    {S::Rok, "", "VAT7LEWY2", "edtVat7MargLewy2", F::Text, "", "", "left margin of page 2 of the form [mm]",
     "VAT-7 declarations", false},
    {S::Rok, "", "VAT7GORA2", "edtVat7MargGora2", F::Text, "", "", "top margin of page 2 of the form [mm]",
     "VAT-7 declarations", false},
    {S::Rok, "", "KRAGWPROW", "cbxKragWprow", F::Flag, "", "", "automatic posting of the cost circle",
     "documents", false},
    {S::Rok, "", "KRAGWPROWTYP", "rgpKragWprowTyp", F::Choice, "", "D|W",
     "cost circle posted on saving the document (D) or after the calling posting (W)", "documents", false},
    {S::Rok, "", "KRAGWYW", "edtKragWyw", F::Text, "", "", "accounts that call the cost-circle posting",
     "documents, exchange", false},
    {S::Rok, "", "KRAGZAM", "cetKragZam", F::Text, "", "", "closing account of the cost circle",
     "chart of accounts, documents, exchange", false},
    {S::Rok, "", "KRAGZGO", "cbxKragZgo", F::Flag, "", "",
     "amounts on the calling (Wn) and closing (Ma) accounts must agree", "documents, exchange", false},
    {S::Rok, "", "DODROZKUR", "cetDodRozKur", F::Text, "", "", "account of positive exchange differences",
     "chart of accounts, documents", false},
    {S::Rok, "", "UJROZKUR", "cetUjRozKur", F::Text, "", "", "account of negative exchange differences",
     "chart of accounts, documents", false},
    {S::Rok, "", "DRUZAM", "cbxDruZam", F::Flag, "", "", "printouts say ZAMKNIĘTY / NIEZAMKNIĘTY",
     "printouts", false},
    {S::Rok, "", "ZNACZNIKWYNIKOWE", "cbxZnacznikWynikowe", F::Flag, "", "",
     "a marker is required on postings to accounts of 4 and 7", "documents", false},
    {S::Rok, "", "SYMBOL_IMPORTFA", "cetSymbolFA", F::Text, "", "",
     "journal symbol of documents imported from the fixed-asset module", "chart of accounts, exchange",
     false},
    {S::Rok, "", "WERSJA_TB", "rgpWersjaTB", F::Item, "3", "", "balance-sheet version in force",
     "statements, exchange", false},
    {S::Rok, "", "VATBEZODLICZEN", "cbxVatBezOdliczen", F::FlagOn, "", "",
     "automatic posting of VAT without deduction", "documents, exchange, data check", false},
    {S::Rok, "", "VAT_INNY", "cetVatInny", F::Text, "", "", "account of non-deductible VAT, other",
     "documents, data check", false},
    {S::Rok, "", "VAT_PALIWO", "cetVatPaliwo", F::Text, "", "", "account of non-deductible VAT on fuel",
     "documents, data check", false},
    {S::Rok, "", "VAT_SAMOCHOD", "cetVatSamochod", F::Text, "", "", "account of non-deductible VAT on cars",
     "documents, data check", false},
    {S::Rok, "", "DLUGKART1", "cxedMaskaKart", F::Digits, "####", "",
     "digits of analytic accounts of contractors", "chart of accounts", false},
    {S::Rok, "", "DLUGKART2", "cxedMaskaKart", F::Digits, "####", "", "the same of employees",
     "chart of accounts", false},
    {S::Rok, "", "DLUGKART3", "cxedMaskaKart", F::Digits, "####", "", "the same of shareholders",
     "chart of accounts", false},
    {S::Rok, "", "DLUGKART4", "cxedMaskaKart", F::Digits, "####", "", "the same of fixed assets",
     "chart of accounts", false},
    {S::Rok, "", "DLUGKART5", "cxedMaskaKart", F::Digits, "####", "", "the same of tax offices",
     "chart of accounts", false},
    {S::Rok, "", "DLUGKART6", "cxedMaskaKart", F::Digits, "####", "", "the same of bank accounts",
     "chart of accounts", false},
    {S::Rok, "", "DLUGINNEKART", "cxedMaskaKart", F::Digits, "####", "",
     "the same of the user dictionary whose id follows", "chart of accounts", true},
    {S::Rok, "", "DATAZAMKNIECIA", "", F::DayNumber, "", "", "last day of the closed months",
     "documents, exchange, month closing", false},
    {S::Rok, "", "BILANS_ZATW", "", F::Flag, "", "", "the opening balance is approved",
     "documents, statements, settlements", false},
    {S::Rok, "", "OLDRW_START", "", F::DayNumber, "0", "", "start of the stored profit-and-loss statement",
     "statements", false},
    {S::Rok, "", "OLDRW_FINISH", "", F::DayNumber, "0", "", "end of the stored profit-and-loss statement",
     "statements", false},
    {S::Rok, "", "OLDRW_TYLKOZAKS", "", F::Flag, "", "", "the stored statement counts posted documents only",
     "statements", false},
    {S::Rok, "", "ROZSKLEJ", "", F::Flag, "", "", "settlement handling of postings", "documents", false},
    {S::Rok, "", "VATUEORG", "", F::Flag, "", "", "VAT-UE printed on the official form",
     "VAT-UE declarations", false},
    {S::Rok, "", "VATUELEWY1", "", F::Number, "", "", "left margin of the VAT-UE form [mm]",
     "VAT-UE declarations", false},
    {S::Rok, "", "VATUEGORA1", "", F::Number, "", "", "top margin of the VAT-UE form [mm]",
     "VAT-UE declarations", false},

    // ---- firm parameters (F00003QZ) ----
    {S::Firm, "", "REFRESH", "edtRefresh", F::Number, "0", "",
     "seconds between refreshes of open tables; 0 off", "refresh timer", false},
    {S::Firm, "", "DEKL_VAT_KWART", "rgpDeklVAT", F::Composite, "", "", "VAT settled quarterly (VAT-7K)",
     "declarations", false},
    {S::Firm, "", "DEKL_VAT_KWART_D", "rgpDeklVAT", F::Composite, "", "", "VAT settled quarterly (VAT-7D)",
     "declarations", false},
    {S::Firm, "", "SYSTEM_EDEKLARACJI", "cbxSystemEDeklaracji", F::Choice, "", "0|1",
     "e-declarations to the test (0) or production (1) gateway", "declarations", false},
    {S::Firm, "", "SERWER_SCHEMATOW", "", F::Text, "http://crd.gov.pl", "",
     "address of the tax authority's schema server", "EU VAT declarations", false},
    {S::Firm, "", "JPK_SERWER_WYSYLKA", "cbxSerwerJPK", F::Choice, "", "0|1",
     "JPK files to the test (0) or production (1) gateway", "declarations", false},
    {S::Firm, "", "ROZR_OKRES1", "medOkres1", F::Days, "90", "", "upper bound of ageing period I",
     "settlements", false},
    {S::Firm, "", "ROZR_OKRES2", "medOkres2", F::Days, "180", "", "upper bound of ageing period II",
     "settlements", false},
    {S::Firm, "", "ROZR_OKRES3", "medOkres3", F::Days, "270", "", "upper bound of ageing period III",
     "settlements", false},
    {S::Firm, "", "ROZR_OKRES4", "medOkres4", F::Days, "360", "", "upper bound of ageing period IV",
     "settlements", false},
    {S::Firm, "", "NIP_KONTRAH", "cbxNumeracjaAnalityki", F::Composite, "", "",
     "analytic numbers of contractors are their NIP", "chart of accounts", false},
    {S::Firm, "", "IND_KONTRAH", "rgrNumeracjaAnalityki", F::Composite, "", "",
     "analytic numbers of contractors are their index", "chart of accounts", false},
    {S::Firm, "", "WSP_SPRZEDAZY", "", F::Number, "100", "",
     "sales coefficient of the VAT-7 start values [%]", "declarations", false},
    {S::Firm, "", "WSP_SPRZEDAZY_JPK", "", F::Number, "100", "",
     "sales coefficient of the JPK-V7 start values [%]", "declarations", false},
    {S::Firm, "", "XML_FILE_DIR", "", F::Text, "", "", "folder last used by the XML exchange", "exchange",
     false},

    // ---- the user's settings (USER_DATA) ----
    {S::UserData, kUserData, "DRUKBEZP", "cbxWydrukBezp", F::Flag, "", "",
     "printouts go straight to the printer", "every printout", false},
    {S::UserData, kUserData, "DRUKSTARY", "cbxStaryWydruk", F::Flag, "", "",
     "the preview prints report by report", "print preview", false},
    {S::UserData, kUserData, "AUTOPODAJNIK", "cbxAutomatycznyPodajnik", F::Flag, "", "",
     "the paper bin is chosen automatically", "print preview", false},
    {S::UserData, kUserData, "KOLORYKONT", "cbxKoloryKont", F::Flag, "", "",
     "the chart colours the account kinds", "chart of accounts", false},
    {S::UserData, kUserData, "KOLORYROZRACH", "cbxKoloryRozrach", F::Flag, "", "", "overdue items in red",
     "settlements", false},
    {S::UserData, kUserData, "OPISYROZRACH", "cbxOpisRozrachunku", F::Flag, "", "",
     "settlement printouts carry the description", "settlements", false},
    {S::UserData, kUserData, "ROZRACHDOKINFO", "cbxRozrachDokInfo", F::Flag, "", "",
     "the settlements window shows the document", "settlements", false},
    {S::UserData, kUserData, "ZMIENIAJDATYDOK", "cbxZmieniajDatyDok", F::Flag, "", "",
     "operation and evidence dates follow the booking date", "documents", false},
    {S::UserData, kUserData, "KOLORUJUJEMNE", "cbxKolorujUjemne", F::Flag, "", "", "negative amounts in red",
     "documents", false},
    {S::UserData, kUserData, "ASK_PRZELEW", "cbxAskPrzelew", F::FlagOn, "", "",
     "ask before an empty transfer form is offered", "settlements", false},
    {S::UserData, kUserData, "DRUK_DEKRET", "cbxDrukDekret", F::Flag, "", "",
     "document printouts carry the postings", "documents", false},
    {S::UserData, kUserData, "DEKRETY_RAZEM", "cbxDokumentRazem", F::Flag, "", "",
     "document printouts are not split into pages", "documents", false},
    {S::UserData, kUserData, "ZEST_ZAP_PELNY_OPIS", "cbxOpisWZestZapisow", F::Flag, "", "",
     "account statements print the full description", "ledger reports", false},
    {S::UserData, kUserData, "FILTRUJKONTADEKR", "cbxFiltrowanieKont", F::Flag, "", "",
     "the chart is filtered when called from a posting", "chart of accounts", false},
    {S::UserData, kUserData, "FILTRUJKONTA", "cbxFiltrowanieKontZawsze", F::Flag, "", "",
     "the chart is filtered whenever possible", "chart of accounts", false},
    {S::UserData, kUserData, "PODPOWIADAJKONTADEKR", "cbxPodpowiadanieKont", F::FlagOn, "", "",
     "account numbers are suggested in postings", "documents", false},
    {S::UserData, kUserData, "DRUK_MARG_GORA", "edtMargines", F::Number, "10", "",
     "top margin of printouts [mm]", "printouts", false},
    {S::UserData, kUserData, "WERSJA_PRZEL", "rgpWersjaPrzel", F::Item, "0", "",
     "bank transfer: full printout (0) or on the form (1)", "settlements, declarations", false},
    {S::UserData, kUserData, "PRZEL_LICZBAODC", "cbxPrzelewOdc", F::Item, "0", "",
     "stubs of a full transfer printout: two (0) or four (1)", "settlements, declarations", false},
    {S::UserData, kUserData, "PRZEL_PRAWO", "edtPrzelPrawo", F::Number, "0", "",
     "transfer form shift right [mm]", "settlements", false},
    {S::UserData, kUserData, "PRZEL_DOL", "edtPrzelDol", F::Number, "0", "", "transfer form shift down [mm]",
     "settlements", false},
    {S::UserData, kUserData, "PRZEL_ADRESY", "chbPrzelAdresy", F::Flag, "", "",
     "transfers print the addresses", "settlements", false},
    {S::UserData, kUserData, "PRZEL_OSTRZEZ", "chbPrzelBezp", F::FlagOn, "", "",
     "warn before a transfer is printed directly", "settlements", false},
    {S::UserData, kUserData, "LAST_ROZR", "", F::Text, "", "", "the document editor's last settlement item",
     "documents", false},
    {S::UserData, kUserData, "VAT_SP_RODZ", "", F::Text, "", "", "the editor's last sale register kind",
     "documents", false},
    {S::UserData, kUserData, "VAT_SP_TYP", "", F::Text, "", "", "the editor's last sale register type",
     "documents", false},
    {S::UserData, kUserData, "VAT_ZAK_RODZ", "", F::Text, "", "", "the editor's last purchase register kind",
     "documents", false},
    {S::UserData, kUserData, "VAT_ZAK_TYP", "", F::Text, "", "", "the editor's last purchase register type",
     "documents", false},

    // ---- text printer (same file) ----
    {S::TextPrinter, kDefaults, "Szerokość", "edtSzer", F::Number, "132", "", "page width [characters]",
     "text printouts", false},
    {S::TextPrinter, kDefaults, "Wysokość", "edtWys", F::Number, "64", "", "page height [lines]",
     "text printouts", false},
    {S::TextPrinter, kDefaults, "M. góra", "edtGora", F::Number, "0", "", "top margin", "text printouts",
     false},
    {S::TextPrinter, kDefaults, "M. dół", "edtDol", F::Number, "0", "", "bottom margin", "text printouts",
     false},
    {S::TextPrinter, kDefaults, "M. lewo", "edtLewo", F::Number, "0", "", "left margin", "text printouts",
     false},
    {S::TextPrinter, kDefaults, "M. prawo", "edtPrawo", F::Number, "0", "", "right margin", "text printouts",
     false},
    {S::TextPrinter, kDefaults, "F. styl", "cbxStyl", F::ItemText, "Elite", "Pica|Elite", "font style",
     "text printouts", false},
    {S::TextPrinter, kDefaults, "Condensed", "ckbCondens", F::IniBool, "T", "", "condensed print",
     "text printouts", false},
    {S::TextPrinter, kDefaults, "P. rodzaj", "cbxPapier", F::ItemText, "Folio", "Folio|Sheet", "paper kind",
     "text printouts", false},
    {S::TextPrinter, kDefaults, "Podgląd", "cbxPodglad", F::ItemText, "Pojedyncza strona",
     "Pojedyncza strona|Ciągły", "preview kind", "text printouts", false},
    {S::TextPrinter, kDrukarka, "Model", "cbxModel", F::Item, "10", "", "printer emulation", "text printouts",
     false},
    {S::TextPrinter, kDrukarka, "Bez polskich", "ckbBezPolskich", F::IniBool, "N", "", "no Polish letters",
     "text printouts", false},
};

// Yes and no, both as stored and as held in the map of shown values. Comparisons with them are
// exact, so "t" or "1" is not a yes.
const QString kT = QStringLiteral("T");
const QString kN = QStringLiteral("N");

QString flag(bool on)
{
    return on ? kT : kN;
}

// "D|V" gives two entries. An empty choices text gives one empty entry, and callers use value(),
// which returns an empty text instead of failing when the position is missing.
QStringList choicesOf(const ParamDef& def)
{
    return QString::fromUtf8(def.choices).split(u'|');
}

// Accepts a whole number that fits an int, with spaces around it; "", "12a" and "1.5" fail. The
// target is written only on success, so the caller's initial value survives a failure.
bool isNumber(const QString& text, int* value = nullptr)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok && value) *value = n;
    return ok;
}

// The keys are UTF-8 in the source, and those of the text printer hold Polish letters
// ("Szerokość"), so a Latin-1 conversion would look for a different key.
QString keyOf(const ParamDef& def)
{
    return QString::fromUtf8(def.key);
}

// An empty path means that there is no file for the user. WriteUserParamValues tests for it and
// gives up.
QString userIniFile()
{
    QString path;
    return GetUserIniFileName(path) ? path : QString();
}

// The text-printer sections are read from one load of the file.
QString readTextPrinter(const sys::Ini& ini, const ParamDef& def)
{
    const QString section = QString::fromUtf8(def.section);
    const QString key = keyOf(def);
    // The fallback stands in only for an absent key. A key that is present but empty is passed on,
    // and ShownParamValue decides what to make of it.
    if (!ini.hasKey(section, key)) return QString::fromUtf8(def.fallback);
    // The file's own form of a boolean is turned into T or N here, so that ShownParamValue can
    // treat it like any other flag.
    if (def.form == F::IniBool)
        return flag(ini.readBool(section, key, QString::fromUtf8(def.fallback) == kT));
    return ini.readString(section, key);
}

db::Database& yearDb()
{
    // Thrown as a db::Error so that callers handle a year that is not open in the same handler as
    // a failing query.
    if (!DM) throw db::Error(QStringLiteral("Brak otwartego roku obrachunkowego"));
    return DM->dbFirmRok;
}

// Whether the query gives at least one row. No open year and a failing query both count as no row,
// so the answer false does not tell these cases apart.
bool yearHasRow(const QString& sql)
{
    try {
        db::Statement st(yearDb().connection(), sql);
        return st.step();
    } catch (const db::Error&) {
        return false;
    }
}

// Only for rows of the year and firm stores: whatever is not S::Rok goes to the firm parameters.
// Both callers select their store before calling.
void setParam(const ParamDef& def, const QString& value)
{
    if (def.store == S::Rok)
        SetRokParam(keyOf(def), value);
    else
        SetFirmParam(keyOf(def), value);
}

} // namespace

// The finders below return pointers into this same list, which lives as long as the program;
// callers must not delete them.
const QList<ParamDef>& ParamCatalogue()
{
    return kCatalogue;
}

// The same key may mean different things in different stores, so the store must match first. Case
// is ignored, and the whole key must agree unless the row is marked as a prefix.
const ParamDef* FindParamDef(ParamStore store, const QString& key)
{
    for (const ParamDef& def : kCatalogue) {
        if (def.store != store) continue;
        const QString name = keyOf(def);
        if (key.compare(name, Qt::CaseInsensitive) == 0) return &def;
        // A prefix row stands for a family of keys: DLUGINNEKART12 finds the DLUGINNEKART row
        // because the rest, "12", is all digits, while DLUGINNEKARTX finds nothing. DLUGKART1 is
        // no prefix, so DLUGKART12 is not taken for it.
        if (def.prefix && key.startsWith(name, Qt::CaseInsensitive)) {
            const QString id = key.mid(name.size());
            if (!id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); }))
                return &def;
        }
    }
    return nullptr;
}

// The first row with the control wins, and the name must agree in case. Several rows can share a
// control: cxedMaskaKart stands in seven rows and gives DLUGKART1, rgpDeklVAT gives
// DEKL_VAT_KWART. Pass a real name, since rows without a control carry an empty one.
const ParamDef* FindParamByControl(const QString& control)
{
    for (const ParamDef& def : kCatalogue)
        if (control == QLatin1String(def.control)) return &def;
    return nullptr;
}

// Gives the text as the store has it, before any conversion for the window. The row's key is used
// as it stands, so for the prefix row no dictionary id is added; DigitsKey builds such keys.
QString ReadStoredParam(const ParamDef& def)
{
    QString value;
    switch (def.store) {
    case S::Rok:
        GetRokParam(keyOf(def), value);
        break;
    case S::Firm:
        GetFirmParam(keyOf(def), value);
        break;
    case S::UserData:
        ReadUserData(keyOf(def), value);
        break;
    case S::TextPrinter:
        // The file is loaded anew on each call, which suits a single value; LoadParamValues reads
        // all printer rows from one load instead.
        value = readTextPrinter(sys::Ini(userIniFile()), def);
        break;
    }
    return value;
}

// Turns stored text into what the control holds, and decides how a missing or unreadable value
// appears. StoredParamValue is the way back, so a new form needs its case in both functions, or a
// load followed by a save would change the value.
QString ShownParamValue(const ParamDef& def, const QString& stored)
{
    const QString fallback = QString::fromUtf8(def.fallback);
    int n = 0;
    switch (def.form) {
    case F::Flag:
    case F::IniBool:
        // Only an exact T is on, so a parameter that was never stored shows as off.
        return flag(stored == kT);
    case F::FlagOn:
        // The opposite default: all but an exact N is on, so VATBEZODLICZEN shows as on until
        // somebody turns it off.
        return flag(stored != kN);
    case F::Number:
    case F::Item:
        // Going through a number also tidies the text, " 07 " becoming "7"; text that is no number
        // gives way to the fallback.
        return isNumber(stored, &n) ? QString::number(n) : fallback;
    case F::ItemPlus1:
        // The store counts from 1 and the control from 0: stored "9" shows item 8. The fallback is
        // already an item number and is not shifted, so an unset RACHWYNPODATK also shows item 8.
        return isNumber(stored, &n) ? QString::number(n - 1) : fallback;
    case F::Choice:
        // Only the first choice gives item 0. With "D|V", D shows 0, while V, an empty text or an
        // unknown letter shows 1; an unset SYSTEM_EDEKLARACJI therefore shows 1, the production
        // gateway.
        return stored == choicesOf(def).value(0) ? QStringLiteral("0") : QStringLiteral("1");
    case F::Days:
        // Only an empty text takes the fallback. Text that is no number stays visible, so that
        // CheckParamValues can refuse it at its own field.
        return stored.isEmpty() ? fallback : stored;
    case F::Digits:
        // The store keeps a mask and the window shows its length: "####" shows as "4".
        return QString::number(DigitsCount(stored));
    case F::Text:
    case F::ItemText:
    case F::DayNumber:
    case F::Composite:
        break;
    }
    // These forms are shown as stored and their fallback is not applied here; for the text printer
    // readTextPrinter has already put it in when the key was absent.
    return stored;
}

// The inverse of ShownParamValue. It does not refuse anything: text that fails to convert is
// passed through or replaced by a default, so CheckParamValues has to run before the values are
// written.
QString StoredParamValue(const ParamDef& def, const QString& shown)
{
    int n = 0;
    switch (def.form) {
    case F::Flag:
    case F::FlagOn:
    case F::IniBool:
        // Flags that are on by default are written out as well, so after the first save an
        // explicit T or N replaces the unset state.
        return flag(shown == kT);
    case F::ItemPlus1:
        // Item 8 is stored as "9", undoing the shift made when the value was shown.
        return isNumber(shown, &n) ? QString::number(n + 1) : shown;
    case F::Choice:
        // Only the number 0 gives the first choice, everything else the second, which mirrors the
        // reading: for "D|V" item 0 is stored as D and item 1 as V.
        return choicesOf(def).value(isNumber(shown, &n) && n == 0 ? 0 : 1);
    case F::Digits:
        // "4" is stored as "####"; text that is no number goes in as 0, which DigitsMask raises to
        // a single "#".
        return DigitsMask(isNumber(shown, &n) ? n : 0);
    case F::Number:
    case F::Item:
    case F::Text:
    case F::ItemText:
    case F::Days:
    case F::DayNumber:
    case F::Composite:
        break;
    }
    return shown;
}

// The position of a text is what gets stored, plus one, under RACHWYNPODATK. Item 8, the fallback,
// is "Porównawczy (od 2016)". New variants may only be added at the end, since inserting or
// reordering would change the meaning of stored years.
QStringList RachWynItems()
{
    return {
        QStringLiteral("Porównawczy  wer.1 (stary)"),      QStringLiteral("Porównawczy  wer.2 (stary)"),
        QStringLiteral("Kalkulacyjny wer.1    (stary)"),   QStringLiteral("Kalkulacyjny wer.2    (stary)"),
        QStringLiteral("Kalkulacyjny             (nowy)"), QStringLiteral("Porównawczy           (nowy)"),
        QStringLiteral("Dla Stowarzyszeń (do 2016)"),      QStringLiteral("Mieszany (ZHP)"),
        QStringLiteral("Porównawczy (od 2016)"),           QStringLiteral("Kalkulacyjny (od 2016)"),
        QStringLiteral("Dla stowarzyszeń (od 2017)")};
}

// Here the position itself is the stored number of WERSJA_TB, counted from 0 without a shift; the
// fallback 3 is the version from the beginning of 2016. The order must therefore stay as it is.
QStringList WersjaTBItems()
{
    return {QStringLiteral("Stara wersja (do końca 2001 roku)"),
            QStringLiteral("Nowa wersja (od początku 2002 roku)"),
            QStringLiteral("Dla stowarzyszeń (do końca 2016 roku)"),
            QStringLiteral("Nowa wersja (od początku 2016 roku)"),
            QStringLiteral("Dla stowarzyszeń (od początku 2017 roku)")};
}

// The order is that of the keys DLUGKART1 to DLUGKART6, with contractors first. DigitsKey counts
// on exactly six fixed entries before the user's dictionaries.
QStringList KartotekiFixed()
{
    return {QStringLiteral("Kontrahenci"), QStringLiteral("Pracownicy"),
            QStringLiteral("Udziałowcy"),  QStringLiteral("Środki trwałe"),
            QStringLiteral("Urzędy"),      QStringLiteral("Rachunki bankowe")};
}

// The Model key of the text printer holds the position in this list, counted from 0, so its
// fallback 10 means the eleventh entry. Changing the order would give users another emulation.
QStringList TextPrinterModels()
{
    return {
        QStringLiteral("<własny>"),       QStringLiteral("<żaden>"),        QStringLiteral("Cannon F60"),
        QStringLiteral("Cannon Laser"),   QStringLiteral("Epson"),          QStringLiteral("HP Deskjet"),
        QStringLiteral("HP Laserjet"),    QStringLiteral("HP Thinkjet"),    QStringLiteral("IBM ColorJet"),
        QStringLiteral("IBM PCGraphics"), QStringLiteral("IBM Proprinter"), QStringLiteral("NEC 3500"),
        QStringLiteral("NEC Pinwriter")};
}

// For a control that belongs to one key; an unknown name gives an empty text. Where several keys
// make up one control, as with rgpDeklVAT, only the first row is read here, and LoadParamValues is
// the one that combines them.
QString LoadParamValue(const QString& control)
{
    const ParamDef* def = FindParamByControl(control);
    return def ? ShownParamValue(*def, ReadStoredParam(*def)) : QString();
}

// Builds the whole map that the check and the write functions work on. Flags are held as T or N
// and lists as item numbers counted from 0.
TParamValues LoadParamValues()
{
    TParamValues values;
    const sys::Ini ini(userIniFile());
    for (const ParamDef& def : kCatalogue) {
        // Rows without a control have nowhere to be shown. Composite rows are combined further
        // down, and the digit masks share one control, so in this map each would overwrite the one
        // before.
        if (!*def.control || def.form == F::Composite || def.form == F::Digits) continue;
        const QString stored = def.store == S::TextPrinter ? readTextPrinter(ini, def) : ReadStoredParam(def);
        values.insert(QString::fromUtf8(def.control), ShownParamValue(def, stored));
    }
    // The non-deductible VAT accounts are loaded only while that posting is on.
    if (values.value(QStringLiteral("cbxVatBezOdliczen")) == kN)
        for (const char* c : {"cetVatInny", "cetVatPaliwo", "cetVatSamochod"})
            values.insert(QLatin1String(c), QString());

    QString kwart, kwartD;
    GetFirmParam(QStringLiteral("DEKL_VAT_KWART"), kwart);
    GetFirmParam(QStringLiteral("DEKL_VAT_KWART_D"), kwartD);
    // Two flags become one of three items. DEKL_VAT_KWART_D is asked first, so it wins if both are
    // T: the result is 2 for it, 1 for DEKL_VAT_KWART alone and 0 for neither.
    values.insert(QStringLiteral("rgpDeklVAT"), kwartD == kT  ? QStringLiteral("2")
                                                : kwart == kT ? QStringLiteral("1")
                                                              : QStringLiteral("0"));

    QString nip, ind;
    GetFirmParam(QStringLiteral("NIP_KONTRAH"), nip);
    GetFirmParam(QStringLiteral("IND_KONTRAH"), ind);
    // The numbering is on when either flag is T. The item then says which: 0 for the NIP, which
    // also wins if both are set, and 1 for the index. With the numbering off, item 0 is shown.
    const bool numbering = nip == kT || ind == kT;
    values.insert(QStringLiteral("cbxNumeracjaAnalityki"), flag(numbering));
    values.insert(QStringLiteral("rgrNumeracjaAnalityki"),
                  numbering ? (nip == kT ? QStringLiteral("0") : QStringLiteral("1"))
                            : (ind == kT ? QStringLiteral("1") : QStringLiteral("0")));
    return values;
}

// The spelling, with cetVATNalezNast in its odd case, must equal that of the catalogue, because
// controls are compared exactly.
QStringList VatAccountControls()
{
    return {QStringLiteral("cetVatNalez"), QStringLiteral("cetVATNalezNast"), QStringLiteral("cetVatNalicz"),
            QStringLiteral("cetVatNaliczNast")};
}

// Stops at the first failure and returns the control concerned with the message for the user; an
// empty result means that all checks passed. Nothing is written here, so it can be repeated after
// each correction.
TParamCheck CheckParamValues(const TParamValues& values)
{
    const auto v = [&values](const char* control) { return values.value(QLatin1String(control)); };
    // Uniform numbering takes its mask from the symbol marked WSZYSTKIE, so it cannot be switched
    // on before one exists. If the symbols cannot be read, yearHasRow gives false and the setting
    // is refused too.
    if (v("cbxNumeracja") == kT &&
        !yearHasRow(QStringLiteral("SELECT ID FROM R00027QZ WHERE WSZYSTKIE = 'T' LIMIT 1")))
        return {
            QStringLiteral("cbxNumeracja"),
            QStringLiteral("Nie można włączyć numeracji jednolitej.\r\nTrzeba najpierw zdefinować wzorzec "
                           "[Kartoteki - Symbole dokumentów].")};
    // The margins matter only for the official form. They have no fallback and may be empty while
    // the form is off, so they are tested only when it is on.
    if (v("cbxVat7Oryginal") == kT)
        for (const char* c : {"edtVat7MargLewy1", "edtVat7MargGora1", "edtVat7MargLewy2", "edtVat7MargGora2"})
            if (!isNumber(v(c)))
                return {QLatin1String(c),
                        QStringLiteral("Wielkość marginesu musi być liczbą całkowitą [mm].")};
    // Zero passes, being the value that turns refreshing off; an empty field does not.
    if (!isNumber(v("edtRefresh")))
        return {QStringLiteral("edtRefresh"),
                QStringLiteral("Czas odświeżania baz danych nie został prawidłowo podany.")};
    int start = 0; // the start of the period of the bound being checked, less one
    for (int i = 1; i <= 4; ++i) {
        const QString control = QStringLiteral("medOkres%1").arg(i);
        const QString text = values.value(control).trimmed();
        if (text.isEmpty())
            return {control,
                    QStringLiteral("Pola określające przedziały czasowe wiekowania muszą być wypełnione.")};
        int bound = 0;
        if (!isNumber(text, &bound)) return {control, QStringLiteral("Należy wpisać liczbę dni.")};
        // With a first bound of 90 the second period starts on day 91, and its bound must lie
        // beyond that: 91 is refused and 92 is the lowest accepted. The first period starts at 0,
        // so its bound must be at least 1.
        const int periodStart = i == 1 ? 0 : start + 1;
        if (bound <= periodStart)
            return {control, QStringLiteral("Podana wartość musi być większa niż początek okresu.")};
        start = bound;
    }
    return {};
}

// Returns the message to show, or an empty text when the account may be used. An empty number
// passes, because an account parameter may be left unset.
QString CheckParamAccount(const QString& numer, AccountCheck check)
{
    if (numer.trimmed().isEmpty()) return QString();
    if (!DM) return QStringLiteral("Podane konto nie istnieje.");
    db::Query& q = DM->qryKonto;
    // The query belongs to the data module and is shared, so it may still be open from an earlier
    // use. It is closed before the new number is set, and again once the answer has been read.
    q.close();
    q.paramByName(QStringLiteral("NUMER")).setValue(numer);
    q.open();
    QString message;
    if (q.isEmpty()) {
        message = QStringLiteral("Podane konto nie istnieje.");
    } else if (check == AccountCheck::VatAccount &&
               (q.fieldByName(QStringLiteral("VAT")).asString() == kT ||
                q.fieldByName(QStringLiteral("RODZAJ")).asString() == QStringLiteral("R"))) {
        message =
            QStringLiteral("Nie można wybrać konta, które jest oznaczone jako konto VAT lub rozrachunkowe.");
    }
    q.close();
    return message;
}

// Like AnyDocument below, it looks for a single row only, and also answers false when no year is
// open.
bool AnyDocumentPosted()
{
    return yearHasRow(QStringLiteral("SELECT ID FROM R00006QZ WHERE ZAKS = 'T' LIMIT 1"));
}

bool AnyDocument()
{
    return yearHasRow(QStringLiteral("SELECT ID FROM R00006QZ LIMIT 1"));
}

// Hands over each year parameter that has a control of its own. The map must be complete, as
// LoadParamValues gives it: a missing control reads as an empty text, and a flag would then be
// stored as N.
void WriteRokParamValues(const TParamValues& values)
{
    const bool bezOdliczen = values.value(QStringLiteral("cbxVatBezOdliczen")) == kT;
    for (const ParamDef& def : kCatalogue) {
        if (def.store != S::Rok || !*def.control || def.form == F::Digits) continue;
        const QString control = QString::fromUtf8(def.control);
        // While VATBEZODLICZEN is off, LoadParamValues shows these three accounts as empty.
        // Writing them would erase the stored accounts, so they are left alone and come back when
        // the option is switched on again.
        if (!bezOdliczen &&
            (control == QLatin1String("cetVatInny") || control == QLatin1String("cetVatPaliwo") ||
             control == QLatin1String("cetVatSamochod")))
            continue;
        setParam(def, StoredParamValue(def, values.value(control)));
    }
}

// Writes the plain firm parameters through the catalogue, then splits the composite controls back
// into their pairs of flags.
void WriteFirmParamValues(const TParamValues& values)
{
    for (const ParamDef& def : kCatalogue)
        if (def.store == S::Firm && *def.control && def.form != F::Composite)
            setParam(def, StoredParamValue(def, values.value(QString::fromUtf8(def.control))));
    const QString dekl = values.value(QStringLiteral("rgpDeklVAT"));
    // Both flags are written each time, so that choosing one clears the other: item 2 stores N and
    // T, item 1 stores T and N, item 0 stores N twice.
    SetFirmParam(QStringLiteral("DEKL_VAT_KWART"), flag(dekl == QLatin1String("1")));
    SetFirmParam(QStringLiteral("DEKL_VAT_KWART_D"), flag(dekl == QLatin1String("2")));
    const bool numbering = values.value(QStringLiteral("cbxNumeracjaAnalityki")) == kT;
    const QString item = values.value(QStringLiteral("rgrNumeracjaAnalityki"));
    // With the numbering off both flags become N whatever item is selected, so the choice between
    // NIP and index is not kept and the next load shows item 0.
    SetFirmParam(QStringLiteral("NIP_KONTRAH"), flag(numbering && item == QLatin1String("0")));
    SetFirmParam(QStringLiteral("IND_KONTRAH"), flag(numbering && item == QLatin1String("1")));
}

// Writes the user's settings, then the text-printer sections and the escape codes. False means
// that some part failed, but parts already written stay written.
bool WriteUserParamValues(const TParamValues& values, const QMap<QString, QString>& escCodes)
{
    bool ok = true;
    for (const ParamDef& def : kCatalogue)
        if (def.store == S::UserData && *def.control)
            ok = WriteUserData(keyOf(def),
                               StoredParamValue(def, values.value(QString::fromUtf8(def.control)))) &&
                 ok;
    QString kolor;
    // The flag is read back instead of taken from the map, so that the running program follows
    // what is really stored, even when the write failed.
    ReadUserData(QStringLiteral("KOLORUJUJEMNE"), kolor);
    KolorujUjemne = kolor == kT;

    const QString path = userIniFile();
    if (path.isEmpty()) return false;
    sys::FileLock lock(path); // the user's file is rewritten whole
    if (!lock.acquire()) return false;
    sys::Ini ini;
    // The file is loaded under the lock and after the settings above, which share it; an earlier
    // load would write their old values back. A failed load must end here, because saving would
    // then leave only the keys set below.
    if (!ini.load(path)) return false;
    for (const ParamDef& def : kCatalogue) {
        // All printer rows are written, defaults included, so after the first save readTextPrinter
        // finds the keys and no longer needs the fallbacks.
        if (def.store != S::TextPrinter) continue;
        const QString section = QString::fromUtf8(def.section);
        const QString shown = values.value(QString::fromUtf8(def.control));
        // Booleans go through writeBool, the counterpart of the readBool in readTextPrinter, and
        // not as the T or N that the window uses.
        if (def.form == F::IniBool)
            ini.writeBool(section, keyOf(def), shown == kT);
        else
            ini.writeString(section, keyOf(def), StoredParamValue(def, shown));
    }
    // Names come from the text printouts and codes from the user: one that the
    // file could not read back as itself is left out rather than bend the file.
    for (auto it = escCodes.begin(); it != escCodes.end(); ++it)
        if (sys::Ini::isValidKey(it.key()) && !it.value().contains(u'\n') && !it.value().contains(u'\r'))
            ini.writeString(QString::fromUtf8(kEscapes), it.key(), it.value());
    // save() comes first so that the file is written even when one of the settings above has
    // failed; ok then only lowers the result.
    return ini.save() && ok;
}

// Every name asked for gets an entry in the result. The names are the keys of the section, the
// same ones that WriteUserParamValues receives.
QMap<QString, QString> ReadEscCodes(const QStringList& names)
{
    QMap<QString, QString> codes;
    const sys::Ini ini(userIniFile());
    for (const QString& name : names)
        codes.insert(name, ini.readString(QString::fromUtf8(kEscapes), name));
    return codes;
}

// index is the position in the list of card files, counted from 0: 0 gives DLUGKART1 and 5 gives
// DLUGKART6. From 6 on the key carries the dictionary's id and not its position, so a dictionary
// with id 12 gives DLUGINNEKART12 wherever it stands. Below 6 the id is ignored.
QString DigitsKey(int index, int dictionaryId)
{
    return index < 6 ? QStringLiteral("DLUGKART%1").arg(index + 1)
                     : QStringLiteral("DLUGINNEKART%1").arg(dictionaryId);
}

// Counts characters without looking at them and keeps the result within 1 to 9, so an empty mask
// counts as one digit.
int DigitsCount(const QString& stored)
{
    return std::clamp(int(stored.size()), 1, 9);
}

// The reverse of DigitsCount with the same limits: 4 gives "####", 0 gives "#" and 12 gives nine
// signs.
QString DigitsMask(int count)
{
    return QString(std::clamp(count, 1, 9), u'#');
}

// Pairs of id and name; the id is what DigitsKey needs. Sorting by id after NUMER keeps the order
// steady when numbers repeat. Without an open year the list is empty, and an error while reading
// leaves the rows read so far.
QList<QPair<int, QString>> UserDictionaries()
{
    QList<QPair<int, QString>> list;
    try {
        db::Statement st(yearDb().connection(),
                         QStringLiteral("SELECT ID, NAZWA FROM R00011QZ ORDER BY NUMER, ID"));
        while (st.step())
            list.append({int(st.int64(0)), st.text(1)});
    } catch (const db::Error&) {
    }
    return list;
}

// The flag is turned round on the way: uniform numbering passes AllSymbols as false, and separate
// numbering passes it as true, both with an empty symbol.
bool RenumberAllDocuments(bool uniform, const std::function<void(int, int)>& onProgress)
{
    return RenumberDocumentsLocked(QString(), !uniform,
                                   QStringLiteral("Nie można przenumerować dokumentów gdyż inny użytkownik "
                                                  "zapisuje dokument.\r\nSpróbuj ponownie za chwilę."),
                                   onProgress);
}

// Checks the right, takes the numbering lock, lets the caller prepare, renumbers and gives the
// lock back. True means that the renumbering ran to its end; on false the reason has been shown
// here, unless BeforeRenumber stopped it.
bool RenumberDocumentsLocked(const QString& Symbol, bool AllSymbols, const QString& LockRefusal,
                             const std::function<void(int, int)>& onProgress,
                             const std::function<bool()>& BeforeRenumber)
{
    if (!DM || !ZoUser || !ZoUser->HasRight(Right::ChangeOthersDocuments, true)) return false;
    bool locked = false;
    try {
        // The cursor lives only inside this block, so it is gone before either message below
        // appears.
        services::WaitCursor wait;
        QString holder;
        locked = LockDokument(kLockNumeracja, holder);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    // A refusal is not an error: LockDokument returns false, and the caller's own text explains
    // it. Failures of the database arrive as exceptions and are shown above.
    if (!locked) {
        ShowInformation(LockRefusal);
        return false;
    }
    // The lock is given back on every way out from here on, exceptions included. The object is
    // created only after the lock was obtained, so that a refused attempt never releases a lock
    // that this call does not hold. The destructor keeps db::Error to itself, because an exception
    // leaving a destructor would end the program.
    struct Release
    {
        ~Release()
        {
            try {
                ReleaseLock(kLockNumeracja);
            } catch (const db::Error&) {
            }
        }
    } release;
    // Runs with the lock already held, so what it prepares cannot be overtaken by another
    // renumbering. It may be empty. It stands outside the try block: a db::Error from it reaches
    // the caller, after the lock is released.
    if (BeforeRenumber && !BeforeRenumber()) return false;
    try {
        RenumberDocuments(DM->tblFirmRokSymbole, DM->dbFirmRok, QStringLiteral("R00006QZ"), Symbol,
                          QStringLiteral("SYMBOL"), QStringLiteral("DATAKS"), QStringLiteral("NUMERLICZBA"),
                          QStringLiteral("NUMER"), QStringLiteral("ZAKS"), AllSymbols, onProgress);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

// Ends an edit of the parameters by handing Apply to SaveCachedUpdates for each of the three
// parameter tables. Each table is saved by its own call, so one may succeed while another fails.
bool FinishParamUpdates(bool Apply)
{
    bool ok = true;
    auto finish = [&](db::Dataset* params) {
        // The save is on the left of && so that a failure in one table does not keep the next from
        // being handled. A table that is absent or not open counts as success.
        if (params && params->isActive()) ok = SaveCachedUpdates({params}, Apply, false) && ok;
    };
    finish(DM ? &DM->tblParams : nullptr);
    finish(DMG ? &DMG->tblParams : nullptr);
    finish(DMF ? &DMF->tblParams : nullptr);
    // An open document list is reread so that it shows the present rows. A failure here does not
    // change the result, which speaks only of the parameters.
    if (DM && DM->tblDokumenty.isActive()) {
        try {
            DM->tblDokumenty.refresh();
        } catch (const db::Error&) {
        }
    }
    return ok;
}

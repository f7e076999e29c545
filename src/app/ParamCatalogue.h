// The catalogue of every named parameter the program reads or writes: the year
// parameters (R00017QZ), the firm parameters (F00003QZ), the user's own settings
// (section "USER_DATA" of his settings file) and the text-printer sections of the
// same file, one row of data per key with its value form, what a missing value
// counts as, the parameters window's control that edits it and who reads it.
// Other subsystems read the keys through GetRokParam / GetFirmParam / ReadUserData
// and rely on the forms and defaults given here.
//
// The engine half of the parameters window sits here too, free of widgets: the
// window's values are a map from a control's name to the value it shows ("T"/"N"
// for a check box, an item index, a text), loaded and written through the
// catalogue; the save checks, the renumbering of the documents after a change of
// numbering and the apply or discard of the cached parameter tables.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

enum class ParamStore : quint8 {
    Rok,         // R00017QZ of the open year (DM.tblParams)
    Firm,        // F00003QZ of the open firm (DMF.tblParams)
    UserData,    // section "USER_DATA" of the user's settings file
    TextPrinter, // sections "DEFAULTS" and "DRUKARKA TEKSTOWA" of the same file
};

// How a stored value becomes the value a control shows, and back.
enum class ParamForm : quint8 {
    Flag,      // "T" on, anything else off; shown "T"/"N"
    FlagOn,    // on unless "N"
    Text,      // as stored
    Number,    // a whole number; anything else shows the fallback
    Item,      // an item index as a whole number; anything else shows the fallback
    ItemPlus1, // the item index + 1; anything else shows the fallback (an index)
    Choice,    // one of the choices ("D|V"): the first shows item 0, any other value item 1
    ItemText,  // the item's own text; a text not in the list leaves no item chosen
    IniBool,   // a boolean of the settings file; shown "T"/"N"
    Days,      // whole days; empty shows the fallback
    Digits,    // a run of "#", one per digit; shown as the count, 1 to 9
    DayNumber, // a whole day number (day 0 = 30-12-1899)
    Composite, // shown by a control shared with another key (see the load rules)
};

struct ParamDef
{
    ParamStore store;
    const char* section; // the settings file's section; "" for the tables
    const char* key;     // for a prefix row (DLUGINNEKART) the key is followed by an id
    const char* control; // the control of the parameters window; "" when none
    ParamForm form;
    const char* fallback; // what a missing or unreadable value counts as ("" nothing)
    const char* choices;  // Choice and ItemText: the items, "|" between them
    const char* meaning;
    const char* readers;
    bool prefix; // the key is followed by an id
};

// Every key, in the order the window writes them.
const QList<ParamDef>& ParamCatalogue();
// The row of the key (ignoring case; a prefix row matches its key followed by
// digits); nullptr for a key the program does not know.
const ParamDef* FindParamDef(ParamStore store, const QString& key);
// The row whose value the control shows (the first of a composite control).
const ParamDef* FindParamByControl(const QString& control);

// The stored value ("" when missing): GetRokParam, GetFirmParam, ReadUserData or the
// text-printer sections (a missing text-printer key gives the fallback).
QString ReadStoredParam(const ParamDef& def);
QString ShownParamValue(const ParamDef& def, const QString& stored);
QString StoredParamValue(const ParamDef& def, const QString& shown);

// ---- the parameters window's values ---------------------------------------------

// The value each control shows, by the control's name.
using TParamValues = QMap<QString, QString>;

// Items of the lists of the window, in index order.
QStringList RachWynItems();      // cobRWTyp
QStringList WersjaTBItems();     // rgpWersjaTB
QStringList KartotekiFixed();    // the six fixed dictionary kinds of cbxKartoteki
QStringList TextPrinterModels(); // cbxModel

// Every control's value by the loading rules: the year and firm pages (needs the
// open year and firm), the user pages and the text-printer settings.
TParamValues LoadParamValues();
// The shown value of one key as stored now (a field enabled later loads it so).
QString LoadParamValue(const QString& control);

// A save check that failed: the message and the control to focus.
struct TParamCheck
{
    QString control;
    QString message;
    bool ok() const { return message.isEmpty(); }
};
// The checks of the firm pages before anything is written: uniform numbering
// needs a symbol with WSZYSTKIE = "T", the VAT-7 margins (when printed on the
// form) and the refresh interval are whole numbers, the four ageing bounds are
// filled, numbers, and each larger than the start of its period.
TParamCheck CheckParamValues(const TParamValues& values);

// The check of an account field when it is left: "" when the number may stay
// (an empty field may); otherwise the message, and the field is to be emptied.
// VatAccount also refuses VAT (VAT = "T") and settlement (RODZAJ = "R") accounts.
enum class AccountCheck { Exists, VatAccount };
QString CheckParamAccount(const QString& numer, AccountCheck check);
// The four VAT accounts in the order they are checked and written.
QStringList VatAccountControls();

// Whether a document of the open year is posted / any document exists.
bool AnyDocumentPosted();
bool AnyDocument();

// Writes the year and firm parameters into the cached updates of their tables
// (VAT_INNY, VAT_PALIWO and VAT_SAMOCHOD only while VATBEZODLICZEN is on). Throws db::Error.
void WriteRokParamValues(const TParamValues& values);
void WriteFirmParamValues(const TParamValues& values);
// Writes the user's settings and the text-printer sections to his settings file
// at once and sets KolorujUjemne from the stored KOLORUJUJEMNE. False when the
// file could not be written.
[[nodiscard]] bool WriteUserParamValues(const TParamValues& values, const QMap<QString, QString>& escCodes);
// The text-printer escape codes stored under each name ("" when none).
QMap<QString, QString> ReadEscCodes(const QStringList& names);

// The key of the digit count of entry `index` of cbxKartoteki: DLUGKART1..6 for
// the six fixed kinds, DLUGINNEKART + the user dictionary's id for the others.
QString DigitsKey(int index, int dictionaryId);
// The spin edit's value of a stored mask (its length, 1 to 9), and back.
int DigitsCount(const QString& stored);
QString DigitsMask(int count);

// The user dictionaries of the open year (ID, NAZWA of R00011QZ) in the table's order.
QList<QPair<int, QString>> UserDictionaries();

// After a change of the numbering: for a user with right 113 (else told), under
// the numbering lock -3 (a refusal is told), renumbers every unposted document of
// the open year: all symbols under the common mask when uniform, each symbol by
// its own mask when not. The lock is released on every path; an error is shown.
// True when renumbered.
bool RenumberAllDocuments(bool uniform, const std::function<void(int max, int done)>& onProgress = {});
// The same for the documents of Symbol ("" every document under the all-documents
// record's rules, or each symbol by its own with AllSymbols); LockRefusal is told
// when another workstation holds the numbering lock. BeforeRenumber, when given,
// runs once the lock is held (a symbol editor saves its record there, so that the
// documents follow saved rules); false stops without renumbering.
bool RenumberDocumentsLocked(const QString& Symbol, bool AllSymbols, const QString& LockRefusal,
                             const std::function<void(int max, int done)>& onProgress = {},
                             const std::function<bool()>& BeforeRenumber = {});

// Applies (Apply) or drops the cached changes of the year parameters, then of
// the global and firm parameters when their datasets are open, each in its own
// transaction; refreshes the open document table. False when an apply failed.
bool FinishParamUpdates(bool Apply);

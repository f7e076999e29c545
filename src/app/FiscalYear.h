// Making and removing a firm's fiscal years without any window: the checks of a
// new year's number and dates, building its location from the template
// locations (or from another firm's or year's tables), its row in F00006QZ and
// the owners' shares carried into it, and deleting a year with its folder under
// the location's "closing" mark. The year windows and zoadmin's demo call these.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// A year's number is four digits in this range: it names the year's folder and
// is stored as ROK, and both must come from the same text.
constexpr int kMinRok = 1900;
constexpr int kMaxRok = 2999;
// The year's number as the folder and the row take it: the text without the
// blanks around it when it is a plain year (four digits in the range), else empty.
QString NormalizedRok(const QString& text);
// The refusal of a text that NormalizedRok does not take.
QString RokFormatMessage();

// "<root>/DATA/F<firm, 5 digits>/QZ/<rok>"
QString RokFolder(const QString& rootFolder, int firmNumber, const QString& rok);
// The template locations below the program's global folder: "ROK", "W0", "W1".
QString RokTemplateFolder(const QString& rootFolder, const QString& name);
QString GlobalFolder(const QString& rootFolder); // "<root>/DATA/QZ"

struct NewRokSpec
{
    enum class Import { None, Template, OtherFirm };

    QString rootFolder; // the module's install folder (RootPath)
    int firmNumber = 0;
    QString rok;        // the year's number as typed (see NormalizedRok)
    QDateTime poczRoku; // invalid: not given
    QDateTime koniecRoku;
    Import import = Import::None;
    int templateNumber = 0; // W0 or W1
    int sourceFirm = 0;     // with Import::OtherFirm; 0: not chosen
    QString sourceRok;      // with Import::OtherFirm; empty: not chosen
    bool kartoteki = true, symbole = true, wzorce = true, rejestryVat = true, opisy = true, grupyKont = true;
    int userId = 0; // UZYTID of the year row
};

// Which entry a refused new year points the user to.
enum class RokEntry { None, Rok, PoczRoku, KoniecRoku, Firma, RokZrodla };

struct RokCheck
{
    QString message; // empty: the entries pass
    RokEntry entry = RokEntry::None;
};

// The checks of the new-year window, in its order, on the firm's F00006QZ.
// Besides the start and end dates, a year whose dates enclose an existing one is
// refused too: overlapping years break every computation per year.
RokCheck CheckNewRok(db::Database& firmDb, const NewRokSpec& spec);

// Tables copied from another firm's year, by the choices of the window.
QStringList RokTablesToCopy(const NewRokSpec& spec);

// Builds the year's location and, when it is complete, adds its row to F00006QZ
// (ID largest plus one) and carries the owners' shares of this firm's income
// sources that end in month 12 of the previous year into the new year (global
// location, D00009QZ). The caller has run CheckNewRok. On failure nothing is left
// behind and `error` holds the message for the user. progress(step, steps, text)
// is told before each table source is copied.
bool BuildFiscalYear(db::Database& firmDb, const NewRokSpec& spec, QString& error,
                     const std::function<void(int, int, const QString&)>& progress = {});

// How a deletion talks to the user: questions answered yes/no, information shown.
struct RokDeleteUi
{
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& text)> inform;
};

// Deletes the year (row rokId of F00006QZ, number rok) with its folder and the
// firm's owner shares of that year. Refuses an empty or unsafe year text, and a
// year that another session has open; asks before deleting a year with documents.
// The location carries the "closing" mark while its files go, so nobody opens it
// meanwhile. True when the year's row was deleted.
bool DeleteFiscalYear(db::Database& firmDb, const QString& rootFolder, int firmNumber, int rokId,
                      const QString& rok, const RokDeleteUi& ui);

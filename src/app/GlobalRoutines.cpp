// Program-wide flags and shared small routines; see GlobalRoutines.h.
#include "app/GlobalRoutines.h"

#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/DateUtils.h"
#include "app/TextUtils.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZxConnect.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/report/CarriedSums.h"
#include "platform/report/Report.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// Holds session-wide values and the small routines that windows and printouts share. The version
// texts and the marker switch are filled by ReadVersionInfo and ReadTestSwitches, and
// SetReportFooter prints VersionText, so the version has to be read before a footer is set.
// Parameter access runs from the Rok and Firm wrappers through GetParam and SetParam to findParam,
// on the datasets of the open year or firm. SetRokParam and SetFirmParam change only the cached
// rows; a caller that wants the value stored follows them with ApplyParamUpdates, as coefficient
// does. The data routines on a db::Database run their own statements and bypass that cache.
QString VersionText;
QString VersionMajorMinor;
QString VersionBuild;
bool TestZnaczniki = false;
bool KolorujUjemne = false;

QString ProgramTitle()
{
    return QStringLiteral("ZomuOrbit Finanse i Księgowość");
}

void SetFormatSettings()
{
    sys::setFormatSettings();
}

void ReadVersionInfo(const QString& FileVersion)
{
    const QStringList parts = FileVersion.split(u'.');
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        v[i] = parts.at(i).trimmed().toInt();
    VersionText = QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
    VersionMajorMinor = QStringLiteral("%1.%2").arg(v[0]).arg(v[1]);
    VersionBuild = QString::number(v[3]);
}

void ReadTestSwitches(const QStringList& Arguments)
{
    // Cleared first, so a second call without the switch turns the flag off again.
    TestZnaczniki = false;
    for (const QString& a : Arguments)
        if (a.compare(QStringLiteral("/TEST_ZNACZNIKI"), Qt::CaseInsensitive) == 0) TestZnaczniki = true;
}

// ---- parameters ------------------------------------------------------------------

namespace {

// On success the dataset stands on the found row, and GetParam and SetParam rely on that position.
// The table is opened on demand because ApplyParamUpdates leaves it closed.
bool findParam(db::Dataset& Table, const QString& Key)
{
    if (!Table.isActive()) Table.open();
    db::LocateOptions options;
    options.caseInsensitive = true;
    return Table.locate(QStringLiteral("PARNAME"), Key, options);
}

// The parameter tables of the open year and firm: the data modules' cached-update datasets.
db::Dataset* rokParams()
{
    return DM ? &DM->tblParams : nullptr;
}

db::Dataset* firmParams()
{
    return DMF ? &DMF->tblParams : nullptr;
}

// Turns a missing table into db::Error for the writing side; the getters test the pointer
// themselves and answer with an empty text instead.
db::Dataset& paramTable(db::Dataset* table, const char* level)
{
    if (!table) throw db::Error(QStringLiteral("Brak tabeli parametrów (%1)").arg(QLatin1String(level)));
    return *table;
}

// Any whole number is accepted as stored, 0 included; an empty text or one such as "98,5" fails
// toInt and falls to 100. With no firm open the read gives "" and SetFirmParam then throws
// db::Error, so neither the message nor the 100 is reached.
int coefficient(const QString& key, const QString& info)
{
    QString value;
    GetFirmParam(key, value);
    bool ok = false;
    const int result = value.trimmed().toInt(&ok);
    if (ok) return result;
    SetFirmParam(key, QStringLiteral("100"));
    // A failed write is shown; the coefficient is 100 for this run anyway.
    (void)ApplyParamUpdates(paramTable(firmParams(), "firma"));
    ShowInformation(info);
    return 100;
}

} // namespace

void GetParam(db::Dataset& Table, const QString& Key, QString& Value)
{
    Value.clear();
    try {
        if (findParam(Table, Key)) Value = Table.fieldByName(QStringLiteral("PARVALUE")).asString();
    } catch (const db::Error&) {
        Value.clear(); // reading a parameter never fails
    }
}

bool SetParam(db::Dataset& Table, const QString& Key, const QString& Value)
{
    // findParam has already moved to the row when it returns true, so edit() changes that very
    // row. Otherwise a new row is appended and needs its PARNAME before the post. Failure is
    // reported by exception; the result is true whenever the call returns.
    if (findParam(Table, Key)) {
        Table.edit();
    } else {
        Table.append();
        Table.fieldByName(QStringLiteral("PARNAME")).setValue(Key);
    }
    Table.fieldByName(QStringLiteral("PARVALUE")).setValue(Value);
    Table.post();
    return true;
}

bool ApplyParamUpdates(db::Dataset& Table)
{
    // The result is kept before closing because the table is closed after a failed write too. The
    // next findParam opens it again.
    const bool saved = SaveCachedUpdates({&Table}, true, false);
    Table.close();
    return saved;
}

void GetRokParam(const QString& key, QString& value)
{
    value.clear();
    if (db::Dataset* t = rokParams()) GetParam(*t, key, value);
}

QString RokParam(const char* name)
{
    QString value;
    GetRokParam(QLatin1String(name), value);
    return value;
}

// The value is compared exactly: "t" or "T " counts as false, although the parameter's name is
// found in any letter case.
bool RokFlag(const char* name)
{
    return RokParam(name) == QLatin1String("T");
}

// Keeps a stored 0 apart from a missing value: "0" gives 0, while "" or "abc" gives nothing.
std::optional<int> RokNumber(const char* name)
{
    bool ok = false;
    const int value = RokParam(name).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void SetRokParam(const QString& key, const QString& value)
{
    SetParam(paramTable(rokParams(), "rok"), key, value);
}

void GetFirmParam(const QString& key, QString& value)
{
    value.clear();
    if (db::Dataset* t = firmParams()) GetParam(*t, key, value);
}

void SetFirmParam(const QString& key, const QString& value)
{
    SetParam(paramTable(firmParams(), "firma"), key, value);
}

int GetWspSprzedazy()
{
    return coefficient(
        QStringLiteral("WSP_SPRZEDAZY"),
        QStringLiteral("W danych startowych deklaracji VAT-7 brak było współczynnika sprzedaży za "
                       "poprzedni rok kalendarzowy. Współczynnik został ustawiony na 100%."));
}

int GetWspSprzedazyJpk()
{
    return coefficient(
        QStringLiteral("WSP_SPRZEDAZY_JPK"),
        QStringLiteral("W danych startowych deklaracji JPK-V7 nie podano współczynnika sprzedaży za "
                       "poprzedni rok kalendarzowy. \r\nWspółczynnik został ustawiony na wartość 100%."));
}

// ---- texts -----------------------------------------------------------------------

QString GetParentNumer(const QString& Numer)
{
    // "201-01-005" has the parent "201-01" and, in GetLastSegment, the last segment "005". A
    // top-level number such as "201" gives an empty text in both.
    const int i = Numer.lastIndexOf(u'-');
    return i < 0 ? QString() : Numer.left(i);
}

QString GetLastSegment(const QString& Numer)
{
    const int i = Numer.lastIndexOf(u'-');
    return i < 0 ? QString() : Numer.mid(i + 1);
}

QString CleanNip(const QString& text, bool force)
{
    return NormalizeNip(text, force);
}

QString RemoveDots(const QString& Text)
{
    QString s = Text;
    return s.remove(u'.');
}

QString FixZeroDates(const QString& Statement)
{
    QString s = Statement;
    return s.replace(QStringLiteral("00/00/0000"), QStringLiteral("12/30/1899"));
}

QString FormatDayMonth(const QDate& Date)
{
    return QStringLiteral("%1-%2")
        .arg(Date.day(), 2, 10, QLatin1Char('0'))
        .arg(Date.month(), 2, 10, QLatin1Char('0'));
}

void FormatFirmAdres(const TZoFirm& Firm, QString& Text)
{
    // UlicaDom may return an empty text, and then the line starts with the blank of " lok. "; the
    // trim at the end removes it. The CR LF is written even when this second line is empty.
    QString linia = UlicaDom(Firm.Ulica, Firm.Dom);
    if (!Firm.Lokal.isEmpty()) linia += QStringLiteral(" lok. ") + Firm.Lokal;
    Text =
        Firm.KodPocztowy + QStringLiteral(" ") + Firm.Miejscowosc + QStringLiteral("\r\n") + linia.trimmed();
}

QString UlicaDom(const QString& Ulica, const QString& Dom)
{
    const QString ulica = Ulica.trimmed();
    if (ulica.isEmpty()) return Dom.trimmed();
    // The outer trim drops the blank left when there is no house number, so "Polna" alone gives
    // "ul. Polna".
    return QString(QStringLiteral("ul. ") + ulica + u' ' + Dom).trimmed();
}

// ---- numbers and dates -----------------------------------------------------------

int MonthsBetween(const QDate& Start, const QDate& End)
{
    // Days play no part: 31 January to 1 February counts 2. November 2023 to February 2024 gives
    // 12 + 2 - 11 + 1 = 4.
    const int n = (End.year() - Start.year()) * 12 + End.month() - Start.month() + 1;
    return n > 0 ? n : 0;
}

void NetOffAmounts(double& A, double& B)
{
    // Taken before either amount changes, since both subtractions need the same value. 100 and 30
    // become 70 and 0; with a negative one, -20 and 50 become 0 and 70.
    const double smaller = A < B ? A : B;
    A -= smaller;
    B -= smaller;
}

QString GetZamknietyCaption(const QDate& Date)
{
    QString druzam;
    GetRokParam(QStringLiteral("DRUZAM"), druzam);
    if (druzam != QStringLiteral("T")) return QString();
    QString closed;
    GetRokParam(QStringLiteral("DATAZAMKNIECIA"), closed);
    bool ok = false;
    const int day = closed.trimmed().toInt(&ok);
    // The closing day itself counts as closed. A missing or unreadable day number reads as not
    // closed.
    return ok && day >= sys::dayNumber(Date) ? QStringLiteral("ZAMKNIĘTY") : QStringLiteral("NIEZAMKNIĘTY");
}

// ---- data routines ---------------------------------------------------------------

qint64 GetMaxValue(db::Table& Table, const QString& Field, const QString& Condition,
                   const QVariantMap& Params)
{
    return SelectMaxValue(Table, Field, Condition, Params);
}

bool IsMonthClosingRunning(db::Database& Db)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT 1 FROM R00007QZ WHERE ID = -1"));
    return st.step();
}

bool CanDeleteKartotekaPoz(db::Database& Db, int EntryId, int Kind, bool Show)
{
    bool used = false;
    {
        db::Statement st(
            Db.connection(),
            QStringLiteral("SELECT ID FROM R00013QZ WHERE IDKART = ? AND IDKARTPOZ = ? LIMIT 1"));
        // The values follow the order of the question marks, dictionary kind first and entry
        // second, which is the reverse of the function's own parameters.
        st.bindAll({Kind, EntryId});
        used = st.step();
    }
    // The statement's block has ended by now, so the query is not left open while the message
    // waits for the user.
    if (used && Show)
        ShowInformation(
            QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
    return !used;
}

void UpdateKontoNazwy(db::Database& Db, const QString& Name, int Kind, int EntryId)
{
    if (Kind == 0 || EntryId == 0) return;
    db::Statement st(Db.connection(),
                     QStringLiteral("UPDATE R00013QZ SET NAZWA = ? WHERE IDKART = ? AND IDKARTPOZ = ?"));
    // An empty name is stored as NULL and a longer one is cut to 50 characters. Each account tied
    // to this kind and entry gets the same name.
    st.bindAll({Name.isEmpty() ? QVariant() : QVariant(Name.left(50)), Kind, EntryId});
    st.exec();
}

int CountDokumenty(db::Database& Db)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT count(ID) AS ILE FROM R00006QZ"));
    return st.step() ? int(st.int64(0)) : 0;
}

// False has two meanings here: no assignment was found, or the year could not be read. Only the
// second one is told to the user, and it is reached both when Connect returns false and when a
// db::Error is caught.
bool HasRachWynAssignments(int Rok, int Firma)
{
    TZoConnect polaczenie; // closed on every way out
    polaczenie.SetRegistry(ZoRegistry);
    polaczenie.SetModule(mQZ);
    polaczenie.SetSessionName(QStringLiteral("ssnRWCheck"));
    polaczenie.SetDatabaseName(QStringLiteral("dbRWCheck"));
    polaczenie.SetTempDir(QStringLiteral("\\qzRwCheck"));
    // Negative numbers are raised to 0 before the conversion; as unsigned, -1 would turn into
    // 4294967295.
    polaczenie.SetFirm(uint32_t(std::max(Firma, 0)));
    polaczenie.SetSpecificData(uint32_t(std::max(Rok, 0)));
    try {
        if (polaczenie.Connect(false, true)) {
            db::Statement st(polaczenie.Database()->connection(),
                             QStringLiteral("SELECT count(RWPOZ.ID) AS ILE FROM R00022QZ RW, R00023QZ RWPOZ "
                                            "WHERE RW.TYP = (SELECT PARVALUE FROM R00017QZ WHERE PARNAME = "
                                            "'RACHWYNPODATK') AND RW.ID = RWPOZ.IDRW"));
            return st.step() && st.int64(0) > 0;
        }
    } catch (const db::Error&) {
        // Told below, as a year that cannot be opened.
    }
    Tell(services::Finding::info(
        QStringLiteral("rachwyn-przypisania"),
        QStringLiteral("Nie udało się stwierdzić czy są przypisania do Rachunku Zysków "
                       "i Strat dla firmy %1 w roku %2.")
            .arg(Firma)
            .arg(Rok)));
    return false;
}

void ApplyWebCacheUpdates(db::ChangeLog& DataSet, db::Database& Db)
{
    // A row still being edited has to be posted first, or its changes would be missing from the
    // log that is written next.
    if (DataSet.state() == db::Dataset::State::Edit || DataSet.state() == db::Dataset::State::Insert)
        DataSet.post();
    if (!DataSet.updatesPending()) return;
    // When this throws, commitUpdates below is not reached, so the log is not cleared here after a
    // failed write.
    DataSet.applyUpdates(Db);
    if (DataSet.updatesPending()) DataSet.commitUpdates();
}

// ---- messages and files ------------------------------------------------------------

void ShowDataSetError(db::Dataset::UpdateKind updateKind)
{
    const QString what = updateKind == db::Dataset::UpdateKind::Insert   ? QStringLiteral("dodania")
                         : updateKind == db::Dataset::UpdateKind::Delete ? QStringLiteral("skasowania")
                                                                         : QStringLiteral("modyfikacji");
    ShowInformation(QStringLiteral("Bład podczas ") + what + QStringLiteral(" danych"));
}

bool ListFiles(const QString& Mask, QStringList& List, bool Clear)
{
    // The list is emptied before the folder is looked at, so with Clear it is empty also when the
    // answer is false. Without Clear the names are added to those already there.
    if (Clear) List.clear();
    const QFileInfo mask(Mask);
    const QDir dir = mask.dir();
    if (!dir.exists()) return false;
    // Wildcards work in the last part of the mask only; the folder part is taken literally. Hidden
    // files are included, in name order, and a folder with no match still answers true.
    const QStringList names = dir.entryList({mask.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        List << dir.path() + u'/' + name;
    return true;
}

void ChooseKartoteka(int& Kind, int& EntryId)
{
    // The chooser works on copies, and the entry starts at 0, so an earlier EntryId is not handed
    // to it. Cancelling, or having no chooser set, clears both of the caller's values instead of
    // keeping the old choice.
    int kind = Kind;
    int id = 0;
    const auto& choose = services::accounts().chooseKartoteka;
    if (choose && choose(kind, id)) {
        Kind = kind;
        EntryId = id;
    } else {
        Kind = 0;
        EntryId = 0;
    }
}

// ---- printouts ---------------------------------------------------------------------

namespace {
// The printouts' name in their footers.
constexpr char16_t kReportFooterTitle[] = u"zomuqz ";
} // namespace

void GetPageCaption(bool& First, bool& Last, QString& Caption)
{
    report::pageCaption(First, Last, Caption);
}

void SetReportDataSet(report::Report& Report, db::Dataset* DataSet)
{
    Report.setDataSet(DataSet);
}

void SetReportFooter(report::Report& Report)
{
    // The cast gives null when the element is absent or is not a label, and the report is then
    // left as it is.
    if (auto* label = dynamic_cast<report::Label*>(Report.findElement(QStringLiteral("qrlWersja"))))
        label->caption = QString::fromUtf16(kReportFooterTitle) + QStringLiteral("wersja ") + VersionText;
}

void SetReportMargins(report::Report& Report)
{
    // The two margins add up to 20, so changing the setting shifts the print without resizing its
    // area. On a portrait page "5" gives 5 and 15, "35" is limited to 20 and 0, and an empty text
    // gives 10 and 10.
    constexpr int kDefault = 10, kBoth = 20;
    QString text;
    ReadUserData(QStringLiteral("DRUK_MARG_GORA"), text);
    bool ok = false;
    int margin = text.trimmed().toInt(&ok);
    if (!ok) margin = kDefault;
    // Beyond 20 the opposite margin would be negative and print off the paper.
    margin = std::clamp(margin, 0, kBoth);
    if (Report.orientation == report::Orientation::Landscape) {
        Report.leftMargin = margin;
        Report.rightMargin = kBoth - margin;
    } else {
        Report.topMargin = margin;
        Report.bottomMargin = kBoth - margin;
    }
}

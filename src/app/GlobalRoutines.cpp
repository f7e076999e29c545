// Program-wide flags and shared small routines; see GlobalRoutines.h.
#include "app/GlobalRoutines.h"

#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/DateUtils.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/Dates.h"
#include "services/Services.h"
#include "ui/BitSelect.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoInfoWindow.h"
#include "ui/aprstore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

QString VersionText;
QString VersionMajorMinor;
QString VersionBuild;
bool TestZnaczniki = false;
bool KolorujUjemne = false;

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
    TestZnaczniki = false;
    for (const QString& a : Arguments)
        if (a.compare(QStringLiteral("/TEST_ZNACZNIKI"), Qt::CaseInsensitive) == 0) TestZnaczniki = true;
}

// ---- parameters ------------------------------------------------------------------

namespace {

bool findParam(db::Dataset& Table, const QString& Key)
{
    if (!Table.isActive()) Table.open();
    db::LocateOptions options;
    options.caseInsensitive = true;
    return Table.locate(QStringLiteral("PARNAME"), Key, options);
}

db::Dataset& paramTable(const std::function<db::Dataset*()>& slot, const char* level)
{
    db::Dataset* t = slot ? slot() : nullptr;
    if (!t) throw db::Error(QStringLiteral("Brak tabeli parametrów (%1)").arg(QLatin1String(level)));
    return *t;
}

int coefficient(const QString& key, const QString& info)
{
    QString value;
    GetFirmParam(key, value);
    bool ok = false;
    const int result = value.trimmed().toInt(&ok);
    if (ok) return result;
    SetFirmParam(key, QStringLiteral("100"));
    ApplyParamUpdates(paramTable(services::app().firmParams, "firma"));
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

void ApplyParamUpdates(db::Dataset& Table)
{
    SaveCachedUpdates({&Table}, true, false);
    Table.close();
}

void GetRokParam(const QString& Key, QString& Value)
{
    Value.clear();
    if (db::Dataset* t = services::app().rokParams ? services::app().rokParams() : nullptr)
        GetParam(*t, Key, Value);
}

void SetRokParam(const QString& Key, const QString& Value)
{
    SetParam(paramTable(services::app().rokParams, "rok"), Key, Value);
}

void GetFirmParam(const QString& Key, QString& Value)
{
    Value.clear();
    if (db::Dataset* t = services::app().firmParams ? services::app().firmParams() : nullptr)
        GetParam(*t, Key, Value);
}

void SetFirmParam(const QString& Key, const QString& Value)
{
    SetParam(paramTable(services::app().firmParams, "firma"), Key, Value);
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
    const int i = Numer.lastIndexOf(u'-');
    return i < 0 ? QString() : Numer.left(i);
}

QString GetLastSegment(const QString& Numer)
{
    const int i = Numer.lastIndexOf(u'-');
    return i < 0 ? QString() : Numer.mid(i + 1);
}

QString CleanNip(const QString& Text, bool Force)
{
    QString s = Text;
    s.remove(u'-');
    s = s.toUpper();
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))) return QString();
    return s.size() == 10 || Force ? s : QString();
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
    Text = Firm.KodPocztowy + QStringLiteral(" ") + Firm.Miejscowosc + QStringLiteral("\r\nul. ") +
           Firm.Ulica + QStringLiteral(" ") + Firm.Dom;
    if (!Firm.Lokal.isEmpty()) Text += QStringLiteral(" lok. ") + Firm.Lokal;
}

// ---- numbers and dates -----------------------------------------------------------

int MonthsBetween(const QDate& Start, const QDate& End)
{
    const int n = (End.year() - Start.year()) * 12 + End.month() - Start.month() + 1;
    return n > 0 ? n : 0;
}

void NetOffAmounts(double& A, double& B)
{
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
        st.bindAll({Kind, EntryId});
        used = st.step();
    }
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
    st.bindAll({Name.isEmpty() ? QVariant() : QVariant(Name.left(50)), Kind, EntryId});
    st.exec();
}

int CountDokumenty(db::Database& Db)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT count(ID) AS ILE FROM R00006QZ"));
    return st.step() ? int(st.int64(0)) : 0;
}

void ApplyWebCacheUpdates(db::ChangeLog& DataSet, db::Database& Db)
{
    if (DataSet.state() == db::Dataset::State::Edit || DataSet.state() == db::Dataset::State::Insert)
        DataSet.post();
    if (!DataSet.updatesPending()) return;
    DataSet.applyUpdates(Db);
    if (DataSet.updatesPending()) DataSet.commitUpdates();
}

// ---- windows ---------------------------------------------------------------------

void ShowDataSetError(int UpdateKind)
{
    const QString what = UpdateKind == 1   ? QStringLiteral("dodania")
                         : UpdateKind == 2 ? QStringLiteral("skasowania")
                                           : QStringLiteral("modyfikacji");
    ShowInformation(QStringLiteral("Bład podczas ") + what + QStringLiteral(" danych"));
}

void KeepComboKeys(QWidget* Form, int& Key)
{
    // The form's own focus child: it stays the combo while the list window has the focus.
    QWidget* focused = Form ? Form->focusWidget() : nullptr;
    if (!focused) return;
    auto* combo = qobject_cast<QComboBox*>(focused);
    if (!combo && focused->parentWidget())
        combo = qobject_cast<QComboBox*>(focused->parentWidget()); // the line edit of an editable combo
    if (combo && combo->view() && combo->view()->isVisible()) Key = 0;
}

bool ListFiles(const QString& Mask, QStringList& List, bool Clear)
{
    if (Clear) List.clear();
    const QFileInfo mask(Mask);
    const QDir dir = mask.dir();
    if (!dir.exists()) return false;
    const QStringList names = dir.entryList({mask.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        List << dir.path() + u'/' + name;
    return true;
}

bool SetupPropertiesStore(TAutoPropertiesStore& Store, const QString& NameSuffix, bool PerYear,
                          const QString& Ident, int FirmNumer, int Rok)
{
    QString path;
    if (!BuildProfileIniPath(Ident, mQZ, Ident + NameSuffix, path, PerYear ? Rok : -1, FirmNumer))
        return false;
    Store.setIniFileName(path);
    Store.setActive(true);
    Store.RestoreProperties();
    return true;
}

void SelectTopLevelRows(db::Dataset& DataSet, TBitSelect& Selection)
{
    Selection.SetAll(false);
    if (!DataSet.isActive()) return;
    db::ControlsDisabled quiet(DataSet);
    db::KeepPosition keep(DataSet);
    QSet<int> ids;
    for (DataSet.first(); !DataSet.eof(); DataSet.next())
        ids.insert(DataSet.fieldByName(QStringLiteral("ID")).asInt());
    for (DataSet.first(); !DataSet.eof(); DataSet.next())
        if (!ids.contains(DataSet.fieldByName(QStringLiteral("IDPARENT")).asInt()))
            Selection.SetSelected(DataSet.recNo(), true);
}

bool IsStatementWindowOpen()
{
    // Windows carry their class name without the "T" as object name.
    static const QStringList kStatements = {QStringLiteral("frmZestBilansTab"),
                                            QStringLiteral("frmZestRachWyn"), QStringLiteral("frmZestSald"),
                                            QStringLiteral("frmZestF01")};
    // The statements are MDI children of the main window.
    QMdiArea* area = MdiArea();
    if (!area) return false;
    const QList<QMdiSubWindow*> children = area->subWindowList();
    for (QMdiSubWindow* sub : children) {
        QWidget* w = sub->widget();
        if (w && kStatements.contains(w->objectName())) {
            ShowInformation(
                QStringLiteral("Proszę zamknąć wyświetlane zestawienie bilansowe i spróbować ponownie."));
            return true;
        }
    }
    return false;
}

void ChooseKartoteka(int& Kind, int& EntryId)
{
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

void DeleteKartotekaPozycje(QWidget* Grid, db::Dataset& DataSet, TBitSelect& Selection,
                            const QString& NameField, int Kind)
{
    if (!ZoUser || !ZoUser->HasRight(3, true)) return;
    db::Database* year = db::Database::find(QStringLiteral("dbFirmRok"));
    if (!year) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    const auto entryId = [&] { return DataSet.fieldByName(QStringLiteral("ID")).asInt(); };

    if (Selection.SelectedCount() == 0) {
        if (!DataSet.isEmpty() && CanDeleteKartotekaPoz(*year, entryId(), Kind, true) &&
            AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane podświetlonej pozycji?"), 2) ==
                IDYES)
            DataSet.remove();
        return;
    }
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować  zaznaczone pozycje kartoteki?"), 2) !=
            IDYES ||
        AskConfirmation(QStringLiteral("UWAGA! Zostaną skasowane wszystkie zaznaczone pozycje kartoteki. "
                                       "Czy kontynuować?"),
                        2) != IDYES)
        return;

    QStringList refused;
    {
        TProgressBox progress;
        progress.Caption = QStringLiteral("Usuwanie pozycji kartoteki");
        progress.Info = QStringLiteral("Proszę czekać...");
        progress.Max = DataSet.recordCount();
        progress.Show();
        {
            db::ControlsDisabled quiet(DataSet);
            // Record numbers shift as rows go: walk from the end.
            for (int recNo = DataSet.recordCount(); recNo >= 1; --recNo) {
                if (Selection.GetSelected(recNo)) {
                    DataSet.setRecNo(recNo);
                    if (CanDeleteKartotekaPoz(*year, entryId(), Kind, false))
                        DataSet.remove();
                    else
                        refused << QStringLiteral("Nie można usunąć pozycji: ") +
                                       DataSet.fieldByName(NameField).asString();
                }
                progress.StepIt();
            }
            DataSet.first();
        }
        progress.Close();
    }
    if (Grid) Grid->update();
    if (refused.isEmpty()) {
        ShowInformation(QStringLiteral("Usuwanie pozycji kartotek zostało zakończone."));
    } else {
        TZoInfoWindow info;
        info.setCaption(QStringLiteral("Usuwanie pozycji kartoteki"));
        info.setText(QStringLiteral("Nie można usunąć pozycji powiązanych z planem kont."));
        info.setInfo(refused);
        info.Execute();
    }
    Selection.SetAll(false);
}

void registerGlobalRoutineServices()
{
    services::App& app = services::app();
    app.showDataSetError = [](int kind) { ShowDataSetError(kind); };
    // The session's objects, unless someone has already put his own there.
    if (!app.currentUserIdent)
        app.currentUserIdent = [] { return ZoUser ? ZoUser->Identifier() : QString(); };
    if (!app.rokParams) app.rokParams = []() -> db::Dataset* { return DM ? &DM->tblParams : nullptr; };
    if (!app.firmParams) app.firmParams = []() -> db::Dataset* { return DMF ? &DMF->tblParams : nullptr; };
}

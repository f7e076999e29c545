// The fixed-asset notes import; see ImportFA.h.
#include "exchange/ImportFA.h"

#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "documents/CheckDekret.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentZapis.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Progress.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The key of the numbering lock; ImportujPK must take and release it with the same value.
constexpr int kLockNumeracji = -3;
// Counters for the identifiers of the new rows: the first for documents (R00006QZ), the second for
// their entries (R00032QZ).
constexpr int kLicznikDok = 3, kLicznikZapis = 4;

// Amounts are rounded to two decimals before they are added and again before they are compared,
// because binary sums drift: 0.1 + 0.2 is not equal to 0.3 as a double, but both round to 0.30.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

db::FieldDef f(const char* name, db::FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size, false};
}

// The year-first form sorts as text in calendar order: '2024-02-09' comes before '2024-10-01'.
QString q(const QDate& d)
{
    return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
}

} // namespace

// Built once, on the first call, and kept until the program ends, so a database may hold the
// address it is given through setSchema.
const db::Schema& ModuleCatalogueFA()
{
    static const db::Schema schema = [] {
        using T = db::FieldType;
        db::Schema s(1);
        db::TableDef assets{QStringLiteral("F00004FA"), {f("ID", T::Integer), f("NAZWA", T::String, 50), f("OKRESLENIE", T::String, 70)}, {QStringLiteral("ID")}, {}};
        db::TableDef events{QStringLiteral("F00007FA"), {f("ID", T::Integer), f("DATA1", T::DateTime), f("ID_SRODKA", T::Integer)}, {QStringLiteral("ID")}, {}};
        // ZAKSIEGOWANE is the note's state: BuildFilter picks 'N' as not yet booked, and
        // ImportujPK sets 'T' after the document is saved.
        db::TableDef notes{QStringLiteral("F00008FA"),
                           {f("ID", T::Integer), f("NUMERDOK", T::String, 30), f("DATAWYST", T::DateTime),
                            f("DATAKSIEG", T::DateTime), f("ZAKSIEGOWANE", T::String, 1)},
                           {QStringLiteral("ID")},
                           {{QStringLiteral("NUMERDOK"), {QStringLiteral("NUMERDOK")}, false, false}}};
        // IDPK ties a line to its note in F00008FA, IDWYD to the event in F00007FA that supplies
        // the operation date.
        db::TableDef items{QStringLiteral("F00009FA"),
                           {f("ID", T::Integer), f("IDPK", T::Integer), f("OPERACJA", T::String, 30),
                            f("KONTOWN", T::String, 20), f("KONTOMA", T::String, 20), f("KWOTA", T::Float),
                            f("IDWYD", T::Integer), f("INFO1", T::String, 1)},
                           {QStringLiteral("ID")},
                           {{QStringLiteral("IDPK"), {QStringLiteral("IDPK")}, false, false}}};
        for (db::TableDef* t : {&assets, &events, &notes, &items})
            s.add(*t);
        return s;
    }();
    return schema;
}

QString FolderFA(const QString& Root, int FirmNumber)
{
    return TZoLogin::FirmFolder(Root, FirmNumber, mFA);
}

// A null result comes with the reason in Message, while success leaves Message untouched; callers
// should therefore test the pointer, not the text.
std::unique_ptr<db::Database> OpenModuleFA(QString& Message)
{
    if (!ZoFirm || DataDir.isEmpty()) {
        Message = QStringLiteral("Moduł Środki Trwałe nie jest zainstalowany w systemie.");
        return {};
    }
    const QString folder = FolderFA(DataDir, ZoFirm->Numer);
    // Looking for the data file first lets a firm without the module get a plain "not installed"
    // message instead of a database error.
    if (!QFileInfo(folder + QStringLiteral("/data.sqlite")).isFile()) {
        Message = QStringLiteral("Moduł Środki Trwałe nie jest zainstalowany dla tej firmy (brak katalogu danych ") +
                  QDir::toNativeSeparators(folder) + QStringLiteral(").");
        return {};
    }
    try {
        return OpenModuleLocation(QStringLiteral("SrodkiTrwale"), QStringLiteral("ssnSrodkiTrwale"), folder,
                                  &ModuleCatalogueFA());
    } catch (const std::exception& e) {
        // Said, not swallowed: which folder and why.
        Message = QStringLiteral("Nie można otworzyć danych modułu Środki Trwałe w katalogu ") +
                  QDir::toNativeSeparators(folder) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return {};
    }
}

// Reports trouble by exception, never by a null pointer; OpenModuleFA turns that into a message.
// Without a Schema the database is returned as opened, with no check of its tables.
std::unique_ptr<db::Database> OpenModuleLocation(const QString& Name, const QString& Session, const QString& Folder,
                                                 const db::Schema* Schema, bool Create)
{
    auto db = std::make_unique<db::Database>(Name, Session);
    db->setFolder(Folder);
    if (Schema) db->setSchema(Schema);
    db->open(Create);
    if (!Schema) return db;
    // This must precede the table check below, since a newly created database gets its tables
    // here.
    if (Create) db::bringToVersion(*db, *Schema);
    // Only the presence of the tables is checked, not their columns. The missing table's name goes
    // into the exception and so reaches the user.
    for (const db::TableDef& t : Schema->tables())
        if (!db::tableExists(*db, t.name)) throw db::Error(QStringLiteral("brak tabeli ") + t.name);
    return db;
}

// Joins the active conditions with AND; the result is empty when nothing is restricted, so the
// caller must not add a bare "where". Unbooked notes issued in January 2024 give ZAKSIEGOWANE='N'
// AND DATAWYST>='2024-01-01' AND DATAWYST<='2024-01-31'. Run CheckFilter first: an invalid date
// would be written here as an empty literal.
QString BuildFilter(const TFiltrPK& F)
{
    QStringList parts;
    if (!F.PokazZaksiegowane) parts << QStringLiteral("ZAKSIEGOWANE='N'");
    if (!F.WszystkieWyst)
        parts << QStringLiteral("DATAWYST>=") + q(F.WystOd) + QStringLiteral(" AND DATAWYST<=") + q(F.WystDo);
    if (!F.WszystkieKsieg)
        parts << QStringLiteral("DATAKSIEG>=") + q(F.KsiegOd) + QStringLiteral(" AND DATAKSIEG<=") + q(F.KsiegDo);
    return parts.join(QStringLiteral(" AND "));
}

// An empty result means the filter can be used. Validity is tested before order, and a range
// switched off by its "Wszystkie" flag is not examined. A range of a single day, with both ends
// equal, is accepted.
QString CheckFilter(const TFiltrPK& F)
{
    if ((!F.WszystkieWyst && (!F.WystOd.isValid() || !F.WystDo.isValid())) ||
        (!F.WszystkieKsieg && (!F.KsiegOd.isValid() || !F.KsiegDo.isValid())))
        return QStringLiteral("Błąd podczas próby filtracji bazy.");
    if (!F.WszystkieWyst && F.WystDo < F.WystOd) return QStringLiteral("Błędnie określony przedział dat wystawienia.");
    if (!F.WszystkieKsieg && F.KsiegDo < F.KsiegOd)
        return QStringLiteral("Błędnie określony przedział dat ujęcia w księgach.");
    return {};
}

namespace {

struct Nota
{
    int Id = 0;
    QString Numer;
    QDate Wyst, Ksieg;
};

// An empty Wn or Ma means the line posts to one side only. Wydarzenie holds IDWYD, the key of the
// event row.
struct Pozycja
{
    QString Operacja, Wn, Ma;
    double Kwota = 0;
    int Wydarzenie = 0;
};

} // namespace

// Imports the marked notes one by one in the order of Widok, each as one document with its
// entries. A note that fails a check or cannot be saved adds its reason to Odmowy and the run goes
// on, so earlier documents stay. The accounting data go to the firm's year database, while the
// notes are read and marked in Modul.
TImportFAWynik ImportujPK(db::Database& Modul, const QList<int>& Widok, const QSet<int>& Marked)
{
    TImportFAWynik w;
    if (!ZoUser || !ZoUser->HasRight(Right::EnterDocuments, true)) return w;
    db::Database& rok = DM->dbFirmRok;
    const QString ident = ZoUser->Identifier();
    QString holder;
    // Held for the whole run, so that others who take the same lock cannot number documents
    // between the notes of this import.
    if (!LockDokument(rok, kLockNumeracji, ident, ZoUser->FullName(), holder)) {
        w.Komunikat = QStringLiteral("Inny użytkownik zapisuje dokument.\r\nSpróbuj ponownie za chwilę.");
        return w;
    }
    // Declared only once the lock is held, so a refused lock is not released. From here on the
    // destructor frees it on every way out, exceptions included.
    struct Release
    {
        db::Database& rok;
        QString ident;
        ~Release() { ReleaseLock(rok, kLockNumeracji, ident); }
    } release{rok, ident};
    const QString symbol = RokParam("SYMBOL_IMPORTFA").trimmed();
    if (symbol.isEmpty()) {
        w.Komunikat = QStringLiteral("Brak zdefiniowanego parametru.\r\nW parametrach programu należy zdefiniować "
                                     "parametr określający do jakiego dziennika będą importowane dokumenty.");
        return w;
    }
    // Set only after the right, the lock and the target register have been confirmed; the returns
    // above leave it alone.
    w.Wykonano = true;
    // The closing date is stored as a day number; an empty or non-numeric parameter gives 0.
    const int zamkniecie = RokParam("DATAZAMKNIECIA").trimmed().toInt();
    const QDate poczatek = CurrentRok.PoczRoku.date(), koniec = CurrentRok.KoniecRoku.date();

    services::ProgressRun progress(QStringLiteral("Importowanie dokumentów z modułu FA"), QString(), int(Widok.size()));
    db::ChangeLog dok, zapis;
    dok.setUpdateTable(QStringLiteral("R00006QZ"));
    zapis.setUpdateTable(QStringLiteral("R00032QZ"));
    for (int idNoty : Widok) {
        Nota n;
        {
            db::Statement st(Modul.connection(),
                             QStringLiteral("select ID, NUMERDOK, DATAWYST, DATAKSIEG from F00008FA where ID = ?"));
            st.bind(1, idNoty);
            // A note deleted since the view was built is passed over without a refusal.
            if (!st.step()) continue;
            n.Id = idNoty;
            n.Numer = st.text(1);
            n.Wyst = db::dateTimeFromStorage(st.text(2)).date();
            n.Ksieg = db::dateTimeFromStorage(st.text(3)).date();
        }
        // The step comes before the test of Marked because the progress total is the size of the
        // whole view, not the number of marked notes.
        progress.step(QStringLiteral("Dokument: ") + n.Numer);
        if (!Marked.contains(idNoty)) continue;
        // Both ends of the year are allowed. This check also guarantees a valid DATAKS for the
        // document below.
        if (!n.Ksieg.isValid() || n.Ksieg < poczatek || n.Ksieg > koniec) {
            w.Odmowy << n.Numer + QStringLiteral(" nie pochodzi z bieżącego roku obrachunkowego.");
            continue;
        }
        // The closing day itself counts as closed: with books closed on 31 January, a note dated
        // 31 January is refused and one dated 1 February goes on.
        if (sys::dayNumber(n.Ksieg) <= zamkniecie) {
            w.Odmowy << QStringLiteral("Dokument ") + n.Numer + QStringLiteral(" pochodzi z zamkniętego okresu.");
            continue;
        }
        QList<Pozycja> pozycje;
        {
            db::Statement st(Modul.connection(), QStringLiteral("select OPERACJA, KONTOWN, KONTOMA, KWOTA, IDWYD from "
                                                                "F00009FA where IDPK = ? order by ID"));
            st.bind(1, idNoty);
            while (st.step())
                pozycje.append({st.text(0), st.text(1), st.text(2), st.real(3), int(st.int64(4))});
        }
        // The condition is there to bring the columns without rows. Loading anew for each note
        // also drops whatever a refused note left in the two change logs.
        dok.load(rok, QStringLiteral("select * from R00006QZ where ID = -1"));
        zapis.load(rok, QStringLiteral("select * from R00032QZ where ID = -1"));
        // Drawn before the lines are checked because the entries need it for IDDOK; identifiers
        // taken for a note that is then refused are not used again here.
        const int idDok = int(NextStoredNumber(rok, kLicznikDok));
        dok.append();
        dok.fieldByName(QStringLiteral("ID")).setAsInt(idDok);
        dok.fieldByName(QStringLiteral("SYMBOL")).setAsString(symbol);
        dok.fieldByName(QStringLiteral("NUMERDOW")).setAsString(n.Numer);
        dok.fieldByName(QStringLiteral("DATAKS")).setAsDate(n.Ksieg);
        dok.fieldByName(QStringLiteral("DATAWPR")).setAsDate(QDate::currentDate());
        // Left unset when the note has no valid issue date.
        if (n.Wyst.isValid()) dok.fieldByName(QStringLiteral("DATADOWODU")).setAsDate(n.Wyst);
        dok.fieldByName(QStringLiteral("KODDEKR")).setAsString(QStringLiteral("EFA"));
        dok.fieldByName(QStringLiteral("KODOPER")).setAsString(ident);
        for (const char* flag : {"ZAKS", "SAMVAT", "MODYF"})
            dok.fieldByName(QString::fromLatin1(flag)).setAsString(QStringLiteral("N"));
        bool odrzucona = false;
        double wn = 0, ma = 0, pozaWn = 0, pozaMa = 0;
        int dekrety = 0;
        for (const Pozycja& p : pozycje) {
            QString message;
            bool errorWn = false, errorMa = false, errorKwota = false;
            // A bad line refuses the whole note, but the loop continues so that the messages of
            // its other lines are collected too.
            CheckDekret(p.Wn, p.Ma, p.Kwota, 0, message, errorWn, errorMa, errorKwota);
            if (errorWn || errorMa || errorKwota || !message.isEmpty()) {
                odrzucona = true;
                if (!message.isEmpty()) w.Odmowy << QStringLiteral("Dokument ") + n.Numer + QStringLiteral(": ") + message;
                continue;
            }
            {
                // The document has one operation date but each line may name an event, so the last
                // accepted line in ID order whose event has a date decides. This works because dok
                // stays unposted until all lines are done.
                db::Statement st(Modul.connection(), QStringLiteral("select DATA1 from F00007FA where ID = ?"));
                st.bind(1, p.Wydarzenie);
                if (st.step() && !st.isNull(0))
                    dok.fieldByName(QStringLiteral("DATAOPERACJI")).setAsDate(db::dateTimeFromStorage(st.text(0)).date());
            }
            zapis.append();
            zapis.fieldByName(QStringLiteral("ID")).setAsInt(int(NextStoredNumber(rok, kLicznikZapis)));
            zapis.fieldByName(QStringLiteral("IDDOK")).setAsInt(idDok);
            // An empty side is left unset rather than stored as an empty account number.
            if (!p.Wn.isEmpty()) zapis.fieldByName(QStringLiteral("KONTOWN")).setAsString(p.Wn);
            if (!p.Ma.isEmpty()) zapis.fieldByName(QStringLiteral("KONTOMA")).setAsString(p.Ma);
            zapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(p.Kwota);
            zapis.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
            zapis.fieldByName(QStringLiteral("OPIS")).setAsString(p.Operacja);
            zapis.fieldByName(QStringLiteral("TYPROZR")).setAsInt(0);
            // The entry is only held in the change log at this point; applyUpdates writes it
            // together with the document.
            zapis.post();
            ++dekrety;
            TKontoRec kWn, kMa;
            // Accounts of kind "P" are off-balance and are summed apart, since each group must
            // balance by itself.
            const bool pozabilansoweWn = ReadDekretKonto(p.Wn, kWn) && kWn.RODZAJ == QLatin1String("P");
            const bool pozabilansoweMa = ReadDekretKonto(p.Ma, kMa) && kMa.RODZAJ == QLatin1String("P");
            // Each side goes to the sum of its own account's kind. A line of 100 with an ordinary
            // Wn and an off-balance Ma gives wn = 100 and pozaMa = 100, so the note is refused
            // unless other lines level both pairs. A split such as Wn 100 against Ma 60 and Ma 40
            // balances.
            if (!p.Wn.isEmpty()) (pozabilansoweWn ? pozaWn : wn) += r2(p.Kwota);
            if (!p.Ma.isEmpty()) (pozabilansoweMa ? pozaMa : ma) += r2(p.Kwota);
        }
        // Skipped after a bad line, whose amount is missing from the sums and would cause a
        // misleading message. The count of entries matters for a note without lines, where all
        // sums are 0 and agree.
        if (!odrzucona) {
            QString reason;
            if (r2(wn) != r2(ma))
                reason = QStringLiteral(": suma po stronie WN i MA na kontach innych niż pozabilansowe nie zgadza się.");
            else if (r2(pozaWn) != r2(pozaMa))
                reason = QStringLiteral(": suma po stronie WN i MA na kontach pozabilansowych nie zgadza się.");
            else if (dekrety == 0)
                reason = QStringLiteral(": brak dekretów.");
            if (!reason.isEmpty()) {
                odrzucona = true;
                w.Odmowy << QStringLiteral("Dokument ") + n.Numer + reason;
            }
        }
        if (odrzucona) {
            // Drops the document row still being edited; nothing has been written to the year
            // database's document tables for this note.
            dok.cancel();
            continue;
        }
        try {
            // The number is drawn and the document written in one transaction.
            db::Transaction t(rok);
            // The number has to be in the record before post. If this or the saving throws, the
            // marking below is skipped, so the note stays unbooked and can be imported again.
            NumberDokument(KontekstNumeracjiRoku(true), dok, 0, false, true);
            dok.post();
            db::applyUpdates(rok, {&dok, &zapis});
            t.commit();
        } catch (const std::exception& e) {
            w.Odmowy << QStringLiteral("Dokument ") + n.Numer + QStringLiteral(": ") + QString::fromUtf8(e.what());
            continue;
        }
        // The mark goes to the module's own database, which transaction t does not cover. It must
        // follow the commit, or a failed save could leave a note marked with no document behind
        // it.
        db::Statement mark(Modul.connection(), QStringLiteral("update F00008FA set ZAKSIEGOWANE = 'T' where ID = ?"));
        mark.bind(1, idNoty);
        mark.exec();
        w.Zaimportowane << idNoty;
    }
    // The closing message appears only when nothing was refused; otherwise the reasons in Odmowy
    // tell the outcome.
    if (w.Odmowy.isEmpty()) w.Komunikat = QStringLiteral("Import dokumentów został zakończony.");
    // An open document list is reloaded so that it shows the imported documents.
    if (DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
    return w;
}

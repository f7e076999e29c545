// Entering the posting rows into the books; see EksportBase.h.
#include "exchange/EksportBase.h"

#include "accounts/KontoUpdate.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/RecordLocks.h"
#include "app/RefreshTimer.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/ZoUser.h"
#include "documents/CheckDekret.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentZapis.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Progress.h"

#include <memory>

namespace {

// Taken in BeforeExport and given back in AfterExport, or in the destructor when the run never got
// that far. The three calls must pass the same number and the same ident(User), or the lock stays
// behind.
constexpr int kLockNumeracji = -3;
// Counters for NextStoredNumber: the first gives the ids of documents, the second the ids of
// postings.
constexpr int kLicznikDok = 3, kLicznikZapis = 4;

// The books of the current firm and year. DM is not tested here, so the data module must exist
// before an export object does any work on the books.
db::Database& rok()
{
    return DM->dbFirmRok;
}

// The logged-in user's identifier, or the name given to the constructor when nobody is logged in.
// Taking and releasing the lock both go through here, so that they name the same holder.
QString ident(const QString& User)
{
    return ZoUser ? ZoUser->Identifier() : User;
}

// An account of a posting row: trimmed, one trailing "-" off, trimmed again.
QString kontoWiersza(const QString& Pole)
{
    // " 201-5- " gives "201-5" and a lone "-" gives an empty account. Only one dash is taken off:
    // "201-5--" keeps one and becomes "201-5-".
    QString k = Pole.trimmed();
    if (k.endsWith(QLatin1Char('-'))) k.chop(1);
    return k.trimmed();
}

// The table's database by the first letter of its name; the name and the field
// must be the catalogue's, so that nothing from outside becomes SQL.
db::Database& bazaTabeli(const QString& Tabela, const QStringList& Pola)
{
    // "D" tables live in the global database and "R" tables in the year's, whatever the letter
    // case. Another first letter throws before the catalogue is asked.
    const bool globalna = Tabela.startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
    if (!globalna && !Tabela.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        throw db::Error(QStringLiteral("Nieznana tabela: ") + Tabela);
    const db::TableDef* t = (globalna ? GlobalCatalogue() : YearCatalogue()).table(Tabela);
    if (!t) throw db::Error(QStringLiteral("Nieznana tabela: ") + Tabela);
    // An empty name is let through because callers pass an empty condition field when they have no
    // condition.
    for (const QString& p : Pola)
        if (!p.isEmpty() && !t->field(p)) throw db::Error(QStringLiteral("Nieznane pole: ") + Tabela + u'.' + p);
    if (globalna) {
        if (!DMG) throw db::Error(QStringLiteral("Brak połączenia z bazą globalną."));
        return DMG->dbGlobal;
    }
    return rok();
}

// Genitive forms, made to fit after "do kartoteki" in DodajKartoteke's message. The letters are
// UTF-8, so the caller must decode them with fromUtf8; fromLatin1, used for the plain table names,
// would spoil them.
const char* nazwaKartoteki(int Kind)
{
    switch (Kind) {
    case 1: return "kontrahentów";
    case 2: return "pracowników";
    case 3: return "udziałowców";
    case 4: return "środków trwałych";
    case 5: return "urzędów";
    case 6: return "rachunków bankowych";
    default: return "dodatkowej";
    }
}

struct TTabelaKartoteki
{
    const char* tabela;
    int licznik; // 0: the largest ID plus one
    const char* poleNazwy;
};

// Kind 7, the additional dictionaries, takes the default branch; DodajKartoteke lets only 1 to 7
// get here. Kind 3 is the one without a counter: its table is a global one, while the counters are
// drawn from the year's database.
TTabelaKartoteki tabelaKartoteki(int Kind)
{
    switch (Kind) {
    case 1: return {"R00015QZ", 17, "NAZWASKROCONA"};
    case 2: return {"R00018QZ", 18, "NAZWISKO"};
    case 3: return {"D00008QZ", 0, "NAZWISKO"};
    case 4: return {"R00025QZ", 21, "OKRESLENIE"};
    case 5: return {"R00029QZ", 23, "NAZWA"};
    case 6: return {"R00001QZ", 12, "NAZWA"};
    default: return {"R00012QZ", 16, "NAZWAPOZYCJI"};
    }
}

// Table and column names are joined into the SQL as they stand, so they must come from the code
// and never from imported data; the values are bound. Two fields ID and NUMER give "(ID,NUMER)
// values (?,?)", names and values keeping the order of the list.
void insertRow(db::Database& Db, const QString& Tabela, const QList<std::pair<QString, QVariant>>& Pola)
{
    QStringList names, marks;
    QVariantList values;
    for (const auto& [n, v] : Pola) {
        names << n;
        marks << QStringLiteral("?");
        values << v;
    }
    db::Statement st(Db.connection(), QStringLiteral("insert into ") + Tabela + QStringLiteral(" (") +
                                          names.join(u',') + QStringLiteral(") values (") + marks.join(u',') +
                                          u')');
    st.bindAll(values);
    st.exec();
}

} // namespace

// ---- the progress box --------------------------------------------------------------------

struct TEksportBaseProgress
{
    std::unique_ptr<services::ProgressRun> run;
    // The maximum the box was built with (-1: no box) and the steps already made in it.
    int max = -1, pos = 0;
};

// The refresh timer stays suspended for the life of the object, not just for one run; the
// destructor resumes it.
TEksportBase::TEksportBase(const QString& User) : TEksport(User), progress_(std::make_unique<TEksportBaseProgress>())
{
    // No table is refreshed under the import.
    RefreshTimer().Suspend();
}

// A run that ended before AfterExport still holds the numbering lock, and it is released here. An
// error while releasing is swallowed, since an exception leaving a destructor would end the
// program; the timer is resumed either way.
TEksportBase::~TEksportBase()
{
    if (locked_) {
        try {
            ReleaseLock(rok(), kLockNumeracji, ident(User));
        } catch (...) {
        }
    }
    progress_->run.reset();
    RefreshTimer().Resume();
}

void TEksportBase::ShowProgress(const TProgressInfo& Info)
{
    TEksportBaseProgress& p = *progress_;
    if (!Info.Visible) {
        p.run.reset();
        p.max = -1;
        return;
    }
    // The box can only step forward, so a new maximum or a lower position needs a new one. With 3
    // steps made, position 7 adds four; position 2 opens a new box and makes two steps in it.
    if (!p.run || p.max != Info.Maximum || Info.Position < p.pos) {
        p.run = std::make_unique<services::ProgressRun>(QStringLiteral("Eksport danych"), Info.Text, Info.Maximum);
        p.max = Info.Maximum;
        p.pos = 0;
    }
    while (p.pos < Info.Position) {
        p.run->step(Info.Text);
        ++p.pos;
    }
}

// The rows go straight into the books, so there is no target file to choose and all three texts
// are left empty.
void TEksportBase::PrepareTarget(int, QString& Error, QString& Target)
{
    Error.clear();
    Target.clear();
    PlikDocelowy.clear();
}

// Keeps other workstations from numbering documents during the import. locked_ is set only when
// the lock was really obtained: the releases depend on it, and so does kluczNumeracji, which lets
// the run count its numbers itself only under the lock.
void TEksportBase::BeforeExport(QString& Error)
{
    Error.clear();
    QString holder;
    if (!LockDokument(rok(), kLockNumeracji, ident(User), ZoUser ? ZoUser->FullName() : User, holder)) {
        Error = QStringLiteral("Inny użytkownik zapisuje dokument.\r\nSpróbuj ponownie za chwilę.");
        return;
    }
    locked_ = true;
}

void TEksportBase::AfterExport(QString& Summary)
{
    Summary.clear();
    // Both counts are of documents, not rows: 10 processed and 8 entered are shown as 8 and 2.
    // Rows without a document number are in neither count, and a run with no numbered document
    // leaves the summary empty.
    if (Przetworzone > 0)
        Summary = QStringLiteral("Liczba dokumentów wprowadzonych do QZ:\r\n- wprowadzono: %1\r\n- pominięto: %2")
                      .arg(Wprowadzone)
                      .arg(Przetworzone - Wprowadzone);
    // Clearing locked_ keeps the destructor from releasing the lock a second time.
    if (locked_) {
        ReleaseLock(rok(), kLockNumeracji, ident(User));
        locked_ = false;
    }
    // The documents were written through the import's own datasets, so an open document list has
    // to be read again to show them.
    if (DM && DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
}

bool TEksportBase::CheckDataKs(const QDate& Data, QString& Message)
{
    // The first and the last day of the year both belong to it. A missing date is refused with the
    // same message.
    if (!Data.isValid() || Data < CurrentRok.PoczRoku.date() || Data > CurrentRok.KoniecRoku.date()) {
        Message = QStringLiteral("Data księgowania pochodzi z innego roku obrachunkowego.");
        return false;
    }
    bool ok = false;
    // The closing date is kept as a day number in text form; a value that is not a number counts
    // as 0.
    int zamkniecie = RokParam("DATAZAMKNIECIA").trimmed().toInt(&ok);
    if (!ok) zamkniecie = 0;
    // The closing day itself is already closed; the first day that can be posted to is the one
    // after it.
    if (sys::dayNumber(Data) <= zamkniecie) {
        Message = QStringLiteral("Data księgowania pochodzi z zamkniętego okresu.");
        return false;
    }
    return true;
}

void TEksportBase::DodajBlad(QStringList& Lista, const QString& Numer, const QString& Tekst)
{
    // Several rows of a document often fail for the same reason, such as one missing account. The
    // whole line is compared, so the same text under another document number is still reported.
    const QString linia = QStringLiteral("Dokument ") + Numer + QStringLiteral(": ") + Tekst;
    if (!Lista.contains(linia)) Lista << linia;
}

// ---- accounts and dictionary entries -----------------------------------------------------

bool TEksportBase::DodajKonto(const QString& Konto, QString& Messages, const QString& Side, const TWzorRow& Row)
{
    // Gathers the texts of one call into Messages, a line each, without touching what the caller
    // already had there.
    auto dopisz = [&Messages](const QString& t) {
        if (t.isEmpty()) return;
        if (!Messages.isEmpty()) Messages += QStringLiteral("\r\n");
        Messages += t;
    };
    // A posting may have one side only, so an empty account is no error. True here means the row
    // can go on to the posting check, not that an account was added.
    if (Konto.isEmpty()) return true;
    if (KontoRoku(Konto)) return true;

    // "201-1-17" has the parent "201-1", which must already be in the chart; missing levels are
    // not built up one by one. "201" has no dash and so no parent, which means a synthetic account
    // is never created by an import.
    const int kreska = int(Konto.lastIndexOf(QLatin1Char('-')));
    const QString rodzic = kreska < 0 ? QString() : Konto.left(kreska).trimmed();
    const TKontoRec* jestNadrzedne = rodzic.isEmpty() ? nullptr : KontoRoku(rodzic);
    if (!jestNadrzedne) {
        dopisz(QStringLiteral("Brak konta nadrzędnego dla konta ") + Konto +
               QStringLiteral(" lub jest to nieistniejące konto syntetyczne."));
        return false;
    }
    // A copy, because the pointer leads into konta_ and is good only until that cache next grows
    // or is cleared.
    const TKontoRec nadrzedne = *jestNadrzedne;

    // The dictionary of the parent's first sub-account; a parent without any takes
    // contractors when the row names one.
    int kind = 0, inna = 0;
    {
        db::Statement st(rok().connection(),
                         QStringLiteral("select IDKART, IDKARTPOZ from R00013QZ where IDPARENT = ? order by NUMER limit 1"));
        st.bind(1, nadrzedne.ID);
        if (st.step()) {
            // The new account follows its sibling with the lowest NUMER. For kind 7 that sibling's
            // entry also tells which additional dictionary it belongs to, and the new entry must
            // go into the same one. A sibling without a dictionary gives 0: an account with no
            // entry.
            kind = st.isNull(0) ? 0 : int(st.int64(0));
            if (kind == 7) {
                db::Statement item(rok().connection(), QStringLiteral("select IDINNEKART from R00012QZ where ID = ?"));
                item.bind(1, st.int64(1));
                if (item.step()) inna = int(item.int64(0));
            }
        } else {
            kind = Row.NAZWA_SKR.trimmed().isEmpty() ? 0 : 1;
        }
    }

    TKontoRec rec;
    rec.NUMER = Konto.left(20);
    // The short name wins; the full name is used only when the short one is blank.
    rec.NAZWA = (Row.NAZWA_SKR.trimmed().isEmpty() ? Row.NAZWA_FULL : Row.NAZWA_SKR).trimmed().left(50);
    rec.RODZAJ = nadrzedne.RODZAJ;
    rec.VAT = nadrzedne.VAT;
    rec.TYP = QStringLiteral("J");
    rec.ZABLOKOWANE = QStringLiteral("N");
    // Both a blank code and "PZL" are stored as PLN; other codes are kept as their first three
    // letters in capitals.
    QString waluta = Row.KOD_WAL.trimmed().toUpper().left(3);
    if (waluta.isEmpty() || waluta == QLatin1String("PZL")) waluta = QStringLiteral("PLN");
    rec.WALUTA = waluta;

    // The dictionary entry comes first because the account record stores its id. DodajKartoteke
    // commits it in its own transaction, so it stays in the dictionary even if saving the account
    // then fails.
    if (kind != 0) {
        int idPoz = 0;
        QString msg;
        if (!DodajKartoteke(kind, idPoz, msg, Side, Konto, waluta, inna, Row)) {
            dopisz(msg);
            return true; // the posting check refuses the missing account
        }
        dopisz(msg);
        rec.IDKART = kind;
        rec.IDKARTPOZ = idPoz;
    }

    // Whatever becomes of it, the chart is read again from here on.
    zapomnijKonta();
    // Once this succeeds, every way out below goes through EndKontoUpdate, also when SaveKonto
    // throws; a new early return must do the same.
    if (!BeginKontoUpdate(rok(), DM->tblFirmNumery)) {
        dopisz(QStringLiteral("Nie można otworzyć planu kont."));
        return false;
    }
    QString msg;
    int code = 0;
    bool ok = false;
    try {
        ok = SaveKonto(true, rec, true, msg, code, false);
        if (ok) ok = EndKontoUpdate(true, false);
        else EndKontoUpdate(false, false);
    } catch (const std::exception& e) {
        EndKontoUpdate(false, false);
        msg = QString::fromUtf8(e.what());
        ok = false;
    }
    zapomnijKonta();
    if (ok) {
        dopisz(QStringLiteral("Dodano konto o numerze ") + rec.NUMER + QStringLiteral(" ."));
        return true;
    }
    dopisz(msg);
    return false;
}

bool TEksportBase::DodajKartoteke(int& Kind, int& IdPoz, QString& Message, const QString& Side, const QString& Konto,
                                  const QString& Waluta, int IdInneKart, const TWzorRow& Row)
{
    Message.clear();
    IdPoz = 0;
    // Kind comes from the chart, so it may hold a value with no table here. Kind and IdPoz then
    // both go back as 0 and nothing is written.
    if (Kind < 1 || Kind > 7) {
        Message = QStringLiteral("Nieznany rodzaj kartoteki dla konta ") + Konto + u'.';
        Kind = 0;
        return false;
    }
    bool ok = false;
    // The last part of the account proposes the entry's number: "201-17" gives 17. A part that is
    // not a number, as in "201-AB", gives 0, which means no proposal.
    qint64 kandydat = Konto.mid(Konto.lastIndexOf(QLatin1Char('-')) + 1).left(20).trimmed().toLongLong(&ok);
    if (!ok) kandydat = 0;

    const TTabelaKartoteki t = tabelaKartoteki(Kind);
    const QString tabela = QString::fromLatin1(t.tabela);
    // Kind 3 is kept in the global database. The transaction, the search for a free number and the
    // insert must all use this same connection.
    db::Database& baza = Kind == 3 ? (DMG ? DMG->dbGlobal : rok()) : rok();
    const QString znacznik = QStringLiteral("# z importu #");
    qint64 numer = 0;
    {
        // The number and the row in one write transaction: no two entries share a NUMER.
        db::Transaction tx(baza);
        // With NipKonto set, the last part of the account comes from the contractor's NIP and is
        // no card number, so the next free number is taken instead.
        if (Kind == 1 && NipKonto) {
            numer = db::maxPlusOne(baza, tabela, QStringLiteral("NUMER"));
        } else if (Kind == 7) {
            // Numbers of additional dictionaries need to be unique only within one IDINNEKART.
            // When the proposal is taken there, the replacement is one above the largest in the
            // whole table: with 5 taken and 40 the largest of all dictionaries, the entry gets 41.
            numer = kandydat;
            if (numer <= 0 || !CzyBrakWartosci(tabela, QStringLiteral("NUMER"), numer, QStringLiteral("IDINNEKART"),
                                               IdInneKart))
                numer = db::maxPlusOne(baza, tabela, QStringLiteral("NUMER"));
        } else if (kandydat > 0) {
            db::UniqueValue u;
            u.table = tabela;
            u.field = QStringLiteral("NUMER");
            u.value = kandydat;
            u.proposed = true;
            // The number stored is the one claimUnique hands back, which need not be the proposal.
            numer = db::claimUnique(baza, u).toLongLong();
        } else {
            numer = db::maxPlusOne(baza, tabela, QStringLiteral("NUMER"));
        }
        // The kinds with a counter all have their tables in the year's database, so the counter is
        // drawn on the connection the transaction is open on.
        const qint64 id = t.licznik ? NextStoredNumber(rok(), t.licznik) : db::maxPlusOne(baza, tabela, QStringLiteral("ID"));
        QList<std::pair<QString, QVariant>> pola{{QStringLiteral("ID"), id}, {QStringLiteral("NUMER"), numer}};
        if (Kind == 1) {
            // The placeholder is used only when both names are blank; if one is given, the other
            // stays empty. Its 40 characters just fit the cut of the short name below.
            QString pelna = Row.NAZWA_FULL.trimmed(), skrot = Row.NAZWA_SKR.trimmed();
            if (pelna.isEmpty() && skrot.isEmpty())
                pelna = skrot = QStringLiteral("## Kontrahent dodany w czasie importu ##");
            // The row has one field for phone and fax: characters 1 to 30 go to TELEFON and 31 to
            // 60 to FAX.
            const QString telFax = Row.TEL_FAX.trimmed();
            const auto tn = [](bool b) { return b ? QStringLiteral("T") : QStringLiteral("N"); };
            pola << std::pair{QStringLiteral("NAZWAPELNA"), QVariant(pelna.left(70))}
                 << std::pair{QStringLiteral("NAZWASKROCONA"), QVariant(skrot.left(40))}
                 << std::pair{QStringLiteral("ULICA"), QVariant(Row.ULICA_DOM.trimmed().left(40))}
                 << std::pair{QStringLiteral("MIEJSCOWOSC"), QVariant(Row.KOD_MIASTO.trimmed().left(25))}
                 << std::pair{QStringLiteral("BANK"), QVariant(Row.BANK.trimmed().left(40))}
                 << std::pair{QStringLiteral("REPREZENTANT"), QVariant(Row.REPREZENT.trimmed().left(40))}
                 << std::pair{QStringLiteral("UWAGI"), QVariant(Row.UWAGI.trimmed().left(50))}
                 << std::pair{QStringLiteral("NIP"), QVariant(Row.NR_NIP.trimmed().left(20))}
                 << std::pair{QStringLiteral("REGON"), QVariant(Row.REGON.trimmed().left(30))}
                 << std::pair{QStringLiteral("TELEFON"), QVariant(telFax.left(30))}
                 << std::pair{QStringLiteral("FAX"), QVariant(telFax.mid(30, 30))}
                 << std::pair{QStringLiteral("NRKONTA"), QVariant(Row.NR_RACH.trimmed().left(50))}
                 << std::pair{QStringLiteral("WALUTA"), QVariant(Waluta)}
                 << std::pair{QStringLiteral("CZYODBIORCA"), QVariant(tn(Side == QLatin1String("W")))}
                 << std::pair{QStringLiteral("CZYDOSTAWCA"), QVariant(tn(Side == QLatin1String("M")))}
                 << std::pair{QStringLiteral("CZYINNY"),
                              QVariant(tn(Side != QLatin1String("W") && Side != QLatin1String("M")))};
        } else {
            // Nothing of the row is copied for these kinds. The marker in the name field is how
            // such entries can be found and completed by hand.
            pola << std::pair{QString::fromLatin1(t.poleNazwy), QVariant(znacznik)};
            if (Kind == 2)
                pola << std::pair{QStringLiteral("ETAT"), QVariant(QStringLiteral("T"))}
                     << std::pair{QStringLiteral("ZLECENIE"), QVariant(QStringLiteral("T"))};
            if (Kind == 7) pola << std::pair{QStringLiteral("IDINNEKART"), QVariant(IdInneKart)};
        }
        insertRow(baza, tabela, pola);
        tx.commit();
        // Set after the commit, so the caller never gets the id of an entry that was not stored.
        IdPoz = int(id);
    }
    // Shows NUMER, the number users see, while the account is linked by ID.
    Message = QStringLiteral("Dodano pozycję do kartoteki %1 (pozycja: %2).")
                  .arg(QString::fromUtf8(nazwaKartoteki(Kind)))
                  .arg(numer);
    return true;
}

// ---- the documents -----------------------------------------------------------------------

void TEksportBase::ImportToQZ(QString& Errors)
{
    TWzorTable& t = GetWzorData();
    // The loop below takes each run of equal NR_DOWODU as one document, so this order has to keep
    // a document's rows together; a split run would be entered as two documents.
    t.Sort(0);
    Raport.AddLine(QStringLiteral("KONTROLA DANYCH PRZED WPROWADZENIEM DO MODUŁU QZ"), 7, 1);
    QStringList bledy;
    // Accounts, verdicts and last numbers are remembered for one import only, as the books may
    // change between two imports.
    zapomnijKonta();
    numery_.clear();
    miesieczne_.clear();
    const TNumberingContext numeracja = KontekstNumeracjiRoku(true);
    // Loaded empty once; each document's rows are dropped again after it.
    dok_.setUpdateTable(QStringLiteral("R00006QZ"));
    zapis_.setUpdateTable(QStringLiteral("R00032QZ"));
    rozr_.setUpdateTable(QStringLiteral("R00020QZ"));
    // No row has the ID -1, so the selects bring in the columns without data.
    dok_.load(rok(), QStringLiteral("select * from R00006QZ where ID = -1"));
    zapis_.load(rok(), QStringLiteral("select * from R00032QZ where ID = -1"));
    rozr_.load(rok(), QStringLiteral("select * from R00020QZ where ID = -1"));
    const int n = t.Count();
    int i = 0;
    while (i < n) {
        const QString numer = t.Rows.at(i).NR_DOWODU.trimmed();
        // Numbers A, A, B give the calls (0, 2) and (2, 3): the first index is included, the last
        // is not.
        int j = i + 1;
        while (j < n && t.Rows.at(j).NR_DOWODU.trimmed() == numer)
            ++j;
        if (numer.isEmpty()) {
            // Said, not dropped: the rows are not in the books.
            bledy << QStringLiteral("Pozycje bez numeru dowodu (%1) nie zostały wprowadzone.").arg(j - i);
        } else {
            wprowadzDokument(i, j, numeracja, bledy);
        }
        i = j;
    }
    Errors = bledy.join(QStringLiteral("\r\n"));
}

// Enters the rows Od to Do-1 as one document, in two passes. The first makes sure the accounts
// exist; the second builds the document in memory inside a transaction, checks it, numbers it and
// writes it. Faults set D.Pomin and the work goes on, so the user gets the full list of reasons at
// once; the decision falls only after the last check.
void TEksportBase::wprowadzDokument(int Od, int Do, const TNumberingContext& Numeracja, QStringList& Bledy)
{
    const QVector<TWzorRow>& rows = GetWzorData().Rows;
    TDokumentImportu D(dok_, zapis_, rozr_);
    // Empties the shared datasets on every way out, a return or an exception included, or the rows
    // would be written with the next document. It is declared before the transaction and so runs
    // after that has been committed or rolled back.
    struct Puste
    {
        TDokumentImportu& d;
        ~Puste()
        {
            for (db::ChangeLog* c : {&d.Dok, &d.Zapis, &d.Rozr})
                c->cancelUpdates();
            for (db::ChangeLog* c : d.Dodatkowe)
                c->cancelUpdates();
        }
    } puste{D};
    D.Numer = rows.at(Od).NR_DOWODU.trimmed();
    D.DataKs = DataKsiegowania(rows.at(Od));
    // Counted before anything can be refused: AfterExport takes the skipped documents as the
    // difference from Wprowadzone.
    ++Przetworzone;

    // The accounts first: they are written at once and stay whatever becomes of the document.
    QVector<QPair<QString, QString>> konta(Do - Od);
    QVector<bool> dobre(Do - Od, false);
    for (int r = Od; r < Do; ++r) {
        const TWzorRow& row = rows.at(r);
        // An amount such as 0.004 rounds to zero and makes no posting, so no account is created
        // for it either. The second pass must use the same test, since konta and dobre are left
        // unset for these rows.
        if (double(RoundToDecimals(2, row.KWOTA)) == 0) continue;
        const QString wn = kontoWiersza(row.KONTO_WN), ma = kontoWiersza(row.KONTO_MA);
        konta[r - Od] = {wn, ma};
        QString msg;
        // Both sides are tried even when the first fails, so that both faults are reported in one
        // run.
        const bool okWn = DodajKonto(wn, msg, QStringLiteral("W"), row);
        if (!msg.isEmpty()) DodajBlad(Bledy, D.Numer, msg);
        msg.clear();
        const bool okMa = DodajKonto(ma, msg, QStringLiteral("M"), row);
        if (!msg.isEmpty()) DodajBlad(Bledy, D.Numer, msg);
        if (!okWn || !okMa) D.Pomin = true;
        dobre[r - Od] = okWn && okMa;
    }

    // The document: ids, number and rows in its own transaction, given back when refused.
    try {
        db::Transaction tx(rok());
        const TWzorRow& first = rows.at(Od);
        // Drawn inside the transaction, so a refused document gives its id back.
        D.IdDok = int(NextStoredNumber(rok(), kLicznikDok));
        D.Dok.append();
        auto pole = [&D](const char* n) -> db::Field& { return D.Dok.fieldByName(QString::fromLatin1(n)); };
        pole("ID").setAsInt(D.IdDok);
        pole("SYMBOL").setAsString(Symbol);
        // Only the stored field is cut to 30 characters. Messages and the steps of PoZapisie use
        // the full number, which must match the one the module's routine registered them under.
        pole("NUMERDOW").setAsString(D.Numer.left(30));
        if (D.DataKs.isValid()) pole("DATAKS").setAsDate(D.DataKs);
        pole("DATAWPR").setAsDate(QDate::currentDate());
        if (first.DATA_DOW.isValid()) pole("DATADOWODU").setAsDate(first.DATA_DOW);
        if (first.DATA_TRANS.isValid()) pole("DATAOPERACJI").setAsDate(first.DATA_TRANS);
        pole("KODDEKR").setAsString(KodDekretu());
        pole("KODOPER").setAsString(ident(User).left(8));
        for (const char* flag : {"ZAKS", "SAMVAT", "MODYF"})
            pole(flag).setAsString(QStringLiteral("N"));
        // The descendant's turn, with the common fields already set and no posting made yet, so it
        // can replace any of them.
        NowyDokument(D, first);

        for (int r = Od; r < Do; ++r) {
            const TWzorRow& row = rows.at(r);
            if (double(RoundToDecimals(2, row.KWOTA)) == 0 || !dobre[r - Od]) continue;
            const auto& [wn, ma] = konta[r - Od];
            // The reference leads into the kontrole_ cache and is good only until the next check
            // or zapomnijKonta.
            const TWynikKontroli& kontrola = kontrolaDekretu(wn, ma, row.KWOTA);
            if (kontrola.ErrWn || kontrola.ErrMa || kontrola.ErrKwota) {
                D.Pomin = true;
                if (!kontrola.Message.isEmpty()) DodajBlad(Bledy, D.Numer, kontrola.Message);
                continue;
            }
            // A text without an error flag is only a warning: it is reported and the posting
            // stays.
            if (!kontrola.Message.isEmpty()) DodajBlad(Bledy, D.Numer, kontrola.Message);
            D.Zapis.append();
            D.Zapis.fieldByName(QStringLiteral("ID")).setAsInt(int(NextStoredNumber(rok(), kLicznikZapis)));
            D.Zapis.fieldByName(QStringLiteral("IDDOK")).setAsInt(D.IdDok);
            if (!wn.isEmpty()) D.Zapis.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
            if (!ma.isEmpty()) D.Zapis.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
            D.Zapis.fieldByName(QStringLiteral("KWOTA")).setAsDouble(double(RoundToDecimals(2, row.KWOTA)));
            D.Zapis.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
            D.Zapis.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
            D.Zapis.fieldByName(QStringLiteral("OPIS")).setAsString(row.OPIS_TRANS.trimmed().left(40));
            D.Zapis.fieldByName(QStringLiteral("TYPROZR")).setAsInt(0);
            // The posting has to be complete before the settlement update below, which is handed
            // Zapis and works from it.
            D.Zapis.post();
            ++D.Dekrety;
            // Only settlement accounts ("R") have items; the others need no look.
            const QDate platnosc = DataPlatnosci(row);
            // The two sides are looked at separately: a posting between two settlement accounts
            // updates the items twice, once as "W" and once as "M".
            if (!wn.isEmpty() && rozrachunkowe(wn))
                UpdateRozrachFromDekret(D.IdDok, D.Zapis, D.Rozr, nullptr, D.Dok, wn, QStringLiteral("W"), true,
                                        platnosc);
            if (!ma.isEmpty() && rozrachunkowe(ma))
                UpdateRozrachFromDekret(D.IdDok, D.Zapis, D.Rozr, nullptr, D.Dok, ma, QStringLiteral("M"), true,
                                        platnosc);
            PoDekrecie(D, row, Bledy);
        }

        // Runs before the last checks, and also for a document already refused.
        KoniecDokumentu(D, Bledy);
        QString message;
        if (!CheckDataKs(D.DataKs, message)) {
            D.Pomin = true;
            Bledy << QStringLiteral("Dokument ") + D.Numer + QStringLiteral(": ") + message;
        }
        // Reached when each row was zero or refused; a document header without postings must not
        // get into the books.
        if (D.Dekrety == 0) {
            D.Pomin = true;
            DodajBlad(Bledy, D.Numer, QStringLiteral("W dokumencie brak jest dekretów."));
        }
        if (D.Pomin) {
            PorzucPoZapisie(D.Numer);
            return; // the transaction rolls back: nothing of the document, its ids given back
        }
        // The run's own last number plus one is what the books' largest would give.
        const QString klucz = kluczNumeracji(Numeracja, D.Dok);
        const auto ostatni = klucz.isEmpty() ? numery_.constEnd() : numery_.constFind(klucz);
        if (ostatni != numery_.constEnd())
            NumberDokument(Numeracja, D.Dok, *ostatni + 1, false, false);
        else
            NumberDokument(Numeracja, D.Dok, 0, false, true);
        const int numer = int(D.Dok.fieldByName(QStringLiteral("NUMERLICZBA")).asInt());
        D.Dok.post();
        QList<db::Dataset*> zbiory{&D.Dok, &D.Zapis, &D.Rozr};
        for (db::ChangeLog* c : D.Dodatkowe)
            zbiory << c;
        // The document, its postings, the settlement items and the descendant's datasets go in
        // under one transaction, so a failure in one leaves none of them.
        db::applyUpdates(rok(), zbiory);
        tx.commit();
        // Remembered only after the commit: a document that failed must not move the run's last
        // number.
        if (!klucz.isEmpty()) numery_.insert(klucz, numer);
    } catch (const std::exception& e) {
        // The failure ends this document only; ImportToQZ goes on with the next one.
        PorzucPoZapisie(D.Numer);
        Bledy << QStringLiteral("Wystąpił nieokreślony błąd bazy danych \r\nprzy zatwierdzaniu dokumentu: ") + D.Numer +
                     QStringLiteral(".\r\n") + QString::fromUtf8(e.what());
        return;
    }
    ++Wprowadzone;
    QString blad;
    // These steps mark the source documents, so they wait until the document is committed. If one
    // fails, the document stays in the books and still counts as entered; the user is told that
    // the mark is missing.
    if (!WykonajPoZapisie(D.Numer, blad))
        Bledy << QStringLiteral("Dokument ") + D.Numer + QStringLiteral(" wprowadzono, lecz nie oznaczono go w module źródłowym: ") + blad;
}

bool TEksportBase::rozrachunkowe(const QString& Konto)
{
    const TKontoRec* k = KontoRoku(Konto);
    return k && k->RODZAJ == QLatin1String("R");
}

const TKontoRec* TEksportBase::KontoRoku(const QString& Numer)
{
    // Accounts that were not found are remembered too, as an empty entry, so a missing one is read
    // once and not for every row. The pointer returned is good only until the next insert into
    // konta_ or zapomnijKonta.
    auto it = konta_.find(Numer);
    if (it == konta_.end()) {
        TKontoRec k;
        it = konta_.insert(Numer, ReadDekretKonto(Numer, k) ? std::optional<TKontoRec>(k) : std::nullopt);
    }
    return it->has_value() ? &**it : nullptr;
}

const TEksportBase::TWynikKontroli& TEksportBase::kontrolaDekretu(const QString& Wn, const QString& Ma, double Kwota)
{
    // The check reads only the chart, besides an amount that is never 0 here.
    const QString klucz = Wn + u'\n' + Ma;
    auto it = kontrole_.find(klucz);
    if (it == kontrole_.end()) {
        TWynikKontroli w;
        CheckDekret(Wn, Ma, Kwota, 0, w.Message, w.ErrWn, w.ErrMa, w.ErrKwota);
        it = kontrole_.insert(klucz, w);
    }
    return *it;
}

QString TEksportBase::kluczNumeracji(const TNumberingContext& Numeracja, const db::Dataset& Dok)
{
    // Only while the lock keeps other workstations from numbering, per symbol.
    if (!locked_ || Numeracja.Uniform) return QString();
    // An empty key means the run may not count by itself, and NumberDokument then looks the number
    // up in the books.
    const QString symbol = Dok.fieldByName(QStringLiteral("SYMBOL")).asString().trimmed();
    const QDate data = Dok.fieldByName(QStringLiteral("DATAKS")).asDate();
    if (symbol.isEmpty() || !data.isValid()) return QString();
    auto it = miesieczne_.find(symbol);
    if (it == miesieczne_.end()) {
        // Three outcomes are remembered per symbol: numbered by month, numbered by year, or unset
        // when the symbol has no row or lacks its mask or starting number. Unset gives an empty
        // key.
        std::optional<bool> m;
        db::Statement st(rok().connection(), QStringLiteral("select NUMERNARAST, MASKADOKUMENTU, NUMERSTARTOWY "
                                                            "from R00027QZ where SYMBOL = ?"));
        st.bind(1, symbol);
        if (st.step() && !st.isNull(1) && !st.isNull(2)) m = st.text(0) == QLatin1String("M");
        it = miesieczne_.insert(symbol, m);
    }
    if (!it->has_value()) return QString();
    // With monthly numbering a symbol's May and June documents have separate keys and separate
    // counts; with yearly numbering the part after the bar stays empty.
    if (**it) return symbol + u'|' + data.toString(QStringLiteral("yyyy-MM"));
    // The year's documents are numbered over the year's period.
    if (data < Numeracja.YearStart || data > Numeracja.YearEnd) return QString();
    return symbol + u'|';
}

// Both go together, because the verdicts are drawn from the chart. An account just added would
// otherwise still be remembered as missing and the next row would try to add it again.
void TEksportBase::zapomnijKonta()
{
    konta_.clear();
    kontrole_.clear();
}

// ---- lookups on the books ----------------------------------------------------------------

bool CzyBrakWartosci(const QString& Tabela, const QString& Pole, const QVariant& Wartosc, const QString& WarunekPole,
                     const QVariant& WarunekWartosc)
{
    // The names are checked against the catalogue here, before they are joined into the SQL; the
    // values are bound.
    db::Database& baza = bazaTabeli(Tabela, {Pole, WarunekPole});
    QString sql = QStringLiteral("select count(") + Pole + QStringLiteral(") as Ile from ") + Tabela +
                  QStringLiteral(" where ") + Pole + QStringLiteral(" = ?");
    if (!WarunekPole.isEmpty()) sql += QStringLiteral(" and ") + WarunekPole + QStringLiteral(" = ?");
    db::Statement st(baza.connection(), sql);
    st.bind(1, Wartosc);
    if (!WarunekPole.isEmpty()) st.bind(2, WarunekWartosc);
    // True when no row has the value, that is, when it is free to use.
    return !st.step() || st.int64(0) == 0;
}

// Returns the next free value, not the largest: 42 when the largest is 41, and 1 when no row
// matches.
int MaxWartosc(const QString& Tabela, const QString& Pole, const QString& WarunekPole, const QVariant& WarunekWartosc)
{
    db::Database& baza = bazaTabeli(Tabela, {Pole, WarunekPole});
    QString sql = QStringLiteral("select max(") + Pole + QStringLiteral(") as Num from ") + Tabela;
    if (!WarunekPole.isEmpty()) sql += QStringLiteral(" where ") + WarunekPole + QStringLiteral(" = ?");
    db::Statement st(baza.connection(), sql);
    if (!WarunekPole.isEmpty()) st.bind(1, WarunekWartosc);
    // max() over no rows still returns one row, holding NULL, so the NULL test is what catches an
    // empty table.
    if (!st.step() || st.isNull(0)) return 1;
    return int(st.int64(0)) + 1;
}

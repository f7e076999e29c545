// Carrying settlement items into a year; see Przenies.h.
#include "settlements/Przenies.h"

#include "app/DMFirm.h"
#include "app/DMImportQZ.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/IdCounters.h"
#include "app/SessionState.h"
#include "app/WildcardMask.h"
#include "documents/dmZestBilansOtw.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"

#include <QHash>
#include <QSet>

namespace {

constexpr int kRozrachCounter = 5;
const QString kOpisPoprzedni = QStringLiteral(" (imp. z pop. roku)");
// Longer descriptions are cut at the end. The suffix above takes 19 characters, so it survives
// whole only after an old description of at most 11.
constexpr int kOpisSize = 30;

void listOnce(QStringList& list, const QString& konto)
{
    if (!list.contains(konto)) list.append(konto);
}

// What tells one carried item from another: the account, side, document and dates.
QString itemKey(const QVariant& konto, const QVariant& strona, const QVariant& numer, const QVariant& dataDow,
                const QVariant& dataKs, const QVariant& dataPlat)
{
    // The separator keeps neighbouring fields apart; without it "12" + "3" and "1" + "23" would
    // give the same key.
    const QChar sep(0x1f);
    return konto.toString() + sep + strona.toString() + sep + numer.toString() + sep + dataDow.toString() +
           sep + dataKs.toString() + sep + dataPlat.toString();
}

// The items of this year entered as "T", counted by their key.
QHash<QString, int> carriedItems(db::Database& Biezacy)
{
    // A count, not a set: the previous year may hold several items with equal keys, and each one
    // carried earlier may excuse only one of them.
    QHash<QString, int> carried;
    db::Statement st(
        Biezacy.connection(),
        QStringLiteral("select KONTO, STRONA, NUMERDOW, DATADOW, DATAKS, DATAPLATNOSCI from R00020QZ "
                       "where CZYBO = 'T'"));
    while (st.step())
        ++carried[itemKey(st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5))];
    return carried;
}

// Inserts carried items through one prepared statement that is reused for every row. It opens no
// transaction itself, so the caller must hold one for the rows to stand or fall together. It keeps
// a reference to the database, which must outlive it.
class ItemWriter
{
public:
    explicit ItemWriter(db::Database& d)
        : db_(d),
          st_(d.connection(), QStringLiteral("insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, "
                                             "NUMERDOW, KWOTA, KWOTAROZL, KWOTAWAL, KWOTAWALROZL, DATAKS, "
                                             "DATADOW, KONTO, OPIS) "
                                             "values (?, 'T', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
    {
    }
    void write(const QVariant& strona, const QVariant& dataPlat, const QVariant& numer, double kwota,
               double kwotaWal, const QVariant& dataKs, const QVariant& dataDow, const QString& konto,
               const QString& opis)
    {
        const qint64 id = NextStoredNumber(db_, kRozrachCounter);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // must precede bindAll.
        st_.reset();
        // Each amount is bound twice, as the full and as the open amount, so a carried item starts
        // wholly unsettled. The order of values must match the column list in the constructor,
        // where 'T' is a literal and takes no parameter.
        st_.bindAll({id, strona, dataPlat, numer, kwota, kwota, kwotaWal, kwotaWal, dataKs, dataDow, konto,
                     opis.left(kOpisSize)});
        st_.exec();
    }

private:
    db::Database& db_;
    db::Statement st_;
};

} // namespace

bool TPrzeniesWynik::KontaPominiete() const
{
    return !BrakKonta.isEmpty() || !NieRozrachunkowe.isEmpty() || !Zablokowane.isEmpty() ||
           !NiezgodnaWaluta.isEmpty();
}

QStringList TPrzeniesWynik::Linie() const
{
    QStringList lines;
    // The skipped number is everything not imported. It therefore also covers settled items,
    // accounts outside the mask and items carried before, and can exceed what the lines below
    // explain.
    lines << QStringLiteral("Zaimportowano %1, pominięto %2 .")
                 .arg(Zaimportowano)
                 .arg(Wszystkie - Zaimportowano);
    for (const QString& k : BrakKonta)
        lines << QStringLiteral("Brak konta ") + k;
    for (const QString& k : NieRozrachunkowe)
        lines << QStringLiteral("Konto %1 nie jest rozrachunkowe.").arg(k);
    for (const QString& k : Zablokowane)
        lines << QStringLiteral("Konto %1 jest zablokowane.").arg(k);
    for (const QString& k : NiezgodnaWaluta)
        lines << QStringLiteral("Waluta konta %1 nie jest zgodna.").arg(k);
    if (JuzPrzeniesione > 0)
        lines << QStringLiteral("Pominięto %1 pozycji przeniesionych już wcześniej.").arg(JuzPrzeniesione);
    return lines;
}

// Reads all items of the old year into memory, then checks and writes them one by one inside a
// single transaction on the current year. An unsuitable account is noted in Wynik and its items
// are skipped, without stopping the run.
TPrzeniesStan PrzeniesZPoprzedniegoRoku(db::Database& Poprzedni, db::Database& Biezacy,
                                        const QString& KontoMaska, TPrzeniesWynik& Wynik,
                                        const std::function<void(int)>& Progress)
{
    Wynik = TPrzeniesWynik();
    if (!Poprzedni.isOpen()) Poprzedni.open();
    if (!Biezacy.isOpen()) Biezacy.open();
    struct Old
    {
        int Id = 0;
        QVariant Strona, DataPlat, Numer, DataKs, DataDow;
        QString Konto, Opis;
        double KwotaRozl = 0, KwotaWalRozl = 0;
    };
    QList<Old> items;
    {
        db::Statement st(
            Poprzedni.connection(),
            QStringLiteral("select ID, STRONA, DATAPLATNOSCI, NUMERDOW, DATAKS, DATADOW, KONTO, OPIS, "
                           "KWOTAROZL, KWOTAWALROZL from R00020QZ order by ID"));
        while (st.step()) {
            Old o;
            o.Id = int(st.int64(0));
            o.Strona = st.value(1);
            o.DataPlat = st.value(2);
            o.Numer = st.value(3);
            o.DataKs = st.value(4);
            o.DataDow = st.value(5);
            o.Konto = st.text(6);
            o.Opis = st.text(7);
            o.KwotaRozl = st.real(8);
            o.KwotaWalRozl = st.real(9);
            items.append(o);
        }
    }
    if (items.isEmpty()) return TPrzeniesStan::BrakPozycji;
    Wynik.Wszystkie = int(items.size());

    // Jest stays false when the year has no such account. That answer is cached too, so a missing
    // account is queried once.
    struct Konto
    {
        bool Jest = false;
        QString Rodzaj, Zablokowane, Waluta;
    };
    QHash<QString, Konto> biezace, poprzednie;
    // The returned reference points into the cache and may be invalidated by the next insert into
    // it. The loop below can hold k while it looks up the previous year only because each year has
    // its own cache.
    auto konto = [](db::Database& d, QHash<QString, Konto>& cache, const QString& numer) -> const Konto& {
        auto it = cache.find(numer);
        if (it != cache.end()) return *it;
        db::Statement st(d.connection(),
                         QStringLiteral("select RODZAJ, ZABLOKOWANE, WALUTA from R00013QZ where NUMER = ?"));
        st.bind(1, numer);
        Konto k;
        if (st.step()) {
            k.Jest = true;
            k.Rodzaj = st.text(0).trimmed().toUpper();
            k.Zablokowane = st.text(1).trimmed().toUpper();
            k.Waluta = st.text(2).trimmed().toUpper();
        }
        return *cache.insert(numer, k);
    };

    db::Transaction tx(Biezacy);
    QHash<QString, int> carried = carriedItems(Biezacy);
    ItemWriter writer(Biezacy);
    for (const Old& o : items) {
        if (Progress) Progress(o.Id);
        // Both open amounts at zero mean nothing is left to carry. An item open in currency alone
        // still goes on.
        if (o.KwotaRozl == 0 && o.KwotaWalRozl == 0) continue;
        if (!KontoMaska.isEmpty() && !MatchesWildcardMask(KontoMaska, o.Konto)) continue;
        // The account checks run in a fixed order and each ends the item, so an account that is
        // both blocked and of another kind is listed only under the first group that applies.
        const Konto& k = konto(Biezacy, biezace, o.Konto);
        if (!k.Jest) {
            listOnce(Wynik.BrakKonta, o.Konto);
            continue;
        }
        if (k.Rodzaj != QLatin1String("R")) {
            listOnce(Wynik.NieRozrachunkowe, o.Konto);
            continue;
        }
        if (k.Zablokowane == QLatin1String("T")) {
            listOnce(Wynik.Zablokowane, o.Konto);
            continue;
        }
        // The currency matters only when a currency amount is open; a PLN-only item passes even if
        // the account's currency has changed. An account absent from the previous year counts as
        // having an empty currency.
        if (o.KwotaWalRozl != 0 && konto(Poprzedni, poprzednie, o.Konto).Waluta != k.Waluta) {
            listOnce(Wynik.NiezgodnaWaluta, o.Konto);
            continue;
        }
        // The reference lets a match use up one earlier copy. With three equal items in the old
        // year and two carried before, the count goes 2, 1, 0: two are skipped and the third is
        // written. Items written in this run are not added to the count, so equal items do not
        // block each other.
        int& earlier = carried[itemKey(o.Konto, o.Strona, o.Numer, o.DataDow, o.DataKs, o.DataPlat)];
        if (earlier > 0) {
            --earlier;
            ++Wynik.JuzPrzeniesione;
            continue;
        }
        writer.write(o.Strona, o.DataPlat, o.Numer, o.KwotaRozl, o.KwotaWalRozl, o.DataKs, o.DataDow, o.Konto,
                     o.Opis + kOpisPoprzedni);
        ++Wynik.Zaimportowano;
    }
    tx.commit();
    return TPrzeniesStan::Gotowe;
}

TPrzeniesStan ImportPoprzedniRok(const QString& KontoMaska, TPrzeniesWynik& Wynik,
                                 const std::function<void(int)>& Progress)
{
    if (!DMF || !DM) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    TImportRok previous;
    if (!TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, previous))
        return TPrzeniesStan::PierwszyRok;
    TDMImportQZ module;
    module.SetSessionName(QStringLiteral("ssnImportRozrach"));
    if (!module.OpenRok(FirmDataPath, previous.Rok,
                        BaseDir.isEmpty() ? QString() : BaseDir + QStringLiteral("/QZ/IMPQZ_ROZR")))
        throw db::Error(QStringLiteral("Niepoprawny rok obrachunkowy: ") + previous.Rok);
    // Closes the previous year on every way out from here, including an exception from the import.
    // It is declared after module, so it is destroyed first, while module still exists. Exceptions
    // from Close are swallowed because one leaving a destructor would terminate the program.
    struct Closer
    {
        TDMImportQZ& m;
        ~Closer()
        {
            try {
                m.Close();
            } catch (...) {
            }
        }
    } closer{module};
    return PrzeniesZPoprzedniegoRoku(module.dbImportQZ(), DM->dbFirmRok, KontoMaska, Wynik, Progress);
}

void PrzeniesZBO(db::Database& Biezacy, const QList<TKontoBO>& Konta, const QString& Rok, QDate PoczRoku,
                 TPrzeniesWynik& Wynik, const std::function<void(int)>& Progress)
{
    Wynik = TPrzeniesWynik();
    Wynik.Wszystkie = int(Konta.size());
    if (!Biezacy.isOpen()) Biezacy.open();
    // This text and the date below identify an earlier run, so changing the wording would make
    // accounts already carried look new.
    const QString numer = QStringLiteral("BO %1 roku").arg(Rok);
    const QVariant data = QVariant(db::dateToStorage(PoczRoku));
    db::Transaction tx(Biezacy);
    QSet<QString> done;
    {
        db::Statement st(Biezacy.connection(), QStringLiteral("select KONTO from R00020QZ where CZYBO = 'T' "
                                                              "and NUMERDOW = ? and DATADOW = ?"));
        st.bindAll({numer, data});
        while (st.step())
            done.insert(st.text(0));
    }
    ItemWriter writer(Biezacy);
    int position = 0;
    for (const TKontoBO& k : Konta) {
        if (Progress) Progress(++position);
        // Balances are rolled up the tree, so a parent repeats its children: an item for it as
        // well would count the same money twice.
        if (k.Nadrzedne) continue;
        if (k.SaldoWn == 0 && k.SaldoMa == 0 && k.SaldoWalWn == 0 && k.SaldoWalMa == 0) continue;
        if (k.Rodzaj.trimmed().toUpper() != QLatin1String("R") ||
            k.Typ.trimmed().toUpper() != QLatin1String("J") ||
            k.Zablokowane.trimmed().toUpper() == QLatin1String("T"))
            continue;
        if (done.contains(k.Numer)) {
            ++Wynik.JuzPrzeniesione;
            continue;
        }
        // A Wn balance held in currency only is a receivable too, not an "M" item of nothing.
        const bool wn = k.SaldoWn != 0 || (k.SaldoMa == 0 && k.SaldoWalWn != 0);
        // The item has no payment date, and the first day of the year serves as both booking and
        // document date. The description is longer than kOpisSize and is stored cut.
        writer.write(wn ? QStringLiteral("W") : QStringLiteral("M"), QVariant(), numer,
                     wn ? k.SaldoWn : k.SaldoMa, wn ? k.SaldoWalWn : k.SaldoWalMa, data, data, k.Numer,
                     QStringLiteral("Przeniesienie salda z bilansu otwarcia"));
        // Also keeps an account that appears twice in Konta from getting two items in one run.
        done.insert(k.Numer);
        ++Wynik.Zaimportowano;
    }
    tx.commit();
}

QList<TKontoBO> KontaBilansuOtwarcia()
{
    TdmBilansOtw bo;
    bo.Calculate();
    db::Table& t = bo.tblKontaBO;
    db::ControlsDisabled quiet(t);
    db::KeepPosition kept(t);
    QSet<int> parents;
    QList<TKontoBO> konta;
    QList<int> ids;
    for (t.first(); !t.eof(); t.next()) {
        // Collects every parent id during the walk, since a row cannot tell whether another row
        // names it as parent.
        parents.insert(t.fieldByName(QStringLiteral("IDPARENT")).asInt());
        TKontoBO k;
        k.Numer = t.fieldByName(QStringLiteral("NUMER")).asString();
        k.Rodzaj = t.fieldByName(QStringLiteral("RODZAJ")).asString();
        k.Typ = t.fieldByName(QStringLiteral("TYP")).asString();
        k.Zablokowane = t.fieldByName(QStringLiteral("ZABLOKOWANE")).asString();
        k.SaldoWn = t.fieldByName(QStringLiteral("SALDOWN")).asDouble();
        k.SaldoMa = t.fieldByName(QStringLiteral("SALDOMA")).asDouble();
        k.SaldoWalWn = t.fieldByName(QStringLiteral("SALDOWALWN")).asDouble();
        k.SaldoWalMa = t.fieldByName(QStringLiteral("SALDOWALMA")).asDouble();
        konta.append(k);
        ids.append(t.fieldByName(QStringLiteral("ID")).asInt());
    }
    // The flag can be set only after the whole table is read. ids and konta were filled in step,
    // so the same index means the same account.
    for (qsizetype i = 0; i < konta.size(); ++i)
        konta[i].Nadrzedne = parents.contains(ids[i]);
    return konta;
}

// The payroll module's routine; see EksportYW.h.
#include "exchange/EksportYW.h"

#include "app/CodePages.h"
#include "app/MaskShow.h"
#include "app/TextUtils.h"
#include "app/UMConnect.h"
#include "app/ZoRegistry.h"
#include "exchange/Eksport.h"
#include "exchange/EksportWX.h"
#include "exchange/ModulYW.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Rounding.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace {

// One payroll row (full-time list, contract or bill) as the sums read it.
struct Wiersz
{
    // Dzial holds the department's number, not its ID. UsIdKey is not in the payroll row; czytaj
    // takes it from the employee.
    int Id = 0;
    int Rok = 0, Miesiac = 0, Dzial = 0, Pracownik = 0, UsIdKey = 0;
    QString NumerRachunku;
    QDate DataRachunku;
    QHash<QString, double> Kwoty; // by the module's column names
};

// One result row of a template's sums.
struct Suma
{
    // A dimension the template does not group by stays 0, and the bill number and date stay empty
    // unless each row stands by itself.
    int Rok = 0, Miesiac = 0, Dzial = 0, Pracownik = 0, UsIdKey = 0;
    QString NumerRachunku;
    QDate DataRachunku;
    QHash<QString, double> Kwoty;
    QList<int> Zrodla; // the rows summed
};

// What the export needs of an employee: the key of the tax office, and the id that goes into
// account masks.
struct Pracownik
{
    int UsIdKey = 0;
    qint64 IdQZ = 0;
};

// The grouping of a template: every row by itself (-1) or the sums within year,
// month and the dimensions set, ordered by year, month, department, employee,
// tax office.
QList<Suma> sumuj(const QList<Wiersz>& Wiersze, int SumaWzorca, const QStringList& Kolumny)
{
    const bool kazdy = SumaWzorca == -1;
    // Each hexadecimal digit switches one dimension: 0x101 keeps departments and employees apart
    // and adds up over tax offices, 0 leaves only year and month. Czesc::wiersz tests the same
    // bits and must stay in step with this.
    const bool dzialy = kazdy || (SumaWzorca & 0x100), urzedy = kazdy || (SumaWzorca & 0x010),
               pracownicy = kazdy || (SumaWzorca & 0x001);
    using Klucz = std::tuple<int, int, int, int, int, int>;
    // The map's order is the order of the result, since the tuple compares from left to right.
    std::map<Klucz, Suma> grupy;
    for (const Wiersz& w : Wiersze) {
        // A dimension not grouped by enters as 0, so rows that differ only there fall together:
        // with 0x001, employee 7 in departments 1 and 2 in March 2024 gives {2024, 3, 0, 7, 0, 0}
        // twice and thus one sum. The row's id is part of the key only with -1, where it keeps
        // every row apart.
        const Klucz k{w.Rok, w.Miesiac, dzialy ? w.Dzial : 0, pracownicy ? w.Pracownik : 0, urzedy ? w.UsIdKey : 0,
                      kazdy ? w.Id : 0};
        auto [it, nowa] = grupy.try_emplace(k);
        Suma& s = it->second;
        if (nowa) {
            s.Rok = w.Rok;
            s.Miesiac = w.Miesiac;
            s.Dzial = dzialy ? w.Dzial : 0;
            s.Pracownik = pracownicy ? w.Pracownik : 0;
            s.UsIdKey = urzedy ? w.UsIdKey : 0;
            // A sum over several rows has no single bill number or date, so these are kept only
            // when the group is one row.
            if (kazdy) {
                s.NumerRachunku = w.NumerRachunku;
                s.DataRachunku = w.DataRachunku;
            }
        }
        for (const QString& c : Kolumny)
            s.Kwoty[c] += w.Kwoty.value(c);
        // Kept so that the payroll rows behind a document can be marked once it is saved.
        s.Zrodla.append(w.Id);
    }
    QList<Suma> wynik;
    // The sums are moved out, which leaves the map's values empty; it is not used afterwards.
    for (auto& [k, s] : grupy)
        wynik.append(std::move(s));
    return wynik;
}

// The ids are integers, so the joined text can stand inside "in (...)" without quoting.
QString sqlIds(const QSet<int>& Ids)
{
    QStringList l;
    for (int id : Ids)
        l << QString::number(id);
    return l.join(u',');
}

// The payroll rows of ids Ids: Sql selects ID, ROK, MIESIAC, DZIAL, PRACOWNIK,
// the bill number and date, then the amount columns in the order of Kolumny.
QList<Wiersz> czytaj(db::Database& Yw, const QString& Sql, const QStringList& Kolumny,
                     const QHash<int, Pracownik>& Pracownicy)
{
    // Columns are read by position, so each select passed in has to keep the order given above;
    // the amounts begin at column 7.
    QList<Wiersz> wiersze;
    db::Statement st(Yw.connection(), Sql);
    while (st.step()) {
        Wiersz w;
        w.Id = int(st.int64(0));
        w.Rok = int(st.int64(1));
        w.Miesiac = int(st.int64(2));
        w.Dzial = int(st.int64(3));
        w.Pracownik = int(st.int64(4));
        w.NumerRachunku = st.text(5);
        w.DataRachunku = db::dateTimeFromStorage(st.text(6)).date();
        // An employee not in the table gives 0 here; sprawdz in ExportYW takes such rows out
        // before they are summed.
        w.UsIdKey = Pracownicy.value(w.Pracownik).UsIdKey;
        // Amount i is column 7 + i and is stored under the name from Kolumny, whatever the
        // database column is called. The select must therefore be built from the same list.
        for (int i = 0; i < Kolumny.size(); ++i)
            w.Kwoty.insert(Kolumny[i], st.real(7 + i));
        wiersze.append(std::move(w));
    }
    return wiersze;
}

// The select list of the amount columns: each under the name Kolumny gives it,
// the one column that changed its name read from the generation's column.
QString kolumnySql(const QString& Alias, const QStringList& Kolumny, const QString& Stara, const QString& Nowa)
{
    // Alias is put directly before the name and must bring its own dot, as "r." does; an empty one
    // gives bare names. Only the column equal to Stara is read from Nowa, and as czytaj goes by
    // position, the amount keeps its old name.
    QStringList l;
    for (const QString& c : Kolumny)
        l << Alias + (c == Stara ? Nowa : c).toUpper();
    return l.join(QStringLiteral(", "));
}

// Turns the rows of one part, full-time or contracts, into document rows. The calls have an order:
// Wiersze once per source table, then Wykonaj, which sums the rows under every template and notes
// which payroll rows each document came from, then Oznacz, which uses those notes. The lookup
// tables are held by reference and must outlive the object.
class Czesc
{
public:
    Czesc(TEksport& E, bool Zlecenia, const QString& Maska, const QHash<int, Pracownik>& Pracownicy,
          const QHash<int, qint64>& Urzedy, const QHash<int, qint64>& DzialyIdQZ, int NumerDzialuDomyslny,
          const QHash<std::pair<int, int>, QDate>& DatyList)
        : e_(E), zlecenia_(Zlecenia), maska_(Maska), pracownicy_(Pracownicy), urzedy_(Urzedy), dzialy_(DzialyIdQZ),
          numerDzialu_(NumerDzialuDomyslny), datyList_(DatyList)
    {
    }

    int Szablony = 0, Utworzone = 0;

    // One pass's rows under every template; Zrodlo names where the rows' marks go.
    void Wiersze(const QList<Wiersz>& W, const QString& Zrodlo) { przebiegi_.append({W, Zrodlo}); }

    // Every template goes over all the passes. A template that yields no rows is still counted in
    // Szablony, while Utworzone grows with each document row.
    void Wykonaj(const QList<TWzorzecLookup>& Wzorce, const QStringList& Kolumny)
    {
        e_.Progress.Maximum = int(Wzorce.size());
        e_.Progress.Position = 0;
        e_.ShowProgress(e_.Progress);
        for (const TWzorzecLookup& w : Wzorce) {
            // Passes are summed apart from each other, so a sum has sources from one table only
            // and a single Zrodlo is enough to name them.
            for (const auto& [wiersze, zrodlo] : przebiegi_)
                for (const Suma& s : sumuj(wiersze, w.Suma, Kolumny))
                    wiersz(w, s, zrodlo);
            ++Szablony;
            ++e_.Progress.Position;
            e_.ShowProgress(e_.Progress);
        }
    }

    // The marks of the part's rows: each source row once every document it went
    // into was saved.
    void Oznacz(db::Database& Yw)
    {
        // Source row → how many documents still to be saved.
        auto czeka = std::make_shared<QHash<QString, int>>();
        // A row used in two documents starts at 2 and is marked when the second of them is saved.
        // If one of them is not saved, the count does not reach 0 and the row stays unmarked.
        for (auto it = dokumenty_.cbegin(); it != dokumenty_.cend(); ++it)
            for (const QString& z : it.value())
                ++(*czeka)[z];
        for (auto it = dokumenty_.cbegin(); it != dokumenty_.cend(); ++it) {
            const QSet<QString> zrodla = it.value();
            // The action outlives this object, so it takes copies of the source set and of the
            // shared counter. Yw is captured by reference and has to stay open until the actions
            // have run.
            e_.PoZapisie(it.key(), [&Yw, czeka, zrodla] {
                for (const QString& z : zrodla) {
                    if (--(*czeka)[z] != 0) continue;
                    // Splits "TABLE:id" at the first colon; the table names used as Zrodlo contain
                    // none.
                    const int p = int(z.indexOf(u':'));
                    db::Statement st(Yw.connection(), QStringLiteral("update %1 set ZAKSIEGOWANE = 'T' where ID = ?")
                                                          .arg(db::quoteIdentifier(z.left(p))));
                    st.bind(1, z.mid(p + 1).toInt());
                    st.exec();
                }
            });
        }
    }

private:
    // Builds one document row from a template and one sum. The grouping bits decide what is known:
    // where the sum does not keep a dimension apart, its id goes into the account masks as 0.
    void wiersz(const TWzorzecLookup& W, const Suma& S, const QString& Zrodlo)
    {
        const bool kazdy = W.Suma == -1;
        const bool dzialy = kazdy || (W.Suma & 0x100), urzedy = kazdy || (W.Suma & 0x010),
                   pracownicy = kazdy || (W.Suma & 0x001);
        const qint64 dzialIdQZ = dzialy ? dzialy_.value(S.Dzial) : 0;
        // The list number needs a department even when the sum covers several, so the part's
        // default number steps in. The account mask above gets the department's IDQZ instead of
        // its number.
        const int numerDzialu = dzialy ? S.Dzial : numerDzialu_;
        const qint64 pracIdQZ = pracownicy ? pracownicy_.value(S.Pracownik).IdQZ : 0;
        const qint64 usIdQZ = urzedy ? urzedy_.value(S.UsIdKey, 0) : 0;

        TWzorRow& r = e_.GetWzorData().Append();
        r.KOD_DEKRET = QStringLiteral("RYW");
        // Unused text fields are filled with blanks to a set width rather than left empty, as is
        // an account that comes out blank below.
        r.NR_DOKUM = QString(8, u' ');
        r.DZIENNIK = QString(3, u' ');
        r.NR_PIERW = QString(16, u' ');
        // Only a contract or bill exported by itself has a number of its own; full-time lists and
        // every kind of sum get one built from the mask.
        QString numer = zlecenia_ && kazdy ? S.NumerRachunku : NumerListyYW(maska_, numerDzialu, S.Miesiac, S.Rok);
        if (e_.Param.GetUsunZera()) numer = StripNumberZeros(numer);
        r.NR_DOWODU = numer;
        auto konto = [&](const QString& m) {
            const QString k = KontoYW(m, dzialIdQZ, usIdQZ, pracIdQZ);
            return k.trimmed().isEmpty() ? QString(12, u' ') : k;
        };
        r.KONTO_WN = konto(W.KontoWn);
        r.KONTO_MA = konto(W.KontoMa);
        const int regula = zlecenia_ ? e_.Param.GetTypDatyYWZlec() : e_.Param.GetTypDatyYWEtat();
        const QDate podana = zlecenia_ ? e_.Param.GetDataYWZlec() : e_.Param.GetDataYWEtat();
        // A summed contract row has no date. Full-time rows look up the issue date by year and
        // month, and a month without one gives an invalid date, for which DataListyYW has a
        // substitute.
        const QDate data = zlecenia_ ? (kazdy ? S.DataRachunku : QDate()) : datyList_.value({S.Rok, S.Miesiac});
        r.DATA_WPROW = r.DATA_TRANS = r.DATA_DOW = r.DATA_PLATN = DataListyYW(regula, S.Rok, S.Miesiac, data, podana);
        r.OPIS_TRANS = ConvertPolishLetters(e_.Param.GetKonwersjaLiter(), W.OpisOperacji);
        QHash<QString, QVariant> sumy;
        for (auto it = S.Kwoty.cbegin(); it != S.Kwoty.cend(); ++it)
            sumy.insert(it.key(), it.value());
        (zlecenia_ ? e_.SumyZlec : e_.SumyEtaty) = sumy;
        // Sums of amounts in grosze: to 2 places, as the file form keeps them.
        r.KWOTA = double(RoundToDecimals(2, e_.GetKwotaYW(zlecenia_ ? 2 : 1, W.SymbolKwoty, W.NazwaPola)));
        // Trimmed, so that the twelve blanks standing for a missing account count as empty.
        RozliczeniaYW(W.TypRozrach, r.KONTO_WN.trimmed(), r.KONTO_MA.trimmed(), r.ROZL_WN, r.ROZL_MA);
        r.KOD_WAL = QStringLiteral("PZL");
        r.KWOTA_WAL.reset();
        ++Utworzone;
        // Rows from different templates that carry the same number share one entry, so a payroll
        // row counts once per document number, however many rows it gave.
        QSet<QString>& zrodla = dokumenty_[numer.trimmed()];
        for (int id : S.Zrodla)
            zrodla.insert(Zrodlo + u':' + QString::number(id));
    }

    TEksport& e_;
    bool zlecenia_;
    QString maska_;
    const QHash<int, Pracownik>& pracownicy_;
    const QHash<int, qint64>& urzedy_;
    const QHash<int, qint64>& dzialy_;
    int numerDzialu_;
    const QHash<std::pair<int, int>, QDate>& datyList_;
    // Each pass keeps its own copy of the rows, together with the table whose rows are to be
    // marked.
    QList<std::pair<QList<Wiersz>, QString>> przebiegi_;
    QHash<QString, QSet<QString>> dokumenty_; // document number → "TABLE:id" of its source rows
};

// The payroll module's common folder: the registry's data path of the module,
// else its folder under the module's root.
QString folderWspolny()
{
    TZxRegistry registry;
    // The registry's own messages are turned off because a missing entry is no error here: the
    // folder under the module's root is used instead.
    registry.SetShowErrors(evNone);
    registry.ReadAndCheck();
    const QString sciezka = registry.GetEntry(mYW, ekDataPath);
    return sciezka.isEmpty() ? FolderYWWspolne(RootModulu(5)) : sciezka;
}

// Keys that are not whole numbers are passed over and repeated ones collapse, so the size of the
// result is the number of documents chosen.
QSet<int> klucze(const TEksport& E, const QString& Siatka)
{
    QSet<int> ids;
    for (const QString& k : E.Wybor.Klucze.value(Siatka)) {
        bool ok = false;
        const int id = k.toInt(&ok);
        if (ok) ids.insert(id);
    }
    return ids;
}

} // namespace

// The mask comes from the module's own company settings, without its quotes; if nothing is set
// there, the standard mask below applies.
QString MaskaNumeruListYW(const QString& FolderFirmy)
{
    const sys::Ini ini(FolderFirmy + QStringLiteral("/firm.ini"));
    const QString maska = StripQuotes(ini.readString(QStringLiteral("FIRMA"), QStringLiteral("szListaPodstawowa.Caption")));
    return maska.isEmpty() ? QStringLiteral("&&/@@/ofp/$$/p") : maska;
}

// In the mask "&" takes the department, "@" the month and "$" the year. KontoYW gives "&" and "$"
// other meanings, so the two kinds of mask cannot be exchanged.
QString NumerListyYW(const QString& Maska, int Dzial, int Miesiac, int Rok)
{
    TMaskShow m;
    m.Mask = Maska;
    m.Params.AddParam(QStringLiteral("DZIAL"), u'&', TAutoValue::avValue, Dzial, u'0', false, true);
    m.Params.AddParam(QStringLiteral("MIESIAC"), u'@', TAutoValue::avValue, Miesiac);
    m.Params.AddParam(QStringLiteral("ROK"), u'$', TAutoValue::avValue, Rok);
    return m.MaskCal();
}

// In an account mask "$" is the department, "&" the tax office and "#" the employee. The caller
// passes 0 for a dimension that the template does not keep apart.
QString KontoYW(const QString& Maska, qint64 Dzial, qint64 Urzad, qint64 Pracownik)
{
    TMaskShow m;
    m.Mask = Maska;
    m.Params.AddParam(QStringLiteral("DZIAL"), u'$', TAutoValue::avValue, Dzial, u'0', false, true);
    m.Params.AddParam(QStringLiteral("US"), u'&', TAutoValue::avValue, Urzad);
    m.Params.AddParam(QStringLiteral("PRACOWNIK"), u'#', TAutoValue::avValue, Pracownik);
    return m.MaskCal();
}

// Rule 3 is the date given by the user and is settled first, as it does not depend on the month.
// For the others a month that forms no date gives today. Rule 1 is the month's last day: February
// 2024 goes from 1 February to 1 March and back one day to 29 February. Rule 2 is the document's
// own date, or the first day if that is invalid; any other value gives the first day.
QDate DataListyYW(int Regula, int Rok, int Miesiac, const QDate& Data, const QDate& Podana)
{
    const QDate pierwszy(Rok, Miesiac, 1);
    if (Regula == 3) return Podana.isValid() ? Podana : QDate::currentDate();
    if (!pierwszy.isValid()) return QDate::currentDate();
    switch (Regula) {
    case 1: return pierwszy.addMonths(1).addDays(-1);
    case 2: return Data.isValid() ? Data : pierwszy;
    default: return pierwszy;
    }
}

// Both flags start as true and the type only takes them away: 1 the debit side, 2 the credit side,
// 3 each side whose account begins with 2 and has more than one character. With type 3, "201-5"
// against "404" gives RozlWn false and RozlMa true. An unknown type changes nothing.
void RozliczeniaYW(int TypRozrach, const QString& KontoWn, const QString& KontoMa, bool& RozlWn, bool& RozlMa)
{
    RozlWn = RozlMa = true;
    auto grupa2 = [](const QString& k) { return k.size() > 1 && k.startsWith(u'2'); };
    switch (TypRozrach) {
    case 1: RozlWn = false; break;
    case 2: RozlMa = false; break;
    case 3:
        if (grupa2(KontoWn)) RozlWn = false;
        if (grupa2(KontoMa)) RozlMa = false;
        break;
    default: break;
    }
}

// Loads the module's lookup tables, runs the full-time part and the contract part, then saves all
// rows together and reports the counts. Without the tax offices or the employees the export ends
// with false; a part that fails only reports it, and the other still runs.
bool ExportYW(TEksport& E, int SchemeId)
{
    if (!E.DaneModulu) return false;
    db::Database& yw = *E.DaneModulu;
    const int generacja = E.WariantYW;

    QHash<int, qint64> urzedy;
    try {
        const QString folder = folderWspolny();
        // A folder without the data file is treated like a failed read, so both end in the same
        // message.
        if (!QFileInfo(folder + QStringLiteral("/data.sqlite")).isFile()) throw std::runtime_error("no folder");
        db::Database wspolne(QStringLiteral("dbYWWspolne"), QStringLiteral("ssnModExp"));
        wspolne.setFolder(folder);
        wspolne.open(false);
        db::Statement st(wspolne.connection(), QStringLiteral("select ID, IDQZ from \"D0015Y&W\""));
        while (st.step())
            urzedy.insert(int(st.int64(0)), st.int64(1));
    } catch (const std::exception&) {
        BladEksportu(E, QStringLiteral("Nie udało się otworzyć bazy danych urzędów skarbowych modułu YW."));
        E.Raport.AddLine(kEksportPrzerwany, 6);
        return false;
    }
    QHash<int, Pracownik> pracownicy;
    try {
        db::Statement st(yw.connection(), QStringLiteral("select ID, USIDKEY, IDQZ from \"F0003Y&W\""));
        while (st.step())
            pracownicy.insert(int(st.int64(0)), {int(st.int64(1)), st.int64(2)});
    } catch (const std::exception&) {
        BladEksportu(E, QStringLiteral("Nie udało się otworzyć bazy danych pracowników modułu YW."));
        E.Raport.AddLine(kEksportPrzerwany, 6);
        return false;
    }
    // Keyed by year and month; if a month has several rows, the last one read stays.
    QHash<std::pair<int, int>, QDate> datyList;
    try {
        db::Statement st(yw.connection(), QStringLiteral("select ROK, MIESIAC, DATAWYSTAWIENIA from \"F0012Y&W\""));
        while (st.step())
            datyList.insert({int(st.int64(0)), int(st.int64(1))}, db::dateTimeFromStorage(st.text(2)).date());
    } catch (const std::exception&) {
        // Without the issue dates rule 2 takes the month's first day.
    }
    // Two views of one table, because payroll rows refer to a department by NUMER, while the
    // default department of each part is found by ID.
    QHash<int, qint64> dzialyIdQZ; // by NUMER
    QHash<int, int> numerDzialu;   // by ID
    // A failed read is not reported at this point, but its effect is: sprawdz leaves out each
    // payroll row whose department is not in the map and writes a line for it.
    try {
        db::Statement st(yw.connection(), QStringLiteral("select ID, NUMER, IDQZ from \"F0004Y&W\""));
        while (st.step()) {
            dzialyIdQZ.insert(int(st.int64(1)), st.int64(2));
            numerDzialu.insert(int(st.int64(0)), int(st.int64(1)));
        }
    } catch (const std::exception&) {
    }
    const QString maska = MaskaNumeruListYW(FolderModulu(RootModulu(5), E.Firma, 5));
    // May be null; each part then reports that its templates could not be read.
    db::Database* admin = UMConnect ? UMConnect->Database() : nullptr;

    // A payroll row whose employee or department the module does not know would
    // be left out of the sums without a word: it is said, left out and not marked.
    auto sprawdz = [&](QList<Wiersz>& wiersze, const QString& opis) {
        // Only the first reason is given: a row that lacks both employee and department is
        // reported for the employee.
        wiersze.removeIf([&](const Wiersz& w) {
            QString brak;
            if (!pracownicy.contains(w.Pracownik))
                brak = QStringLiteral("brak pracownika o numerze %1 w kartotece pracowników modułu YW").arg(w.Pracownik);
            else if (!dzialyIdQZ.contains(w.Dzial))
                brak = QStringLiteral("brak działu o numerze %1 w kartotece działów modułu YW").arg(w.Dzial);
            if (brak.isEmpty()) return false;
            E.Raport.AddLine(QStringLiteral("%1 (id %2): %3; dokument pominięto.").arg(opis).arg(w.Id).arg(brak), 4);
            return true;
        });
    };

    struct Wynik
    {
        int Wybrane = 0, Szablony = 0, Utworzone = 0;
    } etaty, zlecenia;

    // Runs one part: templates first, then the payroll rows through dane, then the summing. Each
    // early return leaves the counts in wynik as they are at that point, so the summary stays
    // right for a part that stopped.
    auto czesc = [&](bool zlec, Wynik& wynik, const std::function<void(Czesc&)>& dane, const QStringList& kolumny) {
        const QString kogo = zlec ? QStringLiteral("pracowników zleceniowych") : QStringLiteral("pracowników etatowych");
        E.Raport.AddLine(zlec ? QStringLiteral("EKSPORT DOKUMENTÓW PRACOWNIKÓW ZLECENIOWYCH")
                              : QStringLiteral("EKSPORT DOKUMENTÓW PRACOWNIKÓW ETATOWYCH"),
                         7, 1);
        E.Progress = {QStringLiteral("Eksport dokumentów %1...").arg(kogo), 0, 100, true};
        E.ShowProgress(E.Progress);
        const QString przerwany = QStringLiteral("Eksport dokumentów %1 został przerwany.").arg(kogo);
        QList<TWzorzecLookup> wzorce;
        try {
            // Thrown so that a missing database takes the same way out as a failed query.
            if (!admin) throw std::runtime_error("no administration database");
            wzorce = WzorceWgWydarzenia(*admin, SchemeId, zlec ? 2 : 1);
        } catch (const std::exception&) {
            BladEksportu(E, QStringLiteral("Błąd przy próbie odczytu wzorców księgowań."));
            E.Raport.AddLine(przerwany, 6);
            return;
        }
        if (wzorce.isEmpty()) {
            E.Raport.AddLine(QStringLiteral("Brak wzorców księgowań dla dokumentów %1.").arg(kogo), 4);
            E.Raport.AddLine(przerwany, 6);
            return;
        }
        // The default department is the one with ID 1 for full-time lists and ID 0 for contracts;
        // its number is 0 if there is no such row.
        Czesc c(E, zlec, maska, pracownicy, urzedy, dzialyIdQZ, numerDzialu.value(zlec ? 0 : 1, 0), datyList);
        // All rows are read before Wykonaj starts, so a failure in the second of two tables leaves
        // no half-made part behind. The templates are still counted, with no documents created.
        try {
            dane(c);
        } catch (const std::exception&) {
            // Every template needs the payroll data: each is said and makes no rows.
            for (const TWzorzecLookup& w : wzorce)
                BladEksportu(E, QStringLiteral("Błąd przy próbie pobrania danych wymaganych przez wzorzec księgowań \"%1\"")
                                    .arg(w.OpisOperacji));
            wynik.Szablony = int(wzorce.size());
            return;
        }
        c.Wykonaj(wzorce, kolumny);
        wynik.Szablony = c.Szablony;
        wynik.Utworzone = c.Utworzone;
        // The marks are only registered here and have to be in place before ZapiszWierszeWzor
        // saves the documents. c ends with this function, which the registered actions allow for
        // by holding their own copies.
        if (E.Param.GetOznaczZaksiegowane()) c.Oznacz(yw);
    };

    const QSet<int> etatyIds = klucze(E, kSiatkaYWEtaty);
    etaty.Wybrane = int(etatyIds.size());
    if (!etatyIds.isEmpty())
        czesc(
            false, etaty,
            [&](Czesc& c) {
                const QStringList kolumny = KolumnyKwotEtaty();
                // Full-time lists have no bill number or date; the two nulls hold those places so
                // that the amounts still begin at column 7.
                QList<Wiersz> w = czytaj(
                    yw,
                    QStringLiteral("select ID, ROK, MIESIAC, DZIAL, PRACOWNIK, null, null, %1 from \"F0001Y&W\" "
                                   "where ID in (%2)")
                        .arg(kolumnySql(QString(), kolumny, QStringLiteral("KwotaKasyChorych"), KolumnaKasyChorych(generacja)),
                             sqlIds(etatyIds)),
                    kolumny, pracownicy);
                sprawdz(w, QStringLiteral("Lista płac"));
                c.Wiersze(w, QStringLiteral("F0001Y&W"));
            },
            KolumnyKwotEtaty());

    // Contracts and bills: the keys split by the module's generation.
    QSet<int> umowy, rachunki;
    // Generation 1 has only contracts and generation 3 only bills. Otherwise both come in one
    // list, with bills shifted up by 1000000: key 1000012 is bill 12, key 345 is contract 345.
    for (int k : klucze(E, kSiatkaYWZlecenia)) {
        if (generacja == 1) umowy.insert(k);
        else if (generacja == 3) rachunki.insert(k);
        else if (k > 999999) rachunki.insert(k - 1000000);
        else umowy.insert(k);
    }
    zlecenia.Wybrane = int(umowy.size() + rachunki.size());
    if (zlecenia.Wybrane > 0)
        czesc(
            true, zlecenia,
            [&](Czesc& c) {
                const QStringList kolumny = KolumnyKwotZlecenia();
                // With both kinds possible, a table none of whose rows were chosen is not queried.
                if (generacja == 1 || (generacja == 2 && !umowy.isEmpty())) {
                    QList<Wiersz> w = czytaj(
                        yw,
                        QStringLiteral("select ID, ROK, MIESIAC, DZIAL, PRACOWNIK, %1, DATARACHUNKU, %2 from \"F0002Y&W\" "
                                       "where ID in (%3)")
                            .arg(KolumnaNumeruRachunku(generacja).toUpper(),
                                 kolumnySql(QString(), kolumny, QStringLiteral("KwotaKCH"), KolumnaKCH(generacja, false)),
                                 sqlIds(umowy)),
                        kolumny, pracownicy);
                    sprawdz(w, QStringLiteral("Umowa"));
                    c.Wiersze(w, QStringLiteral("F0002Y&W"));
                }
                if (generacja == 3 || (generacja == 2 && !rachunki.isEmpty())) {
                    // Year, month, department and employee come from the contract, the number,
                    // date and amounts from the bill. The id is the bill's, so the marks go to
                    // FRACH_YW, and several bills of one contract stay separate rows.
                    QList<Wiersz> w = czytaj(
                        yw,
                        QStringLiteral("select r.ID, u.ROK, u.MIESIAC, u.DZIAL, u.PRACOWNIK, r.NUMERRACHUNKUUSER, "
                                       "r.DATARACHUNKU, %1 from %2 u join FRACH_YW r on r.IDUMOWY = u.ID where r.ID in (%3)")
                            .arg(kolumnySql(QStringLiteral("r."), kolumny, QStringLiteral("KwotaKCH"), KolumnaKCH(generacja, true)),
                                 generacja == 3 ? QStringLiteral("FZLEC") : QStringLiteral("\"F0002Y&W\""),
                                 sqlIds(rachunki)),
                        kolumny, pracownicy);
                    sprawdz(w, QStringLiteral("Rachunek"));
                    c.Wiersze(w, QStringLiteral("FRACH_YW"));
                }
            },
            KolumnyKwotZlecenia());

    // Brings the display to its end even if a part was skipped or stopped early.
    E.Progress.Position = E.Progress.Maximum;
    E.ShowProgress(E.Progress);
    // Both parts are saved in one go; if that fails, no summary is written.
    if (!ZapiszWierszeWzor(E)) return false;

    E.Raport.AddLine(QStringLiteral("Podsumowanie:"), 1, 1);
    E.Raport.AddLine(QStringLiteral("Liczba dokumentów pracowników etatowych wybranych do eksportu: %1").arg(etaty.Wybrane), 2);
    E.Raport.AddLine(
        QStringLiteral("Liczba wzorców księgowań dotyczących dokumentów pracowników etatowych: %1").arg(etaty.Szablony), 2);
    E.Raport.AddLine(QStringLiteral("Liczba utworzonych dokumentów księgowych: %1").arg(etaty.Utworzone), 2);
    E.Raport.AddLine(
        QStringLiteral("Liczba dokumentów pracowników zleceniowych wybranych do eksportu: %1").arg(zlecenia.Wybrane), 2, 1);
    E.Raport.AddLine(
        QStringLiteral("Liczba wzorców księgowań dotyczących dokumentów pracowników zleceniowych: %1").arg(zlecenia.Szablony),
        2);
    E.Raport.AddLine(QStringLiteral("Liczba utworzonych dokumentów księgowych: %1").arg(zlecenia.Utworzone), 2);
    // The summary of the file covers the document rows of both parts together.
    PodsumowaniePlikuWzor(E, etaty.Utworzone + zlecenia.Utworzone);
    return true;
}

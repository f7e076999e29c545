// Opening a sibling module's data; see ModulDane.h.
#include "exchange/ModulDane.h"

#include "app/RegistryFile.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "exchange/Eksport.h"
#include "exchange/ImportZModulu.h"
#include "exchange/ModulWH.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <functional>

namespace {

// Tells whether a sibling module is installed, records its folders and reads its tables into the
// grids of the selection window. WczytajSiatki chooses by module; a grid is declared with siatka
// and kolumny, its table read whole by czytaj, and the rows turned into grid rows by wypelnij or
// by a loop. An Odczyt holds every row twice, as raw values for keys, parents and dates and as
// display texts for the cells. Both follow the order of the requested columns, with the visible
// ones first, and several steps rely on those positions.
services::Finding blad(const QString& text, const QString& number)
{
    services::Finding f = services::Finding::error(number, text, services::MessageIcon::Error);
    f.detail = number;
    return f;
}

} // namespace

// Returns the message for the user, or an empty string when the module can be used. The registry
// is checked first and the company's folder second, so the text tells a module absent from the
// system from one absent in this company.
QString SprawdzInstalacjeModulu(const TZoRegistry& Registry, int Modul, int Firma)
{
    const TZoModule m = TZoModule(Modul);
    const QString nazwa = u'"' + NazwaModuluImportu(Modul) + u'"';
    const QString root = Registry.GetEntry(m, ekRootPath);
    if (root.isEmpty() || Registry.GetEntry(m, ekNetFileDir).isEmpty())
        return QStringLiteral("Moduł ") + nazwa + QStringLiteral(" nie jest zainstalowany w systemie.");
    // isDir is false both for a missing path and for a plain file of that name.
    if (!QFileInfo(FolderModulu(root, Firma, Modul)).isDir())
        return QStringLiteral("Moduł ") + nazwa + QStringLiteral(" nie jest zainstalowany w bieżącej firmie.");
    return {};
}

bool ZarejestrujModul(int Modul, const QString& RootPath, const QString& NetFileDir)
{
    RegistryFile machine(RegistryMachineFile());
    const QString key = RegistryModuleKey(TZoModule(Modul));
    bool ok = machine.setValue(key, QStringLiteral("RootPath"), RootPath);
    // The call stands left of ok so that the second value is set even when the first failed; the
    // other way round it would be skipped.
    ok = machine.setValue(key, QStringLiteral("NetFileDir"), NetFileDir) && ok;
    // Saved only when both values were set, so half a registration is not saved from here.
    return ok && machine.save();
}

// ---- the selection window's grids -------------------------------------------------------

namespace {

// Gives the display text of one cell. The null test comes first: a column the table lacks is
// selected as NULL and so ends up blank before its missing definition matters.
QString pokaz(const db::Statement& st, int i, const db::FieldDef* def)
{
    if (st.isNull(i)) return {};
    // Dates are stored in one text form, whatever the module's file declares.
    static const QRegularExpression dataTekst(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    const bool data = def && (def->type == db::FieldType::Date || def->type == db::FieldType::DateTime);
    // A text column counts as a date when its whole value has the stored form: "2024-03-05
    // 14:30:00" is shown as "05-03-2024 14:30", and with the time 00:00:00 as "05-03-2024". A text
    // of just "2024-03-05" does not match and is shown as stored. A column declared Date drops its
    // time in any case.
    if (data || ((!def || def->type == db::FieldType::String) && dataTekst.match(st.text(i)).hasMatch())) {
        const QDateTime v = db::dateTimeFromStorage(st.text(i));
        return (def && def->type == db::FieldType::Date) || v.time() == QTime(0, 0) ? v.date().toString(QStringLiteral("dd-MM-yyyy"))
                                                                           : v.toString(QStringLiteral("dd-MM-yyyy HH:mm"));
    }
    if (def && def->type == db::FieldType::Logical) return st.int64(i) ? QStringLiteral("T") : QStringLiteral("N");
    // Amounts get two decimals and a point whatever the locale: 1234.5 becomes "1234.50".
    if (def && (def->type == db::FieldType::Money || def->type == db::FieldType::Float))
        return QString::number(st.real(i), 'f', 2);
    return st.text(i);
}

// The rows of a table with the wanted columns; columns the table lacks show
// blank. Names come from the lists of this file only.
struct Odczyt
{
    QStringList pola;                 // wanted, upper case
    // Laid out flat, row after row: with 3 columns, column 1 of row 2 is at 2 * 3 + 1 = 7. Use
    // wartosc to read it.
    QList<QVariant> wartosci;         // per row: the values of pola (null for a missing column)
    // One list per row in the order of pola; its size is the number of rows, which the callers'
    // loops run on.
    QList<QStringList> teksty;
};

// Reads the whole table into memory, so the result stays usable after the database is closed. The
// definition is read first to learn which of the wanted columns exist.
Odczyt czytaj(db::Database& baza, const QString& tabela, const QStringList& pola, const QString& porzadek)
{
    const db::TableDef def = db::readTableDef(baza, tabela);
    QStringList wybrane;
    // Points into def, which must therefore live until the last row is read.
    QList<const db::FieldDef*> defs;
    for (const QString& p : pola) {
        const db::FieldDef* d = def.field(p);
        defs << d;
        // A missing column is selected as NULL rather than left out, so that one index i serves
        // pola, defs and the statement alike.
        wybrane << (d ? db::quoteIdentifier(d->name) : QStringLiteral("NULL"));
    }
    // The table name is quoted because names such as F0004Y&W are not plain identifiers. The
    // quotes are put on by hand, so tabela must not contain one itself.
    QString sql = QStringLiteral("select %1 from \"%2\"").arg(wybrane.join(u','), tabela);
    QStringList kolejnosc;
    if (!porzadek.isEmpty() && def.field(porzadek)) kolejnosc << db::quoteIdentifier(def.field(porzadek)->name);
    // ID comes last as the tie-breaker: ordered by DATA, two documents of one day keep the order
    // of their IDs. With no ordering column and no ID in the table the query has no order by, and
    // the row order is left to the database.
    if (const db::FieldDef* id = def.field(QStringLiteral("ID"))) kolejnosc << db::quoteIdentifier(id->name);
    if (!kolejnosc.isEmpty()) sql += QStringLiteral(" order by ") + kolejnosc.join(u',');
    db::Statement st(baza.connection(), sql);
    Odczyt o;
    o.pola = pola;
    while (st.step()) {
        QStringList t;
        for (int i = 0; i < pola.size(); ++i) {
            o.wartosci << st.value(i);
            t << pokaz(st, i, defs[i]);
        }
        o.teksty << t;
    }
    return o;
}

// pole must be one of the columns asked of czytaj, in the same spelling. For any other name
// indexOf gives -1, and the index would fall on the last value of the row before.
QVariant wartosc(const Odczyt& o, int wiersz, const QString& pole)
{
    return o.wartosci.value(wiersz * o.pola.size() + int(o.pola.indexOf(pole)));
}

// A null gives an invalid date, which stands for "no date" in the grid rows.
QDateTime data(const QVariant& v)
{
    return v.isNull() ? QDateTime() : db::dateTimeFromStorage(v.toString());
}

// Field names are plain Latin-1, while titles are read as UTF-8 because they hold Polish letters.
QList<TKolumnaWyboru> kolumny(std::initializer_list<std::pair<const char*, const char*>> lista)
{
    QList<TKolumnaWyboru> out;
    for (const auto& [pole, tytul] : lista)
        out << TKolumnaWyboru{QString::fromLatin1(pole), QString::fromUtf8(tytul)};
    return out;
}

// Puts the visible columns first and the extra ones behind them, so cutting a row's texts to the
// number of grid columns leaves exactly the visible cells. For the departments this gives NUMER,
// NAZWAGRUPY, OPIS, ID, of which the first three are shown.
QStringList pola(const QList<TKolumnaWyboru>& k, const QStringList& dodatkowe)
{
    QStringList out;
    for (const TKolumnaWyboru& c : k)
        out << c.Pole;
    for (const QString& d : dodatkowe)
        if (!out.contains(d)) out << d;
    return out;
}

// Builds a grid without rows. rodzic is the name of the grid above it, empty at the top level;
// dokumenty is false for the grids of departments and warehouses, which only group the documents.
TSiatkaWyboru siatka(const char* nazwa, const char* tytul, TSiatkaEksportu rodzaj, const char* rodzic,
                     const char* plik, QList<TKolumnaWyboru> k, bool dokumenty = true)
{
    TSiatkaWyboru s;
    s.Nazwa = QString::fromLatin1(nazwa);
    s.Tytul = QString::fromUtf8(tytul);
    s.Rodzaj = rodzaj;
    s.Rodzic = QString::fromLatin1(rodzic);
    s.PlikTekstowy = QString::fromLatin1(plik);
    s.Kolumny = std::move(k);
    s.Dokumenty = dokumenty;
    return s;
}

// Rows of a read table into a grid: key and parent from the named columns.
void wypelnij(TSiatkaWyboru& s, const Odczyt& o, const QString& klucz, const QString& rodzic,
              const std::function<void(int, TWierszWyboru&)>& rekord)
{
    for (int r = 0; r < o.teksty.size(); ++r) {
        TWierszWyboru w;
        w.Klucz = wartosc(o, r, klucz).toString();
        if (!rodzic.isEmpty()) w.Rodzic = wartosc(o, r, rodzic).toString();
        // The extra columns read for keys and flags stand behind the visible ones and are cut off
        // here.
        w.Teksty = o.teksty[r].mid(0, s.Kolumny.size());
        // Called last, with key, parent and texts already in place. The departments and warehouses
        // pass an empty function, and calling that would throw.
        if (rekord) rekord(r, w);
        s.Wiersze << w;
    }
}

TSiatkaWyboru dzialy(db::Database& baza)
{
    TSiatkaWyboru s = siatka("YWDzialy", "Działy", TSiatkaEksportu::YWEtaty, "", "EksportYW_Dzialy.txt",
                             kolumny({{"NUMER", "Numer"}, {"NAZWAGRUPY", "NazwaGrupy"}, {"OPIS", "Opis"}}), false);
    const Odczyt o = czytaj(baza, QStringLiteral("F0004Y&W"), pola(s.Kolumny, {QStringLiteral("ID")}), {});
    wypelnij(s, o, QStringLiteral("ID"), {}, {});
    return s;
}

TSiatkaWyboru etaty(db::Database& baza)
{
    TSiatkaWyboru s = siatka("YWEtaty", "Pracownicy etatowi", TSiatkaEksportu::YWEtaty, "YWDzialy", "EksportYW_Etat.txt",
                             kolumny({{"DZIAL", "Dział"},
                                      {"ROK", "Rok"},
                                      {"MIESIAC", "Miesiąc"},
                                      {"IMIENAZWISKO", "Imię i Nazwisko"},
                                      {"PESEL", "PESEL"},
                                      {"WYMIAR", "Wymiar"},
                                      {"PLACAPODSTAWOWA", "Płaca podst."},
                                      {"ZAKSIEGOWANE", "Zaksięg."},
                                      {"PRACOWNIK", "Nr prac."}}));
    const Odczyt o = czytaj(baza, QStringLiteral("F0001Y&W"), pola(s.Kolumny, {QStringLiteral("ID")}), {});
    // The parent is the department in DZIAL, to be found among the keys of YWDzialy, which are
    // that table's IDs.
    wypelnij(s, o, QStringLiteral("ID"), QStringLiteral("DZIAL"), [&](int r, TWierszWyboru& w) {
        // The row has no date of its own, so the first day of its month stands in: ROK 2024 and
        // MIESIAC 3 give 2024-03-01. Month 13, or a null read as 0, makes no valid date; the row
        // is then kept, marked with DataBledna and left without a date.
        const QDate d(wartosc(o, r, QStringLiteral("ROK")).toInt(), wartosc(o, r, QStringLiteral("MIESIAC")).toInt(), 1);
        w.DataBledna = !d.isValid();
        w.Rekord.Data = d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
        w.Rekord.Zaksiegowany = wartosc(o, r, QStringLiteral("ZAKSIEGOWANE"));
    });
    return s;
}

// Lists bills rather than contracts, by the data layout in wariant. In 1 each row of F0002Y&W is
// one entry. In 2 a contract there is its own entry unless MANYRACH is set, in which case its
// bills come from FRach_YW. Otherwise the contracts are in FZlec and the entries come from
// FRach_YW alone.
TSiatkaWyboru zlecenia(db::Database& baza, int wariant)
{
    TSiatkaWyboru s =
        siatka("YWZlecenia", "Pracownicy zleceniowi", TSiatkaEksportu::YWZlecenia, "YWDzialy", "EksportYW_Zlec.txt",
               kolumny({{"DZIAL", "Dział"},
                        {"ROK", "Rok"},
                        {"MIESIAC", "Miesiąc"},
                        {"IMIENAZWISKO", "Imię i nazwisko"},
                        {"NUMERUMOWY", "Nr umowy"},
                        {"NUMERRACHUNKU", "Nr rachunku"},
                        {"DATAOD", "Data od"},
                        {"DATADO", "Data do"},
                        {"DATARACHUNKU", "Data rachunku"},
                        {"NAZWAUMOWY", "Nazwa umowy"},
                        {"ZAKSIEGOWANE", "Zaksięg."},
                        {"PRACOWNIK", "Nr prac."}}));
    // Positions in the column list above, counted from 0: NUMERRACHUNKU, DATARACHUNKU and
    // ZAKSIEGOWANE. They must be changed together with that list, or the bill's data would land in
    // the wrong cells.
    const int iNumer = 5, iData = 8, iZaks = 10;
    // The department is taken from row r of o, the contract. Key, texts, date and posting mark are
    // passed in, since they may belong to a bill instead.
    auto dodaj = [&](const Odczyt& o, int r, const QString& klucz, const QStringList& teksty, const QVariant& dataRach,
                     const QVariant& zaks) {
        TWierszWyboru w;
        w.Klucz = klucz;
        w.Rodzic = wartosc(o, r, QStringLiteral("DZIAL")).toString();
        w.Teksty = teksty.mid(0, s.Kolumny.size());
        w.Rekord.Data = data(dataRach);
        w.Rekord.Zaksiegowany = zaks;
        s.Wiersze << w;
    };
    const QStringList p = pola(s.Kolumny, {QStringLiteral("ID"), QStringLiteral("MANYRACH"),
                                           QStringLiteral("NUMERRACHUNKUUSER"), QStringLiteral("IDUMOWY")});
    // Settled before FRach_YW is read, as this layout needs no table of bills.
    if (wariant == 1) {
        const Odczyt o = czytaj(baza, QStringLiteral("F0002Y&W"), p, {});
        for (int r = 0; r < o.teksty.size(); ++r)
            dodaj(o, r, wartosc(o, r, QStringLiteral("ID")).toString(), o.teksty[r],
                  wartosc(o, r, QStringLiteral("DATARACHUNKU")), wartosc(o, r, QStringLiteral("ZAKSIEGOWANE")));
        return s;
    }
    // The order matters: the loop over the bills takes the texts at 2, 3 and 4 by position.
    const QStringList rp{QStringLiteral("ID"), QStringLiteral("IDUMOWY"), QStringLiteral("NUMERRACHUNKUUSER"),
                         QStringLiteral("DATARACHUNKU"), QStringLiteral("ZAKSIEGOWANE")};
    const Odczyt rach = czytaj(baza, QStringLiteral("FRach_YW"), rp, {});
    const Odczyt umowy = czytaj(baza, wariant == 2 ? QStringLiteral("F0002Y&W") : QStringLiteral("FZlec"), p, {});
    QHash<QString, int> umowaWiersz;
    for (int r = 0; r < umowy.teksty.size(); ++r) {
        const QString id = wartosc(umowy, r, QStringLiteral("ID")).toString();
        // Finds the contract of a bill without a search through all rows. Keys are compared as
        // text, so the ID and IDUMOWY must read the same.
        umowaWiersz.insert(id, r);
        const QVariant wiele = wartosc(umowy, r, QStringLiteral("MANYRACH"));
        // A null MANYRACH, also the result of a missing column, counts as a single bill. Such a
        // contract is entered at once, with the number cell taken from NUMERRACHUNKUUSER in place
        // of NUMERRACHUNKU.
        if (wariant == 2 && !(wiele.isNull() ? false : wiele.toBool())) {
            QStringList t = umowy.teksty[r];
            t[iNumer] = wartosc(umowy, r, QStringLiteral("NUMERRACHUNKUUSER")).toString();
            dodaj(umowy, r, id, t, wartosc(umowy, r, QStringLiteral("DATARACHUNKU")),
                  wartosc(umowy, r, QStringLiteral("ZAKSIEGOWANE")));
        }
    }
    for (int b = 0; b < rach.teksty.size(); ++b) {
        const QString umowa = wartosc(rach, b, QStringLiteral("IDUMOWY")).toString();
        // A bill without its contract is left out: the department and most of the cells would have
        // no source.
        if (!umowaWiersz.contains(umowa)) continue;
        const int r = umowaWiersz.value(umowa);
        const QVariant wiele = wartosc(umowy, r, QStringLiteral("MANYRACH"));
        // The reverse of the test in the loop above, so in this layout a contract gives either its
        // own entry or those of its bills and is not listed twice.
        if (wariant == 2 && !(wiele.isNull() ? false : wiele.toBool())) continue;
        const qint64 idRach = wartosc(rach, b, QStringLiteral("ID")).toLongLong();
        // Starts from a copy of the contract's cells; the three that differ per bill are then
        // overwritten.
        QStringList t = umowy.teksty[r];
        t[iNumer] = rach.teksty[b][2];
        t[iData] = rach.teksty[b][3];
        t[iZaks] = rach.teksty[b][4];
        // In layout 2 contracts and bills share one grid, so the bills are moved out of the
        // contracts' range: contract 57 has the key "57", bill 57 the key "1000057". This holds
        // while contract IDs stay at or below 1000000, and the offset must be taken off to get the
        // bill's ID back. In the last layout all keys are bill IDs and need no offset.
        dodaj(umowy, r, QString::number(wariant == 2 ? idRach + 1000000 : idRach), t,
              wartosc(rach, b, QStringLiteral("DATARACHUNKU")), wartosc(rach, b, QStringLiteral("ZAKSIEGOWANE")));
    }
    return s;
}

} // namespace

// Each warehouse has its own database, so an ID alone may occur in several of them. Document 15 of
// warehouse 2 becomes "2/15".
QString KluczDokumentuWH(int Magazyn, int Id)
{
    return QStringLiteral("%1/%2").arg(Magazyn).arg(Id);
}

// Returns the grids with a parent before its children, and an empty list for a module not handled
// here. Dane is the module's main database; the warehouses' own ones are opened inside as needed.
// A warehouse that cannot be read adds a finding to Bledy and does not stop the others.
QList<TSiatkaWyboru> WczytajSiatki(int Modul, db::Database& Dane, int WariantYW, int Firma,
                                   QList<services::Finding>& Bledy)
{
    db::Database& baza = Dane;
    QList<TSiatkaWyboru> out;
    const QString root = Modul == 3 || Modul == 6 ? RootModulu(Modul) : QString();
    switch (Modul) {
    case 3: {
        TSiatkaWyboru mag = siatka("WHMagazyn", "Magazyny", TSiatkaEksportu::WHFaktury, "", "EksportWH_Mag.txt",
                                   kolumny({{"NAZWA", "Nazwa"}, {"NUMER", "Numer"}}), false);
        // The warehouse number serves as the key here, not an ID: it is what opens the warehouse's
        // database and what the documents are filed under.
        const Odczyt m = czytaj(baza, QStringLiteral("MAGAZYN"), pola(mag.Kolumny, {}), QStringLiteral("NUMER"));
        wypelnij(mag, m, QStringLiteral("NUMER"), {}, {});
        TSiatkaWyboru dok =
            siatka("WHFaktury", "Dokumenty płatności", TSiatkaEksportu::WHFaktury, "WHMagazyn", "EksportWH_Dok.txt",
                   kolumny({{"MAGAZYN", "Magazyn"},
                            {"NUMER", "Numer"},
                            {"DATA", "Data"},
                            {"DOZAPLATY", "Do zapłaty"},
                            {"TERMINPLATNOSCI", "Termin płatności"},
                            {"KONTRAHNAZWA", "Nazwa kontrahenta"},
                            {"KONTRAHADRES", "Adres"},
                            {"ZALICZKA", "Zaliczka"},
                            {"ZAKSIEGOWANO", "Zaksięgowano"}}));
        for (const TWierszWyboru& w : mag.Wiersze) {
            const int numer = w.Klucz.toInt();
            QString powod;
            std::unique_ptr<db::Database> magazyn = OpenMagazynWH(root, Firma, numer, powod);
            // The warehouse stays in the upper grid, only without documents below it.
            if (!magazyn) {
                Bledy << blad(QStringLiteral("Brak dostępu do danych magazynu nr %1.").arg(numer),
                              QStringLiteral("UM_0393"));
                continue;
            }
            const Odczyt f = czytaj(*magazyn, QStringLiteral("FAKTURY"),
                                    pola(dok.Kolumny, {QStringLiteral("ID"), QStringLiteral("RODZAJDOKUMENTU")}), {});
            for (int r = 0; r < f.teksty.size(); ++r) {
                TWierszWyboru d;
                d.Klucz = KluczDokumentuWH(numer, wartosc(f, r, QStringLiteral("ID")).toInt());
                d.Rodzic = w.Klucz;
                d.Teksty = f.teksty[r].mid(0, dok.Kolumny.size());
                // Cell 0 is the MAGAZYN column, filled with the number of the warehouse just
                // opened, whatever the table holds. MAGAZYN must therefore stay first in the
                // column list.
                d.Teksty[0] = w.Klucz;
                d.Rekord.Data = data(wartosc(f, r, QStringLiteral("DATA")));
                d.Rekord.Zaksiegowany = wartosc(f, r, QStringLiteral("ZAKSIEGOWANO"));
                d.Rekord.Rodzaj = wartosc(f, r, QStringLiteral("RODZAJDOKUMENTU")).toString();
                dok.Wiersze << d;
            }
        }
        out << mag << dok;
        break;
    }
    case 6: {
        // The register rows' page: the warehouse module's customer documents,
        // goods receipts and supplier corrections under the warehouses.
        TSiatkaWyboru mag = siatka("WHMagazyn", "Magazyny", TSiatkaEksportu::PXOdb, "", "EksportPX_Mag.txt",
                                   kolumny({{"NAZWA", "Nazwa"}, {"NUMER", "Numer"}}), false);
        mag.Obiekt = QStringLiteral("dbgPXMag");
        const Odczyt m = czytaj(baza, QStringLiteral("MAGAZYN"), pola(mag.Kolumny, {}), QStringLiteral("NUMER"));
        wypelnij(mag, m, QStringLiteral("NUMER"), {}, {});
        struct Grupa
        {
            TSiatkaWyboru s;
            // The source table and its column with the posting mark. The name differs by table:
            // ZAKSIEGOWANY in DOKIN, ZAKSIEGOWANO in FAKTURY and FKZ.
            QString tabela, znacznik;
        };
        Grupa grupy[] = {
            {siatka("WHFaktury", "Dokumenty odbiorców", TSiatkaEksportu::PXOdb, "WHMagazyn", "EksportPX_Odb.txt",
                    kolumny({{"MAGAZYN", "Magazyn"},
                             {"NUMER", "Numer"},
                             {"DATA", "Data"},
                             {"ZALICZKA", "Zaliczka"},
                             {"DOZAPLATY", "Do zapłaty"},
                             {"ZAPLACONO", "Zapłacono"},
                             {"TERMINPLATNOSCI", "Termin płatności"},
                             {"KONTRAHNAZWA", "Kontrahent"}})),
             QStringLiteral("FAKTURY"), QStringLiteral("ZAKSIEGOWANO")},
            {siatka("WHDokIn", "Dokumenty dostawców", TSiatkaEksportu::PXDost, "WHMagazyn", "EksportPX_Dost.txt",
                    kolumny({{"MAGAZYN", "Magazyn"},
                             {"NUMER", "Numer"},
                             {"DATA", "Data"},
                             {"FAKTURADATA", "Data faktury"},
                             {"PODSTAWAPRZYJECIA", "Podstawa przyjęcia"},
                             {"DOZAPLATY", "Do zapłaty"},
                             {"TERMINPLATNOSCI", "Termin płatności"},
                             {"ZAPLACONO", "Zapłacono"},
                             {"ZAKSIEGOWANY", "Zaksięgowany"},
                             {"UWAGI", "Uwagi"},
                             {"STATUSDOKUMENTU", "Status dokumentu"}})),
             QStringLiteral("DOKIN"), QStringLiteral("ZAKSIEGOWANY")},
            {siatka("WHKorekty", "Korekty od dostawców", TSiatkaEksportu::PXDostKor, "WHMagazyn", "EksportPX_Kor.txt",
                    kolumny({{"MAGAZYN", "Magazyn"},
                             {"NUMER", "Numer"},
                             {"DATA", "Data"},
                             {"FAKTURANUMER", "Do faktury"},
                             {"FAKTURADATA", "Z dnia"},
                             {"DOZAPLATY", "Do zapłaty"},
                             {"KONTRAHNAZWA", "Kontrahent"},
                             {"ZAKSIEGOWANO", "Zaksięgowano"}})),
             QStringLiteral("FKZ"), QStringLiteral("ZAKSIEGOWANO")},
        };
        grupy[0].s.Obiekt = QStringLiteral("dbgPXOdb");
        grupy[1].s.Obiekt = QStringLiteral("dbgPXDost");
        grupy[2].s.Obiekt = QStringLiteral("dbgPXDostKor");
        // Matched to grupy by index, so the two must keep the same order.
        static const char* const numery[] = {"UM_0395", "UM_0396", "UM_0397"};
        for (const TWierszWyboru& w : mag.Wiersze) {
            const int numer = w.Klucz.toInt();
            QString powod;
            std::unique_ptr<db::Database> magazyn = OpenMagazynWH(root, Firma, numer, powod);
            for (int g = 0; g < 3; ++g) {
                Grupa& gr = grupy[g];
                // Tested per table: a warehouse that does not open gives three findings, one for
                // each group, while one that lacks just FKZ gives UM_0397 alone and its other two
                // tables are still read.
                if (!magazyn || !db::tableExists(*magazyn, gr.tabela)) {
                    Bledy << blad(QStringLiteral("Brak dostępu do danych magazynu nr %1.").arg(numer),
                                  QString::fromLatin1(numery[g]));
                    continue;
                }
                // The posting mark is asked for by name because the first group does not show it;
                // there it is added behind the visible columns, in the other two it is already
                // among them.
                const Odczyt f = czytaj(*magazyn, gr.tabela,
                                        pola(gr.s.Kolumny, {QStringLiteral("ID"), QStringLiteral("RODZAJDOKUMENTU"),
                                                            gr.znacznik}),
                                        {});
                for (int r = 0; r < f.teksty.size(); ++r) {
                    TWierszWyboru d;
                    d.Klucz = KluczDokumentuWH(numer, wartosc(f, r, QStringLiteral("ID")).toInt());
                    d.Rodzic = w.Klucz;
                    d.Teksty = f.teksty[r].mid(0, gr.s.Kolumny.size());
                    // As in the payment documents above, MAGAZYN must be the first column of all
                    // three groups.
                    d.Teksty[0] = w.Klucz;
                    d.Rekord.Data = data(wartosc(f, r, QStringLiteral("DATA")));
                    d.Rekord.Zaksiegowany = wartosc(f, r, gr.znacznik);
                    d.Rekord.Rodzaj = wartosc(f, r, QStringLiteral("RODZAJDOKUMENTU")).toString();
                    gr.s.Wiersze << d;
                }
            }
        }
        out << mag << grupy[0].s << grupy[1].s << grupy[2].s;
        break;
    }
    case 4: {
        TSiatkaWyboru s = siatka("WXKpKw", "Dokumenty KP / KW", TSiatkaEksportu::WXKpKw, "", "EksportWX_KpKw.txt",
                                 kolumny({{"NUMER", "Numer"},
                                          {"DATA", "Data"},
                                          {"KWOTA", "Kwota"},
                                          {"KTO", "Kto"},
                                          {"TYTULEM", "Tytułem"},
                                          {"CZYZALICZKA", "Czy zaliczka"},
                                          {"CZYROZLICZONA", "Czy rozliczona"},
                                          {"CZYZAKSIEGOWANY", "Czy zaksiegowany"}}));
        const Odczyt o = czytaj(baza, QStringLiteral("KPKW"), pola(s.Kolumny, {QStringLiteral("ID"), QStringLiteral("CZYANULOWANY")}),
                                QStringLiteral("DATA"));
        // CZYANULOWANY is read for this step but not shown, as it is not among the grid's columns.
        wypelnij(s, o, QStringLiteral("ID"), {}, [&](int r, TWierszWyboru& w) {
            w.Rekord.Data = data(wartosc(o, r, QStringLiteral("DATA")));
            w.Rekord.Zaksiegowany = wartosc(o, r, QStringLiteral("CZYZAKSIEGOWANY"));
            const QVariant an = wartosc(o, r, QStringLiteral("CZYANULOWANY"));
            // A null mark, or a table without the column, counts as not cancelled.
            w.Rekord.Anulowany = !an.isNull() && an.toBool();
        });
        out << s;
        break;
    }
    case 5:
        // The departments go first, as the other two grids name YWDzialy as their parent.
        out << dzialy(baza) << etaty(baza) << zlecenia(baza, WariantYW);
        break;
    case 8: {
        TSiatkaWyboru s = siatka("FaPk", "Dokumenty PK", TSiatkaEksportu::FaPk, "", "EksportFA_PK.txt",
                                 kolumny({{"NUMERDOK", "Numer dokumentu"},
                                          {"DATAWYST", "Data wystawienia"},
                                          {"NUMER", "Numer"},
                                          {"NAZWAOP", "Nazwa operacji"},
                                          {"ZAKSIEGOWANE", "Czy zaksięgowane"},
                                          {"IDUZYTK", "Id użytkownika"}}));
        const Odczyt o = czytaj(baza, QStringLiteral("F00008FA"), pola(s.Kolumny, {QStringLiteral("ID")}), {});
        wypelnij(s, o, QStringLiteral("ID"), {}, [&](int r, TWierszWyboru& w) {
            // These documents carry their date in DATAWYST, the date of issue, not in a DATA
            // column.
            w.Rekord.Data = data(wartosc(o, r, QStringLiteral("DATAWYST")));
            w.Rekord.Zaksiegowany = wartosc(o, r, QStringLiteral("ZAKSIEGOWANE"));
        });
        out << s;
        break;
    }
    default: break;
    }
    return out;
}

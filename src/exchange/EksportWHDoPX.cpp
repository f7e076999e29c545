// Warehouse documents to register rows; see EksportWHDoPX.h.
#include "exchange/EksportWHDoPX.h"

#include "exchange/Eksport.h"
#include "exchange/ModulWH.h"
#include "exchange/Wzor.h"
#include "exchange/dmWH.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QMap>

#include <memory>

namespace {

// Turns the picked warehouse documents into register rows and has the engine write them.
// ExportWHDoPX walks three document groups, reads each document's header from its warehouse's
// database, has the object from dmeWH() work out the VAT amounts, and hands both to FillWierszPX.
// That object is reused for every document, so a row has to be filled before the next load.
// Marking as booked is queued row by row during the walk and run after ImportToQZ has succeeded;
// when a warehouse cannot be opened or the write fails, the queue is dropped.
const QString kPrzerwany = QStringLiteral("Eksport danych został przerwany.");

// A null column gives an invalid QDate; otherwise the time of day is cut off.
QDate dzien(const db::Statement& st, int i)
{
    return st.isNull(i) ? QDate() : db::dateTimeFromStorage(st.text(i)).date();
}

// Reads the table definition on each call; a negative field index means the column is absent.
bool maKolumne(db::Database& d, const QString& Tabela, const QString& Kolumna)
{
    return db::readTableDef(d, Tabela).fieldIndex(Kolumna) >= 0;
}

// One of the three document groups of the walk.
struct Grupa
{
    // Siatka names the selection grid and prefixes the step keys. Tabela and Znacznik are pasted
    // into the update statement as identifiers. BladOtwarcia takes the warehouse number as %1,
    // Wybrane the count of picked documents.
    QString Siatka, Tabela, Znacznik, Postep, BladOtwarcia, Wybrane;
    // Goes up when a row is appended, before anything is written; the summary that shows it is
    // reached only if the write did not fail.
    int Wyeksportowano = 0;
};

} // namespace

// Rate amounts are added to what R already holds, so R must come in with zero amounts, as a newly
// appended row.
void FillWierszPX(TWzorPxRow& R, int Rodzaj, const TDokumentPX& D, const TdmeWH& Wh)
{
    const bool sprzedaz = Rodzaj == PxFaktura || Rodzaj == PxKorekta;
    R.DATAWYST = D.Data;
    R.DATAOTRZYM = D.Data;
    R.DO_ZAPLATY = D.DoZaplaty;
    R.ZAPLACONO = D.Zaplacono;
    // Supplier corrections are read without a payment term, so the document date stands in for it.
    R.TER_PLAT = Rodzaj == PxKorektaDostawcy ? D.Data : D.TerminPlatnosci;
    // A goods receipt is registered under the supplier's invoice number, not under its own
    // warehouse number.
    R.NR_DOWODU = Rodzaj == PxPrzyjecie ? D.FakturaNumer : D.Numer;
    R.TYP_MAG = sprzedaz ? 1 : 2;
    R.OPIS_ZDARZ = sprzedaz ? QStringLiteral("Sprzedaż towarów i usług") : QStringLiteral("Zakup towarów handlowych");
    R.FAKTURA = Rodzaj == PxFaktura || Rodzaj == PxPrzyjecie;
    R.KOREKTA = Rodzaj == PxKorekta || Rodzaj == PxKorektaDostawcy;
    R.KTO_NAZWA = D.KontrahNazwa;
    R.KTO_NIP = D.KontrahNIP;
    R.KTO_ULCDOM = D.KontrahAdres;
    // Only the goods receipt branch of ExportWHDoPX loads town and postal code as separate values;
    // the other kinds carry just KontrahAdres.
    if (Rodzaj == PxPrzyjecie) {
        R.KTO_MIEJSC = D.KontrahMiejscowosc;
        R.KTO_KODP = D.KontrahKod;
    }
    bool inne = false;
    for (const TVAT& s : Wh.Stawki) {
        const auto grupa = [&](double& N, double& V, double& B) {
            N += s.Netto;
            V += s.VAT;
            B += s.Brutto;
        };
        // Two entries at 22 with net 100 and 50 leave 150 in ST_22_N. Rate 0 is split by name:
        // exactly "ZW." goes to ST_ZWOL, any other name to ST_ZERO, and only the net amount is
        // kept there.
        if (s.Stawka == 22) grupa(R.ST_22_N, R.ST_22_V, R.ST_22_B);
        else if (s.Stawka == 7) grupa(R.ST_7_N, R.ST_7_V, R.ST_7_B);
        else if (s.Stawka == 6) grupa(R.ST_6_N, R.ST_6_V, R.ST_6_B);
        else if (s.Stawka == 5) grupa(R.ST_5_N, R.ST_5_V, R.ST_5_B);
        else if (s.Stawka == 3) grupa(R.ST_3_N, R.ST_3_V, R.ST_3_B);
        else if (s.Stawka == 0) (s.Nazwa == QLatin1String("ZW.") ? R.ST_ZWOL : R.ST_ZERO) += s.Netto;
        else {
            // With rates 8 and then 23, INNE_S stays 8 while INNE_N, INNE_V and INNE_B hold the
            // sums of both.
            if (!inne) R.INNE_S = s.Stawka;
            inne = true;
            grupa(R.INNE_N, R.INNE_V, R.INNE_B);
        }
    }
    // The totals are taken from Wh rather than summed from the rate columns, and gross is derived
    // here as net plus VAT.
    R.RAZEM_N = Wh.Netto;
    R.RAZEM_V = Wh.VAT;
    R.RAZEM_B = Wh.Netto + Wh.VAT;
}

bool ExportWHDoPX(TEksport& E)
{
    TRaportWymiany& raport = E.Raport;
    QList<Grupa> grupy{{QStringLiteral("WHFaktury"), QStringLiteral("FAKTURY"), QStringLiteral("ZAKSIEGOWANO"),
                        QStringLiteral("Eksport dokumentów odbiorców ..."),
                        QStringLiteral("Nie udało się otworzyć bazy danych z dokumentami płatności w magazynie nr %1."),
                        QStringLiteral("Liczba dokumentów odbiorców wybranych do eksportu: %1")},
                       {QStringLiteral("WHDokIn"), QStringLiteral("DOKIN"), QStringLiteral("ZAKSIEGOWANY"),
                        QStringLiteral("Eksport dokumentów dostawców ..."),
                        QStringLiteral("Nie udało się otworzyć bazy danych z dokumentami dostawców w magazynie nr %1."),
                        QStringLiteral("Liczba dokumentów dostawców wybranych do eksportu: %1")},
                       {QStringLiteral("WHKorekty"), QStringLiteral("FKZ"), QStringLiteral("ZAKSIEGOWANO"),
                        QStringLiteral("Eksport korekt od dostawców ..."),
                        QStringLiteral("Nie udało się otworzyć bazy danych z korektami od dostawców w magazynie nr %1."),
                        QStringLiteral("Liczba korekt od dostawców wybranych do eksportu: %1")}};

    // The bar's maximum counts every picked key. A key that cannot be parsed is never visited, but
    // the summary still counts it as skipped.
    int maksimum = 0;
    for (const Grupa& g : grupy)
        maksimum += E.Wybor.Liczba(g.Siatka);
    E.Progress = {grupy[0].Postep, 0, maksimum, true};
    E.ShowProgress(E.Progress);

    // Checked before the walk, whatever groups are picked, although only goods receipts look up
    // KONTRAH. Nothing has been queued yet, so there is nothing to drop.
    if (!E.DaneModulu || !E.DaneModulu->isOpen() || !db::tableExists(*E.DaneModulu, QStringLiteral("KONTRAH"))) {
        raport.AddLine(QStringLiteral("Nie udało się otworzyć kartoteki kontrahentów modułu WH."), 4);
        raport.AddLine(kPrzerwany, 6);
        return false;
    }
    db::Database& firma = *E.DaneModulu;
    TWzorPxTable& wiersze = E.GetWzorPxData();
    wiersze.Clear(); // rows left unwritten by an earlier run of this engine
    TdmeWH& wh = dmeWH();
    const bool oznaczaj = E.Param.GetOznaczZaksiegowanePX();
    const QString root = RootModulu(6);
    // Each warehouse is opened at its first document and reused by the later groups. Ownership is
    // shared because the queued marking steps hold the database too.
    QMap<int, std::shared_ptr<db::Database>> magazyny;
    QStringList doOznaczenia; // the after-save steps of the rows made, in order
    int utworzone = 0;

    for (Grupa& g : grupy) {
        E.Progress.Text = g.Postep;
        E.ShowProgress(E.Progress);
        // The picked documents by warehouse: "<warehouse>/<ID>".
        QMap<int, QList<int>> wybrane;
        for (const QString& klucz : E.Wybor.Klucze.value(g.Siatka)) {
            // "3/120" gives i = 1, warehouse 3 and ID 120. A key without a slash gives i = -1 and
            // one starting with a slash gives 0; both fail the i > 0 test.
            const int i = int(klucz.indexOf(u'/'));
            bool okM = false, okId = false;
            const int m = klucz.left(i).toInt(&okM), id = klucz.mid(i + 1).toInt(&okId);
            if (i > 0 && okM && okId) wybrane[m] << id;
        }
        for (auto it = wybrane.cbegin(); it != wybrane.cend(); ++it) {
            const int numer = it.key();
            // A reference to the map's slot, so the assignment below also stores the opened
            // database for later groups.
            std::shared_ptr<db::Database>& mag = magazyny[numer];
            if (!mag) {
                QString blad;
                mag = OpenMagazynWH(root, E.Firma, numer, blad, QStringLiteral("ssnModExp"));
                if (!mag) {
                    raport.AddLine(g.BladOtwarcia.arg(numer), 4);
                    raport.AddLine(kPrzerwany, 6);
                    // Steps queued for documents already walked must go, since their rows will not
                    // be written in this run.
                    E.PorzucPoZapisie();
                    return false;
                }
            }
            QList<int> ids = it.value();
            // The selection is an unordered set; sorting gives the rows a repeatable order, by
            // warehouse and then by ID.
            std::sort(ids.begin(), ids.end());
            for (int id : ids) {
                const QString klucz = QStringLiteral("%1/%2").arg(numer).arg(id);
                // The key is rebuilt from the parsed numbers, so 3 and 120 give "3/120", the form
                // the step key uses as well.
                if (!E.Wybor.Wybrany(g.Siatka, klucz)) continue;
                ++E.Progress.Position;
                // Both start afresh for each document; rodzaj left at 0 means that no row is made.
                TDokumentPX d;
                int rodzaj = 0;
                if (g.Tabela == QLatin1String("FAKTURY")) {
                    db::Statement st(mag->connection(),
                                     QStringLiteral("select NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, ZAPLACONO, "
                                                    "TERMINPLATNOSCI, KONTRAHNAZWA, KONTRAHNIP, KONTRAHADRES "
                                                    "from FAKTURY where ID = ?"));
                    st.bind(1, id);
                    if (st.step()) {
                        d.Numer = st.text(0);
                        d.Data = dzien(st, 1);
                        // Trimmed and upper-cased, so "fk " is matched as "FK".
                        const QString r = st.text(2).trimmed().toUpper();
                        d.DoZaplaty = st.real(3);
                        d.Zaplacono = st.real(4);
                        d.TerminPlatnosci = dzien(st, 5);
                        d.KontrahNazwa = st.text(6);
                        d.KontrahNIP = st.text(7);
                        d.KontrahAdres = st.text(8);
                        if (r == QLatin1String("F") || r == QLatin1String("R")) rodzaj = PxFaktura;
                        else if (r == QLatin1String("FK") || r == QLatin1String("RK")) rodzaj = PxKorekta;
                    }
                    // Runs only for a recognised kind. It leaves the document's amounts in wh for
                    // FillWierszPX; any result but Gotowe cancels the row.
                    if (rodzaj && wh.LoadPozycje(mag.get(), id, TdmeWH::ArtWszystko) != TdmeWH::Gotowe) rodzaj = 0;
                } else if (g.Tabela == QLatin1String("DOKIN")) {
                    // KONTRAHNAZWA may be missing from DOKIN. It is appended as the last column,
                    // so indexes 0 to 6 hold either way and 7 exists only when nazwaDok is true.
                    const bool nazwaDok = maKolumne(*mag, g.Tabela, QStringLiteral("KONTRAHNAZWA"));
                    db::Statement st(mag->connection(),
                                     QStringLiteral("select NUMER, DATA, FAKTURANUMER, DOZAPLATY, ZAPLACONO, "
                                                    "TERMINPLATNOSCI, KONTRAHID%1 from DOKIN where ID = ?")
                                         .arg(nazwaDok ? QStringLiteral(", KONTRAHNAZWA") : QString()));
                    st.bind(1, id);
                    // The order matters: the items are loaded only after the header row has been
                    // found.
                    if (st.step() && wh.LoadPozycjePZ(mag.get(), id, TdmeWH::ArtWszystko) == TdmeWH::Gotowe) {
                        rodzaj = PxPrzyjecie;
                        d.Numer = st.text(0);
                        d.Data = dzien(st, 1);
                        d.FakturaNumer = st.text(2);
                        d.DoZaplaty = st.real(3);
                        d.Zaplacono = st.real(4);
                        d.TerminPlatnosci = dzien(st, 5);
                        // Contractor details come from the module's own card file, not from the
                        // warehouse database.
                        db::Statement k(firma.connection(),
                                        QStringLiteral("select NAZWAPELNA, NIP, ULICADOM, MIEJSCOWOSC, KOD from KONTRAH "
                                                       "where NUMER = ?"));
                        k.bind(1, st.int64(6));
                        if (k.step()) {
                            d.KontrahNazwa = k.text(0);
                            d.KontrahNIP = k.text(1);
                            d.KontrahAdres = k.text(2);
                            d.KontrahMiejscowosc = k.text(3);
                            d.KontrahKod = k.text(4);
                        } else if (nazwaDok) {
                            // No card for this contractor: only the name saved on the document is
                            // used, and tax number and address stay blank.
                            d.KontrahNazwa = st.text(7);
                        }
                    }
                } else {
                    db::Statement st(mag->connection(),
                                     QStringLiteral("select NUMER, DATA, DOZAPLATY, ZAPLACONO, KONTRAHNAZWA, "
                                                    "KONTRAHNIP, KONTRAHADRES from FKZ where ID = ?"));
                    st.bind(1, id);
                    // PrzeliczSumy fills wh for a correction. The query reads no payment term, so
                    // TerminPlatnosci stays invalid and FillWierszPX uses the date.
                    if (st.step() && wh.PrzeliczSumy(mag.get(), id) == TdmeWH::Gotowe) {
                        rodzaj = PxKorektaDostawcy;
                        d.Numer = st.text(0);
                        d.Data = dzien(st, 1);
                        d.DoZaplaty = st.real(2);
                        d.Zaplacono = st.real(3);
                        d.KontrahNazwa = st.text(4);
                        d.KontrahNIP = st.text(5);
                        d.KontrahAdres = st.text(6);
                    }
                }
                // A document of another kind, or no longer there, makes no row and counts as skipped.
                if (rodzaj) {
                    FillWierszPX(wiersze.Append(), rodzaj, d, wh);
                    ++utworzone;
                    ++g.Wyeksportowano;
                    // The grid name is part of the key, as in "WHDokIn:3/120", because two tables
                    // of one warehouse can hold the same ID.
                    const QString krok = g.Siatka + u':' + klucz;
                    doOznaczenia << krok;
                    if (oznaczaj) {
                        // Table and column names cannot be bound as parameters, so they come from
                        // the fixed list above; the ID is bound.
                        const QString sql =
                            QStringLiteral("update %1 set %2 = 1 where ID = ?").arg(g.Tabela, g.Znacznik);
                        // The step runs after the loop has moved on, so it captures copies; m also
                        // keeps the warehouse database alive until then.
                        std::shared_ptr<db::Database> m = mag;
                        E.PoZapisie(krok, [m, sql, id] {
                            db::Statement u(m->connection(), sql);
                            u.bind(1, id);
                            u.exec();
                        });
                    }
                }
                E.ShowProgress(E.Progress);
            }
        }
    }

    // With no rows the write is skipped, and the run still prints its summary and returns true.
    if (!wiersze.IsEmpty()) {
        E.Progress = {QStringLiteral("Zapis danych..."), 0, wiersze.Count(), true};
        E.ShowProgress(E.Progress);
        QString blad;
        bool zapisane = true;
        // A write can fail in two ways, by an exception or by a text in blad; both end the run
        // with false.
        try {
            E.ImportToQZ(blad);
            if (!blad.isEmpty()) {
                raport.AddLine(blad, 6);
                zapisane = false;
            }
        } catch (const std::exception&) {
            raport.AddLine(QStringLiteral("Błąd przy próbie zapisu danych."), 6);
            zapisane = false;
        }
        wiersze.Clear();
        if (!zapisane) {
            // Rows not written: their documents stay unbooked and are offered again.
            E.PorzucPoZapisie();
            return false;
        }
        // The rows are already saved here, so a step that fails only adds a report line and the
        // run still succeeds.
        for (const QString& krok : doOznaczenia) {
            QString bladOznaczenia;
            if (!E.WykonajPoZapisie(krok, bladOznaczenia)) raport.AddLine(bladOznaczenia, 6);
        }
    }

    raport.AddLine(QStringLiteral("Podsumowanie:"), 1, 1);
    for (const Grupa& g : grupy) {
        // Skipped is the remainder: 5 picked and 3 exported are reported as 2 skipped.
        const int wybrane = E.Wybor.Liczba(g.Siatka);
        raport.AddLine(g.Wybrane.arg(wybrane), 2);
        raport.AddLine(QStringLiteral("Z tego:"), 2);
        raport.AddLine(QStringLiteral("- wyeksportowano: %1").arg(g.Wyeksportowano), 2);
        raport.AddLine(QStringLiteral("- pominięto: %1").arg(wybrane - g.Wyeksportowano), 2);
    }
    if (!E.PlikDocelowy.isEmpty()) {
        raport.AddLine(QStringLiteral("Liczba utworzonych pozycji w pliku eksportu: %1").arg(utworzone), 2);
        raport.AddLine(QStringLiteral("Ogólna liczba pozycji w pliku eksportu: %1").arg(utworzone), 2);
        E.LiczbaPozycji = utworzone;
    }
    return true;
}

void registerEksportWHDoPX()
{
    // The source data belongs to module 3, so its catalogue is registered under 3 and the routine
    // under 6. The lambda drops the second argument, which ExportWHDoPX has no use for.
    RegisterModuleCatalogue(3, &ModuleCatalogueWH);
    RegisterModuleRoutine(6, [](TEksport& E, int) { return ExportWHDoPX(E); });
}

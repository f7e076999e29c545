// The cash-and-bank module's routine; see EksportWX.h.
#include "exchange/EksportWX.h"

#include "app/CodePages.h"
#include "app/TextUtils.h"
#include "app/UMConnect.h"
#include "app/ZoLogin.h"
#include "exchange/Eksport.h"
#include "exchange/EksportFA.h"
#include "exchange/EksportYW.h"
#include "exchange/ModulWX.h"
#include "exchange/ModulYW.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <QFileInfo>
#include <QHash>
#include <QList>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Turns the marked cash documents into posting rows, and holds the closing steps that other module
// routines share. ExportWX first loads all cash documents and contractors into memory. For each
// selected document it then derives an amount symbol, takes the posting templates for that symbol
// and appends one row for each template whose two account masks can be filled. The rows collect in
// the engine's table, which ZapiszWierszeWzor sorts on request, enters into the books and empties.
// Marking a document as booked is only queued during the walk, through PoZapisie.
struct KpKw
{
    int Id = 0;
    QString Numer;
    QDate Data;
    int KontrahId = 0;
    // Kept with the sign it has in the table; the posting row takes the absolute value.
    double Kwota = 0;
    QString Rodzaj;
    bool Zaliczka = false;
    int IdRozliczenia = 0;
    // Both must be above 0 for the document to point at a warehouse invoice.
    int WhIdDokumentu = 0, WhNrMagazynu = 0;
};

struct Kontrahent
{
    // ExportWX fills these through a list of pointers that follows the column order of its query.
    QString Nip, KontoQZ, NazwaSkr, NazwaPelna, Kod, Miejscowosc, UlicaDom, Regon, Bank, Konto, Telefon, Fax,
        Reprezentant;
};

// The warehouse invoices a cash document pays, read from the warehouse module's
// folder of each warehouse once per run; an unreachable warehouse gives "".
class FakturyMagazynow
{
public:
    explicit FakturyMagazynow(int Firma) : firma_(Firma) {}

    // A warehouse without a data file is remembered as a null entry and not looked for again. If
    // opening throws, nothing is stored, so the next document of that warehouse tries once more.
    QString Numer(int Magazyn, int IdDokumentu)
    {
        try {
            auto it = magazyny_.find(Magazyn);
            if (it == magazyny_.end()) {
                std::unique_ptr<db::Database> d;
                // The number is padded to three digits: warehouse 7 is read from the folder
                // "MAG007".
                const QString folder =
                    FolderModulu(RootModulu(3), firma_, 3) + QStringLiteral("/MAG%1").arg(Magazyn, 3, 10, QLatin1Char('0'));
                if (QFileInfo(folder + QStringLiteral("/data.sqlite")).isFile()) {
                    // The warehouse number is part of the connection name, so several warehouses
                    // can be open side by side.
                    d = std::make_unique<db::Database>(QStringLiteral("dbWHWX%1").arg(Magazyn),
                                                       QStringLiteral("ssnWHWX"));
                    d->setFolder(folder);
                    d->open(false);
                }
                // Stored even when d is null; the check below then turns the null entry into an
                // empty number.
                it = magazyny_.emplace(Magazyn, std::move(d)).first;
            }
            if (!it->second) return {};
            db::Statement st(it->second->connection(), QStringLiteral("select NUMER from FAKTURY where ID = ?"));
            st.bind(1, IdDokumentu);
            return st.step() ? st.text(0) : QString();
        } catch (const std::exception&) {
            // Not reported: the number only fills NR_PIERW.
            return {};
        }
    }

private:
    int firma_;
    // Owns the opened databases, which live until this object is destroyed at the end of ExportWX.
    std::map<int, std::unique_ptr<db::Database>> magazyny_;
};

// False only for an account longer than one character that starts with 2: "201-5" gives false,
// while "130", a bare "2" and an empty text give true.
bool rozliczany(const QString& Konto)
{
    return !(Konto.size() > 1 && Konto.startsWith(u'2'));
}

} // namespace

// The comparison is exact, so the caller trims Rodzaj first. CzyZaliczka has no effect on a
// receipt, nor IdRozliczenia on a payment.
QString SymbolKwotyWX(const QString& Rodzaj, int IdRozliczenia, bool CzyZaliczka)
{
    if (Rodzaj == QLatin1String("KP")) return IdRozliczenia > 0 ? QStringLiteral("R") : QStringLiteral("P");
    return CzyZaliczka ? QStringLiteral("Z") : QStringLiteral("W");
}

// PokazBlad may be unset, in which case the report line alone carries the error.
void BladEksportu(TEksport& E, const QString& Tekst)
{
    if (E.PokazBlad) E.PokazBlad(QString(), Tekst);
    E.Raport.AddLine(Tekst, 4);
}

// Error text returned by ImportToQZ is reported but still gives true; only an exception gives
// false. An empty table is not entered at all and also gives true.
bool ZapiszWierszeWzor(TEksport& E)
{
    TWzorTable& wzor = E.GetWzorData();
    bool ok = true;
    if (!wzor.IsEmpty()) {
        E.Progress = {QStringLiteral("Zapis danych..."), 0, wzor.Count(), true};
        E.ShowProgress(E.Progress);
        try {
            // Sorting is inside the try, so a failure there is reported the same way as a failed
            // save.
            if (E.Param.GetSortuj()) wzor.Sort(E.Param.GetSortKolejnosc());
            QString bledy;
            E.ImportToQZ(bledy);
            if (!bledy.isEmpty()) E.Raport.AddLine(bledy, 6);
        } catch (const std::exception& e) {
            if (E.PokazBlad) E.PokazBlad(QString(), QStringLiteral("Błąd przy próbie zapisu danych."));
            E.Raport.AddLine(QStringLiteral("Błąd przy próbie zapisu danych. ") + QString::fromUtf8(e.what()), 6);
            ok = false;
        }
    }
    wzor.Clear();
    return ok;
}

// Utworzone is the caller's own row count, while the total comes from E.LiczbaPozycji, so ExportWX
// calls this after the rows have been entered.
void PodsumowaniePlikuWzor(TEksport& E, int Utworzone)
{
    if (E.PlikDocelowy.isEmpty()) return;
    E.Raport.AddLine(QStringLiteral("Liczba utworzonych pozycji w pliku eksportu: %1").arg(Utworzone), 2);
    E.Raport.AddLine(QStringLiteral("Ogólna liczba pozycji w pliku eksportu: %1").arg(E.LiczbaPozycji), 2);
}

bool ExportWX(TEksport& E, int SchemeId)
{
    // Without an open module the routine ends with no report line of its own.
    if (!E.DaneModulu) return false;
    db::Database& wx = *E.DaneModulu;
    const int litery = E.Param.GetKonwersjaLiter();
    // Applied to names, addresses and descriptions; account numbers, NIP, REGON and document
    // numbers go into the row unconverted.
    auto tekst = [litery](const QString& t) { return ConvertPolishLetters(litery, t); };

    // All documents are read up front, and the block ends the statement before the walk begins.
    // The values are placed by position, so the column order must match the field order of KpKw.
    QList<KpKw> dokumenty;
    {
        db::Statement st(wx.connection(),
                         QStringLiteral("select ID, NUMER, DATA, KONTRAHID, KWOTA, RODZAJ, CZYZALICZKA, IDROZLICZENIA, "
                                        "WHIDDOKUMENTU, WHNRMAGAZYNU from KPKW order by DATA, ID"));
        while (st.step())
            dokumenty.append({int(st.int64(0)), st.text(1), db::dateTimeFromStorage(st.text(2)).date(),
                              int(st.int64(3)), st.real(4), st.text(5).trimmed(), st.int64(6) != 0,
                              int(st.int64(7)), int(st.int64(8)), int(st.int64(9))});
    }
    // The maximum is the number of all documents, not of the selected ones, which is why the walk
    // advances the position before testing the selection.
    E.Progress = {QStringLiteral("Eksport dokumentów. Proszę czekać..."), 0, int(dokumenty.size()), true};
    E.ShowProgress(E.Progress);

    QHash<int, Kontrahent> kontrahenci;
    try {
        db::Statement st(wx.connection(),
                         QStringLiteral("select NUMER, NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, MIEJSCOWOSC, "
                                        "ULICADOM, REGON, BANK, KONTO, TELEFON, FAX, REPREZENTANT from KONTRAH"));
        while (st.step()) {
            Kontrahent k;
            // Column 0 is the contractor's number and becomes the key, so pola[0] takes column 1.
            // The order here must follow the select list, or values land in the wrong fields.
            QString* pola[] = {&k.Nip,         &k.KontoQZ,  &k.NazwaSkr, &k.NazwaPelna, &k.Kod,
                               &k.Miejscowosc, &k.UlicaDom, &k.Regon,    &k.Bank,       &k.Konto,
                               &k.Telefon,     &k.Fax,      &k.Reprezentant};
            for (int i = 0; i < 13; ++i)
                *pola[i] = st.text(i + 1);
            // If a number occurs twice, the contractor read last replaces the earlier one.
            kontrahenci.insert(int(st.int64(0)), k);
        }
    } catch (const std::exception&) {
        BladEksportu(E, QStringLiteral("Nie udało się otworzyć bazy danych kontrahentów modułu WX."));
        E.Raport.AddLine(kEksportPrzerwany, 6);
        return false;
    }

    const QSet<QString> zaznaczone = E.Wybor.Klucze.value(kSiatkaWXKpKw);
    const bool oznaczaj = E.Param.GetOznaczZaksiegowane();
    const bool usunZera = E.Param.GetUsunZera();
    const bool dataWprow = E.Param.GetUseDataWprow();
    FakturyMagazynow faktury(E.Firma);
    // Templates by symbol, read at the first document that needs them. An empty list is stored
    // too, so a symbol without templates is not queried again.
    QHash<QString, QList<TWzorzecLookup>> wzorce;
    int wybrane = 0, wyeksportowane = 0, bezWzorca = 0, bezPozycji = 0, utworzone = 0;
    TWzorTable& wzor = E.GetWzorData();

    for (const KpKw& d : dokumenty) {
        ++E.Progress.Position;
        E.ShowProgress(E.Progress);
        // The selection key is the document's ID, whatever order the walk takes.
        if (!zaznaczone.contains(QString::number(d.Id))) continue;
        ++wybrane;
        const QString symbol = SymbolKwotyWX(d.Rodzaj, d.IdRozliczenia, d.Zaliczka);
        const QString nrPierw =
            d.WhIdDokumentu > 0 && d.WhNrMagazynu > 0 ? faktury.Numer(d.WhNrMagazynu, d.WhIdDokumentu) : QString();
        if (!wzorce.contains(symbol)) {
            try {
                db::Database* admin = UMConnect ? UMConnect->Database() : nullptr;
                // A missing connection and a missing database are both sent to the handler below,
                // which reports them like a failed read.
                if (!admin) throw std::runtime_error("no administration database");
                wzorce.insert(symbol, WzorceWgSymbolu(*admin, SchemeId, symbol));
            } catch (const std::exception&) {
                BladEksportu(E, QStringLiteral("Błąd przy próbie odczytu wzorców księgowań."));
                E.Raport.AddLine(kEksportPrzerwany, 6);
                // Rows of the documents walked so far are discarded, so an interrupted run enters
                // none of them.
                wzor.Clear();
                return false;
            }
        }
        const QList<TWzorzecLookup>& lista = wzorce[symbol];
        if (lista.isEmpty()) {
            E.Raport.AddLine(QStringLiteral("Brak wzorca księgowań dla dokumentu %1").arg(d.Numer), 4);
            ++bezWzorca;
            continue;
        }
        // A contractor that is not there leaves the contractor's fields blank (not
        // those of the document before) and is said.
        Kontrahent k;
        if (auto it = kontrahenci.constFind(d.KontrahId); it != kontrahenci.constEnd()) k = *it;
        else
            E.Raport.AddLine(QStringLiteral("Dokument %1: brak kontrahenta o numerze %2 w kartotece kontrahentów modułu WX.")
                                 .arg(d.Numer)
                                 .arg(d.KontrahId),
                             4);
        // The normalised NIP is used only to fill the account masks; NR_NIP below gets the number
        // as stored.
        const QString nip = NormalizeNip(k.Nip, false);
        const QString numer = usunZera ? StripNumberZeros(d.Numer) : d.Numer;
        int wiersze = 0;
        for (const TWzorzecLookup& w : lista) {
            // An empty result means the mask could not be filled. Both sides are tried before the
            // template is given up, so the report can name both. The other templates go on: with
            // three templates and one bad mask the document still gets two rows.
            const QString wn = E.FillMaska(k.KontoQZ, nip, w.KontoWn);
            if (wn.isEmpty())
                E.Raport.AddLine(
                    QStringLiteral("Dokument %1: dane kontrahenta (numer analityki lub NIP) nie pasują do maski konta Winien.")
                        .arg(d.Numer),
                    4);
            const QString ma = E.FillMaska(k.KontoQZ, nip, w.KontoMa);
            if (ma.isEmpty())
                E.Raport.AddLine(
                    QStringLiteral("Dokument %1: dane kontrahenta (numer analityki lub NIP) nie pasują do maski konta Ma.")
                        .arg(d.Numer),
                    4);
            if (wn.isEmpty() || ma.isEmpty()) continue;
            TWzorRow& r = wzor.Append();
            r.KOD_DEKRET = QStringLiteral("RWX");
            r.NR_DOWODU = numer;
            // These columns, like UWAGI below, are filled with spaces to a fixed length instead of
            // being left empty.
            r.NR_DOKUM = QString(8, u' ');
            r.DZIENNIK = QString(3, u' ');
            r.KONTO_WN = wn;
            r.KONTO_MA = ma;
            r.DATA_WPROW = dataWprow ? E.Param.GetDataWprow() : d.Data;
            // Only DATA_WPROW can be replaced by the date from the parameters; the other three
            // dates always follow the document.
            r.DATA_TRANS = r.DATA_DOW = r.DATA_PLATN = d.Data;
            r.OPIS_TRANS = tekst(w.OpisOperacji);
            // A stored amount of -150 is posted as 150; which accounts it moves between is decided
            // by the template.
            r.KWOTA = std::fabs(d.Kwota);
            r.NR_PIERW = nrPierw;
            // Both flags are worked out from the filled accounts, not from the masks.
            r.ROZL_WN = rozliczany(wn);
            r.ROZL_MA = rozliczany(ma);
            r.NAZWA_SKR = tekst(k.NazwaSkr);
            r.NAZWA_FULL = tekst(k.NazwaPelna);
            r.KOD_MIASTO = tekst(QStringLiteral("%1 %2").arg(k.Kod, k.Miejscowosc));
            r.ULICA_DOM = tekst(k.UlicaDom);
            r.BANK = tekst(k.Bank);
            r.REPREZENT = tekst(k.Reprezentant);
            r.REGON = k.Regon;
            r.NR_RACH = k.Konto;
            r.NR_NIP = k.Nip;
            r.TEL_FAX = QStringLiteral("%1 %2").arg(k.Telefon, k.Fax);
            r.KWOTA_WAL = 0.0;
            r.KOD_WAL = QStringLiteral("PZL");
            r.UWAGI = QString(50, u' ');
            ++wiersze;
        }
        // Every template failed on its masks, so the document counts as skipped and no marking
        // step is queued for it.
        if (wiersze == 0) {
            E.Raport.AddLine(QStringLiteral("Nie utworzono żadnej pozycji dla dokumentu %1").arg(d.Numer), 4);
            ++bezPozycji;
            continue;
        }
        utworzone += wiersze;
        ++wyeksportowane;
        if (oznaczaj) {
            // Booked in the module only once its document is in the books.
            const int id = d.Id;
            // The step is queued under the trimmed number given to the rows. It captures the ID by
            // value but the module database by reference, so E.DaneModulu must stay open until the
            // step has run.
            E.PoZapisie(numer.trimmed(), [&wx, id] {
                db::Statement st(wx.connection(), QStringLiteral("update KPKW set CZYZAKSIEGOWANY = 1 where ID = ?"));
                st.bind(1, id);
                st.exec();
            });
        }
    }
    E.Progress.Position = E.Progress.Maximum;
    E.ShowProgress(E.Progress);

    // A failed save ends the run before the summary, so no exported counts are printed for rows
    // that were not entered.
    if (!ZapiszWierszeWzor(E)) return false;

    E.Raport.AddLine(QStringLiteral("Podsumowanie:"), 1, 1);
    E.Raport.AddLine(QStringLiteral("Liczba dokumentów KP/KW wybranych do eksportu: %1").arg(wybrane), 2);
    E.Raport.AddLine(QStringLiteral("Z tego:"), 2);
    E.Raport.AddLine(QStringLiteral("- wyeksportowano: %1").arg(wyeksportowane), 2);
    // Each selected document ends in exactly one counter, so the parts add up: 10 selected may be
    // 7 exported, 2 without a template and 1 without rows. The two skip lines appear only when
    // above zero.
    if (bezWzorca)
        E.Raport.AddLine(
            QStringLiteral("- pominięto z uwagi na brak odpowiedniego wzorca księgowań: %1").arg(bezWzorca), 2);
    if (bezPozycji)
        E.Raport.AddLine(
            QStringLiteral("- pominięto z uwagi na błędnie określony numer analityki kontrahenta: %1").arg(bezPozycji), 2);
    PodsumowaniePlikuWzor(E, utworzone);
    return true;
}

// Modules 4 and 5 get a catalogue and a routine, module 8 only a routine here. ExportFA takes no
// scheme, so its lambda drops that argument.
void RegisterEksportWXYWFA()
{
    RegisterModuleCatalogue(4, &ModuleCatalogueWX);
    RegisterModuleCatalogue(5, &ModuleCatalogueYW);
    RegisterModuleRoutine(4, &ExportWX);
    RegisterModuleRoutine(5, &ExportYW);
    RegisterModuleRoutine(8, [](TEksport& E, int) { return ExportFA(E); });
}

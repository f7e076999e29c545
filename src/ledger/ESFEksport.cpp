// The e-statement export: its checks, the compiled-in writer, scaler and packer,
// and the order in which the export drives them.
#include "ledger/ESFEksport.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "ledger/Bilans.h"
#include "ledger/RachunekWyn.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstdio>
#include <vector>

namespace {

// Turns a period's balance sheet and profit and loss statement into four text files and packs them
// into one ZIP archive. TZxESF::Eksportuj drives the run: it loads the data, makes both statement
// objects, scales them to thousands when asked, has the writer fill the files and hands those to
// the packer. The statement objects are shared by these stages and the scaler changes their
// amounts in place, so scaling has to come before writing. Inside the export a failure travels as
// EZxESFError and ends up in the returned TESFWynik. The parameter checks and question texts are
// separate functions that Eksportuj does not call itself.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

QString isoDate(double day)
{
    // A negative day number stands for a missing date, as FillNaglowek produces it; the line in
    // INFO.TXT then ends right after the equals sign.
    if (day < 0) return QString();
    return sys::dateFromDayNumber(int(day)).toString(QStringLiteral("yyyy-MM-dd"));
}

QString amount(double v)
{
    // QString::number ignores the user's locale, so the decimal separator is a dot and there is no
    // grouping: 1234.5 gives 1234.50.
    return QString::number(v, 'f', 2);
}

// A CSV field: quoted when it holds the separator, a quote or a line break.
QString csv(const QString& s)
{
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too. The name a"b comes out as "a""b".
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Shares ownership of the exported data and reads it afresh on each call. Each method clears its
// target first, so filling the same file twice does not append to the old lines.
class FinStatWriter : public IFinStatWriter
{
public:
    explicit FinStatWriter(std::shared_ptr<IZxESFDaneEksportowane> dane) : dane_(std::move(dane)) {}

    void WypelnijInfo(IZxPlikTekstowy& plik) override
    {
        TZxESFNaglowek n;
        dane_->Naglowek(n);
        plik.Clear();
        plik.Add(QStringLiteral("RodzajJednostki=%1").arg(n.RodzajJednostki));
        plik.Add(QStringLiteral("Odbiorca=%1").arg(n.Odbiorca));
        plik.Add(QStringLiteral("Jednostki=%1").arg(n.Jednostki));
        plik.Add(QStringLiteral("DataSporzadzenia=") + isoDate(n.DataSporzadzenia));
        plik.Add(QStringLiteral("DataOd=") + isoDate(n.DataOd));
        plik.Add(QStringLiteral("DataDo=") + isoDate(n.DataDo));
        // The two kinds come from the statement objects, not from the header record that supplies
        // the lines above.
        plik.Add(QStringLiteral("RodzajTB=%1").arg(dane_->SprawozdanieTB()->Rodzaj()));
        plik.Add(QStringLiteral("RodzajRZiS=%1").arg(dane_->SprawozdanieRZiS()->Rodzaj()));
    }
    void WypelnijFirme(IZxPlikTekstowy& plik) override
    {
        TZxESFDaneFirmy f;
        dane_->DaneFirmy(f);
        plik.Clear();
        // The array order is the line order in FIRMA.TXT. The keys go through QLatin1String, so
        // they must stay plain ASCII or Latin-1.
        const std::pair<const char*, QString> rows[] = {{"Nazwa", f.Nazwa.Get()},
                                                        {"Wojewodztwo", f.Wojewodztwo.Get()},
                                                        {"Powiat", f.Powiat.Get()},
                                                        {"Gmina", f.Gmina.Get()},
                                                        {"Ulica", f.Ulica.Get()},
                                                        {"Miejscowosc", f.Miejscowosc.Get()},
                                                        {"NrDomu", f.Dom.Get()},
                                                        {"NrLokalu", f.Lokal.Get()},
                                                        {"KodPocztowy", f.KodPocztowy.Get()},
                                                        {"Poczta", f.Poczta.Get()},
                                                        {"PKD", f.KodPKD.Get()},
                                                        {"NIP", f.NIP.Get()},
                                                        {"KRS", f.KRS.Get()},
                                                        {"KodKraju", f.KodKraju.Get()}};
        for (const auto& [key, value] : rows)
            plik.Add(QLatin1String(key) + QLatin1Char('=') + value);
    }
    void WypelnijRZiS(IZxPlikTekstowy& plik) override { pozycje(*dane_->SprawozdanieRZiS(), plik); }
    void WypelnijTB(IZxPlikTekstowy& plik) override { pozycje(*dane_->SprawozdanieTB(), plik); }

private:
    // Shared by both CSV files. It writes whatever amounts the statement holds at that moment, so
    // thousands appear here only if the scaler ran earlier.
    static void pozycje(IZxESFSprawozdanie& s, IZxPlikTekstowy& plik)
    {
        plik.Clear();
        plik.Add(QStringLiteral("Numer;NumerRodzica;Nazwa;KwotaBiezaca;KwotaPoprzednia;Sumowana"));
        // The statement has a single read position, which an earlier reader may have left
        // anywhere; without the rewind, rows could be missing from the file.
        s.Reset();
        TZxESFPozycja p;
        while (s.Next(p))
            plik.Add(QStringLiteral("%1;%2;%3;%4;%5;%6")
                         .arg(p.NumerWyswietlany)
                         .arg(p.NumerRodzica)
                         .arg(csv(p.Nazwa.Get()), amount(p.KwotaBiezaca), amount(p.KwotaPoprzednia))
                         .arg(p.Sumowana ? 1 : 0));
    }

    std::shared_ptr<IZxESFDaneEksportowane> dane_;
};

// Scales both kinds of statement with the same code. It keeps no state and reports success on
// every path, with the error text cleared.
class FinStatScaler : public IFinStatScaler
{
public:
    bool KonwertujRZiS(IZxESFSprawozdanieRZiS& s, QString& blad) override { return skaluj(s, blad); }
    bool KonwertujTB(IZxESFSprawozdanieTB& s, QString& blad) override { return skaluj(s, blad); }

private:
    // Every amount in thousands, to two decimals.
    static bool skaluj(IZxESFSprawozdanieModyfikator& s, QString& blad)
    {
        blad.clear();
        // New amounts are collected during the walk and applied only after it, so no position is
        // changed while Next is still stepping through the statement.
        std::vector<TZxESFZmianaKwot> zmiany;
        s.Reset();
        TZxESFPozycja p;
        while (s.Next(p)) {
            TZxESFZmianaKwot z{};
            // Numer is the key by which ZmienKwoty is told which position to change; the displayed
            // number written to the CSV is a separate field.
            z.Numer = p.Numer;
            // The division is done in long double and rounded once: 1234567.89 becomes 1234.56789
            // and then 1234.57. Each position is rounded on its own, so scaled components may
            // differ from their scaled total by a few hundredths.
            z.KwotaPoprzednia = double(RoundToDecimals(2, p.KwotaPoprzednia / 1000.0L));
            z.KwotaBiezaca = double(RoundToDecimals(2, p.KwotaBiezaca / 1000.0L));
            zmiany.push_back(z);
        }
        for (const TZxESFZmianaKwot& z : zmiany)
            s.ZmienKwoty(z);
        // Leaves the read position at the start for the next reader.
        s.Reset();
        return true;
    }
};

// Collects named files and writes them as one archive. DodajPlik only stores the pointers; the
// lines are read in Zapisz, so the caller must keep the files filled until Zapisz returns.
class FinStatPacker : public IFinStatPacker
{
public:
    void Wyczysc() override { pliki_.clear(); }
    void DodajPlik(const QString& nazwa, std::shared_ptr<IZxPlikTekstowy> plik) override
    {
        pliki_.push_back({nazwa, std::move(plik)});
    }
    // Written under a temporary name and renamed into place, so a failure never
    // leaves half an archive under the real name.
    bool Zapisz(const QString& sciezka, QString& blad) override
    {
        // The temporary file lies in the same folder as the target, which keeps the final rename
        // within one file system.
        const QString tmp = sciezka + QStringLiteral(".tmp");
        // Clears a leftover from an interrupted earlier run; when there is none, the call just
        // fails and the result is ignored.
        QFile::remove(tmp);
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!z) {
            // When opening fails there is no archive handle to ask for a message, so the text is
            // built from the bare error code.
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            blad = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            return false;
        }
        std::vector<QByteArray> dane; // alive until zip_close reads them
        dane.reserve(pliki_.size());
        for (const auto& [nazwa, plik] : pliki_) {
            QString text;
            // Each line gets a CR LF, the last one included. A file without lines becomes an entry
            // of zero length.
            for (int32_t i = 0; i < plik->Count(); ++i)
                text += plik->Line(i) + QStringLiteral("\r\n");
            dane.push_back(text.toUtf8());
            // The final 0 tells libzip not to free the buffer. It keeps only the pointer, so the
            // bytes must stay owned by dane and unchanged until the archive is closed.
            zip_source_t* src =
                zip_source_buffer(z, dane.back().constData(), zip_uint64_t(dane.back().size()), 0);
            if (!src ||
                zip_file_add(z, nazwa.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                // zip_file_add takes over the source only when it succeeds; after a failure it
                // still belongs to this code and has to be freed here.
                if (src) zip_source_free(src);
                // The message is copied before zip_discard, because the text belongs to the handle
                // that the discard destroys.
                blad = QString::fromUtf8(zip_strerror(z));
                zip_discard(z);
                QFile::remove(tmp);
                return false;
            }
        }
        // libzip does the real writing here, so a full disk, for instance, shows up now rather
        // than at zip_file_add. A failed close leaves the handle open, hence the discard.
        if (zip_close(z) != 0) {
            blad = QString::fromUtf8(zip_strerror(z));
            zip_discard(z);
            QFile::remove(tmp);
            return false;
        }
        // Until this point the target name has not been touched, so an earlier archive survives
        // the failures above.
        if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(sciezka).constData()) != 0) {
            blad = S("Nie można zapisać pliku ") + sciezka;
            QFile::remove(tmp);
            return false;
        }
        return true;
    }

private:
    std::vector<std::pair<QString, std::shared_ptr<IZxPlikTekstowy>>> pliki_;
};

} // namespace

bool InterfejsEksportera(std::unique_ptr<IFinStatWriter>& Out, std::shared_ptr<IZxESFDaneEksportowane> Dane)
{
    // Without data the writer is refused and Out stays as it was. The caller checks both the
    // result and the pointer.
    if (!Dane) return false;
    Out = std::make_unique<FinStatWriter>(std::move(Dane));
    return true;
}

bool InterfejsKonwerteraDoTysiecy(std::unique_ptr<IFinStatScaler>& Out)
{
    Out = std::make_unique<FinStatScaler>();
    return true;
}

bool InterfejsKompresoraZIP(std::unique_ptr<IFinStatPacker>& Out)
{
    Out = std::make_unique<FinStatPacker>();
    return true;
}

// ---- parameters ------------------------------------------------------------------------

QString TESFWalidacja::Komunikat() const
{
    // The heading is followed by an empty line, then each fault on its own line ended with CR LF.
    QString s = S("Eksport sprawozdania finansowego nie może zostać wykonany:") + QStringLiteral("\r\n\r\n");
    for (const QString& l : Linie)
        s += l + QStringLiteral("\r\n");
    return s;
}

// Gathers the faults in one pass instead of stopping at the first, so the user sees them together.
// An empty line list means the parameters are accepted.
TESFWalidacja ValidateESFParametry(const TZxESFParametry& P, const QDate& PoczRoku, const QDate& KoniecRoku,
                                   bool JestPrzypisanieTB, bool JestPrzypisanieRZiS)
{
    TESFWalidacja w;
    auto add = [&w](const char* line, int field) {
        w.Linie << S(line);
        // Only the first fault that belongs to a field sets the focus. With a missing end date and
        // a wrong file extension, PierwszePole is 1, not 3.
        if (w.PierwszePole < 0) w.PierwszePole = field;
    };
    if (!P.DataOd.isValid()) add("   - nie podano daty początkowej sprawozdania", 0);
    if (!P.DataDo.isValid()) add("   - nie podano daty końcowej sprawozdania", 1);
    // A reversed range is charged to the end date, field 1. Equal dates pass, so a one-day period
    // is allowed.
    if (P.DataOd.isValid() && P.DataDo.isValid() && P.DataDo < P.DataOd)
        add("   - data końcowa sprawozdania jest wcześniejsza niż data początkowa", 1);
    if (!P.DataSporzadzenia.isValid()) add("   - nie podano daty sporządzenia sprawozdania", 2);
    // The year check runs only when all three dates are valid. Both ends of the year count as
    // inside it, and at most one of the two lines is added, the start date being tested first. The
    // date of preparation is not compared with the year.
    if (P.DataOd.isValid() && P.DataDo.isValid() && P.DataSporzadzenia.isValid()) {
        if (P.DataOd < PoczRoku || P.DataOd > KoniecRoku)
            add("   - data początku zakresu nie pochodzi z zalogowanego roku obrotowego", 0);
        else if (P.DataDo < PoczRoku || P.DataDo > KoniecRoku)
            add("   - data końca zakresu nie pochodzi z zalogowanego roku obrotowego", 1);
    }
    const QFileInfo fi(P.Plik);
    // The empty path is tested separately because QDir treats an empty path as the current
    // directory, which exists.
    if (P.Plik.isEmpty() || !QDir(fi.absolutePath()).exists())
        add("   - podano niepoprawną lokalizację pliku docelowego", 3);
    // At most one of these three lines is added: "raport" lacks an extension, "raport.txt" has the
    // wrong one and "raport.ZIP" passes. An empty path gets this line as well as the location line
    // above.
    if (fi.completeBaseName().isEmpty() && fi.suffix().isEmpty()) {
        add("   - nie podano nazwy pliku docelowego", 3);
    } else if (fi.fileName().lastIndexOf(QLatin1Char('.')) < 0) {
        add("   - nie podano rozszerzenia pliku docelowego (oczekiwane .zip)", 3);
    } else if (fi.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0) {
        add("   - podano niepoprawne rozszerzenie pliku docelowego (oczekiwane .zip)", 3);
    }
    // Missing account assignments have no field in the dialog, so they pass -1. If they are the
    // only faults, Ok() is false while PierwszePole stays -1.
    if (!JestPrzypisanieTB) add("   - nie dokonano przypisań kont do Tabeli Bilansu", -1);
    if (!JestPrzypisanieRZiS) add("   - nie dokonano przypisań kont do Rachunku Zysków i Strat", -1);
    return w;
}

QString ESFNiezgodnoscZapamietanego(bool JestZapamietany, const QDate& ZapOd, const QDate& ZapDo,
                                    const QDate& Od, const QDate& Do)
{
    if (!JestZapamietany)
        return S("   - w zalogowanym roku nie znaleziono zapisanego Rachunku Zysków i Strat");
    // Both ends must match to the day; a stored statement that merely contains the chosen period
    // is not accepted. Stored January to December against chosen January to November gives the
    // reason line.
    if (sys::dayNumber(ZapOd) != sys::dayNumber(Od) || sys::dayNumber(ZapDo) != sys::dayNumber(Do))
        return S("   - wybrane daty nie pokrywają się z datami zapisanego Rachunku Zysków i Strat");
    return QString();
}

QString ESFPytanieNiezgodnosci(const QString& Powod)
{
    return S("Wykryto niezgodność zakresu eksportu:") + QStringLiteral("\r\n") + Powod +
           QStringLiteral("\r\n") +
           S("Czy chcesz kontynuować eksport z wyliczaniem Rachunku Zysków i Strat") +
           QStringLiteral("\r\n") + S("według wybranych parametrów?");
}

TZxESFNaglowek FillNaglowek(const TZxESFParametry& P)
{
    TZxESFNaglowek n{};
    n.RodzajJednostki = P.RodzajJednostki;
    n.Odbiorca = P.Odbiorca;
    n.Jednostki = P.Jednostki;
    // An invalid date becomes -1, the mark that isoDate turns into empty text.
    auto day = [](const QDate& d) { return d.isValid() ? double(sys::dayNumber(d)) : -1.0; };
    n.DataSporzadzenia = day(P.DataSporzadzenia);
    n.DataOd = day(P.DataOd);
    n.DataDo = day(P.DataDo);
    return n;
}

TZxESFDaneFirmy FillDaneFirmy(const TZoFirm& Firma)
{
    TZxESFDaneFirmy f{};
    f.Nazwa.Set(Firma.NazwaPelna);
    f.Wojewodztwo.Set(Firma.Wojewodztwo);
    f.Powiat.Set(Firma.Powiat);
    f.Gmina.Set(Firma.Gmina);
    f.Ulica.Set(Firma.Ulica);
    f.Miejscowosc.Set(Firma.Miejscowosc);
    f.Dom.Set(Firma.Dom);
    f.Lokal.Set(Firma.Lokal);
    f.KodPocztowy.Set(Firma.KodPocztowy);
    f.Poczta.Set(Firma.Poczta);
    // The code and the tax number are reformatted by helpers on the way; the address fields are
    // passed on as they stand.
    f.KodPKD.Set(RemoveDots(Firma.KodEKD));
    f.NIP.Set(CleanNip(Firma.NIP, true));
    f.KRS.Set(Firma.NumerRejestru);
    // The country is fixed here and not taken from the company's record.
    f.KodKraju.Set(QStringLiteral("PL"));
    return f;
}

// Returns the computation without running it. The two version numbers are captured by value, so
// the function object can outlive this call, while the database is reached through DM only when
// the object is invoked.
TZxDaneSprawozdan::Obliczenie ESFObliczenieKsiag(int WersjaTB, int WariantRW)
{
    return [WersjaTB, WariantRW](const TZxDaneSprawozdan::Parametry& p) {
        TOkresZestawienia okres{p.DataOd, p.DataDo, p.TylkoZaksiegowane};
        std::unique_ptr<TdmBilans> bilans = CreateBilans(okres, false, false, false);
        if (!bilans) throw EZxESFError(S("Nie można obliczyć Tabeli Bilansu."));
        TZxDaneSprawozdan::Wyliczone w;
        db::Connection& c = DM->dbFirmRok.connection();
        {
            // The inner block ends this query before the profit and loss query starts on the same
            // connection.
            db::Statement st(c,
                             QStringLiteral("select ID, LP, IDPARENT, NAZWA from R00003QZ where WERSJA = ? "
                                            "order by LP"));
            st.bindAll({WersjaTB});
            while (st.step()) {
                // Balance sheet amounts are looked up in the computed object by row ID, even when
                // stored amounts are requested; that choice affects only the profit and loss rows.
                const TWynikFinansowy k = bilans->Kwoty(int(st.int64(0)));
                w.TB.push_back({int32_t(st.int64(0)), int32_t(st.int64(1)),
                                st.isNull(2) ? -1 : int32_t(st.int64(2)), st.text(3), k.KwotaPop,
                                k.KwotaNar});
            }
        }
        // This pointer belongs to bilans, so it is used only while bilans is alive. It may be
        // null, in which case rows without stored amounts keep the zeros they start with.
        const TRachunekWyn* rachunek = bilans->Rachunek();
        db::Statement st(c, QStringLiteral("select ID, POZ, IDPARENT, NAZWA, SUMPOP, SUMNAR from R00022QZ "
                                           "where trim(TYP) = ? order by POZ"));
        // TYP is compared as trimmed text, so the variant number is bound as a string: 1 becomes
        // "1".
        st.bindAll({QString::number(WariantRW)});
        while (st.step()) {
            // A NULL parent becomes -1, as in the balance sheet rows above, which keeps rows
            // without a parent apart from children.
            TESFPozycjaZrodlowa r{int32_t(st.int64(0)),
                                  int32_t(st.int64(1)),
                                  st.isNull(2) ? -1 : int32_t(st.int64(2)),
                                  st.text(3),
                                  0,
                                  0};
            // Stored amounts come from the row itself, SUMPOP for the previous period and SUMNAR
            // for the current one; otherwise both are taken from the computed statement by row ID.
            if (p.Zapamietany) {
                r.KwotaPoprzednia = st.real(4);
                r.KwotaBiezaca = st.real(5);
            } else if (rachunek) {
                const TWynikFinansowy k = rachunek->Kwoty(r.Id);
                r.KwotaPoprzednia = k.KwotaPop;
                r.KwotaBiezaca = k.KwotaNar;
            }
            w.RZiS.push_back(std::move(r));
        }
        return w;
    };
}

// ---- the export ----------------------------------------------------------------------

TZxESF::TZxESF(std::shared_ptr<IZxDaneSprawozdan> Dane,
               std::shared_ptr<IZxDaneSprawozdanParametry> Parametry_)
    : dane_(std::move(Dane)), parametry_(std::move(Parametry_))
{
}

// The first call for a kind builds the statement and later calls return the same object, so
// amounts changed by the scaler stay visible to holders. Any Typ other than 1 gives the profit and
// loss statement.
std::shared_ptr<IZxESFSprawozdanie> TZxESF::GetStatement(int Typ)
{
    if (!dane_) throw EZxESFError(S("Nie podano obiektu danych do metody eksportującej e-sprawozdania."));
    if (Typ == 1) {
        if (!tb_) tb_ = std::make_shared<TZxESFSprawozdanieTB>(dane_->GetRodzajTB(), dane_->GetDrzewoTB());
        return tb_;
    }
    if (!rzis_)
        rzis_ = std::make_shared<TZxESFSprawozdanieRZiS>(dane_->GetRodzajRZiS(), dane_->GetDrzewoRZiS());
    return rzis_;
}

namespace {

// The user's stop, told apart from the other failures of the export.
class EZxESFPrzerwany : public EZxESFError
{
public:
    EZxESFPrzerwany() : EZxESFError(S("Operacja została przerwana przez użytkownika.")) {}
};

} // namespace

// Expected failures and the user's stop are returned in the result rather than thrown; exceptions
// not derived from EZxESFError pass through to the caller.
TESFWynik TZxESF::Eksportuj()
{
    TESFWynik w;
    // Computing, scaling, writing and packing: the box may stop the export before
    // each of the last three and before the archive is written.
    services::ProgressRun postep(S("Eksport sprawozdania finansowego"), S("Obliczanie sprawozdań..."), 4, true);
    // Moves the progress box on and turns a requested stop into an exception, so one handler below
    // serves each stopping point.
    const auto krok = [&postep](const char* dalej) {
        if (postep.step(S(dalej))) throw EZxESFPrzerwany();
    };
    try {
        if (!dane_ || !parametry_)
            throw EZxESFError(S("Nie podano obiektu danych do metody eksportującej e-sprawozdania."));
        // PassParameters
        parametry_->SetDataOd(Parametry.DataOd);
        parametry_->SetDataDo(Parametry.DataDo);
        parametry_->SetZapamietany(Parametry.Zapamietany);
        parametry_->SetTylkoZaksiegowane(Parametry.TylkoZaksiegowane);
        // Loading follows the parameters, which it depends on, and precedes GetStatement, which
        // reads the loaded kinds and row lists.
        dane_->EnsureLoaded();
        // These calls are made for their side effect: they fill tb_ and rzis_, which are
        // dereferenced directly further down.
        GetStatement(1);
        GetStatement(2);
        krok("Przeliczanie kwot...");

        // ConvertToThousands: the P&L, then the balance sheet; a failure is told only.
        if (Parametry.Jednostki == 1) {
            // With Jednostki 0 this block is skipped and the amounts stay in złoty and grosze.
            std::unique_ptr<IFinStatScaler> scaler;
            if (!InterfejsKonwerteraDoTysiecy(scaler) || !scaler)
                throw EZxESFError(S("Nie udało się pobrać interfejsu konwertera z biblioteki."));
            QString blad;
            // A failed conversion adds a warning and the export goes on with that statement as the
            // scaler left it.
            if (!scaler->KonwertujRZiS(*rzis_, blad))
                w.Ostrzezenia << S("Nie udało się skonwertować na tysiące Rachunku Zysków i Strat.") +
                                     QLatin1Char('\r') + blad;
            if (!scaler->KonwertujTB(*tb_, blad))
                w.Ostrzezenia << S("Nie udało się skonwertować na tysiące Tabeli Bilansu.") +
                                     QLatin1Char('\r') + blad;
        }

        krok("Zapis plików sprawozdania...");

        // WriteFiles
        auto info = std::make_shared<TZxPlikTekstowy>();
        // The files are held by shared pointers because the packer keeps them too, until its
        // archive is written.
        auto firma = std::make_shared<TZxPlikTekstowy>();
        auto tb = std::make_shared<TZxPlikTekstowy>();
        auto rzis = std::make_shared<TZxPlikTekstowy>();
        auto eksportowane =
            std::make_shared<TZxESFDaneEksportowane>(FillNaglowek(Parametry), rzis_, tb_, Firma);
        std::unique_ptr<IFinStatWriter> writer;
        if (!InterfejsEksportera(writer, eksportowane) || !writer)
            throw EZxESFError(S("Nie udało się pobrać interfejsu eksportera z biblioteki."));
        writer->WypelnijInfo(*info);
        writer->WypelnijFirme(*firma);
        writer->WypelnijRZiS(*rzis);
        writer->WypelnijTB(*tb);

        krok("Tworzenie archiwum ZIP...");

        // Pack
        std::unique_ptr<IFinStatPacker> packer;
        if (!InterfejsKompresoraZIP(packer) || !packer)
            throw EZxESFError(S("Nie udało się pobrać interfejsu kompresor z biblioteki."));
        // The entry names tie content to file, so the order here need not match the order of
        // filling above.
        packer->DodajPlik(QStringLiteral("INFO.TXT"), info);
        packer->DodajPlik(QStringLiteral("FIRMA.TXT"), firma);
        packer->DodajPlik(QStringLiteral("TB.CSV"), tb);
        packer->DodajPlik(QStringLiteral("RZiS.CSV"), rzis);
        // The last point at which a stop is honoured; once Zapisz has started it runs to its end.
        krok("Zapis archiwum ZIP...");
        QString blad;
        w.Ok = packer->Zapisz(Parametry.Plik, blad);
        if (!w.Ok) w.Blad = blad;
        // Clearing has to wait until Zapisz has returned, since the packer reads the lines only
        // there and would otherwise pack empty entries.
        for (auto* f : {info.get(), firma.get(), tb.get(), rzis.get()})
            f->Clear();
        if (w.Ok) w.Plik = Parametry.Plik;
    } catch (const EZxESFPrzerwany& e) {
        // The stop is caught ahead of its base class; with the handlers swapped it would be
        // reported as an ordinary failure and Przerwany would stay false.
        w.Ok = false;
        w.Przerwany = true;
        w.Blad = e.text();
    } catch (const EZxESFError& e) {
        // Warnings gathered before the failure remain in the result.
        w.Ok = false;
        w.Blad = e.text();
    }
    return w;
}

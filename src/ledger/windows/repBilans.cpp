// The financial statements' printouts; see repBilans.h.
#include "ledger/windows/repBilans.h"

#include "app/GlobalRoutines.h"
#include "ledger/LedgerFormats.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "ui/prnPrev.h"

namespace {

using ledgerkit::TRepFrame;
using report::HAlign;

// The page flags of one pass: the first page, and the last one once the summary printed.
struct Strony
{
    bool first = true;
    bool last = false;
    // Rebuilt in the footer's beforePrint and read back by the footer line's callback, so the text
    // matches the page flags at the moment that footer prints.
    QString caption;
};

// Adds the parts the printouts here share: dataset, footer caption, page flags and margins.
// Builders call it last, because it wraps the rep->beforePrint they have set; a handler assigned
// afterwards would drop the flag reset. The handlers share s through the shared_ptr, since they
// run long after the builder has returned. The report keeps a plain pointer to rows, so the
// dataset must outlive it.
void frame(TRepFrame& f, db::Dataset& rows, std::shared_ptr<Strony> s)
{
    f.rep->dataset = &rows;
    SetReportDataSet(*f.rep, &rows);
    f.footerLines(0.5, [s] { return s->caption; });
    // Reads the handler after footerLines() has run, so one installed there still runs first. The
    // caption is cleared before GetPageCaption fills it, so no text is carried over from the
    // previous page.
    f.footer->beforePrint = [s, chained = f.footer->beforePrint](bool& print) {
        if (chained) chained(print);
        s->caption.clear();
        GetPageCaption(s->first, s->last, s->caption);
    };
    // Assigned without chaining: a summary->afterPrint set before frame() is lost. A summary that
    // was not printed leaves last false.
    f.summary->afterPrint = [s](bool printed) {
        if (printed) s->last = true;
    };
    // Copied before the assignment below replaces it; CreateRepBilans relies on this to have its
    // sums zeroed.
    std::function<void()> before = f.rep->beforePrint;
    // Resets the flags at the start of each run, so a second run of the same report object does
    // not begin with last still true from the first.
    f.rep->beforePrint = [s, before] {
        if (before) before();
        s->first = true;
        s->last = false;
    };
    SetReportMargins(*f.rep);
}

QString okresText(const TOkresZestawienia& o)
{
    return QStringLiteral("Okres od ") + ledgerkit::dataText(o.DataOd) + QStringLiteral(" do ") +
           ledgerkit::dataText(o.DataDo);
}

QString zaksText(const TOkresZestawienia& o)
{
    return o.TylkoZaksiegowane ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                               : QStringLiteral("Wszystkie dokumenty");
}

// Puts the period on the left half and the document scope, right-aligned, on the right half of one
// header line (100 + 90 reaches 190), then moves f.y down 5 for whatever the builder adds next.
void okresLine(TRepFrame& f, const TNaglowekZestawienia& n)
{
    f.label(f.header, QStringLiteral("qrlOkres"), okresText(n.Okres), 0, f.y, 90, true);
    report::Label* z = f.label(f.header, QStringLiteral("qrlZaks"), zaksText(n.Okres), 100, f.y, 90);
    z->font.italic = true;
    z->alignment = HAlign::Right;
    f.y += 5;
}

// Printing walks the same dataset the caller holds, so the current row is remembered first and
// restored afterwards.
void print(std::unique_ptr<report::Report> rep, db::Dataset& rows)
{
    const db::Dataset::Bookmark mark = rows.bookmark();
    {
        // The guard lives in its own block so that it is released before the cursor goes back; the
        // jump to the bookmark then runs with the controls no longer held off.
        db::ControlsDisabled quiet(rows);
        PreviewOrPrint(std::move(rep));
    }
    // The check skips the return when the bookmarked row can no longer be reached, leaving the
    // cursor where printing ended.
    if (rows.bookmarkValid(mark)) rows.gotoBookmark(mark);
}

// Formats with the same mask as the amount fields of the detail rows, so computed amounts look
// like them. Trimming drops padding at both ends of the text.
QString kwota(double v)
{
    return sys::formatFloat(ledger::kMaskaSumy, v).trimmed();
}

} // namespace

// Builds the report without running it; the handlers below read the current row of Rows as the
// report walks it.
std::unique_ptr<report::Report> CreateRepBilans(const TNaglowekZestawienia& N, QChar Side, db::Dataset& Rows)
{
    // Any Side other than 'A' gives the liabilities titles. Side chooses texts only; the rows must
    // already be those of the wanted side.
    const bool aktywa = Side == QLatin1Char('A');
    TRepFrame f(aktywa ? QStringLiteral("B I L A N S - A K T Y W A")
                       : QStringLiteral("B I L A N S - P A S Y W A"));
    auto s = std::make_shared<Strony>();
    okresLine(f, N);
    f.columnTitles({aktywa ? QStringLiteral("Aktywa") : QStringLiteral("Pasywa"), N.TytulPop, N.TytulKwota},
                   {0, 120, 155}, f.y, {1, 2});
    report::DBText* nazwa = f.field(f.detail, QStringLiteral("NAZWA"), 0, 0, 118);
    // A long position name wraps inside its column and the line grows.
    nazwa->wordWrap = true;
    nazwa->autoStretch = true;
    report::DBText* pop = f.field(f.detail, QStringLiteral("CALCKWOTAPOP"), 120, 0, 33, ledger::kMaskaSumy);
    report::DBText* kw = f.field(f.detail, QStringLiteral("CALCKWOTA"), 155, 0, 35, ledger::kMaskaSumy);
    // Previous-column sum first, current-column sum second. Held by shared_ptr because the detail,
    // start and summary handlers all use it after this function has returned.
    auto sums = std::make_shared<std::pair<double, double>>(0, 0);
    db::Dataset* rows = &Rows;
    // Restyles the three texts for each row, as the same objects print all rows: POZ 1 is bold at
    // 9 points, POZ 2 plain at 8, anything else plain at 7.
    f.detail->beforePrint = [rows, nazwa, pop, kw](bool&) {
        const int poz = rows->fieldByName(QStringLiteral("POZ")).asInt();
        for (report::DBText* t : {nazwa, pop, kw}) {
            t->font.bold = poz == 1;
            t->font.pointSize = poz == 1 ? 9 : poz == 2 ? 8 : 7;
        }
    };
    // Adds up after printing, so a row that was not printed is not counted. Rows below POZ 1 are
    // left out, as with 100.10 (POZ 1), 40.05 (POZ 2) and 200.20 (POZ 1), which give 300.30.
    f.detail->afterPrint = [rows, sums](bool printed) {
        if (!printed || rows->fieldByName(QStringLiteral("POZ")).asInt() != 1) return;
        // Rounding to two decimals after each addition keeps binary fractions from building up
        // over many rows.
        sums->first = double(RoundToDecimals(
            2, (long double)sums->first + rows->fieldByName(QStringLiteral("CALCKWOTAPOP")).asDouble()));
        sums->second = double(RoundToDecimals(
            2, (long double)sums->second + rows->fieldByName(QStringLiteral("CALCKWOTA")).asDouble()));
    };
    // Without this reset a second run of the same report would add to the first, turning 300.30
    // into 600.60. It has to stand before frame(), which chains it.
    f.rep->beforePrint = [sums] { *sums = {0, 0}; };
    f.summary->height = 6;
    f.line(f.summary, QStringLiteral("qrsSuma"), 0.5);
    f.label(f.summary, QStringLiteral("qrlSuma"), QStringLiteral("SUMA BILANSOWA"), 0, 1.5, 100, true, 9);
    // The callback is evaluated when the summary prints, after the detail rows have filled the
    // sums; passing the value here would freeze it at zero.
    f.expr(
         f.summary, QStringLiteral("qrxSumaPop"), 120, 1.5, 33, [sums] { return kwota(sums->first); },
         HAlign::Right)
        ->font.bold = true;
    f.expr(
         f.summary, QStringLiteral("qrxSuma"), 155, 1.5, 35, [sums] { return kwota(sums->second); },
         HAlign::Right)
        ->font.bold = true;
    frame(f, Rows, s);
    // The explicit move is needed because rep is a member of the local frame, and a returned
    // member is not moved implicitly.
    return std::move(f.rep);
}

void PrintBilansTab(const TNaglowekZestawienia& N, QChar Side, db::Dataset& Rows)
{
    print(CreateRepBilans(N, Side, Rows), Rows);
}

// Wariant affects the title alone: 7 selects "Rachunek Wyników". The list has no summing handlers,
// so totals appear only if Rows contains them as rows.
std::unique_ptr<report::Report> CreateRepRachunekWer2(const TNaglowekZestawienia& N, int Wariant,
                                                      const QString& Rodzaj, db::Dataset& Rows)
{
    TRepFrame f(Wariant == 7 ? QStringLiteral("Rachunek Wyników")
                             : QStringLiteral("Rachunek Zysków i Strat "));
    auto s = std::make_shared<Strony>();
    okresLine(f, N);
    f.label(f.header, QStringLiteral("qrlRodzaj"), Rodzaj, 0, f.y, 120);
    f.y += 5;
    f.columnTitles({QStringLiteral("Nazwa pozycji"), N.TytulPop, N.TytulKwota}, {0, 120, 155}, f.y, {1, 2});
    report::DBText* nazwa = f.field(f.detail, QStringLiteral("NAZWA"), 0, 0, 118);
    // A long position name wraps inside its column and the line grows.
    nazwa->wordWrap = true;
    nazwa->autoStretch = true;
    report::DBText* pop = f.field(f.detail, QStringLiteral("CALCKWOTAPOP"), 120, 0, 33, ledger::kMaskaSumy);
    report::DBText* kw = f.field(f.detail, QStringLiteral("CALCKWOTA"), 155, 0, 35, ledger::kMaskaSumy);
    db::Dataset* rows = &Rows;
    f.detail->beforePrint = [rows, nazwa, pop, kw](bool&) {
        // Top-level positions are recognised by a parent id of -1 here, not by POZ as in the
        // balance sheet.
        const bool root = rows->fieldByName(QStringLiteral("IDPARENT")).asInt() == -1;
        for (report::DBText* t : {nazwa, pop, kw}) {
            t->font.bold = root;
            t->font.pointSize = root ? 9 : 8;
        }
    };
    frame(f, Rows, s);
    return std::move(f.rep);
}

std::unique_ptr<report::Report> CreateRepRachunekWer1(const TNaglowekZestawienia& N, const QString& Rodzaj,
                                                      db::Dataset& Rows)
{
    TRepFrame f(QStringLiteral("Rachunek Zysków i Strat "));
    auto s = std::make_shared<Strony>();
    okresLine(f, N);
    f.label(f.header, QStringLiteral("qrlRodzaj"), Rodzaj, 0, f.y, 120);
    f.y += 5;
    f.label(f.header, QStringLiteral("qrlKoszty"), QStringLiteral("Koszty"), 0, f.y, 94, true);
    f.label(f.header, QStringLiteral("qrlPrzychody"), QStringLiteral("Przychody"), 96, f.y, 94, true);
    f.y += 4.5;
    // The six offsets repeat the layout of the loop below: name, previous and current amount at
    // +0, +48 and +72 from each side's start, 0 or 96. Change them together.
    f.columnTitles({QString(), N.TytulPop, N.TytulKwota, QString(), N.TytulPop, N.TytulKwota},
                   {0, 48, 72, 96, 144, 168}, f.y);
    db::Dataset* rows = &Rows;
    // Builds the same three columns twice. The suffix K or P completes the object names and the
    // amount fields, and is itself the name of the field that marks top-level rows.
    for (int side = 0; side < 2; ++side) {
        const double x = side ? 96 : 0;
        const QString sfx = side ? QStringLiteral("P") : QStringLiteral("K");
        const QString nameField = side ? QStringLiteral("PRZYCHODY") : QStringLiteral("KOSZTY");
        // A grey bar behind one side's 94 mm, switched on row by row in the handler below.
        report::Shape* shade = f.detail->addShape(QStringLiteral("qrsCien") + sfx, QRectF(x, 0, 94, 4.2),
                                                  report::Shape::Kind::Rectangle);
        shade->penWidth = 0;
        shade->fill = QColor(207, 207, 207);
        report::ExprText* nazwa =
            f.expr(f.detail, QStringLiteral("qrxNazwa") + sfx, x, 0, 47, [rows, nameField] {
                const QString n = rows->fieldByName(nameField).asString();
                // Names over 60 characters are cut to 57 plus three dots, so the result is exactly
                // 60; a name of 60 passes unchanged.
                return n.size() > 60 ? n.left(57) + QStringLiteral("...") : n;
            });
        // Makes a callback for one amount field. An empty name means this side has no position on
        // the row, so the amount stays blank instead of printing as a zero. The captures are
        // copies, as the loop's variables are gone when the report runs.
        const auto amount = [rows, nameField](const QString& field) {
            return [rows, nameField, field] {
                if (rows->fieldByName(nameField).asString().isEmpty()) return QString();
                return kwota(rows->fieldByName(field).asDouble());
            };
        };
        nazwa->wordWrap = true;
        nazwa->autoStretch = true;
        // Each side's amounts end inside its 94 mm, the incomes' at the right margin.
        report::ExprText* pop = f.expr(f.detail, QStringLiteral("qrxPop") + sfx, x + 48, 0, 22,
                                       amount(QStringLiteral("CALCKWOTAPOP") + sfx), HAlign::Right);
        report::ExprText* kw = f.expr(f.detail, QStringLiteral("qrxKwota") + sfx, x + 72, 0, 22,
                                      amount(QStringLiteral("CALCKWOTA") + sfx), HAlign::Right);
        // The second pass keeps the first side's handler and calls it first; without the chain
        // only the incomes side would be styled.
        std::function<void(bool&)> chained = f.detail->beforePrint;
        f.detail->beforePrint = [rows, sfx, nameField, shade, nazwa, pop, kw, chained](bool& p) {
            if (chained) chained(p);
            const bool root = rows->fieldByName(sfx).asString() == QLatin1String("T");
            for (report::ExprText* t : {nazwa, pop, kw}) {
                t->font.bold = root;
                t->font.pointSize = 8;
            }
            // Decided per side by the exact name "SUMA:", so one half of a row can be shaded while
            // the other is not.
            shade->enabled = rows->fieldByName(nameField).asString() == QLatin1String("SUMA:");
        };
    }
    frame(f, Rows, s);
    return std::move(f.rep);
}

void PrintRachunekWer2(const TNaglowekZestawienia& N, int Wariant, const QString& Rodzaj, db::Dataset& Rows)
{
    print(CreateRepRachunekWer2(N, Wariant, Rodzaj, Rows), Rows);
}

void PrintRachunekWer1(const TNaglowekZestawienia& N, const QString& Rodzaj, db::Dataset& Rows)
{
    print(CreateRepRachunekWer1(N, Rodzaj, Rows), Rows);
}

std::unique_ptr<report::Report> CreateRepDefinicja(const QString& Tytul, const QString& Rodzaj,
                                                   db::Dataset& Rows)
{
    TRepFrame f(Tytul);
    auto s = std::make_shared<Strony>();
    // An empty Rodzaj takes no header space here, whereas the profit and loss builders reserve its
    // line regardless.
    if (!Rodzaj.isEmpty()) {
        f.label(f.header, QStringLiteral("qrlRodzaj"), Rodzaj, 0, f.y, 120);
        f.y += 5;
    }
    f.columnTitles({QStringLiteral("LP."), QStringLiteral("Nazwa pozycji"), QStringLiteral("Konta WN"),
                    QStringLiteral("Konta MA")},
                   {0, 12, 130, 160}, f.y);
    f.field(f.detail, QStringLiteral("LP"), 0, 0, 11);
    report::DBText* nazwa = f.field(f.detail, QStringLiteral("NAZWA"), 12, 0, 116);
    f.field(f.detail, QStringLiteral("WN"), 130, 0, 29);
    f.field(f.detail, QStringLiteral("MA"), 160, 0, 30);
    db::Dataset* rows = &Rows;
    // Only the name is made bold on POZ 1 rows; number and accounts keep their font.
    f.detail->beforePrint = [rows, nazwa](bool&) {
        nazwa->font.bold = rows->fieldByName(QStringLiteral("POZ")).asInt() == 1;
    };
    frame(f, Rows, s);
    return std::move(f.rep);
}

void PrintDefinicja(const QString& Tytul, const QString& Rodzaj, db::Dataset& Rows)
{
    print(CreateRepDefinicja(Tytul, Rodzaj, Rows), Rows);
}

void MergeKosztyPrzychody(db::Dataset& Koszty, db::Dataset& Przychody, db::MemTable& Out)
{
    const auto s = [](db::Dataset& d, const char* f) -> db::Field& {
        return d.fieldByName(QString::fromLatin1(f));
    };
    // Appends one row from the current records. A null side leaves its fields unset, which the
    // side-by-side printout shows as blank through the empty name.
    const auto put = [&](db::Dataset* k, db::Dataset* p) {
        Out.append();
        if (k) {
            Out.fieldByName(QStringLiteral("KOSZTY")).setValue(s(*k, "NAZWA").asString());
            Out.fieldByName(QStringLiteral("CALCKWOTAPOPK")).setValue(s(*k, "CALCKWOTAPOP").asDouble());
            Out.fieldByName(QStringLiteral("CALCKWOTAK")).setValue(s(*k, "CALCKWOTA").asDouble());
            // Turns the parent id of -1 into the "T" flag that the printout tests for bold.
            Out.fieldByName(QStringLiteral("K"))
                .setValue(s(*k, "IDPARENT").asInt() == -1 ? QStringLiteral("T") : QStringLiteral("N"));
        }
        if (p) {
            Out.fieldByName(QStringLiteral("PRZYCHODY")).setValue(s(*p, "NAZWA").asString());
            Out.fieldByName(QStringLiteral("CALCKWOTAPOPP")).setValue(s(*p, "CALCKWOTAPOP").asDouble());
            Out.fieldByName(QStringLiteral("CALCKWOTAP")).setValue(s(*p, "CALCKWOTA").asDouble());
            Out.fieldByName(QStringLiteral("P"))
                .setValue(s(*p, "IDPARENT").asInt() == -1 ? QStringLiteral("T") : QStringLiteral("N"));
        }
        Out.post();
    };
    Koszty.first();
    Przychody.first();
    while (!Koszty.eof() && !Przychody.eof()) {
        const int k = s(Koszty, "POZ_DRUK").asInt(), p = s(Przychody, "POZ_DRUK").asInt();
        // Each record is paired once, so with duplicates, such as costs 5, 5 against a single
        // income 5, the second cost gets a row of its own.
        if (k == p) {
            put(&Koszty, &Przychody);
            Koszty.next();
            Przychody.next();
            continue;
        }
        while (!Koszty.eof() && s(Koszty, "POZ_DRUK").asInt() < p) {
            put(&Koszty, nullptr);
            Koszty.next();
        }
        // Read again because the loop above may have moved the costs. At their end INT_MAX lets
        // the remaining incomes through. With unequal lines one of the two inner loops always
        // advances, so the outer loop ends.
        const int kNow = Koszty.eof() ? INT_MAX : s(Koszty, "POZ_DRUK").asInt();
        while (!Przychody.eof() && s(Przychody, "POZ_DRUK").asInt() < kNow) {
            put(nullptr, &Przychody);
            Przychody.next();
        }
    }
    // At most one of these two loops has rows left, since the merge stops when either list runs
    // out.
    for (; !Koszty.eof(); Koszty.next())
        put(&Koszty, nullptr);
    for (; !Przychody.eof(); Przychody.next())
        put(nullptr, &Przychody);
}

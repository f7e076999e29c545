// The parameters printout; see repParametry.h.
#include "app/repParametry.h"

#include "app/GlobalRoutines.h"
#include "app/ParamCatalogue.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

namespace {

// Builds a printout of the program's settings as fixed labels stacked in a report's title band,
// with a page footer below. CreateRepParametry looks up values by key through find, turns some of
// them into display text with takNie, orAsk or rachWynLabel, and hands the result to Lines. Lines
// keeps one running vertical position, so the order of calls is the order on paper, and the band's
// height is taken from that position after the last row. Values are read while the report is being
// built, so a later change of a setting needs a new report.
const QString kT = QStringLiteral("T");

// A value found by PARNAME; a missing row is told apart from an empty value.
struct Found
{
    bool found = false;
    QString value;
};

// Moves the caller's dataset to the matching row and does not restore the position. A database
// error is not passed on; it gives the same result as a missing row.
Found find(db::Dataset& Params, const char* key)
{
    Found f;
    try {
        // The first lookup opens the dataset if the caller has not; it is left open for the
        // lookups that follow.
        if (!Params.isActive()) Params.open();
        db::LocateOptions options;
        options.caseInsensitive = true;
        f.found = Params.locate(QStringLiteral("PARNAME"), QString::fromLatin1(key), options);
        if (f.found) f.value = Params.fieldByName(QStringLiteral("PARVALUE")).asString();
    } catch (const db::Error&) {
        // Locate may have succeeded before reading PARVALUE threw, leaving found true with no
        // value, so the whole result is reset.
        f = {};
    }
    return f;
}

// Only an exact "T" gives "Tak"; "t", an empty value or other text gives "Nie". A missing row also
// gives "Nie", unless askWhenMissing asks for "?".
QString takNie(const Found& f, bool askWhenMissing = false)
{
    if (!f.found && askWhenMissing) return QStringLiteral("?");
    return f.value == kT ? QStringLiteral("Tak") : QStringLiteral("Nie");
}

// A row that exists with an empty value prints as blank; "?" is kept for a missing row.
QString orAsk(const Found& f)
{
    return f.found ? f.value : QStringLiteral("?");
}

// The profit-and-loss variant by its stored number; the window's item names for
// the variants after the first four, none for a value that is not one of them.
QString rachWynLabel(const QString& stored)
{
    bool ok = false;
    // Surrounding spaces are tolerated, so " 3 " gives 3. Empty or non-numeric text clears ok and
    // the label stays blank.
    const int n = stored.trimmed().toInt(&ok);
    if (!ok) return QString();
    switch (n) {
    case 1:
        return QStringLiteral("Porównawczy wer. 1");
    case 2:
        return QStringLiteral("Porównawczy wer. 2");
    case 3:
        return QStringLiteral("Kalkulacyjny wer. 1");
    case 4:
        return QStringLiteral("Kalkulacyjny wer. 2");
    default:
        break;
    }
    const QStringList items = RachWynItems();
    // Zero and negative numbers also reach this point through the default case, so both ends are
    // checked. The list counts from zero: a stored 5 takes items.at(4), and needs at least five
    // items.
    if (n < 1 || n > items.size()) return QString();
    return items.at(n - 1).simplified();
}

// Lays out the printout's lines one under another in the title band.
class Lines
{
public:
    explicit Lines(report::Band* band) : band_(band) {}

    // Does not move the position, which lets row place two labels side by side; callers must call
    // next themselves. The box height follows the font: 10 points give 5 mm, which fits the
    // default 5.5 mm step. The returned label can be adjusted further.
    report::Label* text(const QString& name, const QString& caption, double x, double width,
                        bool bold = false, double size = 10)
    {
        report::Label* l = band_->addLabel(name, QRectF(x, y_, width, size * 0.5), caption);
        l->font.pointSize = size;
        l->font.bold = bold;
        return l;
    }
    // A label and its value on one line.
    void row(const QString& name, const QString& caption, const QString& value)
    {
        // The caption spans 0 to 113 mm and the value 115 to 190, leaving a 2 mm gap between them.
        text(QStringLiteral("qrl") + name, caption, 0, kValueX - 2);
        text(QStringLiteral("qrd") + name, value, kValueX, 190 - kValueX);
        next();
    }
    void heading(const QString& caption)
    {
        next(2);
        text(QString(), caption, 0, 190, true, 11);
        next();
    }
    void next(double mm = 5.5) { y_ += mm; }
    double y() const { return y_; }

private:
    static constexpr double kValueX = 115;
    report::Band* band_;
    double y_ = 0;
};

} // namespace

std::unique_ptr<report::Report> CreateRepParametry(db::Dataset& Params)
{
    auto rep = std::make_unique<report::Report>();
    rep->title = QStringLiteral("Parametry programu");
    // One page of labels, each value found by its key: the rows are not walked.

    report::Band* title = rep->band(report::BandType::Title);
    Lines lines(title);
    QString adres;
    // Without a firm the address stays empty, and splitting it still yields one empty string, so
    // one blank address line is laid out.
    if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
    lines.text(QStringLiteral("qrlFirma"), ZoFirm ? ZoFirm->NazwaPelna : QString(), 0, 190, true);
    lines.next();
    // The two-character breaks are tried before the bare "\n"; otherwise a stray "\r" would stay
    // in the neighbouring line.
    const QStringList adresLines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
    for (int i = 0; i < adresLines.size(); ++i) {
        lines.text(QStringLiteral("qrlAdres%1").arg(i + 1), adresLines.at(i), 0, 190);
        lines.next();
    }
    lines.text(QStringLiteral("qrlRok"), QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok, 0, 190);
    lines.next(9);
    lines
        .text(QStringLiteral("qrlTytul"), QStringLiteral("Parametry programu ZOMU ORBIT - moduł QZ"), 0, 190,
              true, 14)
        ->alignment = report::HAlign::Center;
    // The 14-point title is 7 mm high; these 6 mm plus the 2 mm that heading adds first keep the
    // next text clear of it.
    lines.next(6);

    const auto p = [&Params](const char* key) { return find(Params, key); };

    lines.heading(QStringLiteral("Dokumenty"));
    lines.row(QStringLiteral("Numeracja"), QStringLiteral("Jednolita numeracja dokumentów :"),
              takNie(p("NUM_NIEZAL")));

    lines.heading(QStringLiteral("Podatek dochodowy"));
    // Only the value is used here, so a missing row, an empty value and an unknown number all
    // print as blank.
    lines.row(QStringLiteral("RWTyp"), QStringLiteral("Rachunek zysków i strat wg :"),
              rachWynLabel(p("RACHWYNPODATK").value));
    lines.row(QStringLiteral("GrupaKUP"), QStringLiteral("Koszty nie stan. K.U.P. :"), p("GRUPAKUP").value);
    lines.row(QStringLiteral("Przychody"), QStringLiteral("Przychody nie zwiększające podstawy opod. :"),
              orAsk(p("GRUPAPRZYCH")));

    lines.heading(QStringLiteral("VAT"));
    lines.row(QStringLiteral("VatNalicz"), QStringLiteral("VAT naliczony :"), p("VATNALICZ").value);
    lines.row(QStringLiteral("VatNalez"), QStringLiteral("VAT należny :"), p("VATNALEZ").value);
    lines.row(QStringLiteral("VatNaliczNast"), QStringLiteral("VAT naliczony (nast. miesiąc) :"),
              p("VATNALICZNAST").value);
    lines.row(QStringLiteral("WproZgoVat"),
              QStringLiteral("Wymagana zgodność kwoty VAT w dekretach i Rej. VAT :"),
              takNie(p("WPROZGOVAT")));
    lines.row(QStringLiteral("WproZgoNetto"),
              QStringLiteral("Wymagana zgodność kwoty netto w dekretach i Rej. VAT :"),
              takNie(p("WPROZGONETTO")));
    lines.row(QStringLiteral("Vat7Org"), QStringLiteral("Wydruk VAT-7 na oryginalnym formularzu :"),
              takNie(p("VAT7ORG")));
    // Each lookup returns its own copy of the value, so the second may move the dataset freely.
    // The two-argument arg fills both places in one pass, so a "%2" inside the first value is left
    // alone.
    lines.row(QStringLiteral("Vat7Marg1"), QStringLiteral("Marginesy strony 1 [mm] :"),
              QStringLiteral("lewy: %1   górny: %2").arg(p("VAT7LEWY1").value, p("VAT7GORA1").value));
    lines.row(QStringLiteral("Vat7Marg2"), QStringLiteral("Marginesy strony 2 [mm] :"),
              QStringLiteral("lewy: %1   górny: %2").arg(p("VAT7LEWY2").value, p("VAT7GORA2").value));
    lines.row(QStringLiteral("VatWprow"), QStringLiteral("Wywołanie wpisu do rejestru VAT :"),
              takNie(p("VATWPROW"), true));
    // The empty caption makes this a continuation of the row above. It prints even when that row
    // says "Nie", and anything but an exact "D", a missing row included, selects the second text.
    lines.row(QStringLiteral("VatWprowTyp"), QString(),
              p("VATWPROWTYP").value == QLatin1String("D")
                  ? QStringLiteral("- przy zapisie dokumentu")
                  : QStringLiteral("- po każdym dekrecie na koncie VAT"));
    lines.row(QStringLiteral("AutoVat"), QStringLiteral("Automatyczne księgowanie VAT :"),
              takNie(p("AUTOVAT"), true));
    lines.row(QStringLiteral("AutoVatTyp"), QString(),
              p("AUTOVATTYP").value == QLatin1String("D") ? QStringLiteral("- przy zapisie dokumentu")
                                                          : QStringLiteral("- po wpisie do rejestru VAT"));

    lines.heading(QStringLiteral("Krąg kosztów"));
    lines.row(QStringLiteral("KragWyw"), QStringLiteral("Konta wywołujące :"), p("KRAGWYW").value);
    lines.row(QStringLiteral("KragZam"), QStringLiteral("Konto zamykające :"), p("KRAGZAM").value);
    lines.row(QStringLiteral("KragZgo"), QStringLiteral("Wymagana zgodność kwot (WN) i (MA) :"),
              takNie(p("KRAGZGO")));
    lines.row(QStringLiteral("KragWprow"), QStringLiteral("Automatyczne księgowanie kręgu :"),
              takNie(p("KRAGWPROW"), true));
    lines.row(QStringLiteral("KragWprowTyp"), QString(),
              p("KRAGWPROWTYP").value == QLatin1String("D")
                  ? QStringLiteral("- przy zapisie dokumentu")
                  : QStringLiteral("- po dekrecie na koncie wywołującym"));

    lines.heading(QStringLiteral("Różnice kursowe"));
    lines.row(QStringLiteral("DodRozKur"), QStringLiteral("Konto dodatnich r. kursowych :"),
              p("DODROZKUR").value);
    lines.row(QStringLiteral("UjRozKur"), QStringLiteral("Konto ujemnych r. kursowych :"),
              p("UJROZKUR").value);

    QString refresh;
    // This value comes through GetFirmParam, not from Params; if it is left empty, the row shows
    // "0".
    GetFirmParam(QStringLiteral("REFRESH"), refresh);
    lines.heading(QStringLiteral("Odświeżanie bazy danych"));
    lines.row(QStringLiteral("Refresh"), QStringLiteral("Okres [s]:"),
              refresh.isEmpty() ? QStringLiteral("0") : refresh);
    lines.heading(QStringLiteral("Import z FA"));
    lines.row(QStringLiteral("SymbolFA"), QStringLiteral("Symbol dziennika :"), orAsk(p("SYMBOL_IMPORTFA")));
    // Must follow the last row, since y() is the position reached so far; a row added below this
    // line would not be counted in the height.
    title->height = lines.y() + 2;

    report::Band* footer = rep->band(report::BandType::PageFooter);
    footer->height = 6;
    footer->addShape(QStringLiteral("qrsLinia"), QRectF(0, 0, 190, 0), report::Shape::Kind::HorizontalLine);
    // Ends at 120 mm, before the page number that starts at 130; both sit 1 mm under the rule and
    // end at 5 mm, inside the 6 mm band.
    report::Label* wersja = footer->addLabel(QStringLiteral("qrlWersja"), QRectF(0, 1, 120, 4));
    wersja->font.pointSize = 7;
    report::SysData* strona =
        footer->addSysData(QStringLiteral("qrsStrona"), QRectF(130, 1, 60, 4),
                           report::SysData::Kind::PageNumber, QStringLiteral("Strona : "));
    strona->font.pointSize = 7;
    strona->alignment = report::HAlign::Right;
    SetReportFooter(*rep);
    return rep;
}

// The personal-data report; see repPracownicy.h.
#include "accounts/repPracownicy.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

constexpr double kWidth = 190;
constexpr double kLine = 5;
constexpr double kFont = 9;

// The literals hold Polish letters as UTF-8, so they are decoded explicitly here.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// One shared text for a missing value, returned by reference to a static that lives as long as the
// program.
const QString& brak()
{
    static const QString text = S("Brak danych.");
    return text;
}

template <class T> T* styled(T* element, bool bold = false, double size = kFont)
{
    element->font.pointSize = size;
    element->font.bold = bold;
    return element;
}

// A heading of a numbered item, bold, at y of band b.
void heading(report::Band& b, const QString& name, double y, const QString& text)
{
    styled(b.addLabel(name, QRectF(0, y, kWidth, kLine), text), true);
}

} // namespace

// Both sentences share one pattern with two gaps. An objection fills them with nothing: "Pracownik
// wniósł sprzeciw przeciwko...". Without one, "nie " and "u" give "Pracownik nie wniósł sprzeciwu
// przeciwko...". The space belongs to "nie ", so the positive form gets no double space.
QString SprzeciwText(bool Marketing, bool Objected)
{
    const QString pattern =
        Marketing ? S("Pracownik %1wniósł sprzeciw%2 przeciwko przetwarzaniu jego danych osobowych dla celów "
                      "marketingowych.")
                  : S("Pracownik %1wniósł sprzeciw%2 przeciwko przekazywaniu jego danych osobowych innemu "
                      "adminstratorowi danych.");
    return Objected ? pattern.arg(QString(), QString()) : pattern.arg(S("nie "), S("u"));
}

// Builds only the layout and the empty table. The employee's values are read by expressions when
// the report prints, so PrepareDaneOsobowe() can fill them after construction, but it has to run
// before the report is prepared.
TRepDaneOsobowe::TRepDaneOsobowe(db::Database& Rok) : rok_(Rok)
{
    title = S("Informacja o danych przechowywanych w systemie");
    rmdPrintDate.setName(QStringLiteral("rmdPrintDate"));
    // Tells the two kinds of row apart: 1 is the person, 3 a disclosure. The detail band filters
    // on it.
    rmdPrintDate.addField(QStringLiteral("grupa"), db::FieldType::Integer);
    for (const char* f : {"pesel", "nip"})
        rmdPrintDate.addField(QLatin1String(f), db::FieldType::String, 15);
    for (const char* f : {"nazwisko", "ImiePierwsze", "ImieDrugie", "MiejsceUrodzenia"})
        rmdPrintDate.addField(QLatin1String(f), db::FieldType::String, 60);
    rmdPrintDate.addField(QStringLiteral("DataUrodzenia"), db::FieldType::Date);
    rmdPrintDate.addField(QStringLiteral("Dowod"), db::FieldType::String, 15);
    rmdPrintDate.addField(QStringLiteral("Kto"), db::FieldType::String, 100);
    rmdPrintDate.addField(QStringLiteral("LP"), db::FieldType::Integer);
    rmdPrintDate.addField(QStringLiteral("Zakres"), db::FieldType::String, 255);
    rmdPrintDate.addField(QStringLiteral("Data"), db::FieldType::Date);
    rmdPrintDate.addField(QStringLiteral("Komu"), db::FieldType::String, 100);

    // ---- title: items 1 to 3 ------------------------------------------------------------
    report::Band* t = band(report::BandType::Title);
    styled(t->addLabel(QStringLiteral("qrlTytul"), QRectF(0, 0, kWidth, 8), title), true, 12)->alignment =
        report::HAlign::Center;
    // Running vertical position within the title band. Each block adds its own height to it, so a
    // line inserted above pushes down all that follows, and the band's height is taken from it at
    // the end.
    double y = 12;
    heading(*t, QStringLiteral("qrl1"), y, S("1. Administrator danych osobowych"));
    y += kLine;
    styled(t->addLabel(QStringLiteral("qrlAdministrator"), QRectF(5, y, 50, kLine),
                       S("Administratorem danych jest :")));
    // Read when printed; without a firm the line stays empty.
    styled(t->addExpression(QStringLiteral("qreFirma"), QRectF(55, y, kWidth - 55, kLine),
                            [] { return ZoFirm ? ZoFirm->NazwaPelna : QString(); }),
           true)
        ->wordWrap = true;
    y += kLine + 2;
    heading(*t, QStringLiteral("qrl2"), y, S("2. Cel, zakres przetwarzania danych"));
    y += kLine;
    styled(
        t->addLabel(QStringLiteral("qrlCel"), QRectF(5, y, kWidth - 5, kLine),
                    S("Dane przetwarzane są w celu prowadzenia ksiąg rachunkowych w zakresie wymaganym przez "
                      "prawo.")));
    y += kLine;
    styled(t->addExpression(QStringLiteral("qreProgram"), QRectF(5, y, kWidth - 5, kLine), []() -> QString {
        return S("Dane przetwarzane są za pomocą programu komputerowego zomuqz, moduł Księga Główna") +
               S(" w wersji ") + VersionText;
    }));
    y += kLine + 2;
    heading(*t, QStringLiteral("qrl3"), y, S("3. Treść danych"));
    y += kLine;

    // The person: the group-1 row.
    const QList<std::tuple<const char*, const char*, bool>> person = {
        {"Nazwisko :", "nazwisko", false},
        {"Pierwsze imię :", "ImiePierwsze", false},
        {"Drugie imię :", "ImieDrugie", false},
        {"Data urodzenia :", "DataUrodzenia", true},
        {"Miejsce urodzenia :", "MiejsceUrodzenia", false},
        {"PESEL :", "pesel", true},
        {"NIP :", "nip", true},
        {"Dowód osob.:", "Dowod", true},
    };
    // The third value of an entry decides what an empty field prints: an empty second name leaves
    // its line blank, while an empty PESEL prints "Brak danych.".
    for (const auto& [caption, field, brakDanych] : person) {
        styled(
            t->addLabel(QStringLiteral("qrl") + QLatin1String(field), QRectF(5, y, 45, kLine), S(caption)));
        // Plain copies for the lambda, which runs long after this loop. Keeping only the pointer
        // is enough, because it points to a string literal that outlives the list.
        const char* f = field;
        const bool b = brakDanych;
        styled(t->addExpression(QStringLiteral("qre") + QLatin1String(field),
                                QRectF(50, y, kWidth - 50, kLine), [this, f, b] { return osoba(f, b); }),
               true);
        y += kLine;
    }
    y += 2;

    // ---- items 4 to 7 and the heads of the disclosure table --------------------------------
    heading(*t, QStringLiteral("qrl4"), y, S("4. Źródło danych "));
    y += kLine;
    styled(t->addExpression(QStringLiteral("qreZrodlo"), QRectF(5, y, kWidth - 5, kLine),
                            [this] { return Zrodlo; }));
    y += kLine + 2;
    heading(*t, QStringLiteral("qrl5"), y, S("5. Data pierwszego wprowadzenia danych"));
    y += kLine;
    // An invalid date stands for "not known" and prints the missing-value text.
    styled(t->addExpression(QStringLiteral("qreDataWprowadzenia"), QRectF(5, y, kWidth - 5, kLine), [this] {
        return DataWprowadzenia.isValid() ? DataWprowadzenia.toString(QStringLiteral("dd-MM-yyyy")) : brak();
    }));
    y += kLine + 2;
    heading(*t, QStringLiteral("qrl6"), y, S("6. Identyfikator użytkownika, który wprowadził dane "));
    y += kLine;
    styled(
        t->addExpression(QStringLiteral("qreKto"), QRectF(5, y, kWidth - 5, kLine), [this] { return Kto; }));
    y += kLine + 2;
    heading(*t, QStringLiteral("qrl7"), y, S("7. Komu, kiedy i w jakim zakresie dane zostały udostępnione"));
    y += kLine + 1;
    struct Column
    {
        const char* field;
        const char* head;
        double x, width;
        bool wrap;
    };
    // Shared by the heads in the title band and the fields in the detail band, which keeps the two
    // aligned. One unit stays free between columns (0 + 10 = 10, the next starts at 11), and the
    // last ends at 141 + 49 = 190, which is kWidth.
    static const QList<Column> columns = {{"LP", "Lp.", 0, 10, false},
                                          {"Kto", "Imię i Nazwisko", 11, 45, false},
                                          {"Data", "Data", 57, 22, false},
                                          {"Zakres", "Cel wydania", 80, 60, true},
                                          {"Komu", "Komu odostepniono", 141, 49, true}};
    for (const Column& c : columns)
        styled(t->addLabel(QStringLiteral("qrh") + QLatin1String(c.field), QRectF(c.x, y, c.width, kLine),
                           S(c.head)),
               true);
    y += kLine;
    t->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, y, kWidth, 1), report::Shape::Kind::HorizontalLine);
    // Leaves room for the line under the heads, which is 1 high and starts at y.
    t->height = y + 1.5;

    // ---- the disclosures: the group-3 rows ---------------------------------------------------------
    report::Band* d = band(report::BandType::Detail);
    d->height = kLine;
    for (const Column& c : columns) {
        auto* text = styled(d->addField(QStringLiteral("qrd") + QLatin1String(c.field),
                                        QRectF(c.x, 0.25, c.width, kLine - 0.5), QLatin1String(c.field)));
        text->wordWrap = c.wrap;
        // The purpose and the recipient may be long, so these two wrap and stretch; the other
        // columns keep to one line.
        text->autoStretch = c.wrap;
    }
    d->beforePrint = [this](bool& print) {
        // The report walks the whole table, including the group-1 row. That row is held back here,
        // since its values already stand in the person block of the title.
        print = rmdPrintDate.fieldByName(QStringLiteral("grupa")).asInt() == 3;
    };

    // ---- item 8 ------------------------------------------------------------------------------------------
    report::Band* s = band(report::BandType::Summary);
    s->addShape(QStringLiteral("qrsTabela"), QRectF(0, 0, kWidth, 1), report::Shape::Kind::HorizontalLine);
    heading(*s, QStringLiteral("qrl8"), 3, S("8. Czy pracownik wniósł sprzeciw"));
    // The first pass places the marketing sentence at 3 + 5 * 1 = 8, the second the transfer
    // sentence at 3 + 5 * 3 = 18. Each box is 10 high, so the second ends at 28, which is the band
    // height set below.
    for (int i = 0; i < 2; ++i) {
        const bool marketing = i == 0;
        // The lambda copies marketing, but reads Sprzeciw and Sprzeciw1 through this, so it prints
        // the flags as they are at print time.
        auto* text = styled(s->addExpression(
            marketing ? QStringLiteral("qreSprzeciw") : QStringLiteral("qreSprzeciw1"),
            QRectF(5, 3 + kLine * (1 + 2 * i), kWidth - 5, 2 * kLine),
            [this, marketing] { return SprzeciwText(marketing, marketing ? Sprzeciw : Sprzeciw1); }));
        text->wordWrap = true;
    }
    s->height = 3 + 5 * kLine;

    // ---- page footer -------------------------------------------------------------------------------------
    report::Band* f = band(report::BandType::PageFooter);
    f->height = 8;
    f->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, kWidth, 1), report::Shape::Kind::HorizontalLine);
    styled(f->addSysData(QStringLiteral("qrsDruk"), QRectF(0, 1.5, 50, 4), report::SysData::Kind::DateTime,
                         QStringLiteral("DRUK : ")),
           false, 7);
    styled(f->addLabel(QStringLiteral("qrlWersja"), QRectF(50, 1.5, 100, 4)), false, 7);
    styled(f->addSysData(QStringLiteral("qrsStrona"), QRectF(150, 1.5, 40, 4),
                         report::SysData::Kind::PageNumber, QStringLiteral("Strona : ")),
           false, 7)
        ->alignment = report::HAlign::Right;
    SetReportFooter(*this);
    SetReportMargins(*this);
    setDataSet(&rmdPrintDate);
}

TRepDaneOsobowe::~TRepDaneOsobowe()
{
    // The table is a member of this class and is destroyed before the base report. Detaching it
    // first keeps the base from holding a pointer to a table that no longer exists.
    setDataSet(nullptr);
}

// Reads the copy made by PrepareDaneOsobowe(), not the table, whose current row changes during
// printing. A name that was not stored gives an empty text and is treated like an empty field.
QString TRepDaneOsobowe::osoba(const char* field, bool brakDanych) const
{
    const QString text = osoba_.value(QLatin1String(field));
    return text.isEmpty() && brakDanych ? brak() : text;
}

// Resets all state, reads the employee, then appends the disclosures. Because the reset comes
// first, the same report can be filled again for another employee without keeping the old one's
// values.
void TRepDaneOsobowe::PrepareDaneOsobowe(int Id)
{
    rmdPrintDate.close();
    rmdPrintDate.open();
    // These defaults stand when the employee is not found or the matching columns are empty; below
    // they are replaced only by values that are really there.
    Kto = brak();
    DataWprowadzenia = QDate();
    Zrodlo = S("Dane pochodzą z oświadczenia pracownika.");
    Sprzeciw = Sprzeciw1 = false;
    osoba_.clear();

    // Both queries below run on this database by its name, so it is opened first if need be.
    if (!rok_.isOpen()) rok_.open();
    db::Query emp;
    emp.setDatabaseName(rok_.name());
    emp.setSql(QStringLiteral("select * from R00018QZ where ID = :ID"));
    emp.paramByName(QStringLiteral("ID")).setAsInt(Id);
    emp.open();
    // With an unknown ID no group-1 row is written and osoba_ stays empty, so the person block
    // prints blanks or "Brak danych.". The disclosures are still read.
    if (!emp.isEmpty()) {
        auto text = [&emp](const char* f) { return emp.fieldByName(QLatin1String(f)).asString(); };
        rmdPrintDate.append();
        auto set = [this](const char* f, const QString& v) {
            rmdPrintDate.fieldByName(QLatin1String(f)).setAsString(v);
        };
        rmdPrintDate.fieldByName(QStringLiteral("grupa")).setAsInt(1);
        set("pesel", text("PESEL"));
        set("nazwisko", text("NAZWISKO"));
        set("ImiePierwsze", text("IMIEPIERWSZE"));
        set("ImieDrugie", text("IMIEDRUGIE"));
        set("MiejsceUrodzenia", text("MIEJSCEURODZENIA"));
        set("nip", text("NIP"));
        const db::Field& urodzenie = emp.fieldByName(QStringLiteral("DATAURODZENIA"));
        // A null date is left unset, so that it reaches osoba_ as an empty text and prints as
        // missing.
        if (!urodzenie.isNull())
            rmdPrintDate.fieldByName(QStringLiteral("DataUrodzenia")).setAsDate(urodzenie.asDate());
        set("Dowod", text("DOWODOSOBISTY"));
        rmdPrintDate.post();
        // The person block prints from this row, whatever row the table walk is on.
        for (const db::Field* f : rmdPrintDate.fields()) {
            // The group number only steers the printing. The other fields are stored as text,
            // dates as day-month-year: 1980-03-07 becomes "07-03-1980".
            if (f->name() == QLatin1String("grupa")) continue;
            osoba_.insert(f->name(), f->isNull() ? QString()
                                     : f->type() == db::FieldType::Date
                                         ? f->asDate().toString(QStringLiteral("dd-MM-yyyy"))
                                         : f->asString());
        }

        if (!text("OchronaDanych_Who").isEmpty()) Kto = text("OchronaDanych_Who");
        const db::Field& wprowadzenie = emp.fieldByName(QStringLiteral("OchronaDanych_Data"));
        if (!wprowadzenie.isNull()) DataWprowadzenia = wprowadzenie.asDate();
        if (!text("OchronaDanych_Zrodlo").isEmpty()) Zrodlo = text("OchronaDanych_Zrodlo");
        // The flag counts only when its text is exactly "1"; null, empty or another value means no
        // objection.
        Sprzeciw = text("OchronaDanych_Sprz") == QStringLiteral("1");
        Sprzeciw1 = text("OchronaDanych_Sprz1") == QStringLiteral("1");
    }
    emp.close();

    db::Query disclosures;
    disclosures.setDatabaseName(rok_.name());
    // The order by ID also fixes the printed numbers, since LP is counted while the rows are read.
    disclosures.setSql(QStringLiteral("select * from OchronaDanych where ID_PRACOWNIKA = :ID order by ID"));
    disclosures.paramByName(QStringLiteral("ID")).setAsInt(Id);
    disclosures.open();
    int lp = 0;
    for (disclosures.first(); !disclosures.eof(); disclosures.next()) {
        rmdPrintDate.append();
        rmdPrintDate.fieldByName(QStringLiteral("grupa")).setAsInt(3);
        // Counted here, starting at 1, and not taken from the record's ID. After the loop, lp also
        // tells whether there was a disclosure at all.
        rmdPrintDate.fieldByName(QStringLiteral("LP")).setAsInt(++lp);
        rmdPrintDate.fieldByName(QStringLiteral("Kto"))
            .setAsString(disclosures.fieldByName(QStringLiteral("OSOBAODPOWIEDZIALNA")).asString());
        const db::Field& data = disclosures.fieldByName(QStringLiteral("DATA"));
        if (!data.isNull()) rmdPrintDate.fieldByName(QStringLiteral("Data")).setAsDate(data.asDate());
        rmdPrintDate.fieldByName(QStringLiteral("Zakres"))
            .setAsString(disclosures.fieldByName(QStringLiteral("CEL")).asString());
        rmdPrintDate.fieldByName(QStringLiteral("Komu"))
            .setAsString(disclosures.fieldByName(QStringLiteral("KomuUdostepniono")).asString());
        rmdPrintDate.post();
    }
    disclosures.close();
    // The closing section prints under a table that has at least one row.
    if (lp == 0) {
        rmdPrintDate.append();
        // Group 3 lets the empty row pass the detail band's filter. The person row does not serve
        // for this, because the filter holds it back.
        rmdPrintDate.fieldByName(QStringLiteral("grupa")).setAsInt(3);
        rmdPrintDate.post();
    }
    // Appending leaves the table on its last row, so it is put back to the start.
    rmdPrintDate.first();
}

// The report comes back already filled. Rok is kept by reference, so it must outlive the report if
// PrepareDaneOsobowe() is called again.
std::unique_ptr<TRepDaneOsobowe> CreateRepDaneOsobowe(db::Database& Rok, int Id)
{
    auto rep = std::make_unique<TRepDaneOsobowe>(Rok);
    rep->PrepareDaneOsobowe(Id);
    return rep;
}

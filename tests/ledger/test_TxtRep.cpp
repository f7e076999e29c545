// The text-printer base: the escape-code format, the settings with their
// defaults as a report gets them, and the printer's own codes of model 0.
#include "ledger/TxtRep.h"
#include "platform/sys/Ini.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The tests follow printer settings from an ini file into a report. ReadTextPrinterSettings reads
// the file, ApplyTextPrinterSettingsTo copies the values into a TextReport, and LoadEscCodes fills
// the report's own escape codes, whose texts have the format of ParseEscCode. The last test checks
// the bytes that a prepared report sends to the printer. This helper turns UTF-8 literals into
// QString, which the Polish key names need.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The file name is fixed, so a second call with the same directory loads and rewrites the same
// file. Settings from an earlier call have to be read before the next one.
QString iniWith(const zotest::TempDir& dir, const std::function<void(sys::Ini&)>& fill)
{
    const QString path = dir.path() + u("/JAN.ini");
    sys::Ini ini;
    ini.load(path);
    fill(ini);
    EXPECT_TRUE(ini.save());
    return path;
}

} // namespace

TEST(TxtRep, ParseEscCode)
{
    const struct
    {
        // The # only separates decimal byte values, so a leading, trailing or doubled one changes
        // nothing. One bad part voids the whole code: "#27#x4" gives no bytes at all, not a lone
        // 27. "#0" is a real zero byte, which is why its expected value is built with a length.
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"#27#64", QByteArray("\x1B@")},
        {"27#64", QByteArray("\x1B@")},
        {"#27#64#", QByteArray("\x1B@")},
        {"#27##64", QByteArray("\x1B@")},
        {"#15", QByteArray("\x0F")},
        {"#300", QByteArray(",")}, // the low byte of 300 is 44
        {"#0", QByteArray(1, '\0')},
        {"#27#x4", QByteArray()},
        {"#27#6 4", QByteArray()},
        {"", QByteArray()},
        {"#", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseEscCode(u(c.text)), c.bytes) << c.text;
}

TEST(TxtRep, WithoutSettingsAReportGetsTheDefaults)
{
    zotest::TempDir dir;
    // No file name and the name of a file that does not exist must give the same result.
    for (const QString& file : QStringList{QString(), dir.path() + u("/brak.ini")}) {
        report::TextReport r;
        // These two start away from their defaults, so the checks below show that the defaults are
        // really written into the report and were not just there already.
        r.width = 1;
        r.condensed = false;
        ApplyTextPrinterSettingsTo(r, ReadTextPrinterSettings(file));
        EXPECT_EQ(r.width, 132);
        EXPECT_EQ(r.height, 64);
        EXPECT_EQ(r.topMargin + r.bottomMargin + r.leftMargin + r.rightMargin, 0);
        EXPECT_EQ(r.pitch, report::TextReport::Pitch::Elite);
        EXPECT_TRUE(r.condensed);
        EXPECT_EQ(r.escModel, 10);
        EXPECT_EQ(r.paper, report::TextReport::Paper::Folio);
        EXPECT_EQ(r.previewMode, report::TextReport::PreviewMode::SinglePage);
        EXPECT_FALSE(r.asciiOnly);
    }
}

TEST(TxtRep, StoredSettingsReachTheReport)
{
    zotest::TempDir dir;
    // As the parameters window writes them.
    const QString file = iniWith(dir, [](sys::Ini& ini) {
        // Numbers are stored as text and arrive in the report as integers.
        ini.writeString(u("DEFAULTS"), u("Szerokość"), u("80"));
        ini.writeString(u("DEFAULTS"), u("Wysokość"), u("72"));
        ini.writeString(u("DEFAULTS"), u("M. góra"), u("2"));
        ini.writeString(u("DEFAULTS"), u("M. dół"), u("3"));
        ini.writeString(u("DEFAULTS"), u("M. lewo"), u("4"));
        ini.writeString(u("DEFAULTS"), u("M. prawo"), u("5"));
        ini.writeString(u("DEFAULTS"), u("F. styl"), u("Pica"));
        ini.writeBool(u("DEFAULTS"), u("Condensed"), false);
        ini.writeString(u("DEFAULTS"), u("P. rodzaj"), u("Sheet"));
        ini.writeString(u("DEFAULTS"), u("Podgląd"), u("Ciągły"));
        ini.writeString(u("DRUKARKA TEKSTOWA"), u("Model"), u("4"));
        ini.writeBool(u("DRUKARKA TEKSTOWA"), u("Bez polskich"), true);
    });
    report::TextReport r;
    ApplyTextPrinterSettingsTo(r, ReadTextPrinterSettings(file));
    EXPECT_EQ(r.width, 80);
    EXPECT_EQ(r.height, 72);
    EXPECT_EQ(r.topMargin, 2);
    EXPECT_EQ(r.bottomMargin, 3);
    EXPECT_EQ(r.leftMargin, 4);
    EXPECT_EQ(r.rightMargin, 5);
    EXPECT_EQ(r.pitch, report::TextReport::Pitch::Pica);
    EXPECT_FALSE(r.condensed);
    EXPECT_EQ(r.paper, report::TextReport::Paper::Sheet);
    EXPECT_EQ(r.previewMode, report::TextReport::PreviewMode::Continuous);
    EXPECT_EQ(r.escModel, 4);
    EXPECT_TRUE(r.asciiOnly);

    // The style is compared as written: "pica" is Elite.
    const QString lower =
        iniWith(dir, [](sys::Ini& ini) { ini.writeString(u("DEFAULTS"), u("F. styl"), u("pica")); });
    EXPECT_FALSE(ReadTextPrinterSettings(lower).Pica);
}

TEST(TxtRep, OwnModelLoadsTheEighteenCodesAndNothingElse)
{
    zotest::TempDir dir;
    const QString empty =
        iniWith(dir, [](sys::Ini& ini) { ini.writeString(u("DRUKARKA TEKSTOWA"), u("Model"), u("0")); });
    report::TextReport r;
    // The settings name the report's own codes but the file defines none, so applying them must
    // also clear what an earlier use left in the report.
    r.escapes[0] = "stale";
    ApplyTextPrinterSettingsTo(r, ReadTextPrinterSettings(empty));
    EXPECT_EQ(r.escModel, report::kEscModelOwn);
    for (const QByteArray& code : r.escapes)
        EXPECT_TRUE(code.isEmpty());

    const QString own = iniWith(dir, [](sys::Ini& ini) {
        ini.writeString(u("ESCAPES"), u("BoldOn"), u("#27#69"));
        // One part of this code is not a number, so BoldOff has to come out empty while its
        // neighbours still load.
        ini.writeString(u("ESCAPES"), u("BoldOff"), u("#27#x"));
        ini.writeString(u("ESCAPES"), u("ReportFinish"), u("#12"));
        // This name is not among the known codes and must be ignored.
        ini.writeString(u("ESCAPES"), u("Extra"), u("#1"));
    });
    // Starting from another model shows that LoadEscCodes itself makes the report use its own
    // codes, which activeEscapes confirms below.
    r.escModel = 4;
    LoadEscCodes(r, own);
    // The literal is split because E is a hexadecimal digit: written together, \x1BE would be read
    // as one escape.
    EXPECT_EQ(r.escapes[size_t(report::EscCode::BoldOn)], QByteArray("\x1B"
                                                                     "E"));
    EXPECT_TRUE(r.escapes[size_t(report::EscCode::BoldOff)].isEmpty()); // unreadable
    EXPECT_EQ(r.escapes[size_t(report::EscCode::ReportFinish)], QByteArray("\x0C"));
    EXPECT_EQ(r.activeEscapes(), r.escapes);

    const QStringList names = EscCodeNames();
    ASSERT_EQ(names.size(), 18);
    // The fixed places guard the order of the names as well as their number.
    EXPECT_EQ(names.at(4), u("CondensedOn"));
    EXPECT_EQ(names.at(16), u("ReportStart"));
    for (const QString& n : names)
        EXPECT_LE(n.size(), 32);
}

TEST(TxtRep, PrintoutsPrintInCodePage852OrWithoutPolishLetters)
{
    TfrmTxtRep rep;
    rep.Report.width = 10;
    rep.Report.height = 1;
    // With no escape model the output holds only the text and the line end, so it can be compared
    // byte for byte.
    rep.Report.escModel = report::kEscModelNone;
    rep.Report.band(report::TextBandType::Detail)->addLabel(u("t"), 0, 0, 0, u("Żółć"));
    rep.Report.prepare();
    EXPECT_EQ(rep.Report.printerData(), QByteArray("\xBD\xA2\x88\x86\r\n"));
    rep.Report.asciiOnly = true;
    // The report has to be prepared again before the changed setting shows in the printer data.
    rep.Report.prepare();
    EXPECT_EQ(rep.Report.printerData(), QByteArray("Zolc\r\n"));
}

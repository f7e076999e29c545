// The text-printer settings of the user's settings file and the escape codes.
#include "ledger/TxtRep.h"

#include "app/CodePages.h"
#include "app/ZoRegistry.h"
#include "platform/sys/Ini.h"

namespace {

const QString kDefaults = QStringLiteral("DEFAULTS");
const QString kDrukarka = QStringLiteral("DRUKARKA TEKSTOWA");
const QString kEscapes = QStringLiteral("ESCAPES");

// An empty result means no settings path was found; the readers below then stay with defaults or
// empty codes.
QString userIni()
{
    QString path;
    return GetUserIniFileName(path) ? path : QString();
}

} // namespace

TTextPrinterSettings ReadTextPrinterSettings()
{
    return ReadTextPrinterSettings(userIni());
}

// Each numeric or boolean key passes the field's present value as its fallback, so the defaults
// live in the struct alone. With a missing "Szerokość", for example, Szerokosc stays 132.
TTextPrinterSettings ReadTextPrinterSettings(const QString& iniFile)
{
    TTextPrinterSettings s;
    if (iniFile.isEmpty()) return s;
    const sys::Ini ini(iniFile);
    s.Szerokosc = ini.readInt(kDefaults, QStringLiteral("Szerokość"), s.Szerokosc);
    s.Wysokosc = ini.readInt(kDefaults, QStringLiteral("Wysokość"), s.Wysokosc);
    s.MGora = ini.readInt(kDefaults, QStringLiteral("M. góra"), s.MGora);
    s.MDol = ini.readInt(kDefaults, QStringLiteral("M. dół"), s.MDol);
    s.MLewo = ini.readInt(kDefaults, QStringLiteral("M. lewo"), s.MLewo);
    s.MPrawo = ini.readInt(kDefaults, QStringLiteral("M. prawo"), s.MPrawo);
    // The comparison is exact, so "pica" in small letters reads as Elite, and so does a missing
    // key.
    s.Pica = ini.readString(kDefaults, QStringLiteral("F. styl"), QStringLiteral("Elite")) ==
             QLatin1String("Pica");
    s.Condensed = ini.readBool(kDefaults, QStringLiteral("Condensed"), s.Condensed);
    s.Folio = ini.readString(kDefaults, QStringLiteral("P. rodzaj"), QStringLiteral("Folio")) ==
              QLatin1String("Folio");
    s.PodgladCiagly = ini.readString(kDefaults, QStringLiteral("Podgląd"),
                                     QStringLiteral("Pojedyncza strona")) == QStringLiteral("Ciągły");
    s.Model = ini.readInt(kDrukarka, QStringLiteral("Model"), s.Model);
    s.BezPolskich = ini.readBool(kDrukarka, QStringLiteral("Bez polskich"), s.BezPolskich);
    // LoadEscCodes writes to a report, so a temporary one carries the table here; for other models
    // Escapes stays as constructed.
    if (s.Model == report::kEscModelOwn) {
        report::TextReport codes;
        LoadEscCodes(codes, iniFile);
        s.Escapes = codes.escapes;
    }
    return s;
}

// The escape table is copied for every model, so codes set on the report earlier do not survive
// this call.
void ApplyTextPrinterSettingsTo(report::TextReport& Report, const TTextPrinterSettings& Settings)
{
    Report.width = Settings.Szerokosc;
    Report.height = Settings.Wysokosc;
    Report.topMargin = Settings.MGora;
    Report.bottomMargin = Settings.MDol;
    Report.leftMargin = Settings.MLewo;
    Report.rightMargin = Settings.MPrawo;
    Report.pitch = Settings.Pica ? report::TextReport::Pitch::Pica : report::TextReport::Pitch::Elite;
    Report.condensed = Settings.Condensed;
    Report.escModel = Settings.Model;
    Report.escapes = Settings.Escapes;
    Report.paper = Settings.Folio ? report::TextReport::Paper::Folio : report::TextReport::Paper::Sheet;
    Report.previewMode = Settings.PodgladCiagly ? report::TextReport::PreviewMode::Continuous
                                                : report::TextReport::PreviewMode::SinglePage;
    Report.asciiOnly = Settings.BezPolskich;
}

// A "#" ends the number gathered before it, and the end of the text ends the last one. For
// "#27#64" the first "#" finds no digits, the second appends 27, and the final flush appends 64,
// giving two bytes.
QByteArray ParseEscCode(const QString& Text)
{
    QByteArray result;
    QString digits;
    // An empty group counts as success and adds nothing, which lets a text start with "#" or
    // contain "##".
    auto flush = [&] {
        if (digits.isEmpty()) return true;
        bool ok = false;
        const int code = digits.toInt(&ok, 10);
        digits.clear();
        if (!ok) return false;
        // Only the low byte is kept: 300 becomes 44.
        result.append(char(code & 0xFF));
        return true;
    };
    for (QChar ch : Text) {
        if (ch != u'#') {
            digits += ch;
        } else if (!flush()) {
            // One unreadable group discards the bytes already gathered, so a half-parsed sequence
            // never reaches the caller.
            return {};
        }
    }
    if (!flush()) return {};
    return result;
}

void LoadEscCodes(report::TextReport& Report)
{
    LoadEscCodes(Report, userIni());
}

// The model is set and the table cleared before the path is checked, so an empty path leaves the
// report with empty codes instead of those it had before.
void LoadEscCodes(report::TextReport& Report, const QString& iniFile)
{
    Report.escModel = report::kEscModelOwn;
    Report.escapes = {};
    if (iniFile.isEmpty()) return;
    const sys::Ini ini(iniFile);
    const QStringList names = EscCodeNames();
    // The name at index i fills slot i, so the order of EscCodeNames decides which code goes
    // where, and the list needs at least kEscCodeCount entries.
    for (int i = 0; i < report::kEscCodeCount; ++i)
        Report.escapes[size_t(i)] = ParseEscCode(ini.readString(kEscapes, names.at(i)));
}

QStringList EscCodeNames()
{
    return report::escCodeNames();
}

// The two conversion functions capture nothing, so they do not depend on the lifetime of this
// object.
TfrmTxtRep::TfrmTxtRep()
{
    // The printer's letters: code page 852, or plain Latin letters without Polish ones.
    Report.encode = [](const QString& text) { return EncodeCodePage(CodePage::Cp852, text); };
    Report.asciiFold = [](const QString& text) { return ConvertPolishLetters(0, text); };
}

TfrmTxtRep::~TfrmTxtRep() = default;

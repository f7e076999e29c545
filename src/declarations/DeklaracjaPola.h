// The rules that tie an official PDF form to a declaration's dataset, without any
// window: which form fields are declaration positions, the dataset field of a
// form field (the prefix rule), the groups of purpose check boxes and their
// exclusive rule, the placing of an editor over a rendered page, and the field
// descriptions of a form ("pola.xml").
//
// Where a form's template lies: the folder of a kind ("okno.dat" and "pola.xml"
// inside) comes from DeklaracjaWzorFolder(), which the kind table fills; an empty
// answer means the kind has no template.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

// The field types of "pola.xml" (Typ 0 to 6).
enum class TDeklaracjaPoleTyp : std::uint8_t { Integer, Boolean, String, Float, Word, Date, Memo };

// One field description of "pola.xml".
struct TDeclarationDataRecord
{
    QString Nazwa;
    QString Format;
    TDeklaracjaPoleTyp Typ = TDeklaracjaPoleTyp::String;
    bool Click = false;
    bool ReadOnly = false;
};
using DeclarationDataList = QList<TDeclarationDataRecord>;

// A form template or its field descriptions missing or damaged; the text names the file.
class EDeklaracjaWzor : public std::runtime_error
{
public:
    explicit EDeklaracjaWzor(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// "P" and a digit 1–9; or longer than two with "P" first and a digit 1–9 third;
// or exactly "REFID", "KOD_US", "PFWIECEJ", "PFKOLEJNY".
bool IsDeklaracjaField(const QString& Nazwa);

// The dataset field of a form field: with a prefix, the prefix and the form name
// without its first character ("P10" + "POZ_" → "POZ_10"); else the same name.
QString DeklaracjaPoleDataSetu(const QString& NazwaPdf, const QString& Prefix);

// The group of a check box by its dataset field name: "P7_1" → "P7_", "POZ_7_2" →
// "POZ_7_"; "" when it belongs to none ("P10").
QString DeklaracjaGrupaCheckBoxa(const QString& PoleDataSetu);

// The exclusive rule of a group after a click: checked → every partner false;
// unchecked with exactly one partner → that partner true; otherwise nothing (no value).
std::optional<bool> DeklaracjaStanPartnerow(bool Zaznaczony, int LiczbaPartnerow);

// An editor's place in pixels over a page rendered Wb × Hb pixels, from the field's
// bounds in page units (left, top edge measured from the bottom, width, height) and
// the page's size Wp × Hp. Bounds and page size are rounded to whole units first.
QRect DeklaracjaMiejscePola(double Left, double Top, double Width, double Height, double Wp, double Hp,
                            int Wb, int Hb);

// The declaration positions described in a "pola.xml" file (other names left out).
// Throws EDeklaracjaWzor naming the file when it is missing or damaged.
DeclarationDataList LoadFieldDefinitions(const QString& PolaXmlPath);

// The names with the look-up button / read-only flag, joined by ",".
QString DeklaracjaClickList(const DeclarationDataList& Lista);
QString DeklaracjaReadOnlyList(const DeclarationDataList& Lista);
// Whether Nazwa is one whole item of a list joined by ",".
bool DeklaracjaNaLiscie(const QString& Lista, const QString& Nazwa);

// The template folder of a kind; filled by the kind table, replaced by tests.
std::function<QString(std::uint8_t Rodzaj)>& DeklaracjaWzorFolder();
QString DeklaracjaOknoDatPath(std::uint8_t Rodzaj); // "" when the kind has no folder
QString DeklaracjaPolaXmlPath(std::uint8_t Rodzaj);

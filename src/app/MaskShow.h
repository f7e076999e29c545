// The numbering-mask expander: a mask such as "$$$$/@@/####" is cut into runs of
// equal characters, and each run whose character is the sign of a parameter is
// replaced by that parameter's value (the year, month or day of a date, or a
// given value such as a document's running number) fitted to the run's length.
#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

enum class TAutoValue { avValue, avYear, avMonth, avDay };
enum class TStartType { sfEnd, sfBegining };

class TMaskParam
{
public:
    QString Name = QStringLiteral("TMaskParam");
    TAutoValue ReplaceAuto = TAutoValue::avValue;
    QChar Sign = u'0';
    QChar SignAdded = u'0';    // pad character
    bool SignLetEmpty = false; // false: pad to the run's length
    TStartType StartFrom = TStartType::sfEnd;
    bool MustBeFull = false; // true: never cut

    // Kept as a variant; a value that cannot be read as text gives "".
    QString ReplaceValue() const;
    void SetReplaceValue(const QVariant& value) { value_ = value; }

private:
    QVariant value_ = 0;
};

class TMaskParams
{
public:
    TMaskParam& AddParam(const QString& Name, QChar Sign, TAutoValue ReplaceAuto,
                         const QVariant& ReplaceValue, QChar SignAdded = u'0', bool SignLetEmpty = false,
                         bool MustBeFull = false, TStartType StartFrom = TStartType::sfEnd);
    TMaskParam& Add(); // a parameter with the defaults
    int Count() const { return int(items_.size()); }
    TMaskParam& Item(int index) const { return *items_.at(index); }
    void Delete(int index) { items_.removeAt(index); }
    void Move(int from, int to) { items_.move(from, to); }
    void Clear() { items_.clear(); }

private:
    QList<std::shared_ptr<TMaskParam>> items_;
};

class TMaskShow
{
public:
    bool DefaultToday = true;
    QDate Date; // null: today when DefaultToday
    QString Mask;
    TMaskParams Params;

    // The expanded mask.
    QString MaskCal() const;
    // Written values are kept but not used.
    void SetMaskCal(const QString& value) { maskCal_ = value; }

    // The signs of the parameters, in order. Setting it keeps one parameter per
    // distinct character (new ones with only their sign), drops the others and
    // orders them as the characters.
    QString SignsAll() const;
    void SetSignsAll(const QString& signs);

    int IndexOfSign(QChar Sign) const;                  // the last parameter with the sign; -1 when none
    TMaskParam* ParamByName(const QString& Name) const; // the first, exact name; nullptr when none

private:
    QString valueFor(const TMaskParam& param, int length) const;
    QString maskCal_;
};

// An expander with the document-number parameters: "ROK" '$', "MIESIAC" '@',
// "DZIEN" '%' (cut from the end, padded with '0'); with a number also "LICZBA"
// '#', never cut, padded with '0'.
void AddDateMaskParams(TMaskShow& Mask);
void AddNumberMaskParam(TMaskShow& Mask, qint64 Number);

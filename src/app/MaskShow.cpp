// The numbering-mask expander; see MaskShow.h.
#include "app/MaskShow.h"

// Expands a numbering mask into a document number. MaskCal walks the mask run by run and looks up
// the parameter by the run's character; valueFor then makes its text and fits it to the run, and
// runs without a parameter are copied as they stand. ReplaceValue supplies the given values, while
// year, month and day come from the date. Mask and Params must be filled before MaskCal, which
// computes afresh on each call.
QString TMaskParam::ReplaceValue() const
{
    if (!value_.isValid() || value_.isNull() || !value_.canConvert<QString>()) return QString();
    return value_.toString();
}

// Each item has its own allocation, so the reference stays good when the list grows or is
// reordered, until that item is deleted. A copied list shares the same items.
TMaskParam& TMaskParams::Add()
{
    items_.append(std::make_shared<TMaskParam>());
    return *items_.last();
}

TMaskParam& TMaskParams::AddParam(const QString& Name, QChar Sign, TAutoValue ReplaceAuto,
                                  const QVariant& ReplaceValue, QChar SignAdded, bool SignLetEmpty,
                                  bool MustBeFull, TStartType StartFrom)
{
    TMaskParam& p = Add();
    p.Name = Name;
    p.Sign = Sign;
    p.ReplaceAuto = ReplaceAuto;
    p.SetReplaceValue(ReplaceValue);
    p.SignAdded = SignAdded;
    p.SignLetEmpty = SignLetEmpty;
    p.MustBeFull = MustBeFull;
    p.StartFrom = StartFrom;
    return p;
}

QString TMaskShow::valueFor(const TMaskParam& param, int length) const
{
    QDate date = DefaultToday ? QDate::currentDate() : QDate();
    if (Date.isValid()) date = Date;
    QString value;
    switch (param.ReplaceAuto) {
    case TAutoValue::avValue:
        value = param.ReplaceValue();
        break;
    case TAutoValue::avYear:
        value = date.isValid() ? QString::number(date.year()) : QString();
        break;
    case TAutoValue::avMonth:
        value = date.isValid() ? QString::number(date.month()) : QString();
        break;
    case TAutoValue::avDay:
        value = date.isValid() ? QString::number(date.day()) : QString();
        break;
    }
    // The year 2024 in a run of two keeps its end, "24"; a MustBeFull number such as 12345 in a
    // run of three stays whole.
    if (!param.MustBeFull && value.size() > length)
        value = param.StartFrom == TStartType::sfBegining ? value.left(length) : value.right(length);
    // Month 5 in a run of two becomes "05"; without a date the empty text is padded as well, to
    // "00".
    if (!param.SignLetEmpty && value.size() < length)
        value = QString(length - value.size(), param.SignAdded) + value;
    return value;
}

QString TMaskShow::MaskCal() const
{
    QString out;
    int i = 0;
    while (i < Mask.size()) {
        const QChar c = Mask.at(i);
        int j = i;
        while (j < Mask.size() && Mask.at(j) == c)
            ++j;
        const int index = IndexOfSign(c);
        out += index >= 0 ? valueFor(Params.Item(index), j - i) : Mask.mid(i, j - i);
        i = j;
    }
    return out;
}

QString TMaskShow::SignsAll() const
{
    QString signs;
    for (int i = 0; i < Params.Count(); ++i)
        signs += Params.Item(i).Sign;
    return signs;
}

void TMaskShow::SetSignsAll(const QString& signs)
{
    QString distinct;
    for (QChar c : signs)
        if (!distinct.contains(c)) distinct += c;
    for (QChar c : distinct)
        if (IndexOfSign(c) < 0) Params.Add().Sign = c;
    for (int i = Params.Count() - 1; i >= 0; --i)
        if (!distinct.contains(Params.Item(i).Sign)) Params.Delete(i);
    // place counts the positions already settled. With parameters $@% and signs "%$", @ is gone by
    // now, % moves to 0 and $ stays at 1.
    int place = 0;
    for (QChar c : distinct) {
        for (int i = place; i < Params.Count(); ++i) {
            if (Params.Item(i).Sign == c) {
                Params.Move(i, place++);
            }
        }
    }
}

int TMaskShow::IndexOfSign(QChar Sign) const
{
    // Searching from the end lets a parameter added later override an earlier one with the same
    // sign.
    for (int i = Params.Count() - 1; i >= 0; --i)
        if (Params.Item(i).Sign == Sign) return i;
    return -1;
}

TMaskParam* TMaskShow::ParamByName(const QString& Name) const
{
    for (int i = 0; i < Params.Count(); ++i)
        if (Params.Item(i).Name == Name) return &Params.Item(i);
    return nullptr;
}

void AddDateMaskParams(TMaskShow& Mask)
{
    Mask.Params.AddParam(QStringLiteral("ROK"), u'$', TAutoValue::avYear, 0);
    Mask.Params.AddParam(QStringLiteral("MIESIAC"), u'@', TAutoValue::avMonth, 0);
    Mask.Params.AddParam(QStringLiteral("DZIEN"), u'%', TAutoValue::avDay, 0);
}

void AddNumberMaskParam(TMaskShow& Mask, qint64 Number)
{
    Mask.Params.AddParam(QStringLiteral("LICZBA"), u'#', TAutoValue::avValue, Number, u'0', false, true);
}

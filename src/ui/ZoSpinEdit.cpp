// TZoSpinEdit: the typed text is kept or replaced by its nearest bound, never refused.
#include "ui/ZoSpinEdit.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QRegularExpression& wholeNumber()
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re;
}

} // namespace

TZoSpinEdit::TZoSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TZoSpinEdit::clamped(const QString& text, bool& ok) const
{
    const QString t = text.trimmed();
    ok = wholeNumber().match(t).hasMatch();
    if (!ok) return minimum();
    bool fits = false;
    const qlonglong v = t.toLongLong(&fits);
    // Too many digits for any int: the bound on its side.
    if (!fits) return t.startsWith(QLatin1Char('-')) ? minimum() : maximum();
    return int(std::clamp<qlonglong>(v, minimum(), maximum()));
}

QValidator::State TZoSpinEdit::validate(QString& input, int& pos) const
{
    const QString t = input.trimmed();
    // Room to type a number: nothing yet, or its sign alone.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+")) return QValidator::Intermediate;
    bool ok = false;
    const int v = clamped(t, ok);
    if (ok && t.toLongLong() >= 0 && t.toLongLong() < minimum()) return QValidator::Intermediate;
    if (ok && QString::number(v) == t) return QValidator::Acceptable;
    input = textFromValue(v);
    pos = int(input.size());
    return QValidator::Acceptable;
}

void TZoSpinEdit::fixup(QString& input) const
{
    bool ok = false;
    input = textFromValue(clamped(input, ok));
}

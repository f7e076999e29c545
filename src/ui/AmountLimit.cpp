// The amount edits' limit.
#include "ui/AmountLimit.h"

#include "platform/sys/Format.h"

#include <cmath>

bool AmountFits(long double value)
{
    // Half a grosz of margin: what still shows as ...,99 fits.
    return std::isfinite(double(value)) && std::fabs(double(value)) < kMaxAmount + 0.005;
}

QString AmountTooLargeText()
{
    return QStringLiteral("Kwota nie może przekraczać %1.")
        .arg(sys::formatFloat(QStringLiteral("#,##0.00"), kMaxAmount));
}

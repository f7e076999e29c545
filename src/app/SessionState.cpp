// The session's year and labels.
#include "app/SessionState.h"

// Holds the open year and the two label texts; each label setter stores its text first and then
// calls the registered handler, if there is one.
TYear CurrentRok;

namespace {

QString& firmLabel()
{
    static QString text = QStringLiteral("BRAK");
    return text;
}

QString& yearLabel()
{
    static QString text = QStringLiteral("BRAK");
    return text;
}

void changed()
{
    if (OnSessionLabelsChanged()) OnSessionLabelsChanged()();
}

} // namespace

void SetFirmLabel(const QString& text)
{
    firmLabel() = text;
    changed();
}

void SetYearLabel(const QString& text)
{
    yearLabel() = text;
    changed();
}

QString FirmLabel()
{
    return firmLabel();
}

QString YearLabel()
{
    return yearLabel();
}

std::function<void()>& OnSessionLabelsChanged()
{
    static std::function<void()> handler;
    return handler;
}

void ClearCurrentRok()
{
    // Emptied before the label is set, so the handler already finds no open year.
    CurrentRok = TYear();
    SetYearLabel(QStringLiteral("BRAK"));
}

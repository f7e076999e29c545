// What the session shows of where the user works: the open fiscal year and the
// two labels of the main window (the firm's short name and the year, "BRAK"
// when there is none). The routines that open firms and years write here; the
// main window listens through onLabelsChanged and reads the texts.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The open fiscal year; an empty Rok means none.
struct TYear
{
    int Id = 0;  // the year's row in F00006QZ
    QString Rok; // "2024"
    QDateTime PoczRoku;
    QDateTime KoniecRoku;
};

extern TYear CurrentRok;

void SetFirmLabel(const QString& text);
void SetYearLabel(const QString& text);
QString FirmLabel(); // "BRAK" until set
QString YearLabel();
// Called after each change of either label (the main window fills it).
std::function<void()>& OnSessionLabelsChanged();

// Clears CurrentRok and shows "BRAK" as the year.
void ClearCurrentRok();

// The posting editor "Dekret" of one posting of the document being edited.
#pragma once

#include <QString>

class QWidget;
namespace db {
class Dataset;
}

// Mode 0 edits posting IdDekret of Zapisy, 1 adds one with the proposed accounts,
// description and amounts. Changes only the given sets (the working set).
// 1 saved ("&Zapisz"), 4 saved with "&Dalej", 2 cancelled.
int EditDekret(int IdDok, int IdDekret, db::Dataset& Dok, db::Dataset& Zapisy, db::Dataset& Rozrach,
               db::Dataset& RozrPoz, int Mode, const QString& KontoWn = QString(),
               const QString& KontoMa = QString(), const QString& Opis = QString(), double Kwota = 0,
               double KwotaWal = 0, QWidget* Editor = nullptr);

// The move of the open fiscal year to the SQL edition in one run: contractors,
// employees, document symbols and the chart of accounts into one file of the
// export/import engine ("EksportKartQZ.xml"), and every journal document of the
// year into one accounted-document file ("EksportDokQZ.xml"), both in the folder
// given. The documents refer to the contacts by the ids of the first file, in
// which employees follow the contractors.
//
// The files hold every personal record of the firm in clear: only an
// administrator may write them, and they are readable by owner and group only.
#pragma once

#include "patterns/uZxAccountReport.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TMigracjaWynik {
    Poprawnie,       // both files, every document
    ZPominieciami,   // both files, some documents left out (named in Pominiete)
    NiePowiodlo,     // stopped or refused: no document file
    BrakUprawnien,   // not an administrator: nothing written
};

struct TMigracjaQZ
{
    TMigracjaWynik Wynik = TMigracjaWynik::NiePowiodlo;
    QString Komunikat;                 // the closing message of the run
    QList<AccountReportLine> Raport;   // the documents' log, when it has warnings
    QStringList Pominiete;             // the documents left out
    int Dodano = 0;
};

inline const QString kPlikKartotekQZ = QStringLiteral("EksportKartQZ.xml");
inline const QString kPlikDokumentowQZ = QStringLiteral("EksportDokQZ.xml");

// Runs the export into Folder with the progress boxes of the window framework.
// Exceptions of the data (a statement kind without a number) reach the caller;
// the engine is closed on every path.
TMigracjaQZ RunMigracjaQZ(const QString& Folder);

// The firm's "JPK" folder: the names of the files made, their messages and
// receipts, and the one way from a stored path to a file. Paths are stored as
// the register has always kept them ("\JPK\12_…xml", read by other
// workstations), and mapped here on use: a stored path must name one file
// directly in the firm's JPK folder (no "..", no absolute path, no link), and
// its name is matched without regard to case.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

class QIODevice;

// "KsiegaRachunkowa", …; throws EZxError "Nieobsługiwany typ kategorii." for another code.
QString NazwaKategoriiJPK(std::uint8_t Kategoria);

// The firm's JPK folder (FirmDataPath + "/JPK"), made with its parents.
QString FolderJPK();

// "\JPK\<Id>_<dd-mm-yyyy>_<dd-mm-yyyy>_<category>.xml"; makes the folder.
QString NazwaPlikuJPK(std::int32_t Id, const QDate& DataOd, const QDate& DataDo, std::uint8_t Kategoria);

// The local file a stored path names (existing, matched without regard to
// case, or the name to write); empty when the stored path leaves the folder.
QString PlikZeSciezkiJPK(const QString& Sciezka);

// A sending file of a row: "UPO_<Id>.xml" for the word UPO (any case),
// "<Slowo>_<Id>.txt" otherwise, as a local path in the JPK folder.
QString PlikWysylkiJPK(const QString& Slowo, std::int32_t Id);

// Writes the whole stream (from its start) to the file through a temporary
// name; an empty stream deletes the file only when Usun. Nothing for nullptr.
// Throws std::runtime_error when the file cannot be written.
void ZapiszStrumienJPK(QIODevice* S, const QString& Plik, bool Usun);

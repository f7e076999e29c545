// The export of marked documents into the XML exchange file: each document with
// its postings, settlement items and their allocations, VAT entries and rate
// rows, then exactly the dictionary rows they use (the accounts the postings
// name, their dictionary entries, the symbols, the register designations, every
// VAT rate). The file is written as it is read, never held whole, and goes to a
// temporary name first: a cancel or a failure leaves any earlier file of that
// name as it was. The dialog that asks for the file is TfrmXML (windows).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

struct TEksportXmlParams
{
    QString Path;            // the output file
    bool IncludeXSL = false; // the style sheet next to it, and its reference in the file
    QString Build;           // DATABASE_VERSION; empty: VersionBuild
};

struct TEksportXmlWynik
{
    bool Written = false; // false after a cancel
    int Dokumenty = 0;    // documents written
    QStringList Bledy;    // a line per dictionary row that could not be read
};

// The style sheet's file name for an output path: its name with ".xsl" (EksportQZ.xsl without a name).
QString XslFileName(const QString& outputPath);
// The fixed style sheet, in Windows-1250.
QByteArray XslStyleSheet();

// Writes the documents of the ids (in ascending order, missing ones passed over)
// from the year location, shareholders from the global one. Throws db::Error or
// std::runtime_error (a file that cannot be written) with nothing left behind.
TEksportXmlWynik EksportDokumentowXML(db::Database& Rok, db::Database& Global, const QList<int>& Ids,
                                      const TEksportXmlParams& Params);

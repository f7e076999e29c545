// The entries of the XML exchange that the document list calls: the export of
// the marked documents and the import into the open year, each asking what the
// Parts ask before the run (the file, the documents to take) and showing the
// run's report afterwards.
#pragma once

#include <QList>

class TImportXML;

// The marked documents of the open year into a file the user chooses.
void ExportDokumentyXML(const QList<int>& Ids);
// A file chosen by the user into the open year, as long as the user marks and imports.
void ImportDokumentyXML();
// One import pass over a loaded module with its report window (shown modally at the end).
void ImportPassWithReport(TImportXML& Module);

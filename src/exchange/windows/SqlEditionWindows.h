// The SQL-edition exports of the list windows: the marked journal documents
// into an accounted-document file (the document list's button), and the
// contractors, employees, document symbols or the chart of accounts into a file of the
// export/import engine (their lists' buttons). Each asks for the file; exports
// holding personal records ask for the administrator first.
#pragma once

#include "services/Services.h"

#include <memory>

std::unique_ptr<services::DokXmlExport> NewDokXmlExport();
bool EksportKontrahentowXML(db::Dataset& dataset, const QString& ids);
bool EksportPracownikowXML(db::Dataset& dataset, const QString& ids);
bool EksportSymboliXML(db::Dataset& dataset, const QString& ids);
bool EksportPlanuKontXML(db::Dataset& dataset, const QString& ids);
// The settlement items of the list (the marked ones, else the ones shown) with
// their owners; the items left out are shown in a report after the file is saved.
bool EksportRozrachunkowXML(const TRozrachKontekst& kontekst);

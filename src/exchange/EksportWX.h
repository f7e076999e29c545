// The cash-and-bank module's routine of the export engine (module 4): every
// marked cash document (KP receipt, KW payment) gets one amount symbol, and each
// template of the run's posting scheme with that symbol makes one posting row of
// the document's amount, its accounts filled from the template's masks with the
// contractor's analytic number or NIP. A document is marked booked in the module
// only after the document its rows became was saved in the books.
//
// Also here, shared by the module routines of this folder: the closing steps of
// a routine (entering the rows, the summary's file lines) and their report lines.
#pragma once

#include <QString>

class TEksport;

// The selection grids of the module pages, as the selection names them.
inline const QString kSiatkaWXKpKw = QStringLiteral("WXKpKw");
inline const QString kSiatkaYWEtaty = QStringLiteral("YWEtaty");
inline const QString kSiatkaYWZlecenia = QStringLiteral("YWZlecenia");
inline const QString kSiatkaFAPk = QStringLiteral("FaPk");

// The amount symbol of a cash document: "R" a receipt settling an advance
// (IdRozliczenia above 0), "P" any other receipt, "Z" a payment of an advance,
// "W" any other payment. Rodzaj "KP" is a receipt, anything else a payment.
QString SymbolKwotyWX(const QString& Rodzaj, int IdRozliczenia, bool CzyZaliczka);

// The routine; false when the walk or the saving failed.
bool ExportWX(TEksport& E, int SchemeId);

// Registers the routines and module tables of modules 4 (cash and bank),
// 5 (payroll) and 8 (fixed assets) with the export engine.
void RegisterEksportWXYWFA();

// The closing steps shared by the module routines: the rows are sorted when the
// parameters say so and entered into the books (ImportToQZ); its errors become a
// red report line. False when entering threw ("Błąd przy próbie zapisu danych.").
// The rows are cleared in both cases.
bool ZapiszWierszeWzor(TEksport& E);
// The summary's lines of the target file, only when the run names one.
void PodsumowaniePlikuWzor(TEksport& E, int Utworzone);
// An error the routine stops or skips on: the error box (when the run shows
// errors) and its bulleted report line.
void BladEksportu(TEksport& E, const QString& Tekst);
// The red line that ends a walk.
inline const QString kEksportPrzerwany = QStringLiteral("Eksport danych został przerwany.");

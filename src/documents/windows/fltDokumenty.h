// The document filter dialog "Kryteria wyboru dokumentów".
#pragma once

#include "documents/DokFilter.h"

// Criteria saved per user and year in "FLTDOKMDI" (MdiMode) or "FLTDOKMODAL".
// ShowDialog: false unless the user saves the dialog. Filter: the expression on
// the documents table ("" for no condition).
bool ExecuteFiltrDok(QString& Filter, rFltDok& Criteria, bool MdiMode, bool ShowDialog);

// The sheets of a stored declaration into the print preview: the job made under
// the hourglass (a database error said, nothing printed), its notes shown, its
// pages added in order. False when no page came.
#pragma once

#include "platform/db/Error.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QApplication>

template <class Wykonaj> bool ArkuszeDoPodgladu(Wykonaj Druk)
{
    decltype(Druk()) druk;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Przywroc
        {
            ~Przywroc() { QApplication::restoreOverrideCursor(); }
        } przywroc;
        try {
            druk = Druk();
        } catch (const db::Error& e) {
            ShowError(e.message());
            return false;
        }
    }
    for (const services::Finding& f : druk.Uwagi)
        ShowFinding(f);
    if (druk.Strony.empty()) return false;
    bool pierwsza = true;
    for (auto& strona : druk.Strony) {
        AddPreviewReport(strona.release(), pierwsza, true);
        pierwsza = false;
    }
    return true;
}

#include "declarations/windows/VatUEDrukPodglad.h"

#include "declarations/vateu/VatUEDruk.h"
#include "platform/db/Error.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QApplication>

bool DrukujVatUEStaraDoPodgladu(bool Korekta, const TOkresUE& Okres)
{
    TDrukVatUE druk;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Przywroc
        {
            ~Przywroc() { QApplication::restoreOverrideCursor(); }
        } przywroc;
        try {
            druk = Korekta ? DrukujVatUEKStara(Okres) : DrukujVatUEStara(Okres);
        } catch (const db::Error& e) {
            // Nothing of the job prints.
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

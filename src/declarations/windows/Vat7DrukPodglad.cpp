#include "declarations/windows/Vat7DrukPodglad.h"

#include "declarations/vat7/Vat7Druk.h"
#include "declarations/vat7/Vat7Rejestr.h"
#include "platform/db/Error.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QApplication>

namespace {

bool DrukujVat7(const QString& tabela, int Rok, int Miesiac)
{
    vat7::TDrukVat7 druk;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Przywroc
        {
            ~Przywroc() { QApplication::restoreOverrideCursor(); }
        } przywroc;
        try {
            druk = vat7::DrukujDeklaracjeVat7(tabela, Rok, Miesiac);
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
    PreviewOrPrint();
    return true;
}

} // namespace

void RegisterVat7Druki()
{
    for (const vat7::TZestawDrukuVat7& z : vat7::ZestawyDrukuVat7()) {
        const QString tabela = z.Tabela;
        vat7::DrukiEdycji()[tabela] = [tabela](int Rok, int Miesiac) { return DrukujVat7(tabela, Rok, Miesiac); };
    }
}

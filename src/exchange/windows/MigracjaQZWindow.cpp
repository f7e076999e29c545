// The migration command of the main window; see MigracjaQZWindow.h.
#include "exchange/windows/MigracjaQZWindow.h"

#include "exchange/MigracjaQZ.h"
#include "patterns/uZxAccountReport.h"
#include "platform/widgets/Dialogs.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QWidget>

void EksportDoVanta()
{
    ShowInformation(QStringLiteral("W celu wyeksportowania danych, wszystkie wewnętrzne okna programu zostaną "
                                   "zamknięte."));
    // findChild searches the whole widget tree below each top-level window; a window without the
    // action is passed over. This runs before the file is asked for.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* close = w->findChild<QAction*>(QStringLiteral("acnZamknijOkna"))) close->trigger();

    // The folder is the one of the dictionary file the user names.
    widgets::FileRequest r;
    r.caption = QStringLiteral("Wybierz katalog do zapisu eksportowanych danych:");
    r.fileName = kPlikKartotekQZ;
    r.filter = QStringLiteral("Pliki XML (*.xml)");
    r.defaultSuffix = QStringLiteral("xml");
    const QString chosen = widgets::Dialogs::saveFileName(nullptr, r);
    // Cancelling ends the command without a message, but the inner windows have been closed by
    // then.
    if (chosen.isEmpty()) return;
    // Choosing /eksport/inny.xml passes on just /eksport; the typed file name is dropped.
    const TMigracjaQZ run = RunMigracjaQZ(QFileInfo(chosen).absolutePath());
    // The log needs the plugin interface; without it the lines are skipped and the closing message
    // still appears.
    if (!run.Raport.isEmpty() && ZxAPI) {
        const ZxPtr<IZxReportView> view = Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
        if (view) {
            for (const AccountReportLine& l : run.Raport) {
                switch (l.kind) {
                case AccountReportLine::Heading: AddReportHeading(*view, l.text); break;
                case AccountReportLine::Subheading: AddReportSubheading(*view, l.text); break;
                case AccountReportLine::Item: AddReportItem(*view, l.text); break;
                case AccountReportLine::Text: view->SetHeader(l.text); break;
                }
            }
            // Lines are added through the report interface, while showing and hiding belong to
            // IZxView, so the same object is asked for that second interface.
            if (const ZxPtr<IZxView> shown = Supports<IZxView>(view)) {
                shown->ShowViewModal({});
                shown->HideView();
            }
        }
    }
    // Reached after every run, with or without a log.
    ShowInformation(run.Komunikat);
}

// The sales XML import's dialog and command; see frmImportJXXml.h.
#include "exchange/windows/frmImportJXXml.h"

#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "exchange/SprzedazJXXml.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountReport.h"
#include "platform/widgets/Dialogs.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"
#include "ui/aprstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Asks for a sales XML file and its options, then runs the import engine with callbacks for
// everything that needs the user. ImportJXXML drives it: ShowImportJXDialog fills the file, mode
// and settling, and RunImportJX calls back for questions, for marking documents and for showing a
// report. The dialog checks the file and stores its settings only when it closes with mrOk. The
// list and report views are fetched from ZxAPI by interface ID at the moment they are needed;
// without ZxAPI or the interface the pointer is empty, and each callback tests for that.
template <class T> ZxPtr<T> Served(const QUuid& iid)
{
    return ZxAPI ? Supports<T>(ZxAPI->GetInterface(iid)) : ZxPtr<T>();
}

// Trims the name and adds ".xml" only when it has no suffix: " dane " becomes "dane.xml", while
// "dane.txt" stays as it is. An empty name stays empty, so check() can still tell that nothing was
// entered.
QString withXml(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(trimmed).suffix().isEmpty()) return trimmed;
    return trimmed + QStringLiteral(".xml");
}

} // namespace

// Builds the controls with their defaults, then loads the stored settings over them, so the store
// must come after the controls.
TfrmImportJX::TfrmImportJX(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmImportJX"));
    setWindowTitle(QStringLiteral("Import danych"));
    setKeyPreview(true);
    edtPlikXML = new QLineEdit(this);
    edtPlikXML->setObjectName(QStringLiteral("edtPlikXML"));
    btnPlikXML = new QToolButton(this);
    btnPlikXML->setObjectName(QStringLiteral("btnPlikXML"));
    btnPlikXML->setText(QStringLiteral("..."));
    QObject::connect(btnPlikXML, &QToolButton::clicked, this, [this] { choose(); });
    cbxIstnieje = new QComboBox(this);
    cbxIstnieje->setObjectName(QStringLiteral("cbxIstnieje"));
    // The order is part of the contract: the index is returned as Mode, cast to TJXTryb and stored
    // as ItemIndex. Moving an entry would change the meaning of all three.
    cbxIstnieje->addItems({QStringLiteral("zastąp"), QStringLiteral("pomiń"), QStringLiteral("dodaj")});
    cbxIstnieje->setCurrentIndex(0);
    cbxRozlicz = new QCheckBox(this);
    cbxRozlicz->setObjectName(QStringLiteral("cbxRozlicz"));
    btnOK = addButton(QStringLiteral("Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);

    auto* file = new QHBoxLayout;
    file->addWidget(edtPlikXML);
    file->addWidget(btnPlikXML);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Plik XML z danymi:"), file);
    auto* options = new QGroupBox(QStringLiteral("Opcje importu"), this);
    auto* form = new QFormLayout(options);
    form->addRow(QStringLiteral("Jeżeli dokument istnieje, to:"), cbxIstnieje);
    form->addRow(QStringLiteral("Rozlicz rozrachunki:"), cbxRozlicz);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(options);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // Cancelling closes at once. With mrOk a failed check() returns false, which keeps the dialog
    // open, and nothing is stored.
    onCloseQuery = [this] {
        if (modalResult() != mrOk) return true;
        if (!check()) return false;
        // Kept only when confirmed.
        apsImportJX->setActive(true);
        if (!apsImportJX->iniFileName().isEmpty()) apsImportJX->SaveProperties();
        return true;
    };

    // The last confirmed file and options, per user, firm and year.
    apsImportJX = new TAutoPropertiesStore(this);
    apsImportJX->setObjectName(QStringLiteral("apsImportJX"));
    apsImportJX->setIniSection(QStringLiteral("IMPORTJXACCOUNTED"));
    apsImportJX->items().Add(edtPlikXML, {QStringLiteral("Text")});
    apsImportJX->items().Add(cbxRozlicz, {QStringLiteral("Checked")});
    apsImportJX->items().Add(cbxIstnieje, {QStringLiteral("ItemIndex")});
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsImportJX, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    // Inactive from here until a confirmed close, so that a cancelled dialog leaves the stored
    // settings alone.
    apsImportJX->setActive(false);
}

// Starts from the name in the edit; an empty answer means the choice was cancelled and leaves that
// name in place.
void TfrmImportJX::choose()
{
    widgets::FileRequest r;
    r.caption = QStringLiteral("Wybór pliku zawierającego dane do eksportu");
    r.fileName = edtPlikXML->text();
    r.filter = QStringLiteral("Pliki XML (*.xml)");
    r.defaultSuffix = QStringLiteral("xml");
    const QString chosen = widgets::Dialogs::openFileName(this, r);
    if (!chosen.isEmpty()) edtPlikXML->setText(chosen);
}

// Writes the completed name back to the edit before testing it, so the user sees the name that was
// tested, and the store and ShowImportJXDialog take the same one.
bool TfrmImportJX::check()
{
    const QString name = withXml(edtPlikXML->text());
    edtPlikXML->setText(name);
    // isFile() is false for a missing path and also for a directory.
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        ShowInformation(QStringLiteral("Nie podano pliku danych, lub plik taki nie istnieje.\r\nNależy podać "
                                       "lokalizację pliku danych."));
        edtPlikXML->setFocus();
        return false;
    }
    return true;
}

// The results are reset first, so after a cancel the caller holds an empty name, mode 0 and no
// settling, whatever it passed in.
ModalResult ShowImportJXDialog(QString& XmlFile, int& Mode, bool& Settle)
{
    XmlFile.clear();
    Mode = 0;
    Settle = false;
    TfrmImportJX f;
    const ModalResult result = f.showModal();
    if (result == mrOk) {
        XmlFile = f.edtPlikXML->text();
        Mode = f.cbxIstnieje->currentIndex();
        Settle = f.cbxRozlicz->isChecked();
    }
    // Lets pending events, such as repainting the area the dialog covered, be handled before the
    // caller starts its work.
    QCoreApplication::processEvents();
    return result;
}

// Nothing is run unless the dialog was confirmed. The callbacks capture nothing, so they do not
// depend on this function's variables.
void ImportJXXML()
{
    TImportJXRun run;
    int mode = 0;
    if (ShowImportJXDialog(run.Plik, mode, run.Rozlicz) != mrOk) return;
    // Relies on the values of TJXTryb following the order of the entries in cbxIstnieje.
    run.Tryb = TJXTryb(mode);
    run.Ask = [](const QString& question) { return AskYesNo(question) == mrYes; };
    // Shows the document in the modal list view. The answer is true only for the result 1; any
    // other result, or no such view, counts as not confirmed.
    run.Mark = [](IZxAccountedDoc& doc) {
        const ZxPtr<IZxView> list = Served<IZxView>(INT_ZX_ACCOUNTED_DOC_LIST_VIEW);
        if (!list) return false;
        IUnknown* unknown = &doc;
        return list->ShowViewModal(ZxPtr<IUnknown>(unknown)) == 1;
    };
    // Asks before fetching the view, so a declined report costs nothing. The lines are then added
    // in the order given.
    run.Show = [](const QList<AccountReportLine>& lines) {
        if (AskYesNo(QStringLiteral("Czy chcesz zobaczyć raport z importu danych?")) != mrYes) return;
        const ZxPtr<IZxReportView> view = Served<IZxReportView>(INT_ZX_REPORT_VIEW);
        if (!view) return;
        {
            // The inner block ends the wait cursor once the report is filled, before the modal
            // view opens for the user.
            const services::WaitCursor hourglass;
            for (const AccountReportLine& l : lines) {
                switch (l.kind) {
                case AccountReportLine::Heading: AddReportHeading(*view, l.text); break;
                case AccountReportLine::Subheading: AddReportSubheading(*view, l.text); break;
                case AccountReportLine::Item: AddReportItem(*view, l.text); break;
                case AccountReportLine::Text: view->SetHeader(l.text); break;
                }
            }
        }
        // The same object is asked for its IZxView side, which can display it. HideView follows
        // after the modal call returns.
        if (const ZxPtr<IZxView> shown = Supports<IZxView>(view)) {
            shown->ShowViewModal({});
            shown->HideView();
        }
    };
    RunImportJX(run);
}

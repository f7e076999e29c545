// The exchange report window; see frmExpRaport.h.
#include "exchange/windows/frmExpRaport.h"

#include "services/MessageBoxes.h"
#include "ui/uZxReportWindowBr.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows an exchange report as formatted text that the user can save or print. Every line passes
// through addLine into a log object whose document the text control displays, and saving and
// printing go to that same log. The constructor renders the lines the report already holds, then
// takes over its line callback for those that follow, and the destructor clears the callback. The
// report is held by reference and must outlive the window. PlikDBF must be set before the window
// is shown, since the show handler reads it.
QToolButton* toolButton(QWidget* parent, const char* name, QAction* action, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(action);
    // Comes after setDefaultAction, which copies the action's own tooltip to the button and would
    // overwrite the hint.
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TfrmExpRaport::TfrmExpRaport(TRaportWymiany& Raport, QWidget* parent)
    : widgets::Form(parent), raport_(Raport), log_(std::make_unique<TZxReportFrm>())
{
    setObjectName(QStringLiteral("frmExpRaport"));
    setWindowTitle(Raport.Caption);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(640, 480);
    log_->ClearLines();

    rxlblPageTitle = new QLabel(Raport.Title, this);
    rxlblPageTitle->setObjectName(QStringLiteral("rxlblPageTitle"));
    QFont bold = rxlblPageTitle->font();
    bold.setBold(true);
    bold.setPointSize(10);
    rxlblPageTitle->setFont(bold);

    acnZapisz = new QAction(QStringLiteral("Zapisz"), this);
    acnZapisz->setObjectName(QStringLiteral("acnZapisz"));
    acnZapisz->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    acnDrukuj = new QAction(QStringLiteral("Drukuj"), this);
    acnDrukuj->setObjectName(QStringLiteral("acnDrukuj"));
    acnDrukuj->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Adding the actions to the window itself keeps Ctrl+S and Ctrl+P working when the tool page
    // with their buttons is not showing.
    addAction(acnZapisz);
    addAction(acnDrukuj);
    QObject::connect(acnZapisz, &QAction::triggered, this, [this] { Zapisz(); });
    QObject::connect(acnDrukuj, &QAction::triggered, this, [this] { Drukuj(); });
    auto* pmPrzyciski = new QMenu(this);
    pmPrzyciski->setObjectName(QStringLiteral("pmPrzyciski"));
    pmPrzyciski->addAction(acnZapisz);
    pmPrzyciski->addAction(acnDrukuj);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the window's own coordinates while popup expects screen
    // coordinates, hence mapToGlobal.
    QObject::connect(this, &QWidget::customContextMenuRequested, this,
                     [this, pmPrzyciski](const QPoint& at) { pmPrzyciski->popup(mapToGlobal(at)); });

    nbExpRapTools = new QStackedWidget(this);
    nbExpRapTools->setObjectName(QStringLiteral("nbExpRapTools"));
    auto* page0 = new QWidget(nbExpRapTools);
    auto* row0 = new QHBoxLayout(page0);
    row0->setContentsMargins(0, 0, 0, 0);
    btnExpRapSave = toolButton(page0, "btnExpRapSave", acnZapisz,
                               QStringLiteral("Zapis raportu do pliku tekstowego (Ctrl+S)"));
    btnExpRapPrint =
        toolButton(page0, "btnExpRapPrint", acnDrukuj, QStringLiteral("Wydruk raportu (Ctrl+P)"));
    row0->addWidget(btnExpRapSave);
    row0->addWidget(btnExpRapPrint);
    row0->addStretch();
    auto* page1 = new QWidget(nbExpRapTools);
    auto* row1 = new QHBoxLayout(page1);
    row1->setContentsMargins(0, 0, 0, 0);
    auto* acnUsun = new QAction(QStringLiteral("Usuń"), this);
    btnExpDBFDelete =
        toolButton(page1, "btnExpDBFDelete", acnUsun, QStringLiteral("Usunięcie bieżącej pozycji z pliku"));
    btnExpDBFDelete->setEnabled(false);
    row1->addWidget(btnExpDBFDelete);
    row1->addStretch();
    nbExpRapTools->addWidget(page0);
    nbExpRapTools->addWidget(page1);

    pcExpRaport = new QTabWidget(this);
    pcExpRaport->setObjectName(QStringLiteral("pcExpRaport"));
    tsPodsum = new QWidget(pcExpRaport);
    tsPodsum->setObjectName(QStringLiteral("tsPodsum"));
    auto* podsum = new QVBoxLayout(tsPodsum);
    reExpRaport = new QTextEdit(tsPodsum);
    reExpRaport->setObjectName(QStringLiteral("reExpRaport"));
    reExpRaport->setReadOnly(true);
    reExpRaport->setToolTip(QStringLiteral("Raport z eksportu danych"));
    // The control shows the log's own document, not a copy, so lines written later appear without
    // further work. The destructor has to detach it again.
    reExpRaport->setDocument(log_->Document());
    podsum->addWidget(reExpRaport);
    tsPodglad = new QWidget(pcExpRaport);
    tsPodglad->setObjectName(QStringLiteral("tsPodglad"));
    pcExpRaport->addTab(tsPodsum, QStringLiteral("Podsumowanie"));
    pcExpRaport->addTab(tsPodglad, QStringLiteral("Podgląd pliku"));
    // The tool pages follow the tabs by number: tab 1 shows page 1, anything else page 0.
    QObject::connect(pcExpRaport, &QTabWidget::currentChanged, this,
                     [this](int page) { nbExpRapTools->setCurrentIndex(page == 1 ? 1 : 0); });

    btnOk = addButton(QStringLiteral("Zamknij"), QStringLiteral("btnOk"));
    btnOk->setToolTip(QStringLiteral("Zamknij okno"));
    setButtonModalResult(btnOk, mrOk);
    setDefaultButton(btnOk);
    setCancelButton(btnOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rxlblPageTitle);
    layout->addWidget(nbExpRapTools);
    layout->addWidget(pcExpRaport, 1);
    layout->addLayout(buttonRow({btnOk}));

    // Done on showing rather than in the constructor, because the caller sets PlikDBF on the
    // finished window and the report's caption and title may have changed by then.
    onShow = [this] {
        setWindowTitle(raport_.Caption);
        rxlblPageTitle->setText(raport_.Title);
        // The preview page only for an exchange file of the layouts; the XML import has none.
        pcExpRaport->setTabVisible(1, !PlikDBF.isEmpty());
        pcExpRaport->setCurrentIndex(0);
        nbExpRapTools->setCurrentIndex(0);
        // Moves to the top so that a long report opens at its first line.
        reExpRaport->moveCursor(QTextCursor::Start);
        reExpRaport->ensureCursorVisible();
    };

    // Existing lines go in first and the callback is installed after them, so each line is written
    // once and in its original order.
    for (const TRaportLinia& l : Raport.Lines())
        addLine(l);
    raport_.OnLine = [this](const TRaportLinia& l) {
        addLine(l);
        // The log repaints while a long run goes on.
        QApplication::processEvents();
    };
}

// log_ is a member and is destroyed before the base class deletes the child widgets, so the text
// control must let go of its document first. Clearing the callback keeps a report that lives on
// from calling into a destroyed window.
TfrmExpRaport::~TfrmExpRaport()
{
    raport_.OnLine = nullptr;
    reExpRaport->setDocument(nullptr);
}

// The style is worked out from the line's own style and the one before it, which previous_ carries
// between calls. Lines must therefore arrive in report order, since skipping or repeating one
// could change the look of the next.
void TfrmExpRaport::addLine(const TRaportLinia& line)
{
    const TRaportStyl s = TRaportWymiany::Styl(line.Style, previous_);
    previous_ = s;
    TZxReportAttributes a;
    a.FontName = QStringLiteral("Arial");
    a.Size = s.Size;
    a.Color = s.Color;
    // The flags combine as bits, 1 for bold and 4 for underline, so a line with both gets 5.
    a.Style = (s.Bold ? 1 : 0) | (s.Underline ? 4 : 0);
    a.Bullet = s.Bullet;
    a.Indent = s.Indent;
    log_->WriteLine(line.Text, a);
}

int TfrmExpRaport::LineCount() const
{
    return log_->LineCount();
}

// An exception from the log passes through to the caller; Zapisz catches it and shows its message.
void TfrmExpRaport::SaveToFile(const QString& FileName)
{
    log_->SaveToFile(FileName);
}

void TfrmExpRaport::Zapisz()
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("Zapis raportu do pliku");
    request.filter = QStringLiteral("Dokumenty tekstowe (*.rtf)");
    request.defaultSuffix = QStringLiteral("rtf");
    const QString fileName = widgets::Dialogs::saveFileName(this, request);
    // An empty name means no file was chosen, so nothing is written and no message appears.
    if (fileName.isEmpty()) return;
    try {
        SaveToFile(fileName);
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

void TfrmExpRaport::Drukuj()
{
    log_->Print();
}

// The export filter dialog; see frmEdFiltr.h.
#include "exchange/windows/frmEdFiltr.h"

#include "app/DateUtils.h"
#include "platform/widgets/DateEdit.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The text and hint are UTF-8 literals, so they need fromUtf8 for the Polish letters; the name is
// plain Latin. A null hint means no tooltip.
QRadioButton* radio(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* r = new QRadioButton(QString::fromUtf8(text), parent);
    r->setObjectName(QString::fromLatin1(name));
    if (hint) r->setToolTip(QString::fromUtf8(hint));
    return r;
}

// Ctrl+Enter in a date edit must not reach it as a line feed.
class BezNowejLinii : public QObject
{
public:
    using QObject::QObject;
    // True swallows the event before the edit sees it, false lets it through. The type is checked
    // first, because the cast to QKeyEvent holds for key events alone.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        return k->text() == QStringLiteral("\n");
    }
};

} // namespace

// Builds the controls in their neutral state: all dates, all documents, every type ticked. The
// caller's settings come in afterwards through ZFiltru.
TfrmEdFiltr::TfrmEdFiltr(int Modul, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEdFiltr"));
    setWindowTitle(QStringLiteral("Ustawienia filtru dokumentów do eksportu"));
    auto* layout = new QVBoxLayout(this);

    auto* daty = new QGroupBox(QStringLiteral("Daty"), this);
    daty->setToolTip(QStringLiteral("Ustawienia filtru dokumentów ze względu na datę"));
    auto* dl = new QVBoxLayout(daty);
    rbnDataAll = radio(daty, "rbnDataAll", "Pokaż wszystkie dokumenty",
                       "Pokaż wszystkie dokumenty (bez ograniczenia na datę)");
    rbnDataSel = radio(daty, "rbnDataSel", "Pokaż tylko dokumenty z przedziału:",
                       "Pokaż dokumenty z określonego poniżej przedziału czasu");
    auto* gDaty = new QButtonGroup(daty);
    gDaty->addButton(rbnDataAll);
    gDaty->addButton(rbnDataSel);
    rbnDataAll->setChecked(true);
    pnlDaty_ = new QWidget(daty);
    pnlDaty_->setObjectName(QStringLiteral("pnlDaty"));
    auto* grid = new QGridLayout(pnlDaty_);
    detDataOd = new widgets::DateEdit(pnlDaty_, widgets::DateEdit::Blank::Allowed);
    detDataOd->setObjectName(QStringLiteral("detDataOd"));
    detDataOd->setToolTip(QStringLiteral("Data początkowa filtru"));
    detDataDo = new widgets::DateEdit(pnlDaty_, widgets::DateEdit::Blank::Allowed);
    detDataDo->setObjectName(QStringLiteral("detDataDo"));
    detDataDo->setToolTip(QStringLiteral("Data końcowa filtru"));
    for (widgets::DateEdit* e : {detDataOd, detDataDo}) {
        // An invalid QDate stands for a blank field. ZFiltru relies on this start value, as it
        // skips dates that are not set.
        e->setValue(QDate());
        // The edit is the filter's parent and deletes it along with itself.
        e->installEventFilter(new BezNowejLinii(e));
    }
    grid->addWidget(new QLabel(QStringLiteral("Od:"), pnlDaty_), 0, 0);
    grid->addWidget(detDataOd, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Do:"), pnlDaty_), 1, 0);
    grid->addWidget(detDataDo, 1, 1);
    auto przycisk = [this](const char* name, const char* text, int ktory) {
        auto* b = new QPushButton(QString::fromUtf8(text), pnlDaty_);
        b->setObjectName(QString::fromLatin1(name));
        // ktory is the range number UstawZakres expects: 0 day, 1 week, 2 month, 3 year.
        connect(b, &QPushButton::clicked, this, [this, ktory] { UstawZakres(ktory); });
        return b;
    };
    btnDzien = przycisk("btnDzien", "Obecny dzień", 0);
    btnTydzien = przycisk("btnTydzien", "Obecny tydzień", 1);
    btnMiesiac = przycisk("btnMiesiac", "Obecny miesiąc", 2);
    btnRok = przycisk("btnRok", "Obecny rok", 3);
    grid->addWidget(btnDzien, 0, 2);
    grid->addWidget(btnTydzien, 0, 3);
    grid->addWidget(btnMiesiac, 1, 2);
    grid->addWidget(btnRok, 1, 3);
    dl->addWidget(rbnDataAll);
    dl->addWidget(rbnDataSel);
    dl->addWidget(pnlDaty_);
    layout->addWidget(daty);
    // The two buttons exclude each other, so this one toggles on a change in either direction and
    // a single connection covers both.
    connect(rbnDataAll, &QRadioButton::toggled, this, [this] { odswiezDaty(); });

    auto* zaks = new QGroupBox(QStringLiteral("Znacznik zaksięgowania"), this);
    zaks->setToolTip(QStringLiteral("Ustawienia filtru dokumentów ze względu na znacznik zaksięgowania"));
    auto* zl = new QVBoxLayout(zaks);
    const char* hintZaks = "Pokaż wszystkie dokumenty / pokaż tylko dokumenty niezaksięgowane";
    rbnZaksAll = radio(zaks, "rbnZaksAll", "Pokaż wszystkie dokumenty", hintZaks);
    rbnZaksNie = radio(zaks, "rbnZaksNie", "Pokaż tylko dokumenty niezaksięgowane", hintZaks);
    auto* gZaks = new QButtonGroup(zaks);
    gZaks->addButton(rbnZaksAll, 0);
    gZaks->addButton(rbnZaksNie, 1);
    rbnZaksAll->setChecked(true);
    zl->addWidget(rbnZaksAll);
    zl->addWidget(rbnZaksNie);
    layout->addWidget(zaks);

    pnlWHDokPlatn = new QGroupBox(QStringLiteral("Dokumenty płatności"), this);
    pnlWHDokPlatn->setObjectName(QStringLiteral("pnlWHDokPlatn"));
    pnlWHDokPlatn->setToolTip(QStringLiteral("Ustawienia filtru dokumentów płatności ze względu na ich typ"));
    auto* pl = new QVBoxLayout(pnlWHDokPlatn);
    rbnPlatnAll = radio(pnlWHDokPlatn, "rbnPlatnAll", "Pokaż wszystkie dokumenty",
                        "Pokaż wszystkie dokumenty (bez względu na ich typ)");
    rbnPlatnSel = radio(pnlWHDokPlatn, "rbnPlatnSel", "Pokaż tylko:", "Pokaż tylko dokumenty określonego typu");
    auto* gPlatn = new QButtonGroup(pnlWHDokPlatn);
    gPlatn->addButton(rbnPlatnAll);
    gPlatn->addButton(rbnPlatnSel);
    rbnPlatnAll->setChecked(true);
    clbDokumPlatn = new QListWidget(pnlWHDokPlatn);
    clbDokumPlatn->setObjectName(QStringLiteral("clbDokumPlatn"));
    clbDokumPlatn->setToolTip(QStringLiteral("Dostępne typy dokumentów"));
    // The order is a contract: ZFiltru and DoFiltru reach the items by index, 0 to 4 for bF, bR,
    // bP, bFK and bRK. A type added or moved here needs the same change in both.
    for (const char* t : {"Faktury", "Rachunki", "Paragony", "Faktury korygujące", "Rachunki korygujące"}) {
        auto* it = new QListWidgetItem(QString::fromUtf8(t), clbDokumPlatn);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    pl->addWidget(rbnPlatnAll);
    pl->addWidget(rbnPlatnSel);
    pl->addWidget(clbDokumPlatn);
    layout->addWidget(pnlWHDokPlatn);
    connect(rbnPlatnAll, &QRadioButton::toggled, this, [this] { odswiezRodzaje(); });
    // For other modules the group is hidden but still built, so ZFiltru and DoFiltru can use its
    // controls without asking for the module.
    pnlWHDokPlatn->setVisible(Modul == 3);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Zatwierdzenie ustawień filtru"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Anulowanie zmian w ustawieniach filtru"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    // Returning false keeps the dialog open. The check applies to confirming; a cancelled dialog
    // closes whatever its fields hold.
    onCloseQuery = [this] {
        if (modalResult() != mrOk) return true;
        // The fields are gathered into a temporary filter, so a refused entry never reaches the
        // caller's one.
        const QList<services::Finding> odmowy = SprawdzFiltr(DoFiltru(TZoFiltr()));
        if (odmowy.isEmpty()) return true;
        // One refusal is shown at a time; the next comes up when the user confirms again. A
        // finding with a detail is shown as an error, one without as plain information.
        const services::Finding& f = odmowy.first();
        if (f.detail.isEmpty())
            ShowInformation(f.text);
        else
            ShowError(f.text, f.detail);
        // The finding names its field by object name, so the names given to the controls above are
        // part of the check and can't be changed alone. With no match the focus stays where it is.
        if (QWidget* pole = findChild<QWidget*>(f.field)) pole->setFocus();
        return false;
    };
    // The initial setChecked calls came before the connections, so the dependent controls are
    // brought into line by hand.
    odswiezDaty();
    odswiezRodzaje();
}

// Enables the range panel and colours its edits to match the date choice. The dates themselves are
// kept, so switching back and forth loses nothing.
void TfrmEdFiltr::odswiezDaty()
{
    const bool zakres = rbnDataSel->isChecked();
    pnlDaty_->setEnabled(zakres);
    for (widgets::DateEdit* e : {detDataOd, detDataDo}) {
        QPalette p = e->palette();
        // The normal colour is taken from the dialog's palette; the edit's own may already hold
        // the grey from an earlier call.
        p.setColor(QPalette::Base, zakres ? palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
        e->setPalette(p);
    }
}

// Ticks stay in place while the list is disabled, and DoFiltru reads them even then.
void TfrmEdFiltr::odswiezRodzaje()
{
    clbDokumPlatn->setEnabled(rbnPlatnSel->isChecked());
}

// Fills both dates around Dzis, or around the current date when Dzis is invalid. For 0 no range
// function applies and both ends remain the same day.
void TfrmEdFiltr::UstawZakres(int Ktory, const QDate& Dzis)
{
    const QDate dzis = Dzis.isValid() ? Dzis : QDate::currentDate();
    QDate od = dzis, doo = dzis;
    if (Ktory == 1) WeekRange(dzis, od, doo);
    if (Ktory == 2) MonthRange(dzis, od, doo);
    if (Ktory == 3) YearRange(dzis, od, doo);
    // A range has no effect while all documents are chosen, so setting one also switches to the
    // range choice.
    rbnDataSel->setChecked(true);
    detDataOd->setValue(od);
    detDataDo->setValue(doo);
    odswiezDaty();
}

// Puts a filter into the controls. It expects a freshly built dialog: a date missing in F leaves
// the field as it is, which is blank just after construction.
void TfrmEdFiltr::ZFiltru(const TZoFiltr& F)
{
    (F.iDataAll != 0 ? rbnDataSel : rbnDataAll)->setChecked(true);
    if (F.DataOd.isValid()) detDataOd->setValue(F.DataOd);
    if (F.DataDo.isValid()) detDataDo->setValue(F.DataDo);
    odswiezDaty();
    (F.iZaks != 0 ? rbnZaksNie : rbnZaksAll)->setChecked(true);
    const bool rodzaje = F.iDokPlatn != 0;
    (rodzaje ? rbnPlatnSel : rbnPlatnAll)->setChecked(true);
    const bool flagi[] = {F.bF, F.bR, F.bP, F.bFK, F.bRK};
    // Without a choice of types every item is ticked, whatever the flags say; with one, the flags
    // decide. For iDokPlatn 1 and bF alone set, item 0 is ticked and items 1 to 4 are not. For
    // iDokPlatn 0 with the same flags all five are ticked, and confirming stores all five as true.
    for (int i = 0; i < 5; ++i)
        clbDokumPlatn->item(i)->setCheckState(!rodzaje || flagi[i] ? Qt::Checked : Qt::Unchecked);
    odswiezRodzaje();
}

// The reverse of ZFiltru. Starting from a copy of Wzor carries over what the dialog has no control
// for, such as Modul.
TZoFiltr TfrmEdFiltr::DoFiltru(const TZoFiltr& Wzor) const
{
    TZoFiltr f = Wzor;
    f.iDataAll = rbnDataAll->isChecked() ? 0 : 1;
    // Taken even when all documents are chosen, so the range is there again the next time the user
    // turns it on.
    f.DataOd = detDataOd->value();
    f.DataDo = detDataDo->value();
    f.iZaks = rbnZaksNie->isChecked() ? 1 : 0;
    f.iDokPlatn = rbnPlatnAll->isChecked() ? 0 : 1;
    auto ok = [this](int i) { return clbDokumPlatn->item(i)->checkState() == Qt::Checked; };
    f.bF = ok(0);
    f.bR = ok(1);
    f.bP = ok(2);
    f.bFK = ok(3);
    f.bRK = ok(4);
    return f;
}

// Edits Filtr in place and tells whether it was confirmed. After a cancel its settings are
// unchanged, though Modul has been set.
bool EdytujFiltr(TZoFiltr& Filtr, int Modul)
{
    Filtr.Modul = Modul;
    TfrmEdFiltr dlg(Modul);
    dlg.ZFiltru(Filtr);
    if (dlg.showModal() != mrOk) return false;
    // The closed dialog still holds its controls until the function returns, so they can be read
    // here.
    Filtr = dlg.DoFiltru(Filtr);
    return true;
}

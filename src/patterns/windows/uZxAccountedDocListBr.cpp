// The accounted-document list window and its view. The grids show what the
// fields say, so the coded columns (register and settlement types, purchase and
// sale kinds, VAT rates) get their texts from handlers on the fields of the
// accounted document. The handlers hold nothing of the window: the document may
// outlive it.
#include "patterns/windows/uZxAccountedDocListBr.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridView.h"
#include "services/MessageBoxes.h"
#include "ui/ZxcxGridPopupMenu.h"
#include "ui/uZxWaitForm.h"
#include "ui/untZxPopupMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using widgets::GridEditorKind;
using widgets::GridView;
using widgets::GridViewColumn;

namespace {

// Shows accounted documents in a main grid and the rows of the current one on tabs below it. The
// constructor builds grids, actions and menus without data; BindData then takes the document,
// fills the code-to-text tables and connects the data sets, and UnbindData lets go of them again.
// AccountedDoc is the state the methods share, and most of them do nothing without it. The choice
// of rows travels through it by document number: AfterDataShown selects the stored numbers, and
// FormCloseQuery stores the chosen ones when the window closes with OK.
const QString kAmountMask = QStringLiteral("### ### ### ##0.00");
const QString kLongAmountMask = QStringLiteral("### ### ### ### ##0.00");
const QString kRateMask = QStringLiteral("##0.0####");

// The text must end with a zero character, because no length is passed on.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

using TextHandler = std::function<void(const db::Field&, QString&, bool)>;

// Replaces whatever handler the field had. A missing data set or field is passed over, so a
// document that lacks a column can still be bound.
void setFieldText(db::Dataset* ds, const QString& field, TextHandler handler)
{
    if (!ds) return;
    if (db::Field* f = ds->findField(field)) f->onGetText = std::move(handler);
}

void setFieldMask(db::Dataset* ds, const QString& field, const QString& mask)
{
    if (!ds) return;
    if (db::Field* f = ds->findField(field)) f->setDisplayFormat(mask);
}

// An item list of a coded column: the description of a known value, the value
// itself otherwise, nothing for no value.
TextHandler itemText(QHash<QString, QString> items)
{
    // The table moves into the lambda, which then owns it; later changes to the window's table do
    // not reach a handler already set. With N and Z in the table, N shows its description and X
    // shows as X.
    return [items = std::move(items)](const db::Field& f, QString& text, bool) {
        if (f.isNull()) return;
        const QString value = f.asString();
        text = items.value(value, value);
    };
}

// A currency amount of 0 is not worth showing beside its złoty amount.
void currencyAmountText(const db::Field& f, QString& text, bool display)
{
    if (f.isNull()) return;
    const double value = f.asDouble();
    // The comparison is exact: 0 stays blank, while 0.004 is still shown, rounded by the mask to
    // 0.00. The mask is used for display only; otherwise the text is the plain value without group
    // spaces.
    if (value == 0) return;
    text = display ? sys::formatFloat(kAmountMask, value) : f.asString();
}

// The rate of a position, whose name the vocabulary gives for the standard ids.
void rateValueText(const db::Field& f, QString& text, bool)
{
    if (f.isNull()) return;
    // The id decides whether the number is worth showing, so a rate of 0 under an ordinary id
    // still appears. With no id at all the value is shown as well.
    if (const db::Field* id = f.dataset().findField(QStringLiteral("ID_STAWKI")); id && !id->isNull()) {
        const int rate = id->asInt();
        if (rate == 6 || rate == -1 || rate == -2) return; // exempt and the markers: no rate
    }
    text = sys::formatFloat(QString(), f.asDouble());
}

// Turns the rate id into a name in three steps. Text that is not a number is shown as it stands, a
// negative id shows nothing, and an id below the size of VatRateNames is used as an index into it,
// so 2 gives the third name. An id equal to that size is the first one described by the rate's
// value instead.
void rateNameText(const db::Field& f, QString& text, bool)
{
    if (f.isNull()) return;
    bool ok = false;
    const int id = f.asString().toInt(&ok);
    if (!ok) {
        text = f.asString();
        return;
    }
    if (id < 0) return;
    if (id < int(std::size(VatRateNames))) {
        text = vocab(VatRateNames[id]);
        return;
    }
    // A rate of the user's own: its value says which.
    if (const db::Field* value = f.dataset().findField(QStringLiteral("WARTOSC_STAWKI")))
        text = value->displayText();
}

// Pairs the lists by position, with the length set by the values. A value without a partner gets
// an empty description, and of repeated values the last one wins.
QHash<QString, QString> items(const QStringList& values, const QStringList& descriptions)
{
    QHash<QString, QString> result;
    for (qsizetype i = 0; i < values.size(); ++i)
        result.insert(values[i], descriptions.value(i));
    return result;
}

// The column's object name joins the view's name and the field, as in cxGvVATTYP_REJ, so the same
// field in two grids gives two names. The view therefore needs its object name before columns are
// added.
GridViewColumn* column(GridView* view, const char* field, const QString& caption,
                       GridEditorKind kind = GridEditorKind::Default)
{
    const QString name = QString::fromLatin1(field);
    GridViewColumn* c = view->addColumn(name, caption, kind, view->objectName() + name);
    c->setAllowGrouping(false);
    return c;
}

void centre(GridViewColumn* c)
{
    c->setAlignment(Qt::AlignHCenter);
}

} // namespace

TZxAccountedDocListFrm::TZxAccountedDocListFrm(QWidget* parent) : TfrmBrCxGrid(parent)
{
    setObjectName(QStringLiteral("ZxAccountedDocListFrm"));
    setWindowTitle(S(u"Lista dokumentów rozksięgowanych"));
    Label1->setText(S(u"Rozksięgowane dokumenty"));
    setMinimumSize(600, 500);
    resize(760, 560);
    setProperty("helpContext", HelpContext);

    // The documents.
    cxGvMain->setMultiSelect(true);
    MultiSelectMode = 2;
    cxGvMainNUMER_KOLEJNY = column(cxGvMain, "NUMER_KOLEJNY", QStringLiteral("Numer kolejny"));
    // Hidden, yet it has to exist: AfterDataShown and numberAt find documents through the numbers
    // in this column.
    cxGvMainNUMER_KOLEJNY->setVisible(false);
    column(cxGvMain, "NAZWA_DOK", QStringLiteral("Typ dokumentu"));
    column(cxGvMain, "KONTR_NAZWA_SKROCONA", QStringLiteral("Kontrahent"));
    column(cxGvMain, "NUMER_DOK", QStringLiteral("Numer"));
    centre(column(cxGvMain, "DATA_DOK", QStringLiteral("Data"), GridEditorKind::Date));
    centre(column(cxGvMain, "DATA_KS", S(u"Data księg."), GridEditorKind::Date));
    column(cxGvMain, "SYMBOL_DZIENNIKA", QStringLiteral("Symbol dziennika"));

    // The rows of the current document on tabs under the grid, a splitter between.
    splMain = new QSplitter(Qt::Vertical, dxlcMain);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->setProperty("Tag", 1);
    splMain->setChildrenCollapsible(true);
    // The position is noted before the panel leaves the layout, since afterwards it could no
    // longer be looked up; the splitter goes in at the same place.
    const int gridPlace = dxlcMainLayout->indexOf(pnlGrid);
    dxlcMainLayout->removeWidget(pnlGrid);
    splMain->addWidget(pnlGrid);
    cxpcDetails = new QTabWidget(splMain);
    cxpcDetails->setObjectName(QStringLiteral("cxpcDetails"));
    splMain->addWidget(cxpcDetails);
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 2);
    dxlcMainLayout->insertWidget(gridPlace, splMain, 1);

    dseDekrety = new widgets::DataSourceComponent(this, QStringLiteral("dseDekrety"));
    dseVAT = new widgets::DataSourceComponent(this, QStringLiteral("dseVAT"));
    dsePosVat = new widgets::DataSourceComponent(this, QStringLiteral("dsePosVat"));
    dseRozrachunki = new widgets::DataSourceComponent(this, QStringLiteral("dseRozrachunki"));
    dseKsiega = new widgets::DataSourceComponent(this, QStringLiteral("dseKsiega"));
    dseRyczalt = new widgets::DataSourceComponent(this, QStringLiteral("dseRyczalt"));

    // The page starts without a parent and passes to the tab widget with addTab. Its layout is
    // needed by addDetailGrid, which puts the grid into the layout of the parent it is given.
    auto tab = [this](const QString& name, const QString& caption) {
        auto* page = new QWidget;
        page->setObjectName(name);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        cxpcDetails->addTab(page, caption);
        return page;
    };
    tbsDekrety = tab(QStringLiteral("tbsDekrety"), QStringLiteral(" Dekrety "));
    cxGvDekrety = addDetailGrid(tbsDekrety, QStringLiteral("cxGvDekrety"), dseDekrety);
    column(cxGvDekrety, "KONTO_WN", QStringLiteral("Konto WN"));
    column(cxGvDekrety, "KONTO_MA", QStringLiteral("Konto MA"));
    column(cxGvDekrety, "KWOTA_PLN", QStringLiteral("Kwota [PLN]"), GridEditorKind::Currency);
    column(cxGvDekrety, "KWOTA_WAL", QStringLiteral("Kwota [Waluta]"), GridEditorKind::Currency);
    centre(column(cxGvDekrety, "KOD_WAL", QStringLiteral("Waluta")));
    column(cxGvDekrety, "OPIS_OPERACJI", QStringLiteral("Opis operacji"));

    tbsVAT = tab(QStringLiteral("tbsVAT"), QStringLiteral(" Rejestracja VAT "));
    splVAT = new QSplitter(Qt::Vertical, tbsVAT);
    splVAT->setObjectName(QStringLiteral("splVAT"));
    splVAT->setProperty("Tag", 1);
    tbsVAT->layout()->addWidget(splVAT);
    // Here the parent is a splitter, which has no layout of its own; it takes in the new grid as a
    // child, and the second grid lands below the first.
    cxGvVAT = addDetailGrid(splVAT, QStringLiteral("cxGvVAT"), dseVAT);
    column(cxGvVAT, "TYP_REJ", QStringLiteral("Typ rejestru"));
    column(cxGvVAT, "NAZWA_REJ", QStringLiteral("Nazwa rejestru"));
    column(cxGvVAT, "DATA_VAT", QStringLiteral("Data VAT"), GridEditorKind::Date);
    column(cxGvVAT, "TYP_ZAKUPU", QStringLiteral("Typ zakupu"), GridEditorKind::Text);
    column(cxGvVAT, "TYP_SPRZEDAZY", S(u"Typ sprzedaży"), GridEditorKind::Text);
    cxGvVATPos = addDetailGrid(splVAT, QStringLiteral("cxGvVATPos"), dsePosVat);
    column(cxGvVATPos, "ID_STAWKI", QStringLiteral("Nazwa"), GridEditorKind::Text);
    column(cxGvVATPos, "KWOTA_NETTO", QStringLiteral("Kwota netto"), GridEditorKind::Currency);
    centre(column(cxGvVATPos, "WARTOSC_STAWKI", S(u"Wartość"), GridEditorKind::Text));
    column(cxGvVATPos, "KWOTA_VAT", QStringLiteral("Kwota VAT"), GridEditorKind::Currency);
    splVAT->setStretchFactor(0, 1);
    splVAT->setStretchFactor(1, 1);
    splVAT->setSizes({100, 100});

    tbsRozrachunki = tab(QStringLiteral("tbsRozrachunki"), QStringLiteral(" Rozrachunki "));
    cxGvRozrach = addDetailGrid(tbsRozrachunki, QStringLiteral("cxGvRozrach"), dseRozrachunki);
    column(cxGvRozrach, "KONTR_NAZWA", QStringLiteral("Kontrahent"));
    column(cxGvRozrach, "TYP_ROZR", QStringLiteral("Typ"));
    column(cxGvRozrach, "DATA_OPER", QStringLiteral("Data operacji"), GridEditorKind::Date);
    column(cxGvRozrach, "DATA_PLAT", S(u"Data płatności"), GridEditorKind::Date);
    column(cxGvRozrach, "KWOTA_PLN", QStringLiteral("Kwota [PLN]"), GridEditorKind::Currency);
    column(cxGvRozrach, "KWOTA_WAL", QStringLiteral("Kwota [Waluta]"), GridEditorKind::Currency);
    column(cxGvRozrach, "OPIS", QStringLiteral("Opis"));
    column(cxGvRozrach, "KOD_WAL", QStringLiteral("Waluta"));

    tbsKsiega = tab(QStringLiteral("tbsKsiega"), S(u"Księga Podatkowa"));
    cxGvKsiega = addDetailGrid(tbsKsiega, QStringLiteral("cxGvKsiega"), dseKsiega);
    column(cxGvKsiega, "KOLUMNA", QStringLiteral("Kolumna"), GridEditorKind::Text);
    column(cxGvKsiega, "KWOTA", QStringLiteral("Kwota"), GridEditorKind::Currency);
    column(cxGvKsiega, "OPIS", QStringLiteral("Opis"));
    column(cxGvKsiega, "UWAGI", QStringLiteral("Uwagi"));

    tbsRyczalt = tab(QStringLiteral("tbsRyczalt"), S(u"Rejestr Przychodów"));
    cxGvRyczalt = addDetailGrid(tbsRyczalt, QStringLiteral("cxGvRyczalt"), dseRyczalt);
    column(cxGvRyczalt, "STAWKA", QStringLiteral("Stawka [%]"));
    column(cxGvRyczalt, "KWOTA", QStringLiteral("Kwota"), GridEditorKind::Currency);
    column(cxGvRyczalt, "OPIS", QStringLiteral("Opis"));
    column(cxGvRyczalt, "UWAGI", QStringLiteral("Uwagi"));

    // Actions: save and report offered, reading kept for callers that show it.
    acnSaveToFile = NewAction(QStringLiteral("acnSaveToFile"), QStringLiteral("Zapisz dokumenty do pliku"),
                              QStringLiteral("Zapisz dokumenty do pliku"), QKeySequence());
    acnShowReport = NewAction(QStringLiteral("acnShowReport"), S(u"Pokaż raport z rozksięgowania"),
                              S(u"Pokaż raport z rozksięgowania"), QKeySequence());
    acnLoadFromFile =
        NewAction(QStringLiteral("acnLoadFromFile"), QStringLiteral("Odczytaj dokumenty z pliku"),
                  QStringLiteral("Odczytaj dokumenty z pliku"), QKeySequence());
    for (QAction* a : {acnSaveToFile, acnShowReport, acnLoadFromFile})
        a->setProperty("category", QStringLiteral("AccountedDoc"));
    SetActionHandlers(
        acnSaveToFile, [this] { acnSaveToFileExecute(); }, nullptr);
    SetActionHandlers(
        acnShowReport, [this] { acnShowReportExecute(); }, nullptr);
    SetActionHandlers(
        acnLoadFromFile, [this] { acnLoadFromFileExecute(); }, nullptr);
    acnLoadFromFile->setVisible(false);

    // Editing, adding and refreshing have no place here; deleting stays on its
    // shortcut only, so its action stays visible while its button and item go.
    HideActions({acnEdit, acnAdd, acnRefreshData},
                QList<QWidget*>{btnEdit, btnAdd, static_cast<QWidget*>(sbnRefreshData)}, {});
    // The link from the action to its button is cut before hiding, so that a later change of the
    // action cannot bring the button back through it.
    QObject::disconnect(acnDelete, &QAction::changed, btnDelete, nullptr);
    btnDelete->hide();
    pmnMain->removeAction(acnDelete);
    SetActionHandlers(
        acnDelete, [this] { acnDeleteExecute(); }, nullptr);

    // "Operacje" at the bottom right, its menu opening above it.
    btnOperacje = new QPushButton(QStringLiteral("Operacje"), dxlcgButtons);
    btnOperacje->setObjectName(QStringLiteral("btnOperacje"));
    btnOperacje->setFixedSize(btnClose->size());
    dxlcgButtons->layout()->addWidget(btnOperacje);
    pmOperacje = new TZxButtonPopupMenu(this);
    pmOperacje->setObjectName(QStringLiteral("pmOperacje"));
    pmOperacje->setPozycjaMenu(pmPonad);
    pmOperacje->addAction(acnLoadFromFile);
    pmOperacje->addAction(acnSaveToFile);
    miOperacjeReportSeparator = pmOperacje->addSeparator();
    miOperacjeReportSeparator->setObjectName(QStringLiteral("miOperacjeReportSeparator"));
    pmOperacje->addAction(acnShowReport);
    pmOperacje->setButton(btnOperacje);

    miOperacje = new QMenu(QStringLiteral("Operacje"), pmnMain);
    miOperacje->setObjectName(QStringLiteral("miOperacje"));
    miOperacje->addAction(acnSaveToFile);
    miOperacje->addSeparator();
    miOperacje->addAction(acnShowReport);
    // The submenu and then the separator go in front of the item that was first until now, giving
    // submenu, separator, old items. For an empty menu value(0) is null and both are simply
    // appended.
    QAction* first = pmnMain->actions().value(0);
    pmnMain->insertMenu(first, miOperacje);
    pmnMain->insertSeparator(first);

    // The tax-book rows hold column numbers: their names are those of the book.
    QStringList values, names;
    // Numbers and names are read with the same index, so the two tables must keep the same order
    // and length. This table is built once, while the others are made anew by SetupLookups at each
    // binding.
    for (int i = 0; i < int(std::size(TaxBookColumnNumbers)); ++i) {
        values << QString::number(TaxBookColumnNumbers[i]);
        names << vocab(TaxBookColumnNames[i]);
    }
    kolumnaItems_ = items(values, names);

    onCloseQuery = [this] { return FormCloseQuery(); };
}

// The document can outlive the window, so the sources let go of its data sets before they are
// destroyed.
TZxAccountedDocListFrm::~TZxAccountedDocListFrm()
{
    UnbindDataSets();
}

GridView* TZxAccountedDocListFrm::addDetailGrid(QWidget* parent, const QString& name,
                                                widgets::DataSourceComponent* source)
{
    auto* view = new GridView(parent);
    view->setObjectName(name);
    view->setGridLines(widgets::GridLines::Both);
    view->setContentEvenStyle(cxsGRContentEven);
    view->setContentOddStyle(cxsGRContentOdd);
    view->setAllowGrouping(false);
    if (parent->layout()) parent->layout()->addWidget(view);
    view->setDataSource(source);
    // The menu's name swaps the four-character prefix of the grid's name: cxGvVAT loses cxGv and
    // gives cxGridPmVAT. A name passed in must start with a prefix of that length.
    auto* menu = new TcxGridPopupMenu(this, QStringLiteral("cxGridPm") + name.mid(4));
    menu->setGrid(view);
    return view;
}

// Builds the tables that BindDataSets copies into the field handlers, so it has to run before it.
void TZxAccountedDocListFrm::SetupLookups()
{
    typRozrItems_ = items({QStringLiteral("N"), QStringLiteral("Z")}, {S(u"Należność"), S(u"Zobowiązanie")});
    typRejItems_ =
        items({QStringLiteral("Z"), QStringLiteral("S")}, {QStringLiteral("Zakup"), S(u"Sprzedaż")});
    QStringList values, names;
    // The stored purchase kind is the index of its name, so reordering PurchaseVatKindNames would
    // change what existing rows show.
    for (int i = 0; i < int(std::size(PurchaseVatKindNames)); ++i) {
        values << QString::number(i);
        names << vocab(PurchaseVatKindNames[i]);
    }
    typZakupuItems_ = items(values, names);
    // Both lists are reused; without clearing them the purchase kinds would end up in the sale
    // table too.
    values.clear();
    names.clear();
    for (const SaleVatKindRow& kind : SaleVatKinds) {
        // The field holds the code less 50: a kind with code 53 is looked up under "3".
        values << QString::number(kind.code - 50);
        names << vocab(kind.name);
    }
    typSprzedazyItems_ = items(values, names);
}

void TZxAccountedDocListFrm::BindDataSets(bool withBooks)
{
    if (!AccountedDoc) return;
    db::Dataset* postings = AccountedDoc->GetAccounts();
    db::Dataset* vat = AccountedDoc->GetVatRegister();
    db::Dataset* positions = AccountedDoc->GetVatRegisterPos();
    db::Dataset* settlements = AccountedDoc->GetSettlements();

    // Masks and handlers are set before the sources get their data sets, so the grids find them in
    // place when the rows arrive.
    setFieldMask(postings, QStringLiteral("KWOTA_PLN"), kAmountMask);
    // A handler instead of a mask, because a zero currency amount has to stay blank.
    setFieldText(postings, QStringLiteral("KWOTA_WAL"), currencyAmountText);
    setFieldText(vat, QStringLiteral("TYP_REJ"), itemText(typRejItems_));
    setFieldText(vat, QStringLiteral("TYP_ZAKUPU"), itemText(typZakupuItems_));
    setFieldText(vat, QStringLiteral("TYP_SPRZEDAZY"), itemText(typSprzedazyItems_));
    setFieldText(positions, QStringLiteral("ID_STAWKI"), rateNameText);
    setFieldText(positions, QStringLiteral("WARTOSC_STAWKI"), rateValueText);
    setFieldMask(positions, QStringLiteral("KWOTA_NETTO"), kAmountMask);
    setFieldMask(positions, QStringLiteral("KWOTA_VAT"), kAmountMask);
    setFieldText(settlements, QStringLiteral("TYP_ROZR"), itemText(typRozrItems_));
    setFieldMask(settlements, QStringLiteral("KWOTA_PLN"), kAmountMask);
    setFieldText(settlements, QStringLiteral("KWOTA_WAL"), currencyAmountText);

    dseMain->setDataSet(AccountedDoc->GetDocuments());
    dseDekrety->setDataSet(postings);
    dseVAT->setDataSet(vat);
    dsePosVat->setDataSet(positions);
    dseRozrachunki->setDataSet(settlements);
    // BindData passes its modal flag here, so a window bound as not modal gets no tax-book or
    // lump-sum rows.
    if (!withBooks) return;
    db::Dataset* book = AccountedDoc->GetKsiega();
    db::Dataset* lumpSum = AccountedDoc->GetRyczalt();
    setFieldText(book, QStringLiteral("KOLUMNA"), itemText(kolumnaItems_));
    setFieldMask(book, QStringLiteral("KWOTA"), kAmountMask);
    // The mask shows at least one decimal and at most five, so a rate of 3 appears with one zero
    // after the separator.
    setFieldMask(lumpSum, QStringLiteral("STAWKA"), kRateMask);
    setFieldMask(lumpSum, QStringLiteral("KWOTA"), kLongAmountMask);
    dseKsiega->setDataSet(book);
    dseRyczalt->setDataSet(lumpSum);
}

// May run twice, as the destructor calls it even after UnbindData; the second pass just sets null
// again.
void TZxAccountedDocListFrm::UnbindDataSets()
{
    cxGvMain->setDataSource(nullptr);
    for (widgets::DataSourceComponent* source :
         {dseMain, dseDekrety, dseVAT, dsePosVat, dseRozrachunki, dseKsiega, dseRyczalt})
        source->setDataSet(nullptr);
}

// ---- showing and closing -----------------------------------------------------------------------

void TZxAccountedDocListFrm::FormShow()
{
    TZxWaitForm wait; // closed on every way out
    db::Dataset* documents = AccountedDoc ? AccountedDoc->GetDocuments() : nullptr;
    // The count is asked for only on an open data set. The wait window has to be up before the
    // base class shows the form, which is where the time is spent waiting.
    if (documents && documents->isActive() && documents->recordCount() > WaitThreshold) {
        wait.setText(S(u"Wczytywanie danych. Proszę czekać..."));
        wait.setCanCancel(false);
        wait.Show();
    }
    // Each showing starts on the postings, whichever tab was in front before.
    cxpcDetails->setCurrentWidget(tbsDekrety);
    TfrmBrCxGrid::FormShow();
    TZxShowReportHandler report;
    // Stays empty without a document or a handler, and then both the report action and the
    // separator above it disappear from the menu.
    if (AccountedDoc) AccountedDoc->GetOnShowReport(report);
    acnShowReport->setVisible(bool(report));
    miOperacjeReportSeparator->setVisible(bool(report));
    if (AccountedDoc) {
        db::Dataset* header = AccountedDoc->GetHeader();
        if (header && header->isActive()) header->refresh();
    }
    // Comes last, because selecting the stored documents needs their rows in the grid.
    AfterDataShown();
}

void TZxAccountedDocListFrm::AfterDataShown()
{
    if (!AccountedDoc) return;
    // Only the stored documents are marked: the focused row is not chosen by being focused.
    cxGvMain->clearSelection();
    const int numbers = cxGvMainNUMER_KOLEJNY->index();
    for (int i = 0; i < AccountedDoc->GetSelectedCount(); ++i) {
        // A record index is not a row on screen once the grid is sorted or grouped, hence the
        // second step through rowOfRecord. A number with no record or no visible row is skipped
        // here but remains in the document's list.
        const int record = cxGvMain->findRecord(numbers, AccountedDoc->GetSelected(i));
        const int row = record < 0 ? -1 : cxGvMain->rowOfRecord(record);
        if (row >= 0) cxGvMain->selectRow(row, true);
    }
}

// Returns the document number of a grid row, or an invalid value for a row below 0, a group row or
// a row without a number. A null value is turned into an invalid one because the callers test
// isValid alone.
QVariant TZxAccountedDocListFrm::numberAt(int row) const
{
    if (row < 0 || cxGvMain->isGroupRow(row)) return QVariant();
    const QVariant number = cxGvMain->value(row, cxGvMainNUMER_KOLEJNY->index());
    return number.isValid() && !number.isNull() ? number : QVariant();
}

bool TZxAccountedDocListFrm::FormCloseQuery()
{
    // Closing in any way other than OK leaves the stored choice as it was. The method never holds
    // the window open: both ways out return true.
    if (modalResult() != mrOk || !AccountedDoc) return true;
    AccountedDoc->ClearSelected();
    const QList<int> rows = cxGvMain->selectedRows();
    // With fewer than two rows selected, the focused row is the choice: if row 4 is selected and
    // the focus is on 7, 7 is stored. With 2 and 5 selected both are stored, wherever the focus
    // is. A focus on no row or on a group row yields no number and leaves the choice empty.
    const QList<int> chosen = rows.size() < 2 ? QList<int>{cxGvMain->focusedRow()} : rows;
    for (int row : chosen) {
        const QVariant number = numberAt(row);
        if (number.isValid()) AccountedDoc->AddSelected(number.toInt());
    }
    return true;
}

// ---- actions -----------------------------------------------------------------------------------

void TZxAccountedDocListFrm::acnCloseExecute()
{
    // A window that is not modal, not docked and has no controller closes itself; the other cases
    // are left to the base class.
    if (!isShowingModal() && !OnGetController && !IsDocked()) {
        close();
        return;
    }
    TfrmBrCxGrid::acnCloseExecute();
}

void TZxAccountedDocListFrm::acnSaveToFileExecute()
{
    if (!AccountedDoc) return;
    const QString fileName = AskPatternXmlFile(this, QStringLiteral("Zapisz dokumenty do pliku"), true);
    // No name means that no file was chosen, so nothing is written.
    if (fileName.isEmpty()) return;
    AccountedDoc->SaveToFile(fileName);
}

void TZxAccountedDocListFrm::acnLoadFromFileExecute()
{
    if (!AccountedDoc) return;
    const QString fileName = AskPatternXmlFile(this, QStringLiteral("Odczytaj dokumenty z pliku"), false);
    if (fileName.isEmpty()) return;
    // The controls stay detached while the documents are replaced, so the grids do not follow each
    // step of the load. Every DisableControls needs its EnableControls, also when the load throws;
    // the exception then goes on to the caller.
    AccountedDoc->DisableControls();
    try {
        AccountedDoc->LoadFromFile(fileName, true);
    } catch (...) {
        AccountedDoc->EnableControls();
        throw;
    }
    AccountedDoc->EnableControls();
}

void TZxAccountedDocListFrm::acnShowReportExecute()
{
    if (!AccountedDoc) return;
    // The handler is asked for again instead of being kept from FormShow, so one set in the
    // meantime is the one that runs.
    TZxShowReportHandler report;
    AccountedDoc->GetOnShowReport(report);
    if (report) report();
}

void TZxAccountedDocListFrm::acnDeleteExecute()
{
    if (!AccountedDoc) return;
    db::Dataset* documents = AccountedDoc->GetDocuments();
    if (!documents || !documents->isActive()) return;
    const QList<int> rows = cxGvMain->selectedRows();
    // Without a selection the current document is the one to delete, so there must be one.
    if (rows.isEmpty() && documents->isEmpty()) return; // nothing to delete
    const QString question =
        rows.isEmpty() ? S(u"Czy chcesz usunąć dokument o numerze \"") +
                             documents->fieldByName(QStringLiteral("NUMER_DOK")).asString() + QLatin1Char('?')
                       : S(u"Czy chcesz usunąć zaznaczone dokumenty?");
    if (ShowMessageBox(question, SPotwierdzenie(), MB_YESNO | MB_ICONQUESTION) != mrYes) return;

    // The numbers are collected before anything is removed, because each removal shifts the rows
    // behind it: once row 2 is gone, the former row 3 is row 2.
    QVariantList numbers;
    for (int row : rows) {
        const QVariant number = numberAt(row);
        if (number.isValid()) numbers << number;
    }
    cxGvMain->beginUpdate();
    AccountedDoc->DisableControls();
    // Undoes both locks and has to run on either way out. The source is attached again while the
    // controls and the grid are still held, so the grid settles in one go at endUpdate; the
    // selection is cleared afterwards because its rows may now be other documents.
    auto finish = [&] {
        // The grid reads the documents anew: rows went while it was not listening.
        cxGvMain->setDataSource(nullptr);
        cxGvMain->setDataSource(dseMain);
        AccountedDoc->EnableControls();
        cxGvMain->endUpdate();
        cxGvMain->clearSelection();
        if (cxGvMain->isVisible() && cxGvMain->isEnabled()) cxGvMain->setFocus(Qt::OtherFocusReason);
    };
    try {
        if (rows.isEmpty()) {
            documents->remove();
        } else {
            // Each document is located again by its number, and one that is no longer there is
            // passed over.
            for (const QVariant& number : std::as_const(numbers))
                if (documents->locate(QStringLiteral("NUMER_KOLEJNY"), number)) documents->remove();
        }
    } catch (...) {
        // Documents removed before the failure stay removed, so the grid has to be reloaded here
        // too before the exception goes on.
        finish();
        throw;
    }
    finish();
}

// ---- the view ----------------------------------------------------------------------------------

void TZxAccountedDocListFrm::BindData(IZxAccountedDoc* doc, bool modal)
{
    // Has to come first, since BindDataSets returns at once without a document.
    AccountedDoc = ZxPtr<IZxAccountedDoc>(doc);
    SetupLookups();
    BindDataSets(modal);
}

void TZxAccountedDocListFrm::UnbindData()
{
    // The caller keeps the document; the window lets go of it and its data sets.
    UnbindDataSets();
    // Released after the sources have let go, so that they never point to data sets of a document
    // that went with its last reference.
    AccountedDoc.reset();
}

ZxPtr<IUnknown> NewAccountedDocListView()
{
    // The window is created without a parent and handed to the view; the cast names the interface
    // through which the view is passed on as IUnknown.
    return ZxPtr<IUnknown>(static_cast<IZxView*>(new TZxAccountedDocListView(new TZxAccountedDocListFrm)));
}

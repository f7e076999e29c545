// The parameters window; see frmParametry.h.
#include "app/windows/frmParametry.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "app/repParametry.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/ProgressBox.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoSpinEdit.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

// Shows and edits the parameters of the firm and of the user on four tabs, and writes them when
// the window closes. The controls are tied to the parameters by object name: LoadAll() reads the
// stored values and SetValues() spreads them over the controls, while Values() collects them again
// through the catalogue. The flag loading_ is shared by the handlers, so that values set by the
// program are not taken for the user's changes. On closing, closeQuery() has save() check the firm
// pages, asks for confirmation, renumbers documents if the numbering changed, and then writes the
// firm's and the user's values. Users without the right to the firm's parameters see just the two
// user tabs, and the firm's values are not written for them.
QPointer<TfrmParametry> frmParametry;

namespace {

const QString kT = QStringLiteral("T");
const QString kN = QStringLiteral("N");

// The object name given here and in the helpers below is a key, not decoration: Values() and
// SetValues() find the control by it. Renaming a control here without changing the catalogue cuts
// it off from its parameter.
QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // A maxLength of 0 keeps Qt's own default limit instead of forbidding input.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QSpinBox* spin(QWidget* parent, const char* name, int min, int max)
{
    auto* s = new TZoSpinEdit(parent);
    s->setObjectName(QLatin1String(name));
    // The range also limits values set by the program: a stored number outside it is moved to the
    // nearest end when SetValues() applies it.
    s->setRange(min, max);
    return s;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QGroupBox* group(QWidget* parent, const QString& caption, const char* name = nullptr)
{
    auto* g = new QGroupBox(caption, parent);
    if (name) g->setObjectName(QLatin1String(name));
    return g;
}

QLabel* label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// Account chooser: the chosen account of the chooser's table; empty when none.
QString chosenField(db::Dataset* table, const char* field)
{
    // A missing, closed or empty table gives an empty string, so callers can treat it as "nothing
    // chosen" without touching a field.
    if (!table || !table->isActive() || table->isEmpty()) return QString();
    return table->fieldByName(QLatin1String(field)).asString();
}

ModalResult runChooser(const std::function<ModalResult()>& choose)
{
    // Any exception from a chooser counts as a cancelled choice, so the field that asked keeps its
    // content.
    try {
        return choose();
    } catch (...) {
        return mrCancel;
    }
}

// The fields whose content only a chooser gives, emptied by Delete.
bool chooserOnly(const QLineEdit* edit)
{
    // LoadAll() makes a field read-only when its chooser is available, so this test follows that
    // setting and needs no list of fields.
    return edit->isReadOnly();
}

} // namespace

// ---- radio group ----------------------------------------------------------------

TParamRadioGroup::TParamRadioGroup(const QString& name, const QString& caption, const QStringList& items,
                                   QWidget* parent)
    : QGroupBox(caption, parent)
{
    // The group carries the catalogue's name and each button adds its number, so rgpDeklVAT has
    // rgpDeklVAT0, rgpDeklVAT1 and rgpDeklVAT2. The position in the list is the value that gets
    // stored; reordering the items would change the meaning of stored values.
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        b->setObjectName(name + QString::number(i));
        buttons << b;
        layout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on. Reacting to the one
            // switched on gives a single onChange, and setting_ silences changes made by
            // setItemIndex().
            if (on && !setting_ && onChange) onChange();
        });
    }
}

int TParamRadioGroup::itemIndex() const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked()) return i;
    // -1 stands for no choice, and setItemIndex() accepts it back.
    return -1;
}

void TParamRadioGroup::setItemIndex(int index)
{
    // An index that matches no button, such as -1, clears the whole group. With three buttons and
    // index 1 the loop sets off, on, off.
    setting_ = true;
    for (int i = 0; i < buttons.size(); ++i) {
        // Radio buttons of one parent exclude each other: clearing the last one needs that off.
        buttons.at(i)->setAutoExclusive(false);
        buttons.at(i)->setChecked(i == index);
        buttons.at(i)->setAutoExclusive(true);
    }
    setting_ = false;
}

// ---- the window -------------------------------------------------------------------

TfrmParametry::TfrmParametry(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmParametry"));
    setWindowTitle(QStringLiteral("Parametry"));
    setKeyPreview(true);

    pgcParametry = new QTabWidget(this);
    pgcParametry->setObjectName(QStringLiteral("pgcParametry"));
    // The builders create all controls and must run before anything below that uses them, such as
    // gbxZnaczniki. The pages are made without a parent; addTab() hands them over to the tab
    // widget.
    tsFirmy = buildFirmy();
    tsFirmy2 = buildFirmy2();
    tsUzytkownika = buildUzytkownika();
    tsUzytkownika2 = buildUzytkownika2();
    pgcParametry->addTab(tsFirmy, QStringLiteral("Firmy"));
    pgcParametry->addTab(tsFirmy2, QStringLiteral("Firmy (c.d.)"));
    pgcParametry->addTab(tsUzytkownika, QStringLiteral("Użytkownika"));
    pgcParametry->addTab(tsUzytkownika2, QStringLiteral("Użytkownika (c.d.)"));

    sbtPomoc = new QToolButton(this);
    sbtPomoc->setObjectName(QStringLiteral("sbtPomoc"));
    sbtPomoc->setText(QStringLiteral("Pomoc"));
    sbtPomoc->setToolTip(QStringLiteral("Pomoc (F1)"));
    sbtDrukuj = new QToolButton(this);
    sbtDrukuj->setObjectName(QStringLiteral("sbtDrukuj"));
    sbtDrukuj->setText(QStringLiteral("Drukuj"));
    sbtDrukuj->setToolTip(QStringLiteral("Drukowanie (Ctrl+D)"));

    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Powrót do poprzedniej opcji programu"));
    btnZapisz = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnZapisz"));
    btnZapisz->setToolTip(QStringLiteral("Zapisanie wprowadzonych danych"));
    setButtonModalResult(btnAnuluj, mrCancel);
    // Neither button closes the window at once: the modal result leads to closeQuery(), which can
    // still refuse.
    setButtonModalResult(btnZapisz, mrOk);
    setCancelButton(btnAnuluj);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sbtPomoc);
    bottom->addWidget(sbtDrukuj);
    bottom->addStretch(1);
    bottom->addWidget(btnAnuluj);
    bottom->addWidget(btnZapisz);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcParametry, 1);
    layout->addLayout(bottom);

    // Decides which tabs are shown and, in closeQuery(), whether firm values are checked and
    // written. The firm pages are built and filled even when hidden, so code that looks up their
    // controls works for every user.
    firmPages_ = ZoUser && ZoUser->HasRight(Right::FirmParameters, false);
    if (firmPages_) {
        pgcParametry->setCurrentWidget(tsFirmy);
    } else {
        pgcParametry->setTabVisible(pgcParametry->indexOf(tsFirmy), false);
        pgcParametry->setTabVisible(pgcParametry->indexOf(tsFirmy2), false);
        pgcParametry->setCurrentWidget(tsUzytkownika);
    }
    gbxZnaczniki->setVisible(TestZnaczniki);

    connect(sbtDrukuj, &QToolButton::clicked, this, [] {
        // The printout is made from the parameter table, not from the controls, so values typed
        // here but not yet written are not taken from the window.
        if (DM) PrintParametry(DM->tblParams);
    });
    connect(sbtPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });
    onShow = [this] {
        // The values are loaded at the first show; later shows keep what the user has entered.
        if (!loaded_) LoadAll();
    };
    onCloseQuery = [this] { return closeQuery(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        QWidget* focus = focusWidget();
        // F1 works with any modifiers, while D needs exactly Ctrl. Setting key to 0 marks the key
        // as used up.
        if (key == Qt::Key_F1 || (key == Qt::Key_D && shift == Qt::ControlModifier)) {
            (key == Qt::Key_F1 ? sbtPomoc : sbtDrukuj)->click();
            key = 0;
            return;
        }
        if (key == Qt::Key_Delete)
            if (auto* edit = dynamic_cast<QLineEdit*>(focus); edit && chooserOnly(edit)) {
                edit->clear();
                key = 0;
                return;
            }
        // The escape-code list keeps its keys; Enter edits the code.
        if (focus == lvKody) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                EditEscCode();
                key = 0;
            }
            return;
        }
        // Reached just by keys that nothing above has used; here Enter and the other dialog keys
        // get their general meaning.
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    resize(860, 600);
}

QLineEdit* TfrmParametry::chooserEdit(QWidget* parent, const char* name, QWidget*& row)
{
    // The edit and its button share one row widget, returned through row. Other methods rely on
    // this nesting: edit->parentWidget() is the row, which they enable as a whole or search for
    // its button.
    row = new QWidget(parent);
    auto* edit = lineEdit(row, name);
    auto* button = new QToolButton(row);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    // Without focus of its own the button does not take it from the edit, so a click on it does
    // not fire editingFinished and start the account check before the chooser opens.
    button->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return edit;
}

QWidget* TfrmParametry::buildFirmy()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsFirmy"));
    QWidget* row = nullptr;
    // The reference to edit lets the helper fill the class member directly. The member must be set
    // before connect(), because the click handler copies the pointer's value at that moment.
    auto accountRow = [&](QGridLayout* grid, int r, const QString& caption, QLineEdit*& edit,
                          const char* name) {
        edit = chooserEdit(page, name, row);
        edit->setMaxLength(20);
        grid->addWidget(label(page, caption), r, 0);
        grid->addWidget(row, r, 1);
        // The row holds a single tool button, so the search needs no name.
        connect(row->findChild<QToolButton*>(), &QToolButton::clicked, this,
                [this, edit] { ChooseAccount(edit); });
    };

    auto* numeracja = group(page, QStringLiteral(" Numeracja dokumentów "));
    cbxNumeracja = check(numeracja, "cbxNumeracja",
                         QStringLiteral("Jednolita (ten sam wzorzec dla wszystkich dokumentów)"));
    (new QVBoxLayout(numeracja))->addWidget(cbxNumeracja);

    auto* konta = group(page, QStringLiteral(" Konta VAT "));
    auto* kontaGrid = new QGridLayout(konta);
    accountRow(kontaGrid, 0, QStringLiteral("VAT naliczony:"), cetVatNalicz, "cetVatNalicz");
    accountRow(kontaGrid, 1, QStringLiteral("VAT należny:"), cetVatNalez, "cetVatNalez");
    accountRow(kontaGrid, 2, QStringLiteral("VAT naliczony (nast. miesiąc) :"), cetVatNaliczNast,
               "cetVatNaliczNast");
    accountRow(kontaGrid, 3, QStringLiteral("VAT należny (nast. miesiąc) :"), cetVATNalezNast,
               "cetVATNalezNast");
    accountRow(kontaGrid, 4, QStringLiteral("Bez wpisu do rej. VAT (Ma) :"), cetNieRejVatMa,
               "cetNieRejVatMa");
    cetNieRejVatMa->setToolTip(
        QStringLiteral("Konto nie wywołujące wpisu do rejestru VAT, jeśli dekret odwołuje się do strony Ma"));

    auto* rejestr = group(page, QStringLiteral(" Rejestr VAT "));
    auto* rejestrLayout = new QGridLayout(rejestr);
    cbxWproZgoVat =
        check(rejestr, "cbxWproZgoVat", QStringLiteral("Wymagana zgodność kwoty VAT w dekretach i Rej. VAT"));
    cbxWproZgoNetto = check(rejestr, "cbxWproZgoNetto",
                            QStringLiteral("Wymagana zgodność kwoty netto w dekretach i Rej. VAT"));
    cbxVatWprow = check(rejestr, "cbxVatWprow", QStringLiteral("Wywołanie wpisu do rejestru VAT"));
    // The order of the two captions is the stored value: 0 for saving the document, 1 for the
    // second choice. The same holds for the other radio groups.
    rgpVatWprowTyp = new TParamRadioGroup(
        QStringLiteral("rgpVatWprowTyp"), QString(),
        {QStringLiteral("przy zapisie dokumentu"), QStringLiteral("po każdym dekrecie na koncie VAT")},
        rejestr);
    cbxAutoVat = check(rejestr, "cbxAutoVat", QStringLiteral("Automatyczne księgowanie VAT"));
    rgpAutoVatTyp = new TParamRadioGroup(
        QStringLiteral("rgpAutoVatTyp"), QString(),
        {QStringLiteral("przy zapisie dokumentu"), QStringLiteral("po wpisie do rejestru VAT")}, rejestr);
    cbxVatBezOdliczen =
        check(rejestr, "cbxVatBezOdliczen", QStringLiteral("Automatyczne księgowanie VAT bez odliczeń"));
    rejestrLayout->addWidget(cbxWproZgoVat, 0, 0, 1, 2);
    rejestrLayout->addWidget(cbxWproZgoNetto, 1, 0, 1, 2);
    rejestrLayout->addWidget(cbxVatWprow, 2, 0);
    rejestrLayout->addWidget(cbxAutoVat, 2, 1);
    rejestrLayout->addWidget(rgpVatWprowTyp, 3, 0);
    rejestrLayout->addWidget(rgpAutoVatTyp, 3, 1);
    rejestrLayout->addWidget(cbxVatBezOdliczen, 4, 0, 1, 2);
    auto* bezOdliczen = new QGridLayout;
    bezOdliczen->setContentsMargins(20, 0, 0, 0);
    accountRow(bezOdliczen, 0, QStringLiteral("Inny:"), cetVatInny, "cetVatInny");
    accountRow(bezOdliczen, 1, QStringLiteral("Paliwo:"), cetVatPaliwo, "cetVatPaliwo");
    accountRow(bezOdliczen, 2, QStringLiteral("Samochód:"), cetVatSamochod, "cetVatSamochod");
    rejestrLayout->addLayout(bezOdliczen, 5, 0, 1, 2);

    auto* krag = group(page, QStringLiteral(" Krąg kosztów "));
    auto* kragLayout = new QGridLayout(krag);
    cbxKragWprow = check(krag, "cbxKragWprow", QStringLiteral("Automatyczne księgowanie kręgu"));
    rgpKragWprowTyp = new TParamRadioGroup(
        QStringLiteral("rgpKragWprowTyp"), QString(),
        {QStringLiteral("przy zapisie dokumentu"), QStringLiteral("po dekrecie na koncie wywołującym")},
        krag);
    edtKragWyw = lineEdit(krag, "edtKragWyw", 255);
    cbxKragZgo = check(krag, "cbxKragZgo",
                       QStringLiteral("Wymagana zgodność kwot na kontach wywołujących (WN)\ni koncie "
                                      "zamykającym (MA)"));
    kragLayout->addWidget(cbxKragWprow, 0, 0, 1, 2);
    kragLayout->addWidget(rgpKragWprowTyp, 1, 0, 1, 2);
    kragLayout->addWidget(
        label(krag, QStringLiteral("Konta wywołujące automatyczne księgowanie kręgu kosztów:")), 2, 0, 1, 2);
    kragLayout->addWidget(edtKragWyw, 3, 0, 1, 2);
    kragLayout->addWidget(label(krag, QStringLiteral("Konto zamykające księgowanie kręgu kosztów:")), 4, 0, 1,
                          2);
    cetKragZam = chooserEdit(krag, "cetKragZam", row);
    // Twenty characters, the same limit as accountRow() sets for the other account fields.
    cetKragZam->setMaxLength(20);
    kragLayout->addWidget(row, 5, 0, 1, 2);
    connect(row->findChild<QToolButton*>(), &QToolButton::clicked, this,
            [this] { ChooseAccount(cetKragZam); });
    kragLayout->addWidget(cbxKragZgo, 6, 0, 1, 2);

    auto* kursy = group(page, QStringLiteral(" Różnice kursowe "));
    auto* kursyGrid = new QGridLayout(kursy);
    accountRow(kursyGrid, 0, QStringLiteral("Konto dodatnich r. kursowych:"), cetDodRozKur, "cetDodRozKur");
    accountRow(kursyGrid, 1, QStringLiteral("Konto ujemnych r. kursowych:"), cetUjRozKur, "cetUjRozKur");

    auto* wydruki = group(page, QStringLiteral(" Wydruki "));
    auto* wydrukiGrid = new QGridLayout(wydruki);
    cbxDruZam = check(wydruki, "cbxDruZam",
                      QStringLiteral("Drukuj na wydrukach \"ZAMKNIĘTY\" dla zamkniętych miesięcy"));
    cbxVat7Oryginal =
        check(wydruki, "cbxVat7Oryginal", QStringLiteral("Wydruk VAT-7 na oryginalnym formularzu"));
    edtVat7MargLewy1 = lineEdit(wydruki, "edtVat7MargLewy1", 4);
    edtVat7MargGora1 = lineEdit(wydruki, "edtVat7MargGora1", 4);
    edtVat7MargLewy2 = lineEdit(wydruki, "edtVat7MargLewy2", 4);
    edtVat7MargGora2 = lineEdit(wydruki, "edtVat7MargGora2", 4);
    for (QLineEdit* e : {edtVat7MargLewy1, edtVat7MargGora1, edtVat7MargLewy2, edtVat7MargGora2})
        e->setMaximumWidth(60);
    wydrukiGrid->setColumnStretch(5, 1);
    wydrukiGrid->addWidget(cbxDruZam, 0, 0, 1, 6);
    wydrukiGrid->addWidget(cbxVat7Oryginal, 1, 0, 1, 6);
    wydrukiGrid->addWidget(label(wydruki, QStringLiteral("Strona 1:")), 2, 0);
    wydrukiGrid->addWidget(label(wydruki, QStringLiteral("lewy:")), 2, 1);
    wydrukiGrid->addWidget(edtVat7MargLewy1, 2, 2);
    wydrukiGrid->addWidget(label(wydruki, QStringLiteral("górny:")), 2, 3);
    wydrukiGrid->addWidget(edtVat7MargGora1, 2, 4);
    wydrukiGrid->addWidget(label(wydruki, QStringLiteral("Strona 2:")), 3, 0);
    wydrukiGrid->addWidget(label(wydruki, QStringLiteral("lewy:")), 3, 1);
    wydrukiGrid->addWidget(edtVat7MargLewy2, 3, 2);
    wydrukiGrid->addWidget(label(wydruki, QStringLiteral("górny:")), 3, 3);
    wydrukiGrid->addWidget(edtVat7MargGora2, 3, 4);

    auto* odswiezanie = group(page, QStringLiteral("Odświeżanie bazy danych"));
    auto* odswiezanieLayout = new QHBoxLayout(odswiezanie);
    // The spin box keeps the interval between 0 and 300 seconds.
    edtRefresh = spin(odswiezanie, "edtRefresh", 0, 300);
    odswiezanieLayout->addWidget(label(odswiezanie, QStringLiteral("Co")));
    odswiezanieLayout->addWidget(edtRefresh);
    odswiezanieLayout->addWidget(label(odswiezanie, QStringLiteral("sekund")));
    odswiezanieLayout->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(numeracja);
    left->addWidget(konta);
    left->addWidget(rejestr);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(krag);
    right->addWidget(kursy);
    right->addWidget(wydruki);
    right->addWidget(odswiezanie);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Connected after the controls are built, so their creation does not run the handlers.
    connect(cbxNumeracja, &QCheckBox::toggled, this, [this] { NumeracjaClicked(); });
    connect(cbxVat7Oryginal, &QCheckBox::toggled, this, [this] { Vat7OryginalChanged(); });
    connect(cbxVatBezOdliczen, &QCheckBox::toggled, this, [this] { VatBezOdliczenChanged(); });
    // editingFinished comes when the user leaves the field or presses Enter, not on setText().
    // Values filled in by LoadAll() or by a chooser therefore do not start the check.
    for (QLineEdit* e : {cetVatNalicz, cetVatNalez, cetVatNaliczNast, cetVATNalezNast, cetNieRejVatMa,
                         cetKragZam, cetDodRozKur, cetUjRozKur})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { AccountExit(e); });
    return page;
}

QWidget* TfrmParametry::buildFirmy2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsFirmy2"));
    QWidget* row = nullptr;

    // The captions come from a shared list, and the position in it is what Values() returns for
    // this group.
    rgpWersjaTB = new TParamRadioGroup(QStringLiteral("rgpWersjaTB"), QStringLiteral(" Wersja bilansu "),
                                       WersjaTBItems(), page);

    auto* podatek = group(page, QStringLiteral(" Podatek dochodowy "));
    auto* podatekGrid = new QGridLayout(podatek);
    cobRWTyp = combo(podatek, "cobRWTyp", RachWynItems());
    podatekGrid->addWidget(label(podatek, QStringLiteral("Wg RZiS :")), 0, 0);
    podatekGrid->addWidget(cobRWTyp, 0, 1);
    // Works like accountRow() on the first page, with the difference that the button opens the
    // chooser of account groups and no length limit is set.
    auto groupRow = [&](int r, const QString& caption, QLineEdit*& edit, const char* name) {
        edit = chooserEdit(podatek, name, row);
        podatekGrid->addWidget(label(podatek, caption), r, 0);
        podatekGrid->addWidget(row, r, 1);
        connect(row->findChild<QToolButton*>(), &QToolButton::clicked, this,
                [this, edit] { ChooseGrupa(edit); });
    };
    groupRow(1, QStringLiteral("Koszty nie stan. K.U.P."), cetGrupaKUP, "cetGrupaKUP");
    groupRow(2, QStringLiteral("Przychody nie zwiększające podstawy opod."), cetPrzychody, "cetPrzychody");
    groupRow(3, QStringLiteral("Zwiększenia przychodu:"), cetZwiekszeniaPrzych, "cetZwiekszeniaPrzych");

    auto* import = group(page, QStringLiteral(" Import "));
    auto* importLayout = new QHBoxLayout(import);
    cetSymbolFA = chooserEdit(import, "cetSymbolFA", row);
    // The journal symbol is limited to three characters.
    cetSymbolFA->setMaxLength(3);
    importLayout->addWidget(label(import, QStringLiteral("Symbol dziennika do importu z modułu FA :")));
    importLayout->addWidget(row);
    connect(row->findChild<QToolButton*>(), &QToolButton::clicked, this, [this] { ChooseSymbol(); });

    gbxZnaczniki = group(page, QStringLiteral(" Znaczniki "), "gbxZnaczniki");
    cbxZnacznikWynikowe = check(gbxZnaczniki, "cbxZnacznikWynikowe",
                                QStringLiteral("Wymagany znacznik w dekretach na kontach zespołów 4 i 7"));
    (new QVBoxLayout(gbxZnaczniki))->addWidget(cbxZnacznikWynikowe);

    auto* kartoteki = group(page, QStringLiteral(" Konta analityczne z kartotek "));
    auto* kartotekiGrid = new QGridLayout(kartoteki);
    cbxKartoteki = combo(kartoteki, "cbxKartoteki", KartotekiFixed());
    // One spin box serves all the kinds in cbxKartoteki. KartotekiChanged() fills it for the
    // selected kind, and MaskaKartChanged() writes it back under that kind's key.
    cxedMaskaKart = spin(kartoteki, "cxedMaskaKart", 1, 9);
    cbxNumeracjaAnalityki =
        check(kartoteki, "cbxNumeracjaAnalityki", QStringLiteral("Numer analityki kontrahentów według:"));
    rgrNumeracjaAnalityki = new TParamRadioGroup(
        QStringLiteral("rgrNumeracjaAnalityki"), QString(),
        {QStringLiteral("NIP (bez separatorów)"), QStringLiteral("INDEKS kontrahenta")}, kartoteki);
    kartotekiGrid->addWidget(cbxKartoteki, 0, 0, 1, 2);
    kartotekiGrid->addWidget(label(kartoteki, QStringLiteral("Liczba cyfr numeru konta z kartoteki :")), 1,
                             0);
    kartotekiGrid->addWidget(cxedMaskaKart, 1, 1);
    kartotekiGrid->addWidget(cbxNumeracjaAnalityki, 2, 0, 1, 2);
    kartotekiGrid->addWidget(rgrNumeracjaAnalityki, 3, 0, 1, 2);

    rgpDeklVAT =
        new TParamRadioGroup(QStringLiteral("rgpDeklVAT"), QStringLiteral("Rozliczanie podatku VAT"),
                             {QStringLiteral("Miesięcznie (VAT-7)"), QStringLiteral("Kwartalnie (VAT-7K)"),
                              QStringLiteral("Kwartalnie (VAT-7D)")},
                             page);

    // Both combo boxes use this list and store the position: 0 is "Testowego", 1 is
    // "Rzeczywistego". Changing the order would silently redirect stored settings.
    const QStringList systems = {QStringLiteral("Testowego"), QStringLiteral("Rzeczywistego")};
    auto* edeklaracje = group(page, QStringLiteral("e-Deklaracje"));
    auto* edeklLayout = new QHBoxLayout(edeklaracje);
    cbxSystemEDeklaracji = combo(edeklaracje, "cbxSystemEDeklaracji", systems);
    edeklLayout->addWidget(label(edeklaracje, QStringLiteral("Dane wysyłaj do systemu:")));
    edeklLayout->addWidget(cbxSystemEDeklaracji, 1);
    auto* jpk = group(page, QStringLiteral("Jednolity Plik Kontrolny"));
    auto* jpkLayout = new QHBoxLayout(jpk);
    cbxSerwerJPK = combo(jpk, "cbxSerwerJPK", systems);
    jpkLayout->addWidget(label(jpk, QStringLiteral("Dane wysyłaj do systemu:")));
    jpkLayout->addWidget(cbxSerwerJPK, 1);

    auto* wiekowanie = group(page, QStringLiteral("Wiekowanie rozrachunków "));
    auto* wiekGrid = new QGridLayout(wiekowanie);
    const QStringList roman = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                               QStringLiteral("IV"), QStringLiteral("V")};
    // The fixed ends of the periods look like the read-only fields they are.
    QPalette readOnlyLook = palette();
    readOnlyLook.setColor(QPalette::Base, readOnlyLook.color(QPalette::Window));
    // Allows up to three digits and also an empty field. A validator restrains typing, not
    // setText(), so a stored value that is no number can still appear.
    auto* days = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    for (int i = 0; i < 5; ++i) {
        medOkresOd[i] = lineEdit(wiekowanie, "", 3);
        // The names count from 1 while the arrays count from 0: medOkresOd[0] is "medOkresOd1".
        medOkresOd[i]->setObjectName(QStringLiteral("medOkresOd%1").arg(i + 1));
        medOkresOd[i]->setReadOnly(true);
        medOkresOd[i]->setFocusPolicy(Qt::NoFocus);
        medOkresOd[i]->setMaximumWidth(50);
        medOkresOd[i]->setPalette(readOnlyLook);
        medOkresOd[i]->setText(QStringLiteral("000"));
        wiekGrid->addWidget(label(wiekowanie, QStringLiteral("Okres %1:").arg(roman.at(i))), i, 0);
        wiekGrid->addWidget(label(wiekowanie, QStringLiteral("od")), i, 1);
        wiekGrid->addWidget(medOkresOd[i], i, 2);
        wiekGrid->addWidget(label(wiekowanie, QStringLiteral("do")), i, 3);
        // The first four periods have an upper bound to type in. The fifth ends at the fixed 999
        // set below, so medOkres has no element for it.
        if (i < 4) {
            medOkres[i] = lineEdit(wiekowanie, "", 3);
            medOkres[i]->setObjectName(QStringLiteral("medOkres%1").arg(i + 1));
            medOkres[i]->setValidator(days);
            medOkres[i]->setMaximumWidth(50);
            wiekGrid->addWidget(medOkres[i], i, 4);
            // i is captured by value, so each field reports its own index; OkresChanged() then
            // sets the start of the next period.
            connect(medOkres[i], &QLineEdit::textChanged, this, [this, i] { OkresChanged(i); });
        }
        wiekGrid->addWidget(label(wiekowanie, QStringLiteral("dni")), i, 5);
    }
    medOkresDo5 = lineEdit(wiekowanie, "medOkresDo5", 3);
    medOkresDo5->setReadOnly(true);
    medOkresDo5->setFocusPolicy(Qt::NoFocus);
    medOkresDo5->setMaximumWidth(50);
    medOkresDo5->setPalette(readOnlyLook);
    wiekGrid->setColumnStretch(6, 1);
    medOkresDo5->setText(QStringLiteral("999"));
    wiekGrid->addWidget(medOkresDo5, 4, 4);

    auto* left = new QVBoxLayout;
    left->addWidget(rgpWersjaTB);
    left->addWidget(podatek);
    left->addWidget(import);
    left->addWidget(gbxZnaczniki);
    left->addWidget(kartoteki);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(rgpDeklVAT);
    right->addWidget(edeklaracje);
    right->addWidget(jpk);
    right->addWidget(wiekowanie);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Connected at the end of the builder, after the combo box has its fixed items. Adding the
    // first item already changes the current index, which would otherwise read a parameter during
    // construction.
    connect(cbxKartoteki, &QComboBox::currentIndexChanged, this, [this] { KartotekiChanged(); });
    connect(cbxNumeracjaAnalityki, &QCheckBox::toggled, this, [this] { NumeracjaAnalitykiChanged(); });
    connect(cxedMaskaKart, &QSpinBox::valueChanged, this, [this] { MaskaKartChanged(); });
    return page;
}

QWidget* TfrmParametry::buildUzytkownika()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsUzytkownika"));

    auto* plan = group(page, QStringLiteral(" Plan kont "));
    auto* planLayout = new QVBoxLayout(plan);
    cbxFiltrowanieKont =
        check(plan, "cbxFiltrowanieKont", QStringLiteral("Filtruj konta przy wywołaniu z dekretu"));
    cbxFiltrowanieKontZawsze =
        check(plan, "cbxFiltrowanieKontZawsze", QStringLiteral("Filtruj konta gdy to możliwe"));
    cbxPodpowiadanieKont =
        check(plan, "cbxPodpowiadanieKont", QStringLiteral("Podpowiadaj numer konta w dekrecie"));
    for (QWidget* w : {cbxFiltrowanieKont, cbxFiltrowanieKontZawsze, cbxPodpowiadanieKont})
        planLayout->addWidget(w);

    auto* wydruki = group(page, QStringLiteral(" Wydruki "));
    auto* wydrukiLayout = new QHBoxLayout(wydruki);
    edtMargines = spin(wydruki, "edtMargines", 0, 20);
    wydrukiLayout->addWidget(label(wydruki, QStringLiteral("Górny margines wydruku [mm]:")));
    wydrukiLayout->addWidget(edtMargines);
    wydrukiLayout->addStretch(1);

    auto* przelewy = group(page, QStringLiteral(" Przelewy "));
    auto* przelewyGrid = new QGridLayout(przelewy);
    rgpWersjaPrzel = new TParamRadioGroup(
        QStringLiteral("rgpWersjaPrzel"), QStringLiteral("Wersja przelewu"),
        {QStringLiteral("Pełny wydruk"), QStringLiteral("Druk na oryginale (A4)")}, przelewy);
    cbxPrzelewOdc = combo(przelewy, "cbxPrzelewOdc", {QStringLiteral("Dwa"), QStringLiteral("Cztery")});
    // Negative values are allowed here, so both shifts can go either way, by 10 at most.
    edtPrzelPrawo = spin(przelewy, "edtPrzelPrawo", -10, 10);
    edtPrzelDol = spin(przelewy, "edtPrzelDol", -10, 10);
    edtPrzelPrawo->setMaximumWidth(70);
    edtPrzelDol->setMaximumWidth(70);
    chbPrzelAdresy = check(przelewy, "chbPrzelAdresy", QStringLiteral("Wydruk adresów"));
    chbPrzelBezp = check(przelewy, "chbPrzelBezp", QStringLiteral("Ostrzegaj przed bezpośrednim wydrukiem"));
    przelewyGrid->addWidget(rgpWersjaPrzel, 0, 0, 1, 4);
    przelewyGrid->addWidget(label(przelewy, QStringLiteral("Pełny wydruk: liczba odcinków:")), 1, 0, 1, 2);
    przelewyGrid->addWidget(cbxPrzelewOdc, 1, 2, 1, 2);
    przelewyGrid->addWidget(label(przelewy, QStringLiteral("Prawo:")), 2, 0);
    przelewyGrid->addWidget(edtPrzelPrawo, 2, 1);
    przelewyGrid->addWidget(label(przelewy, QStringLiteral("Dół:")), 2, 2);
    przelewyGrid->addWidget(edtPrzelDol, 2, 3);
    przelewyGrid->addWidget(chbPrzelAdresy, 3, 0, 1, 4);
    przelewyGrid->addWidget(chbPrzelBezp, 4, 0, 1, 4);

    auto* tekstowe = group(page, QStringLiteral(" Wydruki tekstowe: "));
    auto* tekstGrid = new QGridLayout(tekstowe);
    edtSzer = spin(tekstowe, "edtSzer", 0, 999);
    edtWys = spin(tekstowe, "edtWys", 0, 999);
    edtGora = spin(tekstowe, "edtGora", 0, 999);
    edtDol = spin(tekstowe, "edtDol", 0, 999);
    edtLewo = spin(tekstowe, "edtLewo", 0, 999);
    edtPrawo = spin(tekstowe, "edtPrawo", 0, 999);
    cbxStyl = combo(tekstowe, "cbxStyl", {QStringLiteral("Pica"), QStringLiteral("Elite")});
    cbxPapier = combo(tekstowe, "cbxPapier", {QStringLiteral("Folio"), QStringLiteral("Sheet")});
    cbxPodglad =
        combo(tekstowe, "cbxPodglad", {QStringLiteral("Pojedyncza strona"), QStringLiteral("Ciągły")});
    // The position in this list matters beyond storage: ModelChanged() and EditEscCode() allow
    // work on the escape codes just for index 0.
    cbxModel = combo(tekstowe, "cbxModel", TextPrinterModels());
    ckbCondens = check(tekstowe, "ckbCondens", QStringLiteral("Druk skondensowany"));
    ckbBezPolskich = check(tekstowe, "ckbBezPolskich", QStringLiteral("Bez polskich znaków"));
    lvKody = new QTreeWidget(tekstowe);
    lvKody->setObjectName(QStringLiteral("lvKody"));
    lvKody->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kod")});
    lvKody->setRootIsDecorated(false);
    lvKody->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    int r = 0;
    // Lays out two captioned controls on one grid row and moves r on. The calls below that use r++
    // do the same for single rows, so their order is the order on the screen.
    auto pair = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        tekstGrid->addWidget(label(tekstowe, a), r, 0);
        tekstGrid->addWidget(wa, r, 1);
        tekstGrid->addWidget(label(tekstowe, b), r, 2);
        tekstGrid->addWidget(wb, r, 3);
        ++r;
    };
    pair(QStringLiteral("Szerokość:"), edtSzer, QStringLiteral("Wysokość:"), edtWys);
    pair(QStringLiteral("Margines górny:"), edtGora, QStringLiteral("dolny:"), edtDol);
    pair(QStringLiteral("Margines lewy:"), edtLewo, QStringLiteral("prawy:"), edtPrawo);
    pair(QStringLiteral("Czcionka:"), cbxStyl, QStringLiteral("Papier:"), cbxPapier);
    tekstGrid->addWidget(label(tekstowe, QStringLiteral("Podgląd:")), r, 0);
    tekstGrid->addWidget(cbxPodglad, r++, 1, 1, 3);
    tekstGrid->addWidget(ckbCondens, r++, 0, 1, 4);
    tekstGrid->addWidget(label(tekstowe, QStringLiteral("Emulacja:")), r, 0);
    tekstGrid->addWidget(cbxModel, r++, 1, 1, 3);
    tekstGrid->addWidget(ckbBezPolskich, r++, 0, 1, 4);
    tekstGrid->addWidget(label(tekstowe, QStringLiteral("Kody sterujące:")), r++, 0, 1, 4);
    tekstGrid->addWidget(lvKody, r++, 0, 1, 4);

    auto* left = new QVBoxLayout;
    left->addWidget(plan);
    left->addWidget(wydruki);
    left->addWidget(przelewy);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(tekstowe, 1);

    connect(cbxModel, &QComboBox::currentIndexChanged, this, [this] { ModelChanged(); });
    connect(lvKody, &QTreeWidget::itemDoubleClicked, this, [this] { EditEscCode(); });
    // Without the code editor the code is typed into the list: it becomes the row's code.
    connect(lvKody, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Column 1 shows the code, and the list under UserRole is what escCodes() saves, so typed
        // text must be copied there. setData() fires itemChanged again, but the second call finds
        // the same list and changes nothing. During loading the guard keeps an empty list from
        // being replaced by a list with one empty string.
        if (!loading_ && column == 1) item->setData(1, Qt::UserRole, QStringList{item->text(1)});
    });
    return page;
}

QWidget* TfrmParametry::buildUzytkownika2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsUzytkownika2"));
    auto* layout = new QVBoxLayout(page);
    // Creates the box, stores it in the member and adds it to the layout. The name must match the
    // catalogue, and fromUtf8() is needed because the captions contain Polish letters.
    auto add = [&](QCheckBox*& box, const char* name, const char* caption) {
        box = check(page, name, QString::fromUtf8(caption));
        layout->addWidget(box);
    };
    add(cbxWydrukBezp, "cbxWydrukBezp", "Wydruk bezpośrednio na drukarkę");
    add(cbxStaryWydruk, "cbxStaryWydruk", "Wymuszaj stary sposób drukowania");
    add(cbxAutomatycznyPodajnik, "cbxAutomatycznyPodajnik", "Automatyczny wybór podajnika");
    add(cbxKoloryKont, "cbxKoloryKont", "Plan kont - oznacz typy kont kolorami");
    add(cbxKoloryRozrach, "cbxKoloryRozrach", "Rozrachunki - przeterminowane na czerwono");
    add(cbxOpisRozrachunku, "cbxOpisRozrachunku", "Rozrachunki - drukuj opis w zest. pozycji");
    add(cbxRozrachDokInfo, "cbxRozrachDokInfo", "Rozrachunki - pokazuj informację o dokumencie");
    add(cbxZmieniajDatyDok, "cbxZmieniajDatyDok", "Dokumenty - daty operacji, dowodu od daty księgowania");
    add(cbxKolorujUjemne, "cbxKolorujUjemne", "Dekrety - kwoty ujemne na czerwono");
    add(cbxAskPrzelew, "cbxAskPrzelew", "Pytaj o wystawienie pustego przelewu");
    add(cbxDrukDekret, "cbxDrukDekret", "Drukuj dekretację dokumentu");
    add(cbxDokumentRazem, "cbxDokumentRazem", "Wydruk dokumentów - nie rozbijaj na strony");
    add(cbxOpisWZestZapisow, "cbxOpisWZestZapisow", "Wydruk zapisów na poj. koncie - drukuj pełny opis");
    layout->addStretch(1);
    return page;
}

// ---- values -----------------------------------------------------------------------

TParamValues TfrmParametry::Values() const
{
    TParamValues values;
    for (const ParamDef& def : ParamCatalogue()) {
        const QString name = QString::fromUtf8(def.control);
        // Three kinds of entries are skipped: those without a control, those whose control was
        // already read for another parameter, and the digit counts, which MaskaKartChanged()
        // writes by itself.
        if (name.isEmpty() || values.contains(name) || def.form == ParamForm::Digits) continue;
        QWidget* w = findChild<QWidget*>(name);
        // The type of the control decides the form of the value: "T" or "N" for a check box, a
        // position for a radio group or combo box, a number for a spin box, the text for an edit.
        // A name with no such control adds nothing to the result.
        if (auto* c = dynamic_cast<QCheckBox*>(w))
            values.insert(name, c->isChecked() ? kT : kN);
        else if (auto* g = dynamic_cast<TParamRadioGroup*>(w))
            values.insert(name, QString::number(g->itemIndex()));
        else if (auto* cb = dynamic_cast<QComboBox*>(w))
            values.insert(name, def.form == ParamForm::ItemText ? cb->currentText()
                                                                : QString::number(cb->currentIndex()));
        else if (auto* s = dynamic_cast<QSpinBox*>(w))
            values.insert(name, QString::number(s->value()));
        else if (auto* e = dynamic_cast<QLineEdit*>(w))
            values.insert(name, e->text());
    }
    return values;
}

void TfrmParametry::SetValues(const TParamValues& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        QWidget* w = findChild<QWidget*>(it.key());
        const ParamDef* def = FindParamByControl(it.key());
        bool isIndex = false;
        // The conversion is tried for every value, and isIndex tells whether it worked. A radio
        // group or combo box then shows no choice instead of falling back to item 0.
        const int index = it.value().toInt(&isIndex);
        if (auto* c = dynamic_cast<QCheckBox*>(w)) {
            c->setChecked(it.value() == kT);
        } else if (auto* g = dynamic_cast<TParamRadioGroup*>(w)) {
            g->setItemIndex(isIndex ? index : -1);
        } else if (auto* cb = dynamic_cast<QComboBox*>(w)) {
            if (def && def->form == ParamForm::ItemText)
                cb->setCurrentIndex(cb->findText(it.value()));
            else
                cb->setCurrentIndex(isIndex && index >= 0 && index < cb->count() ? index : -1);
        } else if (auto* s = dynamic_cast<QSpinBox*>(w)) {
            // A text that is no number arrives as 0, which the spin box moves into its range;
            // cxedMaskaKart, for example, would show 1.
            s->setValue(index);
        } else if (auto* e = dynamic_cast<QLineEdit*>(w)) {
            e->setText(it.value());
        }
    }
}

QMap<QString, QString> TfrmParametry::escCodes() const
{
    QMap<QString, QString> codes;
    for (int i = 0; i < lvKody->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvKody->topLevelItem(i);
        // The first entry of the list is the code in force. value(0) returns an empty string for
        // an empty list, so a name without a code is still included, with an empty one. Rows with
        // equal names would leave just the last code.
        codes.insert(item->text(0), item->data(1, Qt::UserRole).toStringList().value(0));
    }
    return codes;
}

void TfrmParametry::LoadAll()
{
    // Set before the reading starts, so a failed load is reported once and not repeated at the
    // next show.
    loaded_ = true;
    loading_ = true;
    TParamValues values;
    try {
        values = LoadParamValues();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // The stored numbering, against which NumeracjaClicked() and closeQuery() later judge whether
    // the user has changed it.
    NumeracjaRemembered = values.value(QStringLiteral("cbxNumeracja")) == kT;
    SetValues(values);

    // The user dictionaries follow the six fixed kinds, each with its id.
    KartotekiIds.clear();
    for (const auto& [id, nazwa] : UserDictionaries()) {
        cbxKartoteki->addItem(nazwa);
        // Filled in step with the combo box, so the id for item index is KartotekiIds[index - 6].
        // Item 7, for instance, is the second user dictionary and uses KartotekiIds[1].
        KartotekiIds << id;
    }
    cbxKartoteki->setCurrentIndex(0);

    // The escape codes: the names of the text printouts, then each one's code.
    lvKody->clear();
    {
        // The wait cursor lasts to the end of this block, which covers reading the codes and
        // building the rows.
        widgets::WaitCursor wait;
        const auto& names = services::ledger().escCodeNames;
        const QStringList list = names ? names() : QStringList();
        const QMap<QString, QString> codes = ReadEscCodes(list);
        // Without an external code editor the rows are made editable and the code is typed
        // straight into the list.
        const bool typed = !services::ledger().editEscCode;
        for (const QString& name : list) {
            const QString code = codes.value(name);
            auto* item = new QTreeWidgetItem(lvKody, {name, code});
            // An empty code is kept as an empty list, not as a list with an empty string.
            item->setData(1, Qt::UserRole, code.isEmpty() ? QStringList() : QStringList{code});
            if (typed) item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        if (typed)
            lvKody->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    }

    // The handlers are called directly because a control whose stored value equals its initial one
    // sends no change signal, and its dependent fields would keep their initial state.
    Vat7OryginalChanged();
    // VatBezOdliczenChanged() returns at once while loading_ is set, so the rows are switched off
    // here instead.
    if (!cbxVatBezOdliczen->isChecked())
        for (QLineEdit* e : {cetVatInny, cetVatPaliwo, cetVatSamochod})
            e->parentWidget()->setEnabled(false);
    // loading_ must still be set here: otherwise this call would replace the radio choice just
    // loaded, and OkresChanged() could interrupt the opening of the window with a message.
    NumeracjaAnalitykiChanged();
    KartotekiChanged();
    for (int i = 0; i < 4; ++i)
        OkresChanged(i);
    ModelChanged();
    loading_ = false;

    // A chooser not built yet: its button is off and the field takes a typed value.
    const auto& w = services::windows();
    // Account fields stay open to typing even with a chooser, since AccountExit() can check a
    // typed number. The group and symbol fields below become read-only when their chooser exists.
    for (QLineEdit* e : {cetVatNalicz, cetVatNalez, cetVatNaliczNast, cetVATNalezNast, cetNieRejVatMa,
                         cetVatInny, cetVatPaliwo, cetVatSamochod, cetKragZam, cetDodRozKur, cetUjRozKur})
        e->parentWidget()->findChild<QToolButton*>()->setEnabled(bool(w.chooseKonto));
    for (QLineEdit* e : {cetGrupaKUP, cetPrzychody, cetZwiekszeniaPrzych}) {
        e->parentWidget()->findChild<QToolButton*>()->setEnabled(bool(w.chooseGrupaKont));
        e->setReadOnly(bool(w.chooseGrupaKont));
    }
    cetSymbolFA->parentWidget()->findChild<QToolButton*>()->setEnabled(bool(w.chooseSymbol));
    cetSymbolFA->setReadOnly(bool(w.chooseSymbol));
}

// ---- field handlers ---------------------------------------------------------------

void TfrmParametry::NumeracjaClicked()
{
    // Leaves when the box is back at its remembered state, so the posted documents are looked up
    // just for a real change.
    if (loading_ || cbxNumeracja->isChecked() == NumeracjaRemembered) return;
    if (!AnyDocumentPosted()) return;
    ShowInformation(QStringLiteral("Tego ustawienia nie można zmienić, gdyż są zaksięgowane dokumenty."));
    loading_ = true;
    // Puts the old state back. This fires toggled again, and loading_ makes that nested call
    // return at once.
    cbxNumeracja->setChecked(NumeracjaRemembered);
    loading_ = false;
}

void TfrmParametry::Vat7OryginalChanged()
{
    // Takes no notice of loading_, so LoadAll() can use it to set the initial state.
    for (QLineEdit* e : {edtVat7MargLewy1, edtVat7MargGora1, edtVat7MargLewy2, edtVat7MargGora2})
        e->setEnabled(cbxVat7Oryginal->isChecked());
}

void TfrmParametry::VatBezOdliczenChanged()
{
    if (loading_) return;
    const bool on = cbxVatBezOdliczen->isChecked();
    for (QLineEdit* e : {cetVatInny, cetVatPaliwo, cetVatSamochod}) {
        QWidget* row = e->parentWidget();
        // Done just when the row was off: the stored account is read again, under the edit's
        // object name, and replaces whatever the field held. A row that is already on keeps what
        // the user typed.
        if (on && !row->isEnabled()) e->setText(LoadParamValue(e->objectName()));
        row->setEnabled(on);
    }
}

void TfrmParametry::KartotekiChanged()
{
    const int index = cbxKartoteki->currentIndex();
    if (index < 0) return;
    // Items 0 to 5 are the fixed kinds and use id 0; from 6 on the id comes from KartotekiIds.
    // MaskaKartChanged() must build the key in the same way, or the digit count would be written
    // under another kind.
    const QString key = DigitsKey(index, index >= 6 ? KartotekiIds.value(index - 6) : 0);
    QString stored;
    GetRokParam(key, stored);
    const bool wasLoading = loading_;
    // Showing the stored count must not make MaskaKartChanged() write it back. The former value of
    // loading_ is restored, not false, because LoadAll() calls this method while it is still
    // loading.
    loading_ = true;
    cxedMaskaKart->setValue(DigitsCount(stored));
    loading_ = wasLoading;
    // The digit count is hidden for the first kind when its numbers follow the NIP or the
    // contractor's index.
    cxedMaskaKart->setVisible(!(index == 0 && cbxNumeracjaAnalityki->isChecked()));
}

void TfrmParametry::NumeracjaAnalitykiChanged()
{
    const bool on = cbxNumeracjaAnalityki->isChecked();
    rgrNumeracjaAnalityki->setEnabled(on);
    // When the user clicks the box, the radio choice is preset from IND_KONTRAH: "T" selects item
    // 1, the index, and anything else item 0, the NIP. During loading the choice already set by
    // SetValues() is kept.
    if (!loading_) {
        QString ind;
        GetFirmParam(QStringLiteral("IND_KONTRAH"), ind);
        rgrNumeracjaAnalityki->setItemIndex(ind == kT ? 1 : 0);
    }
    // The visibility of the digit count depends on this check box, so it is worked out again.
    KartotekiChanged();
}

void TfrmParametry::MaskaKartChanged()
{
    const int index = cbxKartoteki->currentIndex();
    if (loading_ || index < 0) return;
    try {
        // Set at once and not on saving, because the spin box shows one kind at a time and its
        // value would be lost when another is selected. closeQuery() later settles such changes
        // through FinishParamUpdates().
        SetRokParam(DigitsKey(index, index >= 6 ? KartotekiIds.value(index - 6) : 0),
                    DigitsMask(cxedMaskaKart->value()));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

void TfrmParametry::OkresChanged(int index)
{
    QLineEdit* bound = medOkres[index];
    const QString text = bound->text().trimmed();
    bool ok = false;
    const int days = text.toInt(&ok);
    // An empty bound is allowed and gives the next period the start "000"; any other text must be
    // a whole number.
    if (!text.isEmpty() && !ok) {
        if (loading_) return; // shown as stored; the save check names it
        bound->setFocus();
        ShowInformation(QStringLiteral("Należy wpisać liczbę dni."));
        return;
    }
    // The next period starts one day after this bound, padded to three digits: 30 gives "031" and
    // 7 gives "008". index runs from 0 to 3, so index + 1 stays within the five starts, and the
    // first one keeps its "000".
    medOkresOd[index + 1]->setText(
        text.isEmpty() ? QStringLiteral("000") : QStringLiteral("%1").arg(days + 1, 3, 10, QLatin1Char('0')));
}

void TfrmParametry::ModelChanged()
{
    // The codes can be changed just for the first model in the list. EditEscCode() tests the same
    // index, so a change to this condition has to be made in both places.
    lvKody->setEnabled(cbxModel->currentIndex() == 0);
}

void TfrmParametry::EditEscCode()
{
    const auto& edit = services::ledger().editEscCode;
    QTreeWidgetItem* item = lvKody->currentItem();
    // Without an external editor this returns, and a double click is left to the list's own
    // editing.
    if (!edit || !item || cbxModel->currentIndex() != 0) return;
    QStringList codes = item->data(1, Qt::UserRole).toStringList();
    const QString old = codes.value(0);
    const QString code = edit(item->text(0), old);
    // An empty answer removes the code. value(0) below then yields an empty string, so the row's
    // text is emptied too.
    if (code.isEmpty()) {
        codes.clear();
    } else if (code != old) {
        codes.prepend(code);
    }
    item->setData(1, Qt::UserRole, codes);
    item->setText(1, codes.value(0));
}

void TfrmParametry::focusControl(QWidget* control)
{
    // Callers pass the result of findChild(), which is null when no control has that name.
    if (!control) return;
    for (QWidget* page : {tsFirmy, tsFirmy2, tsUzytkownika, tsUzytkownika2})
        if (page->isAncestorOf(control)) pgcParametry->setCurrentWidget(page);
    control->setFocus();
}

bool TfrmParametry::AccountExit(QLineEdit* edit)
{
    // Accounts named in VatAccountControls() get the stricter VAT check; the others just have to
    // exist.
    const bool vat = VatAccountControls().contains(edit->objectName());
    QString message;
    try {
        message = CheckParamAccount(edit->text(), vat ? AccountCheck::VatAccount : AccountCheck::Exists);
    } catch (const db::Error& e) {
        // A database error is treated like a refused account: its text is shown and the result is
        // false.
        message = e.message();
    }
    if (message.isEmpty()) return true;
    // The refused number is removed before the message appears, so it cannot stay in the field and
    // be saved later. The result matters to save(), which keeps the window open on false.
    edit->clear();
    focusControl(edit);
    ShowInformation(message);
    return false;
}

void TfrmParametry::ChooseAccount(QLineEdit* edit)
{
    const auto& choose = services::windows().chooseKonto;
    if (!choose || !DM) return;
    const QString typed = edit->text();
    // The chooser starts from the typed text and reports its choice through the position in the
    // plan table, which is read after mrOk.
    if (runChooser([&] { return choose(typed, 0); }) != mrOk) return;
    db::Dataset* plan = &DM->tblFirmRokDLGPlanKont;
    const QString numer = chosenField(plan, "NUMER");
    // With nothing chosen the field keeps its old content.
    if (numer.isEmpty()) return;
    const bool nonDeductible = edit == cetVatInny || edit == cetVatPaliwo || edit == cetVatSamochod;
    // The three accounts for VAT without deductions may be ones not marked for the VAT register,
    // but the user has to confirm it. Any answer except yes leaves the field unchanged.
    if (nonDeductible && chosenField(plan, "VAT") != kT &&
        AskYesNo(
            QStringLiteral("Wybrane konto powinno być kontem oznaczonym do współpracy z rejestrem VAT. Na "
                           "pewno wybrać wskazane konto?")) != mrYes)
        return;
    // setText() does not fire editingFinished, so AccountExit() does not run here; save() checks
    // the VAT accounts again before anything is written.
    edit->setText(numer);
}

void TfrmParametry::ChooseGrupa(QLineEdit* edit)
{
    const auto& choose = services::windows().chooseGrupaKont;
    if (!choose || !DM) return;
    if (runChooser(choose) != mrOk) return;
    // The code is taken over as read, so an empty table of groups empties the field.
    edit->setText(chosenField(&DM->tblFirmRokDLGGrupyKont, "KOD"));
}

void TfrmParametry::ChooseSymbol()
{
    const auto& choose = services::windows().chooseSymbol;
    if (!choose || !DM) return;
    if (runChooser(choose) != mrOk) return;
    // The symbol comes from the row on which the chooser left the table.
    cetSymbolFA->setText(chosenField(&DM->tblFirmRokDLGSymbole, "SYMBOL"));
}

// ---- closing ---------------------------------------------------------------------

// The checks of the firm pages before anything is asked or written; false (told)
// keeps the window open.
bool TfrmParametry::save()
{
    // Despite its name this method just checks and writes nothing itself. Moving the focus first
    // makes the field being edited finish its input, so its editingFinished check runs before the
    // values are collected.
    btnZapisz->setFocus();
    const TParamValues values = Values();
    const TParamCheck check = CheckParamValues(values);
    if (!check.ok()) {
        ShowInformation(check.message);
        // The check names the offending control, and focusControl() opens its tab so the user
        // lands on the value to correct.
        focusControl(findChild<QWidget*>(check.control));
        return false;
    }
    // Checked before the question and the renumbering, so that a refused account
    // never leaves renumbered documents behind a window that stays open.
    for (const QString& name : VatAccountControls())
        if (!AccountExit(findChild<QLineEdit*>(name))) return false;
    return true;
}

bool TfrmParametry::closeQuery()
{
    // Returning false keeps the window open. With mrOk there are two ways to close: a yes saves,
    // and a no to the confirmation closes without writing the values. Any other result asks
    // whether to drop the changes, and a refusal keeps the window open.
    const bool ok = modalResult() == mrOk;
    bool confirmed = false;
    if (ok) {
        if (firmPages_ && !save()) return false;
        confirmed = AskYesNo(QStringLiteral("Czy na pewno zapisać wartości wszystkich parametrów?")) == mrYes;
        if (confirmed && firmPages_) {
            // Read again after save(), because the checks may have changed the fields.
            const TParamValues values = Values();
            try {
                const bool uniform = values.value(QStringLiteral("cbxNumeracja")) == kT;
                SetRokParam(QStringLiteral("NUM_NIEZAL"), uniform ? kT : kN);
                // Renumbering is offered just when the numbering differs from the remembered one
                // and there are documents at all; otherwise the new setting is simply stored.
                if (uniform != NumeracjaRemembered && AnyDocument()) {
                    if (AskWarningYesNo(QStringLiteral(
                            "UWAGA!\r\nPrzenumerowanie dokumentów jest nieodwracalne! W przypadku "
                            "odpowiedzi twierdzącej we wszystkich niezaksięgowanych dokumentach "
                            "numery zostaną zastąpione przez nowe wartości, wygenerowane "
                            "automatycznie na podstawie maski zdefiniowanej dla danego symbolu. "
                            "Dokumenty zostaną uporządkowane chronologicznie według daty ujęcia "
                            "w księgach.\r\n\r\nCzy przenumerować wszystkie dokumenty?")) != mrYes)
                        return false;
                    TProgressBox progress;
                    progress.Caption = QStringLiteral("Przenumerowywanie dokumentów");
                    progress.Info = QStringLiteral("Proszę czekać...");
                    // The callback reports the total and the number done, and redraws the box on
                    // each call.
                    const bool renumbered = RenumberAllDocuments(uniform, [&progress](int max, int done) {
                        progress.Max = max;
                        progress.Done = done;
                        progress.Show();
                    });
                    progress.Close();
                    if (!renumbered) return false;
                    // Remembered at once, so that if a later write fails and the user saves again,
                    // the documents are not renumbered a second time.
                    NumeracjaRemembered = uniform;
                }
                WriteRokParamValues(values);
                WriteFirmParamValues(values);
            } catch (const db::Error& e) {
                ShowError(e.message());
                return false;
            }
        }
    } else if (AskYesNo(QStringLiteral("Czy chcesz anulować zmiany parametrów?")) != mrYes) {
        // The changes stay in the caches, as the window still shows them.
        return false;
    }
    // Receives true just after mrOk and a confirmed question, so on cancelling, or on a no, it
    // gets false. A failure keeps the window open, and the user's own settings below are then not
    // written.
    if (firmPages_ && !FinishParamUpdates(ok && confirmed)) return false;
    if (ok && confirmed) {
        // The user's settings are written for everyone, with or without the right to the firm
        // pages. They come last, and a failure is reported but no longer stops the window from
        // closing.
        if (!WriteUserParamValues(Values(), escCodes()))
            ShowInformation(QStringLiteral("Nie udało się zapisać ustawień użytkownika."));
    }
    return true;
}

void ShowParametry()
{
    // Without a newly created form there is nothing to run, so the call ends quietly.
    if (!CreateMdiForm(frmParametry)) return;
    ShowModalWithDataSets(frmParametry, {}, {});
}

void PrintParametry(db::Dataset& Params)
{
    try {
        std::unique_ptr<report::Report> rep = CreateRepParametry(Params);
        SetReportMargins(*rep);
        // release() hands the report over to the preview list; until then the unique_ptr deletes
        // it if setting the margins throws.
        AddPreviewReport(rep.release(), true, true);
        QString direct;
        // The user's setting for direct printing: "T" sends the report to the printer at once,
        // while any other value, or none, opens the preview.
        ReadUserData(QStringLiteral("DRUKBEZP"), direct);
        if (direct == kT)
            PrintPreviewReports();
        else
            ShowPrintPreview();
    } catch (...) {
        // A printout that fails leaves the window as it was.
    }
}

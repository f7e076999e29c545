// The dialogs of dictionary-entry accounts; see dlgKartotekaKonta.h.
#include "accounts/windows/dlgKartotekaKonta.h"

#include "accounts/KartotekaAnalityka.h"
#include "accounts/repKartoteki.h"
#include "app/DMServer.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Sqlite.h"
#include "platform/report/Report.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/prnPrev.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Decodes the literal as UTF-8, so captions with Polish letters such as "Wskaż" come out right as
// long as the source itself stays UTF-8 encoded.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The label belongs to parent through Qt's parent-child ownership, so the caller keeps a plain
// pointer and must not delete it. name passes through QLatin1String and has to stay within
// Latin-1, while text may hold any Unicode.
QLabel* boldLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// ---- TfrmKontaDoPlanu ---------------------------------------------------------------------

TfrmKontaDoPlanu::TfrmKontaDoPlanu(const QList<TKontoKart>& Konta, QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmKontaDoPlanu"));
    setWindowTitle(S("Przypisanie pozycji do planu kont."));
    lblOpis = new QLabel(S("Wskaż konta, do których chcesz dodać tę pozycję jako analitykę"), this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    clbKonta = new QTreeWidget(this);
    clbKonta->setObjectName(QStringLiteral("clbKonta"));
    clbKonta->setHeaderLabels({S("NUMER"), S("NAZWA")});
    clbKonta->setRootIsDecorated(false);
    clbKonta->setColumnWidth(0, 160);
    // The number goes to column 0 and the name to column 1. The check state sits on column 0 as
    // well, where SetAll writes it and Zaznaczone reads it, so moving the columns means changing
    // all three places. Setting a state, even Unchecked, is what makes Qt draw the box.
    for (const TKontoKart& k : Konta) {
        auto* item = new QTreeWidgetItem(clbKonta, {k.Numer, k.Nazwa});
        item->setCheckState(0, Qt::Unchecked);
    }
    // With no accounts topLevelItem(0) would be null, so the current row is set only when there is
    // one.
    if (clbKonta->topLevelItemCount() > 0) clbKonta->setCurrentItem(clbKonta->topLevelItem(0));

    btnZaznacz = addButton(S("Zaznacz wszystko (+)"), QStringLiteral("btnZaznacz"));
    btnOdznacz = addButton(S("Odznacz wszystko (-)"), QStringLiteral("btnOdznacz"));
    btnPomoc = addButton(S("Pomoc (F1)"), QStringLiteral("btnPomoc"));
    btnOK = addButton(S("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(S("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnZaznacz, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(btnOdznacz, &QPushButton::clicked, this, [this] { SetAll(false); });

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // Qt sets KeypadModifier for the plus and minus of the numeric keypad; the same characters
        // on the main keyboard lack it and pass through untouched. key is a reference, and writing
        // 0 to it marks the press as used up.
        if (shift & Qt::KeypadModifier) {
            if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
                // One comparison serves both keys: for Key_Plus it is true and checks the rows,
                // for Key_Minus it is false and clears them.
                SetAll(key == Qt::Key_Plus);
                key = 0;
            }
        }
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblOpis);
    layout->addWidget(clbKonta);
    auto* row = new QHBoxLayout;
    row->addWidget(btnZaznacz);
    row->addWidget(btnOdznacz);
    row->addWidget(btnPomoc);
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnAnuluj);
    layout->addLayout(row);
    resize(560, 380);
}

// Overwrites each row whatever its state was, so a mixed selection is not inverted but made
// uniform. The two buttons and the keypad keys share it; an empty list is a no-op.
void TfrmKontaDoPlanu::SetAll(bool Checked)
{
    for (int i = 0; i < clbKonta->topLevelItemCount(); ++i)
        clbKonta->topLevelItem(i)->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

// Walks the rows from top to bottom and takes column 0 of the checked ones. With rows 201-1, 201-2
// and 201-3 and the first and last checked, the result is 201-1, 201-3. Nothing checked gives an
// empty list, which the caller has to expect even after mrOk.
QStringList TfrmKontaDoPlanu::Zaznaczone() const
{
    QStringList out;
    for (int i = 0; i < clbKonta->topLevelItemCount(); ++i)
        if (clbKonta->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << clbKonta->topLevelItem(i)->text(0);
    return out;
}

// ---- TfrmKontrahUpd -------------------------------------------------------------------------

TfrmKontrahUpd::TfrmKontrahUpd(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmKontrahUpd"));
    setWindowTitle(S("Zaktualizowanie kont powiązanych z kontrahentami"));
    auto* info = new QLabel(S("Funkcja ta pozwala na zaktualizowanie nazw kont powiązanych z kontrahentami.\n"
                              "Nazwy kont powiązanych z kontrahentami będą takie same jak nazwa skrócona "
                              "kontrahenta.\n\nAktualizuj dane:"),
                            this);
    info->setObjectName(QStringLiteral("lblInfo"));
    rbWskazany = new QRadioButton(S("wskazanego kontrahenta"), this);
    rbWskazany->setObjectName(QStringLiteral("rbWskazany"));
    rbWszyscy = new QRadioButton(S("wszystkich kontrahentów"), this);
    rbWszyscy->setObjectName(QStringLiteral("rbWszyscy"));
    rbKonto = new QRadioButton(S("kont analitycznych wskazanego konta"), this);
    rbKonto->setObjectName(QStringLiteral("rbKonto"));
    // Radio buttons with the same parent exclude one another in Qt, so checking this one leaves
    // rbKonto off and gives the dialog a choice from the start.
    rbWskazany->setChecked(true);
    edtKonto = new QLineEdit(this);
    edtKonto->setObjectName(QStringLiteral("edtKonto"));
    edtKonto->setMaxLength(kMaxKontoNumer);
    btnKonto = new QToolButton(this);
    btnKonto->setObjectName(QStringLiteral("btnKonto"));
    btnKonto->setText(QStringLiteral("..."));
    btnKonto->setEnabled(bool(services::windows().chooseKonto));
    // The number box and its button follow rbKonto; the button also needs a registered account
    // chooser. The lambda is run once by hand below because toggled reports only later changes.
    auto enableKonto = [this] {
        edtKonto->setEnabled(rbKonto->isChecked());
        btnKonto->setEnabled(rbKonto->isChecked() && bool(services::windows().chooseKonto));
    };
    enableKonto();
    connect(rbKonto, &QRadioButton::toggled, this, enableKonto);
    connect(btnKonto, &QToolButton::clicked, this, [this] { ChooseKonto(); });
    // A number typed by hand is looked up when the dialog is confirmed.
    connect(edtKonto, &QLineEdit::textEdited, this, [this] { KontoId = 0; });

    btnOK = addButton(S("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(S("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    onCloseQuery = [this] { return FormCloseQuery(); };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(rbWskazany);
    layout->addWidget(rbWszyscy);
    auto* konto = new QHBoxLayout;
    konto->addWidget(rbKonto);
    konto->addWidget(edtKonto);
    konto->addWidget(btnKonto);
    layout->addLayout(konto);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    // The window takes exactly the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The chooser hands back only a modal result. The chosen account is whatever row
// DM->tblFirmRokDLGPlanKont stands on afterwards, so it has to be read directly after mrOk. Any
// other result leaves KontoId and the text as they were.
void TfrmKontrahUpd::ChooseKonto()
{
    const auto& choose = services::windows().chooseKonto;
    if (!choose || !DM) return;
    if (choose(edtKonto->text(), 0) != mrOk) return;
    KontoId = DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("ID")).asInt();
    // setText does not emit textEdited, so the handler that zeroes KontoId stays quiet and the id
    // taken one line above survives. Connecting that handler to textChanged instead would lose it.
    edtKonto->setText(DM->tblFirmRokDLGPlanKont.fieldByName(QStringLiteral("NUMER")).asString());
    edtKonto->setFocus(Qt::OtherFocusReason);
}

// Lets the dialog close unless it is being confirmed for one account that cannot be identified.
// Cancelling, or choosing one of the other two options, passes without a look at the number. After
// a confirmed close with rbKonto checked, KontoId is not 0.
bool TfrmKontrahUpd::FormCloseQuery()
{
    if (modalResult() != mrOk || !rbKonto->isChecked()) return true;
    // KontoId is 0 here when the number was typed, or edited after a choice, since each edit
    // clears it. The text is upper-cased for the lookup, so 201-a is searched as 201-A. A chosen
    // account already has its id and skips the query.
    if (KontoId == 0 && !edtKonto->text().isEmpty() && DM) {
        KontoId = IdKontaONumerze(DM->dbFirmRok, edtKonto->text().toUpper());
    }
    // An empty box and a number that was looked up without result both still have 0 and end in the
    // same message, with the focus back on the box.
    if (KontoId != 0) return true;
    edtKonto->setFocus(Qt::OtherFocusReason);
    ShowInformation(S("Numer konta musi być podany."));
    return false;
}

// ---- TfrmKontaKart -----------------------------------------------------------------------------

TfrmKontaKart::TfrmKontaKart(const QList<TKontoKart>& Konta, const QString& Kartoteka, const QString& Pozycja,
                             QWidget* parent)
    : widgets::Form(parent), mdKonta(std::make_unique<db::MemTable>())
{
    setObjectName(QStringLiteral("frmKontaKart"));
    setWindowTitle(S("Konta powiązane z pozycją kartoteki."));
    mdKonta->setName(QStringLiteral("mdKonta"));
    mdKonta->addField(QStringLiteral("ID"), db::FieldType::Integer);
    mdKonta->addField(QStringLiteral("NUMER"), db::FieldType::String, 20);
    mdKonta->addField(QStringLiteral("NAZWA"), db::FieldType::String, 50);
    mdKonta->open();
    // The accounts are copied into a memory table so that the grid, CurrentNumer and the printout
    // work on one dataset with one current row. Each append needs its post before the next row is
    // started.
    for (const TKontoKart& k : Konta) {
        mdKonta->append();
        mdKonta->fieldByName(QStringLiteral("ID")).setAsInt(k.Id);
        mdKonta->fieldByName(QStringLiteral("NUMER")).setAsString(k.Numer);
        mdKonta->fieldByName(QStringLiteral("NAZWA")).setAsString(k.Nazwa);
        mdKonta->post();
    }
    // Appending leaves the cursor on the last account; the dialog should open on the first.
    mdKonta->first();

    auto* lblK = new QLabel(S("Kartoteka:"), this);
    auto* lblP = new QLabel(S("Pozycja:"), this);
    lblKartoteka = boldLabel(this, Kartoteka, "lblKartoteka");
    lblPozycja = boldLabel(this, Pozycja, "lblPozycja");
    dseKonta = new widgets::DataSourceComponent(this, QStringLiteral("dseKonta"), mdKonta.get());
    dbgKonta = new widgets::DBGrid(this);
    dbgKonta->setObjectName(QStringLiteral("dbgKonta"));
    dbgKonta->setDataSource(dseKonta);
    dbgKonta->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER"), 150},
                          {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 330}});
    sbnDruk = new QToolButton(this);
    sbnDruk->setObjectName(QStringLiteral("sbnDruk"));
    sbnDruk->setToolTip(S("Drukowanie (Ctrl+D)"));
    sbnDruk->setText(S("Drukuj"));
    connect(sbnDruk, &QToolButton::clicked, this, [this] { Drukuj(); });
    auto* druk = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    connect(druk, &QShortcut::activated, this, [this] { Drukuj(); });

    btnOK = addButton(S("Wy&bierz"), QStringLiteral("btnOK"));
    btnZamknij = addButton(S("Za&mknij"), QStringLiteral("btnZamknij"));
    // With no linked accounts there is nothing to choose, so only closing remains possible.
    btnOK->setEnabled(!Konta.isEmpty());
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);
    // Goes through the button rather than setting the result directly: click() does nothing on a
    // disabled button, so a double click in an empty grid cannot confirm the dialog.
    dbgKonta->onDblClick = [this] { btnOK->click(); };

    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    head->addWidget(lblK, 0, 0);
    head->addWidget(lblKartoteka, 0, 1);
    head->addWidget(lblP, 1, 0);
    head->addWidget(lblPozycja, 1, 1);
    head->addWidget(sbnDruk, 0, 2, 2, 1, Qt::AlignRight);
    head->setColumnStretch(1, 1);
    layout->addLayout(head);
    layout->addWidget(dbgKonta);
    layout->addLayout(buttonRow({btnOK, btnZamknij}));
    resize(540, 360);
}

TfrmKontaKart::~TfrmKontaKart()
{
    // mdKonta is a member and is destroyed before the QWidget base deletes its child widgets,
    // dseKonta among them. Detaching the dataset first keeps the data source from holding a
    // pointer to a table that is already gone.
    dseKonta->setDataSet(nullptr);
}

// Reads the row the grid stands on, so the caller should ask while the dialog object still exists.
// An empty table gives an empty string instead of a field read without a row.
QString TfrmKontaKart::CurrentNumer() const
{
    return mdKonta->isEmpty() ? QString() : mdKonta->fieldByName(QStringLiteral("NUMER")).asString();
}

void TfrmKontaKart::Drukuj()
{
    // Printing works on the same table the grid shows. Both guards last until PreviewOrPrint
    // returns, and as locals they are released in reverse order: quiet first, then keep.
    db::KeepPosition keep(*mdKonta);
    db::ControlsDisabled quiet(*mdKonta);
    PreviewOrPrint(CreateRepKontaKart(*mdKonta, lblKartoteka->text(), lblPozycja->text()));
}

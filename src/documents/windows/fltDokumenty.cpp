// The document filter dialog; see fltDokumenty.h.
#include "documents/windows/fltDokumenty.h"

#include "app/DMServer.h"
#include "app/DateUtils.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "documents/windows/DateRangeBox.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/ListWindowBase.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoSelEdit.h"
#include "ui/aprstore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Turns what the user sets in the dialog, or what the profile kept from an earlier run, into a
// filter expression for the documents table. ExecuteFiltrDok drives the whole path: it creates the
// form, lets the property store fill the controls, optionally shows the dialog, then reads the
// controls through Values and builds the expression from them. The controls are the only place
// where the criteria live in between, so loading, editing and saving all go through them. The form
// exists for one call only and is reached through this global pointer meanwhile.
QPointer<TfrmFiltrDok> frmFiltrDok;

namespace {

// The nullable edit can stand empty, so "no date" is a real state here; dateOf then returns an
// invalid QDate, which the rest of the file treats as no date.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    return new listkit::TNullableDateEdit(parent, name);
}

QDate dateOf(const QDateEdit* edit)
{
    return listkit::TNullableDateEdit::valueOf(edit);
}

void setDate(QDateEdit* edit, const QDate& date)
{
    listkit::TNullableDateEdit::setValueOf(edit, date);
}

// The dialog keeps its dates in the profile as "dd-mm-yyyy" ("" for none).
void registerDateProperty()
{
    // The form is built anew for each call, while the registration is global, so the flag keeps
    // "Date" from being registered again with every dialog.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStoredProperty<QDateEdit>(
        QStringLiteral("Date"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            // An empty edit is stored as an empty text rather than left out, so that restoring it
            // can clear a date as well as set one.
            const QDate d = dateOf(static_cast<QDateEdit*>(o));
            out.push_back(TextProperty(QStringLiteral("Date"),
                                       d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString()));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            for (const TStoredProperty& p : values) {
                if (p.path.compare(QStringLiteral("Date"), Qt::CaseInsensitive) != 0) continue;
                bool ok = false;
                const QString text = ParseFormTextString(p.value.lines, &ok);
                // Only a text that cannot be parsed leaves the edit alone. An empty one parses
                // well and gives an invalid QDate, which is passed on to the edit as "no date".
                if (ok)
                    setDate(static_cast<QDateEdit*>(o),
                            QDate::fromString(text, QStringLiteral("dd-MM-yyyy")));
            }
        });
}

// Upper-cases what is typed and limits its length to the size given, so the text matches the form
// and width the criteria expect before Values reads it.
TZoSelEdit* upperEdit(QWidget* parent, const char* name, int size)
{
    auto* e = new TZoSelEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCharCase(TZoSelEdit::ecUpperCase);
    e->setMaxLength(size);
    return e;
}

} // namespace

// Builds the controls first and the property store last, because the store's item list points at
// the finished widgets. The date property has to be registered before the store works with the two
// date edits, hence the call at the very start.
TfrmFiltrDok::TfrmFiltrDok(QWidget* parent) : widgets::Form(parent)
{
    registerDateProperty();
    setObjectName(QStringLiteral("frmFiltrDok"));
    setWindowTitle(QStringLiteral("Kryteria wyboru dokumentów"));
    setKeyPreview(true);

    edtSymbol = upperEdit(this, "edtSymbol", kFltSymbolSize);
    btnSymbol = new QToolButton(this);
    btnSymbol->setObjectName(QStringLiteral("btnSymbol"));
    btnSymbol->setText(QStringLiteral("..."));
    connect(btnSymbol, &QToolButton::clicked, this, [this] { ChooseSymbol(); });
    edtOperator = upperEdit(this, "edtOperator", kFltOperatorSize);
    edtNumerDow = new QLineEdit(this);
    edtNumerDow->setObjectName(QStringLiteral("edtNumerDow"));
    edtNumerDow->setMaxLength(kFltNumerDowSize);

    auto* symbolRow = new QHBoxLayout;
    symbolRow->addWidget(edtSymbol);
    symbolRow->addWidget(btnSymbol);
    symbolRow->addStretch();
    auto* form = new QFormLayout;
    auto* lblSymbol = new QLabel(QStringLiteral("Symbol dokumentu:"), this);
    lblSymbol->setObjectName(QStringLiteral("lblSymbol"));
    auto* lblOperator = new QLabel(QStringLiteral("Operator:"), this);
    lblOperator->setObjectName(QStringLiteral("lblOperator"));
    auto* lblNumerDow = new QLabel(QStringLiteral("Numer dowodu:"), this);
    lblNumerDow->setObjectName(QStringLiteral("lblNumerDow"));
    form->addRow(lblSymbol, symbolRow);
    form->addRow(lblOperator, edtOperator);
    form->addRow(lblNumerDow, edtNumerDow);

    // Made one after the other: the tab order follows.
    QDateEdit* od = dateEdit(this, "dtpOd");
    QDateEdit* doDaty = dateEdit(this, "dtpDo");
    const TDateRangeBox daty = NewDateRangeBox(
        this, QStringLiteral("Data ujęcia w księgach:"), od, doDaty, false,
        [this](const QDate& From, const QDate& To) { SetDates(From, To); },
        [] {
            // The year's bounds are read when the box asks for them, not when the form is built.
            return std::pair{CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date()};
        });
    gbxDaty = daty.gbxDaty;
    dtpOd = daty.dtpOd;
    dtpDo = daty.dtpDo;
    cbxWszystkie = daty.cbxWszystkie;
    btnDzien = daty.btnDzien;
    btnTydzien = daty.btnTydzien;
    btnMiesiac = daty.btnMiesiac;
    btnRokKal = daty.btnRokKal;
    btnRokObr = daty.btnRokObr;

    // Connected before the box is checked below, so that checking it also disables the two dates.
    // Disabling does not clear them: they come back unchanged when the box is unchecked.
    connect(cbxWszystkie, &QCheckBox::toggled, this, [this](bool all) {
        dtpOd->setEnabled(!all);
        dtpDo->setEnabled(!all);
    });
    cbxWszystkie->setChecked(true);
    // The buttons fill the dates and leave "Wszystkie" as it is.

    rgZaksiegowanie = new QGroupBox(QStringLiteral("Znacznik zaksięgowania"), this);
    rgZaksiegowanie->setObjectName(QStringLiteral("rgZaksiegowanie"));
    rbWszystkie = new QRadioButton(QStringLiteral("Wszystkie"), rgZaksiegowanie);
    rbWszystkie->setObjectName(QStringLiteral("rbWszystkie"));
    rbZaksiegowane = new QRadioButton(QStringLiteral("Zaksięgowane"), rgZaksiegowanie);
    rbZaksiegowane->setObjectName(QStringLiteral("rbZaksiegowane"));
    rbNiezaksiegowane = new QRadioButton(QStringLiteral("Niezaksięgowane"), rgZaksiegowanie);
    rbNiezaksiegowane->setObjectName(QStringLiteral("rbNiezaksiegowane"));
    rbWszystkie->setChecked(true);
    auto* radios = new QVBoxLayout(rgZaksiegowanie);
    for (QRadioButton* r : {rbWszystkie, rbZaksiegowane, rbNiezaksiegowane})
        radios->addWidget(r);

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    setButtonModalResult(btnOK, mrOk);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gbxDaty);
    layout->addWidget(rgZaksiegowanie);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    // The names listed here decide what is kept between runs; a new criterion that is not added to
    // the store would fall back to its default at the next call. The three radio buttons are
    // stored one by one, each with its own "Checked".
    apsDok = new TAutoPropertiesStore(this);
    apsDok->setObjectName(QStringLiteral("apsDok"));
    for (QObject* c : std::initializer_list<QObject*>{edtSymbol, edtOperator, edtNumerDow})
        apsDok->items().Add(c, {QStringLiteral("Text")});
    for (QObject* c : std::initializer_list<QObject*>{dtpOd, dtpDo})
        apsDok->items().Add(c, {QStringLiteral("Date")});
    for (QObject* c :
         std::initializer_list<QObject*>{cbxWszystkie, rbWszystkie, rbZaksiegowane, rbNiezaksiegowane})
        apsDok->items().Add(c, {QStringLiteral("Checked")});

    onShow = [this] { cbxWszystkie->setFocus(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

// Reads the dates even when "Wszystkie" is checked, so DataOd and DataDo may hold values that
// WszystkieDaty tells the reader to ignore. The posting mark becomes one letter: Z for posted, N
// for not posted, and W when neither of those buttons is checked.
rFltDok TfrmFiltrDok::Values() const
{
    rFltDok c;
    c.WszystkieDaty = cbxWszystkie->isChecked();
    c.DataOd = dateOf(dtpOd);
    c.DataDo = dateOf(dtpDo);
    c.Zaksiegowane = rbZaksiegowane->isChecked()      ? QLatin1Char('Z')
                     : rbNiezaksiegowane->isChecked() ? QLatin1Char('N')
                                                      : QLatin1Char('W');
    c.Symbol = edtSymbol->text().trimmed();
    c.Operator = edtOperator->text().trimmed();
    // Unlike the symbol and the operator, the proof number is not trimmed; spaces typed at either
    // end stay part of the criterion.
    c.NumerDow = edtNumerDow->text();
    return c;
}

void TfrmFiltrDok::ShowTexts(const rFltDok& Criteria)
{
    edtSymbol->setText(Criteria.Symbol);
    edtOperator->setText(Criteria.Operator);
    edtNumerDow->setText(Criteria.NumerDow);
}

void TfrmFiltrDok::SetDates(const QDate& From, const QDate& To)
{
    setDate(dtpOd, From);
    setDate(dtpDo, To);
}

// The chooser reports only how it was closed. The symbol itself is taken from the current record
// of the symbols table, so the chooser must leave that table on the chosen row. With no main
// window and no service to ask, the result stays mrCancel and the edit keeps its text.
void TfrmFiltrDok::ChooseSymbol()
{
    ModalResult result = mrCancel;
    if (frmMainQZ)
        result = frmMainQZ->ChooseSymbol();
    else if (services::windows().chooseSymbol)
        result = services::windows().chooseSymbol();
    if (result != mrOk || !DM) return;
    edtSymbol->setText(DM->tblFirmRokDLGSymbole.fieldByName(QStringLiteral("SYMBOL")).asString());
}

// On every path that returns false both Filter and Criteria keep the caller's values, because the
// work is done on a local copy and assigned after the last check. Without ShowDialog the restored
// values are used as they are and nothing is written to the profile.
bool ExecuteFiltrDok(QString& Filter, rFltDok& Criteria, bool MdiMode, bool ShowDialog)
{
    if (!CreateMdiForm(frmFiltrDok)) return false;
    // Deletes the form on each way out from here, the early returns included, so the reference
    // taken below must not outlive this function.
    struct Release
    {
        ~Release()
        {
            delete frmFiltrDok.data();
            frmFiltrDok = nullptr;
        }
    } release;
    TfrmFiltrDok& form = *frmFiltrDok;

    // The saved values come back; nothing is saved unless the user saves the dialog.
    form.apsDok->setIniSection(MdiMode ? QStringLiteral("FLTDOKMDI") : QStringLiteral("FLTDOKMODAL"));
    // User, firm and year together pick the profile. If the user or the firm is missing, no
    // profile is attached and the constructor's defaults stand: all dates, posted or not.
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*form.apsDok, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    form.apsDok->setActive(false);
    // Tests the same two sources that ChooseSymbol tries, so the button is enabled only when one
    // of them can answer.
    form.btnSymbol->setEnabled(frmMainQZ || services::windows().chooseSymbol);

    if (ShowDialog) {
        if (form.showModal() != mrOk) return false;
        form.apsDok->setActive(true);
    }
    rFltDok criteria = form.Values();
    if (!DM) return false;
    Filter = BuildFiltrDok(criteria, DM->dbFirmRok);
    // The store saves what the controls show, not the criteria structure, so the texts have to be
    // back in the edits before SaveProperties runs.
    form.ShowTexts(criteria);
    if (ShowDialog) form.apsDok->SaveProperties();
    Criteria = criteria;
    return true;
}

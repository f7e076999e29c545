// The financial statements' dialogs; see BilansDialogs.h.
#include "ledger/windows/BilansDialogs.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "ledger/LedgerFormats.h"
#include "ledger/PozycjeZestawien.h"
#include "ledger/SaldaOkresu.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/Form.h"
#include "ui/DBGridSel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Runs the small modal dialogs around the balance sheet and the profit and loss statement and
// turns what the user picked into plain values. The free functions at the end are the way in: they
// make a form on the stack, whose constructor restores the choices kept under a section name, and
// then run it or just read the restored controls. Choices are stored only after confirmation, and
// a cancelled form leaves the caller's variables alone. The grid of accounts stores nothing; it
// copies its rows from an already computed TSaldaOkresu.
class TfrmFiltrOkresu : public widgets::Form
{
public:
    TfrmFiltrOkresu(const char* name, const QString& caption, const QString& section) : ustawienia_(section)
    {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(caption);
        setKeyPreview(true);
        edtDataOd = ledgerkit::dateEdit(this, "edtDataOd");
        edtDataDo = ledgerkit::dateEdit(this, "edtDataDo");
        chkZaksiegowane = new QCheckBox(this);
        chkZaksiegowane->setObjectName(QStringLiteral("chkZaksiegowane"));
        btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
        btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
        setButtonModalResult(btnOK, mrOk);
        setButtonModalResult(btnAnuluj, mrCancel);
        setDefaultButton(btnOK);
        setCancelButton(btnAnuluj);
        auto* box = new QGroupBox(QStringLiteral("Data ujęcia w księgach:"), this);
        auto* dates = new QFormLayout(box);
        dates->addRow(QStringLiteral("od:"), edtDataOd);
        dates->addRow(QStringLiteral("do:"), edtDataDo);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Tylko zaksięgowane:"), chkZaksiegowane);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addLayout(form);
        layout->addLayout(buttonRow({btnOK, btnAnuluj}));
        ustawienia_.add(edtDataOd);
        ustawienia_.add(edtDataDo);
        ustawienia_.add(chkZaksiegowane);
        // The controls are registered first, so that Restore finds them; its result decides
        // whether the two proposals below are needed.
        ustawienia_.Restore();
        // Never used yet: the whole fiscal year is proposed.
        if (!ledgerkit::dateOf(edtDataOd).isValid())
            ledgerkit::setDate(edtDataOd, CurrentRok.PoczRoku.date());
        if (!ledgerkit::dateOf(edtDataDo).isValid())
            ledgerkit::setDate(edtDataDo, CurrentRok.KoniecRoku.date());
    }

    // Runs the dialog and fills okres only on confirmation. The controls' values are stored as the
    // user entered them; the clamping below touches only the returned period.
    bool Execute(TOkresZestawienia& okres)
    {
        if (showModal() != mrOk) return false;
        ustawienia_.Store();
        const QDate start = CurrentRok.PoczRoku.date(), end = CurrentRok.KoniecRoku.date();
        QDate od = ledgerkit::dateOf(edtDataOd), d = ledgerkit::dateOf(edtDataDo);
        // A missing or too early start becomes the first day of the year: in a year from 1 January
        // to 31 December, 15 November of the year before gives 1 January, while 1 March stays.
        if (!od.isValid() || (start.isValid() && od < start)) od = start;
        // The end is held the same way from above: 10 February of the next year becomes 31
        // December.
        if (!d.isValid() || (end.isValid() && d > end)) d = end;
        okres = {od, d, chkZaksiegowane->isChecked()};
        return true;
    }

    QDateEdit* edtDataOd;
    QDateEdit* edtDataDo;
    QCheckBox* chkZaksiegowane;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    // Declared after the controls' pointers and held by value: it is destroyed before the base
    // class deletes the controls registered with it.
    ledgerkit::TUstawieniaDialogu ustawienia_;
};

// A radio group of two choices; the second gives the second letter.
QButtonGroup* radioGroup(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& title,
                         const QString& first, const QString& second)
{
    auto* box = new QGroupBox(title, parent);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(box);
    // The choices get the ids 0 and 1 in caption order. Callers test checkedId() for 1 and preset
    // a choice with button(0) or button(1), so the numbering must stay; it also ends the buttons'
    // object names, as in rgSumowanie0.
    int id = 0;
    for (const QString& caption : {first, second}) {
        auto* r = new QRadioButton(caption, box);
        r->setObjectName(QString::fromLatin1(name) + QString::number(id));
        group->addButton(r, id++);
        l->addWidget(r);
    }
    // One choice is checked from the start, so the group has a valid answer even before anything
    // is restored.
    group->button(0)->setChecked(true);
    layout->addWidget(box);
    return group;
}

// The options form of both statements. It can be used unseen: the constructor alone restores the
// stored letters, and only Execute shows the form and stores what was chosen.
class TfrmOpcje : public widgets::Form
{
public:
    TfrmOpcje(const char* name, const QString& caption, const QString& section, bool wydruk)
        : ustawienia_(section)
    {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        rgSumowanie = radioGroup(this, layout, "rgSumowanie", QStringLiteral("Sposób sumowania"),
                                 QStringLiteral("Za &Okres"), QStringLiteral("&Narastająco"));
        ustawienia_.add(rgSumowanie, QStringLiteral("rgSumowanie"));
        // Without the printout choice rgWydruk stays null; wydruk() allows for that, while a
        // caller that touches the group directly must have passed true.
        if (wydruk) {
            rgWydruk = radioGroup(this, layout, "rgWydruk", QStringLiteral("Wydruk"),
                                  QStringLiteral("&Pełny"), QStringLiteral("&Skrócony"));
            ustawienia_.add(rgWydruk, QStringLiteral("rgWydruk"));
        }
        btnZapisz = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnZapisz"));
        btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
        setButtonModalResult(btnZapisz, mrOk);
        setButtonModalResult(btnAnuluj, mrCancel);
        setDefaultButton(btnZapisz);
        setCancelButton(btnAnuluj);
        layout->addLayout(buttonRow({btnZapisz, btnAnuluj}));
        ustawienia_.Restore();
    }
    QChar sumowanie() const { return rgSumowanie->checkedId() == 1 ? QLatin1Char('N') : QLatin1Char('O'); }
    // The null test comes first, so a form without the printout group answers 'P', the full
    // printout.
    QChar wydruk() const
    {
        return rgWydruk && rgWydruk->checkedId() == 1 ? QLatin1Char('S') : QLatin1Char('P');
    }
    bool Execute()
    {
        if (showModal() != mrOk) return false;
        ustawienia_.Store();
        return true;
    }

    QButtonGroup* rgSumowanie = nullptr;
    QButtonGroup* rgWydruk = nullptr;
    QPushButton* btnZapisz;
    QPushButton* btnAnuluj;

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
};

// Shows the accounts in a grid fed by its own memory table. All eight amounts are copied whatever
// the summing; the summing letter only decides which four of them become columns.
class TfrmSalda : public widgets::Form
{
public:
    TfrmSalda(const TSaldaOkresu& salda, const QList<int>& konta, QChar sumowanie, const QString& tytul)
    {
        setObjectName(QStringLiteral("frmSalda"));
        setWindowTitle(QStringLiteral("Obroty i salda pozycji w zestawieniu"));
        mtbSalda.setName(QStringLiteral("mtbSalda"));
        mtbSalda.addField(QStringLiteral("NUMER"), db::FieldType::String, 20);
        mtbSalda.addField(QStringLiteral("NAZWA"), db::FieldType::String, 50);
        // The names stand in the same order as the values in v below; the loop pairs them by
        // index, so a change to one list needs the same change in the other.
        const char* const kwoty[] = {"OBROTYWN",    "OBROTYMA",    "SALDOWN",    "SALDOMA",
                                     "OBROTYNARWN", "OBROTYNARMA", "SALDONARWN", "SALDONARMA"};
        for (const char* f : kwoty)
            mtbSalda.addField(QString::fromLatin1(f), db::FieldType::Float);
        mtbSalda.open();
        QSet<int> seen;
        for (int id : konta) {
            const TZestSaldRow* r = salda.byId(id);
            // An id that salda does not know is left out, and an id listed twice gives one row, so
            // no account's amounts show twice.
            if (!r || seen.contains(id)) continue;
            seen.insert(id);
            mtbSalda.append();
            mtbSalda.fieldByName(QStringLiteral("NUMER")).setAsString(r->Numer);
            mtbSalda.fieldByName(QStringLiteral("NAZWA")).setAsString(r->Nazwa);
            const double v[] = {r->ObrotyWn,    r->ObrotyMa,    r->SaldoWn,    r->SaldoMa,
                                r->ObrotyNarWn, r->ObrotyNarMa, r->SaldoNarWn, r->SaldoNarMa};
            for (int i = 0; i < 8; ++i)
                mtbSalda.fieldByName(QString::fromLatin1(kwoty[i])).setAsDouble(v[i]);
            mtbSalda.post();
        }
        mtbSalda.sortOn(QStringLiteral("NUMER"));
        mtbSalda.first();
        for (const char* f : kwoty)
            mtbSalda.fieldByName(QString::fromLatin1(f)).setDisplayFormat(ledger::kMaskaSiatki);
        dseSalda = new widgets::DataSourceComponent(this, QStringLiteral("dseSalda"), &mtbSalda);
        lblNazwa = new QLabel(tytul, this);
        lblNazwa->setObjectName(QStringLiteral("lblNazwa"));
        dbgSalda = new TDBGridSel(this);
        dbgSalda->setObjectName(QStringLiteral("dbgSalda"));
        dbgSalda->setDataSource(dseSalda);
        const bool okres = sumowanie != QLatin1Char('N');
        // The cumulative fields carry NAR in the middle: with 'N' the first amount column reads
        // OBROTYNARWN, otherwise OBROTYWN. The captions are the same in both cases.
        const QString n = okres ? QString() : QStringLiteral("NAR");
        dbgSalda->setColumns(
            {{QStringLiteral("NUMER"), QStringLiteral("NUMER KONTA"), 110},
             {QStringLiteral("OBROTY") + n + QStringLiteral("WN"), QStringLiteral("OBROTY WN"), 120},
             {QStringLiteral("OBROTY") + n + QStringLiteral("MA"), QStringLiteral("OBROTY MA"), 120},
             {QStringLiteral("SALDO") + n + QStringLiteral("WN"), QStringLiteral("SALDO WN"), 120},
             {QStringLiteral("SALDO") + n + QStringLiteral("MA"), QStringLiteral("SALDO MA"), 120},
             {QStringLiteral("NAZWA"), QStringLiteral("NAZWA KONTA"), 200}});
        dbgSalda->horizontalHeader()->setStretchLastSection(true);
        btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
        setButtonModalResult(btnZamknij, mrCancel);
        setCancelButton(btnZamknij);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lblNazwa);
        layout->addWidget(dbgSalda, 1);
        layout->addLayout(buttonRow({btnZamknij}));
        resize(900, 400);
    }

    db::MemTable mtbSalda;
    widgets::DataSourceComponent* dseSalda;
    QLabel* lblNazwa;
    TDBGridSel* dbgSalda;
    QPushButton* btnZamknij;
};

} // namespace

bool ExecuteFiltrBilansTab(TOkresZestawienia& Okres)
{
    TfrmFiltrOkresu f("frmFiltrBilansTab", QStringLiteral("Dane do Tabeli Bilansu"),
                      QStringLiteral("ZESTBILANSTAB"));
    return f.Execute(Okres);
}

bool ExecuteFiltrRachunekWyn(TOkresZestawienia& Okres)
{
    TfrmFiltrOkresu f("frmFiltrRachunekWyn", QStringLiteral("Dane do Rachunku Zysków i Strat"),
                      QStringLiteral("ZESTRACHUNEKWYN"));
    return f.Execute(Okres);
}

// Never shows the form: constructing it restores the stored choices, and the two letters are read
// off its buttons.
void ReadBilansTabOptions(QChar& Sumowanie, QChar& Wydruk)
{
    TfrmOpcje f("frmBilansTabOpc", QStringLiteral("Opcje Tabeli Bilansu"), QStringLiteral("OPCBILANSTAB"),
                true);
    Sumowanie = f.sumowanie();
    Wydruk = f.wydruk();
}

void ExecuteBilansTabOptions(QChar& Sumowanie, QChar& Wydruk)
{
    TfrmOpcje f("frmBilansTabOpc", QStringLiteral("Opcje Tabeli Bilansu"), QStringLiteral("OPCBILANSTAB"),
                true);
    // The caller's letters override the restored choices. Any letter other than 'N' or 'S' checks
    // the first button of its group.
    f.rgSumowanie->button(Sumowanie == QLatin1Char('N') ? 1 : 0)->setChecked(true);
    f.rgWydruk->button(Wydruk == QLatin1Char('S') ? 1 : 0)->setChecked(true);
    if (!f.Execute()) return;
    Sumowanie = f.sumowanie();
    Wydruk = f.wydruk();
}

void ExecuteRachWynOpc(QChar& Sumowanie, bool Show)
{
    TfrmOpcje f("frmRachWynOpc", QStringLiteral("Opcje Rachunku Zysków i Strat"),
                QStringLiteral("OPCRACHUNEKWYN"), false);
    // The form exists here only to restore the choice; Sumowanie is overwritten without the user
    // being asked. When shown, the form opens on the stored choice, not on the caller's Sumowanie.
    if (!Show) {
        Sumowanie = f.sumowanie();
        return;
    }
    if (f.Execute()) Sumowanie = f.sumowanie();
}

// Takes ID and NAZWA from the record Pozycje stands on, so the caller places the dataset first.
// The accounts come from the open firm-year database and the amounts from Salda; the two meet by
// account id.
void ShowSkladoweBiezacejPozycji(const TSaldaOkresu& Salda, TPrzypisaniaPozycji Assignments,
                                 db::Dataset& Pozycje, QChar Sumowanie)
{
    const QList<int> konta = KontaPozycji(DM->dbFirmRok, Assignments == TPrzypisaniaPozycji::Bilans,
                                          Pozycje.fieldByName(QStringLiteral("ID")).asInt());
    ShowSkladowePozycji(Salda, konta, Sumowanie, Pozycje.fieldByName(QStringLiteral("NAZWA")).asString());
}

void ShowSkladowePozycji(const TSaldaOkresu& Salda, const QList<int>& Konta, QChar Sumowanie,
                         const QString& Tytul)
{
    TfrmSalda f(Salda, Konta, Sumowanie, Tytul);
    f.showModal();
}

// The new-year window: entries, the source choice and the call of the year routine.
#include "app/windows/frmEditRok.h"

#include "app/DMFirm.h"
#include "app/DataPaths.h"
#include "app/FiscalYear.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "app/windows/dlgWybierzRok.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <atomic>

// Gathers the entries for a new fiscal year into a NewRokSpec and has it checked and built. The
// radio buttons choose the import mode, and each change of mode goes through importChanged, which
// enables the matching controls and forgets the source chosen so far. For another firm's data the
// firm must be picked before the year, since the year list is read from that firm's folder. Saving
// then runs CheckNewRok, and BuildFiscalYear follows if no message comes back; SourceFirm and
// SourceRok carry the picks between these steps.
QPointer<TfrmEditRok> frmEditRok;

namespace {

QDateTime dateOf(const QDateEdit* edit)
{
    const QDate d = edit->date();
    // A blank date edit holds the special nullDate value, which becomes an invalid QDateTime here,
    // so callers test for blank with isValid(). A real date is given the time 0:00.
    return d == widgets::DBDateEdit::nullDate() ? QDateTime() : QDateTime(d, QTime(0, 0));
}

QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* e = new widgets::DateEdit(parent, widgets::DateEdit::Blank::Allowed);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(false);
    return e;
}

} // namespace

TfrmEditRok::TfrmEditRok(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmEditRok"));
    setWindowTitle(QStringLiteral("Rok obrachunkowy"));
    setKeyPreview(true);

    auto* dane = new QGroupBox(QStringLiteral(" Dane roku "), this);
    edtRok = new QLineEdit(dane);
    edtRok->setObjectName(QStringLiteral("edtRok"));
    edtRok->setMaxLength(4);
    detPoczRoku = dateEdit(dane, "detPoczRoku");
    detKoniecRoku = dateEdit(dane, "detKoniecRoku");
    auto* form = new QFormLayout(dane);
    form->addRow(QStringLiteral("Rok obrachunkowy"), edtRok);
    form->addRow(QStringLiteral("Początek roku"), detPoczRoku);
    form->addRow(QStringLiteral("Koniec roku"), detKoniecRoku);

    auto* import = new QGroupBox(QStringLiteral(" Import danych "), this);
    auto radio = [import](const char* name, const QString& text) {
        auto* r = new QRadioButton(text, import);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    rbNieImportuj = radio("rbNieImportuj", QStringLiteral("Nie importuj"));
    rbWzorce = radio("rbWzorce", QStringLiteral("Wzorcowy plan kont"));
    rbInne = radio("rbInne", QStringLiteral("Z innej firmy i / lub roku."));
    // Qt makes radio buttons exclusive among the children of one parent. The two chart choices
    // therefore need a widget of their own, or picking one would uncheck rbWzorce beside them.
    auto* wzory = new QWidget(import);
    rbWzor0 = new QRadioButton(QStringLiteral("Podstawowe konta. Koszty w układzie rodzajowym"), wzory);
    rbWzor0->setObjectName(QStringLiteral("rbWzor0"));
    rbWzor1 = new QRadioButton(QStringLiteral("Rozwinięty plan kont. Podwójna ewidencja kosztów"), wzory);
    rbWzor1->setObjectName(QStringLiteral("rbWzor1"));
    rbWzor0->setChecked(true);
    auto* wzoryLayout = new QVBoxLayout(wzory);
    wzoryLayout->addWidget(rbWzor0);
    wzoryLayout->addWidget(rbWzor1);
    // The toggled handlers are connected further down, so this first check does not reach
    // importChanged; the constructor calls it at its end instead.
    rbNieImportuj->setChecked(true);

    beFirma = new QPushButton(QStringLiteral("Wybierz firmę..."), import);
    beFirma->setObjectName(QStringLiteral("beFirma"));
    beRok = new QPushButton(QStringLiteral("Wybierz rok..."), import);
    beRok->setObjectName(QStringLiteral("beRok"));
    auto check = [import](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, import);
        c->setObjectName(QLatin1String(name));
        c->setChecked(true);
        return c;
    };
    cbxKartoteki = check("cbxKartoteki", QStringLiteral("Kartoteki"));
    cbxSymbole = check("cbxSymbole", QStringLiteral("Symbole dokumentów"));
    cbxWzorce = check("cbxWzorce", QStringLiteral("Wzorce księgowań"));
    cbxRejestryVAT = check("cbxRejestryVAT", QStringLiteral("Rejestry VAT"));
    cbxOpisy = check("cbxOpisy", QStringLiteral("Opisy"));
    cbxGrupyKont = check("cbxGrupyKont", QStringLiteral("Grupy kont"));

    auto* importLayout = new QVBoxLayout(import);
    importLayout->addWidget(rbNieImportuj);
    importLayout->addWidget(rbWzorce);
    importLayout->addWidget(wzory);
    importLayout->addWidget(rbInne);
    importLayout->addWidget(beFirma);
    importLayout->addWidget(beRok);
    importLayout->addWidget(new QLabel(QStringLiteral("Plan kont ( oraz powiązania z TB i RZIS )"), import));
    for (QCheckBox* c : {cbxKartoteki, cbxSymbole, cbxWzorce, cbxRejestryVAT, cbxOpisy, cbxGrupyKont})
        importLayout->addWidget(c);

    btnZapisz = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnZapisz"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only the cancel button gets a fixed modal result. The save button runs save(), which must be
    // able to keep the window open when an entry is refused.
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnZapisz);
    setCancelButton(btnAnuluj);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dane);
    layout->addWidget(import);
    layout->addLayout(buttonRow({btnZapisz, btnAnuluj}));

    connect(edtRok, &QLineEdit::editingFinished, this, [this] { rokExited(); });
    for (QRadioButton* r : {rbNieImportuj, rbWzorce, rbInne})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // A change of choice emits toggled twice, for the button going off and the one going
            // on; acting on the latter runs importChanged once.
            if (on) {
                // Entering this mode ticks these four boxes again, even if the user had cleared
                // them earlier. The boxes for descriptions and account groups keep their last
                // state.
                if (r == rbInne)
                    for (QCheckBox* c : {cbxKartoteki, cbxSymbole, cbxWzorce, cbxRejestryVAT})
                        c->setChecked(true);
                importChanged();
            }
        });
    connect(beFirma, &QPushButton::clicked, this, [this] { ChooseSourceFirm(); });
    connect(beRok, &QPushButton::clicked, this, [this] { ChooseSourceRok(); });
    connect(btnZapisz, &QPushButton::clicked, this, [this] { save(); });
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // Alt+Down opens a picker, as its button does.
        if (key == Qt::Key_Down && shift == Qt::AltModifier) {
            if (focusWidget() == beFirma || focusWidget() == beRok) {
                static_cast<QPushButton*>(focusWidget())->click();
                // Zeroing the key marks it as used, and the return keeps it from HandleDialogKeys.
                key = 0;
                return;
            }
        }
        HandleDialogKeys(this, key, shift, leftControl_);
    };
    importChanged();
}

void TfrmEditRok::rokExited()
{
    const QString rok = NormalizedRok(edtRok->text());
    if (rok.isEmpty()) return;
    const int year = rok.toInt();
    // Only blank dates are filled, so dates the user typed survive. A year of 2024 gives
    // 2024-01-01 and 2024-12-31; changing the year afterwards leaves these dates as they are,
    // because they are no longer blank.
    if (!dateOf(detPoczRoku).isValid()) detPoczRoku->setDate(QDate(year, 1, 1));
    if (!dateOf(detKoniecRoku).isValid()) detKoniecRoku->setDate(QDate(year, 12, 31));
}

void TfrmEditRok::importChanged()
{
    rbWzor0->setEnabled(rbWzorce->isChecked());
    rbWzor1->setEnabled(rbWzorce->isChecked());
    const bool other = rbInne->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{beFirma, beRok, cbxKartoteki, cbxSymbole, cbxWzorce,
                                                      cbxRejestryVAT, cbxOpisy, cbxGrupyKont})
        w->setEnabled(other);
    // Any change of mode drops the chosen firm and, through SetSourceFirm, the chosen year, so no
    // stale source is carried into another mode.
    SetSourceFirm(0, QString());
}

void TfrmEditRok::SetSourceFirm(int number, const QString& name)
{
    SourceFirm = number;
    beFirma->setText(number > 0 ? name : QStringLiteral("Wybierz firmę..."));
    // A year belongs to the firm it was picked from, so it is cleared even when the same firm is
    // chosen again.
    SourceRok.clear();
    beRok->setText(QStringLiteral("Wybierz rok..."));
}

void TfrmEditRok::ChooseSourceFirm()
{
    TZoFirm firm(ZoRegistry, UMConnect);
    // Any result other than 1 leaves the earlier firm and year in place.
    if (firm.ChooseFirm(mQZ, false) == 1) SetSourceFirm(firm.Numer, firm.NazwaPelna);
}

void TfrmEditRok::ChooseSourceRok()
{
    if (SourceFirm <= 0) {
        ShowInformation(QStringLiteral("Najpierw należy wybrać firmę."));
        beFirma->setFocus();
        return;
    }
    static std::atomic<int> counter{0};
    // Each call gets its own database name, dbImpQZ_Rok1, then dbImpQZ_Rok2 and so on, while the
    // session name stays the same. The query below must use this same pair to reach the firm's
    // folder.
    const QString name = QStringLiteral("dbImpQZ_Rok%1").arg(++counter);
    try {
        db::Database firmDb(name, QStringLiteral("ssnImpQZ_Rok"));
        firmDb.setFolder(TZoLogin::FirmFolder(DataDir, SourceFirm, mQZ));
        firmDb.open(false);
        db::Query lata;
        lata.setDatabaseName(name);
        lata.setSessionName(QStringLiteral("ssnImpQZ_Rok"));
        lata.setSql(QStringLiteral("SELECT * FROM F00006QZ ORDER BY POCZROKU DESC"));
        lata.open();
        if (lata.isEmpty()) {
            ShowInformation(QStringLiteral("Wybrana firma nie zawiera zdefiniowanych lat obrachunkowych."));
        } else if (ChooseRokFromQuery(lata)) {
            // The query still stands on the chosen row here, so the year has to be read before the
            // query is closed.
            SourceRok = lata.fieldByName(QStringLiteral("ROK")).asString();
            beRok->setText(SourceRok);
        }
        // The query reads through firmDb, so it is closed first.
        lata.close();
        firmDb.close();
    } catch (const db::Error&) {
        ShowInformation(QStringLiteral("Wybrana firma nie zawiera zdefiniowanych lat obrachunkowych."));
    }
}

void TfrmEditRok::save()
{
    // Pressing Enter can trigger saving while the cursor is still in an entry. Moving the focus
    // ends that editing, so rokExited fills blank dates before they are read below.
    btnZapisz->setFocus();
    if (!DMF) return;
    NewRokSpec spec;
    spec.rootFolder = DataDir;
    spec.firmNumber = ZoFirm ? ZoFirm->Numer : 0;
    spec.rok = edtRok->text();
    spec.poczRoku = dateOf(detPoczRoku);
    spec.koniecRoku = dateOf(detKoniecRoku);
    spec.import = rbWzorce->isChecked() ? NewRokSpec::Import::Template
                  : rbInne->isChecked() ? NewRokSpec::Import::OtherFirm
                                        : NewRokSpec::Import::None;
    // The template number and the source fields are filled in every mode; spec.import tells which
    // of them apply.
    spec.templateNumber = rbWzor1->isChecked() ? 1 : 0;
    spec.sourceFirm = SourceFirm;
    spec.sourceRok = SourceRok;
    spec.kartoteki = cbxKartoteki->isChecked();
    spec.symbole = cbxSymbole->isChecked();
    spec.wzorce = cbxWzorce->isChecked();
    spec.rejestryVat = cbxRejestryVAT->isChecked();
    spec.opisy = cbxOpisy->isChecked();
    spec.grupyKont = cbxGrupyKont->isChecked();
    spec.userId = ZoUser ? ZoUser->ID() : 0;

    try {
        if (!DMF->dbFirm.isOpen()) return;
        const RokCheck check = CheckNewRok(DMF->dbFirm, spec);
        if (!check.message.isEmpty()) {
            ShowInformation(check.message);
            // The year entry is the fallback for a refusal that names none of the four entries
            // below. The return leaves the window open for correction.
            QWidget* focus = edtRok;
            if (check.entry == RokEntry::PoczRoku) focus = detPoczRoku;
            if (check.entry == RokEntry::KoniecRoku) focus = detKoniecRoku;
            if (check.entry == RokEntry::Firma) focus = beFirma;
            if (check.entry == RokEntry::RokZrodla) focus = beRok;
            focus->setFocus();
            return;
        }
        QString error;
        bool built = false;
        {
            // The inner block ends the wait cursor before any message is shown.
            widgets::WaitCursor wait;
            built = BuildFiscalYear(DMF->dbFirm, spec, error);
        }
        if (!error.isEmpty()) ShowInformation(error);
        // The window closes whether or not the year was built, and the result tells the two apart.
        // A db::Error skips this line, so after its message the window stays open with the entries
        // intact.
        setModalResult(built ? mrOk : mrCancel);
    } catch (const db::Error& e) {
        ShowInformation(e.message());
    }
}

// The chart filter dialog; see FiltrPlanKont.h.
#include "accounts/windows/FiltrPlanKont.h"

#include "accounts/DMKonta.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"
#include "ui/aprstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Refuses nothing and just turns the text into capitals, so a mask may hold any characters, unlike
// the number in the account editor.
class UpperValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QString text(db::Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asString();
}

// The chosen entry's dataset of a dictionary kind after its chooser, or nullptr.
db::Dataset* chooseEntry(int kind, int innaKartId)
{
    const auto& w = services::windows();
    // A chooser that is not registered counts as cancelled; calling an empty std::function would
    // throw.
    const auto run = [](const std::function<ModalResult()>& slot) { return slot ? slot() : mrCancel; };
    if (!DM) return nullptr;
    // The kind numbers are those stored in edtIdKart and passed on as RodzajKart. The same
    // numbering is used by entryName and kartotekaName, so a new kind has to be added in all three
    // and in the range test of ChooseKartoteka.
    switch (kind) {
    case 1:
        return run(w.chooseKontrahent) == mrOk ? &DMKonta->tblFirmRokDLGKontrah : nullptr;
    case 2:
        return run(w.choosePracownik) == mrOk ? &DMKonta->tblFirmRokDLGPracownik : nullptr;
    case 3:
        // This table belongs to DMG, not DMKonta, so DMG is tested before the chooser is opened.
        return DMG && run(w.chooseUdzialowiec) == mrOk ? &DMG->tblGlobalDLGUdzialowiec : nullptr;
    case 4:
        return run(w.chooseSrodekTrwaly) == mrOk ? &DMKonta->tblFirmRokDLGSrodkiTrwale : nullptr;
    case 5:
        return run(w.chooseUrzad) == mrOk ? &DMKonta->tblFirmRokDLGUrzad : nullptr;
    case 6:
        return run(w.chooseBank) == mrOk ? &DMKonta->tblFirmRokDLGBank : nullptr;
    case 7:
        // Kind 7 covers many dictionaries, so its chooser needs the id of the one picked and
        // cannot go through run.
        return w.chooseInnaKartotekaPoz && w.chooseInnaKartotekaPoz(innaKartId) == mrOk
                   ? &DMKonta->tblFirmRokDLGInneKartPoz
                   : nullptr;
    default:
        return nullptr;
    }
}

// Builds the text for lblPozNazwa from the fields the kind's table has. Kinds 2 and 3 share the
// surname and first names; a bank account joins the bank's name and its branch with a space.
QString entryName(int kind, db::Dataset& ds)
{
    switch (kind) {
    case 1:
        return text(ds, "NAZWAPELNA");
    case 2:
    case 3:
        return text(ds, "NAZWISKO") + QLatin1Char(' ') + text(ds, "CALCIMIONA");
    case 4:
        return text(ds, "OKRESLENIE");
    case 5:
        return text(ds, "NAZWA");
    case 6:
        return text(ds, "NAZWA") + QLatin1Char(' ') + text(ds, "ODDZIAL");
    // Reached for kind 7, as ChooseKartoteka lets through 1 to 7 only.
    default:
        return text(ds, "NAZWAPOZYCJI");
    }
}

// Kinds 1 to 6 have fixed names. For kind 7 the name is looked up by innaKartId, and the result is
// empty when the table is closed or has no such row.
QString kartotekaName(int kind, int innaKartId)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Kontrahenci");
    case 2:
        return QStringLiteral("Pracownicy");
    case 3:
        return QStringLiteral("Udziałowcy");
    case 4:
        return QStringLiteral("Środki trwałe");
    case 5:
        return QStringLiteral("Urzędy");
    case 6:
        return QStringLiteral("Rachunki bankowe");
    default: {
        if (!DM) return QString();
        // The lookup is tried on an open table only; otherwise an invalid QVariant stands in,
        // which turns into an empty string.
        const QVariant name = DMKonta->tblFirmRokDLGInneKart.isActive()
                                  ? DMKonta->tblFirmRokDLGInneKart.lookup(QStringLiteral("ID"), innaKartId,
                                                                          QStringLiteral("NAZWA"))
                                  : QVariant();
        return name.toString();
    }
    }
}

QToolButton* chooserButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    // A click leaves the focus where it was, and Tab passes over the button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A read-only edit can still take the focus, which the Delete handling in onKeyDown depends on.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

// Builds the controls, connects the choosers and lists in apsFiltr what is to be remembered
// between uses. The values themselves travel through Values, SetValues and the store.
TfrmFiltrPlanKont::TfrmFiltrPlanKont(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmFiltrPlanKont"));
    setWindowTitle(QStringLiteral("Kryteria wyboru kont"));
    setKeyPreview(true);

    gbxZakres = new QGroupBox(QStringLiteral("Zakres numerów kont :"), this);
    gbxZakres->setObjectName(QStringLiteral("gbxZakres"));
    cbxWszystkie = new QCheckBox(QStringLiteral("Wszystkie"), gbxZakres);
    cbxWszystkie->setObjectName(QStringLiteral("cbxWszystkie"));
    // Ticked before toggled is connected, so the handler does not run here and the two range
    // fields are disabled by hand in the loop below.
    cbxWszystkie->setChecked(true);
    edtOd = new QLineEdit(gbxZakres);
    edtOd->setObjectName(QStringLiteral("edtOd"));
    edtDo = new QLineEdit(gbxZakres);
    edtDo->setObjectName(QStringLiteral("edtDo"));
    for (QLineEdit* e : {edtOd, edtDo}) {
        e->setValidator(new UpperValidator(e));
        e->setMaxLength(20);
        e->setEnabled(false);
    }
    auto* zakres = new QHBoxLayout(gbxZakres);
    zakres->addWidget(cbxWszystkie);
    zakres->addWidget(new QLabel(QStringLiteral("Od:"), gbxZakres));
    zakres->addWidget(edtOd);
    zakres->addWidget(new QLabel(QStringLiteral("Do:"), gbxZakres));
    zakres->addWidget(edtDo);
    // Disabled range fields keep their text, so unticking the box brings the earlier range back.
    connect(cbxWszystkie, &QCheckBox::toggled, this, [this](bool on) {
        edtOd->setEnabled(!on);
        edtDo->setEnabled(!on);
    });

    edtMaska = new QLineEdit(this);
    edtMaska->setObjectName(QStringLiteral("edtMaska"));
    edtMaska->setValidator(new UpperValidator(edtMaska));
    edtGrupa = readOnlyEdit(this, "edtGrupa");
    btnGrupa = chooserButton(this, "btnGrupa");
    edtKartoteka = readOnlyEdit(this, "edtKartoteka");
    btnKartoteka = chooserButton(this, "btnKartoteka");
    lblPozNumer = new QLabel(QStringLiteral("-"), this);
    lblPozNumer->setObjectName(QStringLiteral("lblPozNumer"));
    lblPozNazwa = new QLabel(QStringLiteral("-"), this);
    lblPozNazwa->setObjectName(QStringLiteral("lblPozNazwa"));
    edtWaluta = new QLineEdit(this);
    edtWaluta->setObjectName(QStringLiteral("edtWaluta"));
    edtWaluta->setValidator(new UpperValidator(edtWaluta));
    edtWaluta->setMaxLength(3);
    btnWaluta = chooserButton(this, "btnWaluta");
    edtIdGrupy = readOnlyEdit(this, "edtIdGrupy");
    edtIdKart = readOnlyEdit(this, "edtIdKart");
    edtIdKartPoz = readOnlyEdit(this, "edtIdKartPoz");
    // These hidden fields hold the ids behind the names shown. Being edits, they can be stored by
    // apsFiltr along with the visible ones, and Values reads the ids from them.
    for (QLineEdit* e : {edtIdGrupy, edtIdKart, edtIdKartPoz})
        e->hide();

    cmbRodzaj = new QComboBox(this);
    cmbRodzaj->setObjectName(QStringLiteral("cmbRodzaj"));
    // Entry 0 means no restriction, so each kind is one higher than in the account editor:
    // bilansowe is 1 here and 0 there. The same holds for cmbTyp.
    cmbRodzaj->addItems({QStringLiteral("[wszystkie]"), QStringLiteral("bilansowe"),
                         QStringLiteral("wynikowe"), QStringLiteral("rozrachunkowe"),
                         QStringLiteral("pozabilansowe")});
    cmbTyp = new QComboBox(this);
    cmbTyp->setObjectName(QStringLiteral("cmbTyp"));
    cmbTyp->addItems(
        {QStringLiteral("[wszystkie]"), QStringLiteral("jednosaldowe"), QStringLiteral("dwusaldowe")});

    // Builds a three-way choice and hands the buttons back through the reference parameters.
    // Sharing the group box as parent makes them exclude one another, apart from the other group's
    // buttons.
    const auto radioGroup = [this](const char* name, const QString& caption, QRadioButton*& all,
                                   QRadioButton*& yes, QRadioButton*& no) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        // The prefix "rg" is cut off to name the buttons: "rgZabl" gives "Zabl" and so
        // "rbZablTak".
        const QString base = QLatin1String(name).mid(2);
        all = new QRadioButton(QStringLiteral("Wszystkie"), g);
        yes = new QRadioButton(QStringLiteral("Tak"), g);
        no = new QRadioButton(QStringLiteral("Nie"), g);
        all->setObjectName(QStringLiteral("rb") + base + QStringLiteral("Wszystkie"));
        yes->setObjectName(QStringLiteral("rb") + base + QStringLiteral("Tak"));
        no->setObjectName(QStringLiteral("rb") + base + QStringLiteral("Nie"));
        all->setChecked(true);
        auto* l = new QHBoxLayout(g);
        l->addWidget(all);
        l->addWidget(yes);
        l->addWidget(no);
        return g;
    };
    rgZablokowane = radioGroup("rgZabl", QStringLiteral(" Zablokowane bezpośrednie księgowanie na koncie "),
                               rbZablWszystkie, rbZablTak, rbZablNie);
    // Renamed after the buttons have got their names, which keep the short "Zabl".
    rgZablokowane->setObjectName(QStringLiteral("rgZablokowane"));
    rgVat = radioGroup("rgVat", QStringLiteral(" Na koncie są księgowane kwoty netto VAT "), rbVatWszystkie,
                       rbVatTak, rbVatNie);
    cbxUkryj = new QCheckBox(QStringLiteral("Ukryj &analityki"), this);
    cbxUkryj->setObjectName(QStringLiteral("cbxUkryj"));

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    setButtonModalResult(btnOK, mrOk);
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    const auto row = [this](QWidget* edit, QWidget* button) {
        auto* l = new QHBoxLayout;
        l->addWidget(edit);
        l->addWidget(button);
        return l;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Maska numeru konta:"), edtMaska);
    form->addRow(QStringLiteral("Należące do grupy:"), row(edtGrupa, btnGrupa));
    form->addRow(QStringLiteral("Powiązane z kartoteką:"), row(edtKartoteka, btnKartoteka));
    form->addRow(QStringLiteral("Numer pozycji:"), lblPozNumer);
    form->addRow(QStringLiteral("Nazwa pozycji:"), lblPozNazwa);
    form->addRow(QStringLiteral("Waluta kont:"), row(edtWaluta, btnWaluta));
    form->addRow(QStringLiteral("Rodzaj kont:"), cmbRodzaj);
    form->addRow(QStringLiteral("Typ kont:"), cmbTyp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbxZakres);
    layout->addLayout(form);
    layout->addWidget(rgZablokowane);
    layout->addWidget(rgVat);
    layout->addWidget(cbxUkryj);
    layout->addWidget(edtIdGrupy);
    layout->addWidget(edtIdKart);
    layout->addWidget(edtIdKartPoz);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    const services::Windows& w = services::windows();
    // Group and currency can be chosen through the main window or a registered chooser, the
    // dictionary through a registered one only. A button without a route stays disabled.
    btnGrupa->setEnabled(frmMainQZ || w.chooseGrupaKont);
    btnWaluta->setEnabled(frmMainQZ || w.chooseWaluta);
    btnKartoteka->setEnabled(bool(services::accounts().chooseKartoteka));
    connect(btnGrupa, &QToolButton::clicked, this, [this] { ChooseGrupa(); });
    connect(btnKartoteka, &QToolButton::clicked, this, [this] { ChooseKartoteka(); });
    connect(btnWaluta, &QToolButton::clicked, this, [this] { ChooseWaluta(); });

    apsFiltr = new TAutoPropertiesStore(this);
    apsFiltr->setObjectName(QStringLiteral("apsFiltr"));
    // Each control is stored by the property that holds its state: Text, ItemIndex or Checked. A
    // control added to the dialog but not to these lists would not be remembered.
    for (QObject* c :
         std::initializer_list<QObject*>{edtOd, edtDo, edtMaska, edtGrupa, edtKartoteka, edtWaluta,
                                         edtIdGrupy, edtIdKart, edtIdKartPoz, lblPozNumer, lblPozNazwa})
        apsFiltr->items().Add(c, {QStringLiteral("Text")});
    for (QObject* c : std::initializer_list<QObject*>{cmbRodzaj, cmbTyp})
        apsFiltr->items().Add(c, {QStringLiteral("ItemIndex")});
    for (QObject* c : std::initializer_list<QObject*>{cbxWszystkie, rbZablWszystkie, rbZablTak, rbZablNie,
                                                      rbVatWszystkie, rbVatTak, rbVatNie, cbxUkryj})
        apsFiltr->items().Add(c, {QStringLiteral("Checked")});
    // A restored state with both ends empty counts as the whole range, even if the box was stored
    // unticked. Ticking it also disables the two fields through the toggled handler.
    apsFiltr->onAfterRestore = [this] {
        if (edtOd->text().isEmpty() && edtDo->text().isEmpty()) cbxWszystkie->setChecked(true);
    };

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // The field is read-only, so the keys would do nothing by themselves; here they clear the
        // name and its hidden id together. Setting the key to 0 and returning keeps the press from
        // HandleDialogKeys.
        if (edtGrupa->hasFocus() && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            edtGrupa->clear();
            edtIdGrupy->clear();
            key = 0;
            return;
        }
        if (edtKartoteka->hasFocus() && key == Qt::Key_Delete) {
            ClearKartoteka();
            key = 0;
            return;
        }
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
}

// Reads the controls into plain values for BuildFltPlanKont. Nothing is checked here; that
// function reports bad criteria by throwing.
TFiltrPlanKontValues TfrmFiltrPlanKont::Values() const
{
    TFiltrPlanKontValues v;
    v.Wszystkie = cbxWszystkie->isChecked();
    v.Od = edtOd->text();
    v.Do = edtDo->text();
    v.Maska = edtMaska->text();
    // The visible name decides: with no name the group is 0, whatever id the hidden field holds.
    v.IdGrupy = edtGrupa->text().isEmpty() ? 0 : edtIdGrupy->text().toInt();
    // Empty text converts to 0, meaning no dictionary. A kind chosen without an entry gives, for
    // example, RodzajKart 2 and PozycjaKart 0.
    v.RodzajKart = edtIdKart->text().toInt();
    v.PozycjaKart = edtIdKartPoz->text().toInt();
    v.Waluta = edtWaluta->text().trimmed();
    v.Rodzaj = cmbRodzaj->currentIndex();
    v.Typ = cmbTyp->currentIndex();
    // 0 stands for both, 1 for yes and 2 for no; cbxVat's counterpart below is coded alike, and
    // SetValues turns the codes back.
    v.Zablokowane = rbZablTak->isChecked() ? 1 : rbZablNie->isChecked() ? 2 : 0;
    v.Vat = rbVatTak->isChecked() ? 1 : rbVatNie->isChecked() ? 2 : 0;
    v.UkryjAnalityki = cbxUkryj->isChecked();
    return v;
}

void TfrmFiltrPlanKont::SetValues(const TFiltrPlanKontValues& v)
{
    // If this changes the box, the toggled handler enables or disables the range fields as well.
    cbxWszystkie->setChecked(v.Wszystkie);
    edtOd->setText(v.Od);
    edtDo->setText(v.Do);
    edtMaska->setText(v.Maska);
    // An id of 0 becomes empty text, not "0", the same state the fields have when nothing is
    // chosen.
    edtIdGrupy->setText(v.IdGrupy ? QString::number(v.IdGrupy) : QString());
    edtIdKart->setText(v.RodzajKart ? QString::number(v.RodzajKart) : QString());
    edtIdKartPoz->setText(v.PozycjaKart ? QString::number(v.PozycjaKart) : QString());
    edtWaluta->setText(v.Waluta);
    cmbRodzaj->setCurrentIndex(v.Rodzaj);
    cmbTyp->setCurrentIndex(v.Typ);
    (v.Zablokowane == 1 ? rbZablTak : v.Zablokowane == 2 ? rbZablNie : rbZablWszystkie)->setChecked(true);
    (v.Vat == 1 ? rbVatTak : v.Vat == 2 ? rbVatNie : rbVatWszystkie)->setChecked(true);
    cbxUkryj->setChecked(v.UkryjAnalityki);
}

// Goes to the main window first, then to the registered chooser. Without either, or on cancel, the
// earlier group stays.
void TfrmFiltrPlanKont::ChooseGrupa()
{
    ModalResult result = mrCancel;
    if (frmMainQZ)
        result = frmMainQZ->ChooseGrupaKont();
    else if (services::windows().chooseGrupaKont)
        result = services::windows().chooseGrupaKont();
    if (result != mrOk || !DM) return;
    db::Table& g = DM->tblFirmRokDLGGrupyKont;
    // Name and id are taken from the same current row and must be set together, since Values uses
    // the id only while the name is present.
    edtGrupa->setText(text(g, "NAZWA"));
    edtIdGrupy->setText(text(g, "ID"));
}

// Resets the five controls that describe the dictionary choice as one, so that no id is left
// behind a cleared name. The "-" is the labels' initial text.
void TfrmFiltrPlanKont::ClearKartoteka()
{
    edtKartoteka->clear();
    edtIdKart->clear();
    edtIdKartPoz->clear();
    lblPozNumer->setText(QStringLiteral("-"));
    lblPozNazwa->setText(QStringLiteral("-"));
}

// Works in two steps: first the kind of dictionary, then an entry in it. Kind 2 with the entry of
// ID 15 puts "2" in edtIdKart and "15" in edtIdKartPoz.
void TfrmFiltrPlanKont::ChooseKartoteka()
{
    // Cleared before anything is chosen, so cancelling the first step leaves the filter without a
    // dictionary.
    ClearKartoteka();
    const auto& choose = services::accounts().chooseKartoteka;
    int kind = 0, innaKartId = 0;
    // The range test matters because the default branches of entryName and kartotekaName would
    // treat any other number as kind 7.
    if (!choose || !choose(kind, innaKartId) || kind < 1 || kind > 7) return;
    edtKartoteka->setText(kartotekaName(kind, innaKartId));
    edtIdKart->setText(QString::number(kind));
    db::Dataset* entry = chooseEntry(kind, innaKartId);
    // Without an entry the kind set above remains, and the position id stays empty and is read as
    // 0.
    if (!entry || !entry->isActive() || entry->isEmpty()) return;
    edtIdKartPoz->setText(text(*entry, "ID"));
    lblPozNumer->setText(text(*entry, "NUMER"));
    lblPozNazwa->setText(entryName(kind, *entry));
}

// Same routes as in ChooseGrupa; the code comes from the current row of the currency table in DMG.
void TfrmFiltrPlanKont::ChooseWaluta()
{
    ModalResult result = mrCancel;
    if (frmMainQZ)
        result = frmMainQZ->ChooseWaluta();
    else if (services::windows().chooseWaluta)
        result = services::windows().chooseWaluta();
    if (result != mrOk || !DMG) return;
    edtWaluta->setText(text(DMG->tblGlobalDLGWaluty, "KOD"));
}

// Makes Filter from the criteria of the form, after the dialog or, with ShowDialog false, directly
// from the state the form has once its store is set up. Returns false on cancel or on a database
// error. If Grupa is given, it receives the members of the chosen group as marks.
bool ShowFiltrPlanKont(TFltPlanKont& Filter, bool ShowDialog, bool Wybor, TBitSelect* Grupa)
{
    TfrmFiltrPlanKont form;
    // The chooser and the MDI browser have separate sections, so criteria set in one do not show
    // up in the other.
    form.apsFiltr->setIniSection(Wybor ? QStringLiteral("FLTPLANKONTMODAL")
                                       : QStringLiteral("FLTPLANKONTMDI"));
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*form.apsFiltr, QString(), true, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    // Nothing is stored unless the user saves the dialog.
    form.apsFiltr->setActive(false);
    // Cancelling leaves both Filter and Grupa as the caller passed them.
    if (ShowDialog && form.showModal() != mrOk) return false;
    try {
        QList<int> members;
        // If building throws, the assignment does not happen and the marks are not touched, so the
        // caller keeps the former filter. The member list is requested only when there is
        // somewhere to put it.
        Filter = BuildFltPlanKont(form.Values(), Wybor, DM ? &DM->dbFirmRok : nullptr, Grupa ? &members : nullptr);
        if (Grupa) {
            // Former marks are removed first; otherwise accounts of an earlier group would stay
            // selected beside the new ones.
            Grupa->SetAll(false);
            for (int id : members)
                Grupa->SetSelected(id, true);
        }
    } catch (const db::Error& e) {
        ShowInformation(e.message());
        return false;
    }
    if (ShowDialog) {
        // Comes after the filter has been built, so criteria that raised an error are not stored.
        // The store was switched off above and has to be active again for this save.
        form.apsFiltr->setActive(true);
        form.apsFiltr->SaveProperties();
    }
    return true;
}

// The dictionary-entry accounts as the windows run them; see KartotekaKonta.h.
#include "accounts/windows/KartotekaKonta.h"

#include "accounts/DMKonta.h"
#include "accounts/KartotekaAnalityka.h"
#include "accounts/windows/dlgKartotekaKonta.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/windows/DMWindows.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ProgressBox.h"
#include "ui/ZoInfoWindow.h"

#include <QRadioButton>
#include <memory>

namespace {

// The literals below hold Polish letters in UTF-8, so they are decoded as such.
QString S(const char* text) { return QString::fromUtf8(text); }

// The chooser of a dictionary kind: its table and marks after a confirmed choice.
struct Chooser
{
    db::Dataset* table = nullptr;
    TBitSelect* marks = nullptr; // none: only the current entry
};

// Runs the window registered for the kind and pairs the table it chooses from with that table's
// marks. A cancelled window, an empty slot, an unknown kind or an absent data module all end in a
// Chooser with a null table, which AddKartotekaKonta takes as nothing to add.
Chooser chooseEntries(int kind, int innaKartId)
{
    services::Windows& w = services::windows();
    // An empty std::function throws when called, so the slot is tested first.
    auto run = [](const std::function<ModalResult()>& choose) { return choose && choose() == mrOk; };
    if (!DM || !DMW) return {};
    switch (kind) {
    case 1:
        if (run(w.chooseKontrahent)) return {&DMKonta->tblFirmRokDLGKontrah, &DMW->bstDLGKontrah};
        break;
    case 2:
        if (run(w.choosePracownik)) return {&DMKonta->tblFirmRokDLGPracownik, &DMW->bstDLGPrac};
        break;
    case 3:
        // The shareholders' table belongs to DMG, which the check at the top does not cover.
        if (DMG && run(w.chooseUdzialowiec)) return {&DMG->tblGlobalDLGUdzialowiec, &DMW->bstDlgUdzialowcy};
        break;
    case 4:
        if (run(w.chooseSrodekTrwaly)) return {&DMKonta->tblFirmRokDLGSrodkiTrwale, &DMW->bstDLGSrodki};
        break;
    case 5:
        if (run(w.chooseUrzad)) return {&DMKonta->tblFirmRokDLGUrzad, &DMW->bstDLGUrzad};
        break;
    case 6:
        if (run(w.chooseBank)) return {&DMKonta->tblFirmRokDLGBank, &DMW->bstDLGBank};
        break;
    case 7:
        // This slot takes the dictionary's ID, so it cannot go through run and repeats both tests.
        if (w.chooseInnaKartotekaPoz && w.chooseInnaKartotekaPoz(innaKartId) == mrOk)
            return {&DMKonta->tblFirmRokDLGInneKartPoz, &DMW->bstDLGInnePoz};
        break;
    default:
        break;
    }
    return {};
}

// The heading SelectKontoKartoteki gives its dialog. All user dictionaries share the kind 7 text,
// and an unknown kind gives an empty one.
QString dictionaryLabel(int kind)
{
    switch (kind) {
    case 1: return S("KONTRAHENCI");
    case 2: return S("PRACOWNICY");
    case 3: return S("UDZIAŁOWCY");
    case 4: return S("ŚRODKI TRWAŁE");
    case 5: return S("URZĘDY BANKOWE");
    case 6: return S("RACHUNKI BANKOWE");
    case 7: return S("DODATKOWE (INNE)");
    default: return QString();
    }
}

} // namespace

// Takes one of three ways: the current entry of entries when not interactive, the chosen entry
// when the chooser has no marks set, or each marked entry in turn behind a progress box. An empty
// chart leaves no parent account, so nothing happens then.
void AddKartotekaKonta(QStringList& messages, db::Dataset& planKont, db::Dataset* entries, bool interactive,
                       int innaKartId, int kind)
{
    if (planKont.isEmpty()) return;
    // Read once, before any window opens, so every entry goes under the same parent even if the
    // chart's position changes meanwhile.
    const QString parent = planKont.fieldByName(QStringLiteral("NUMER")).asString();
    if (!interactive) {
        if (entries && !entries->isEmpty()) AddKartotekaPozycja(messages, parent, kind, *entries, false);
        return;
    }
    // Both arguments are copies, so the choice made here does not reach the caller. A kind still 0
    // afterwards means none was chosen.
    if (kind == 0) {
        ChooseKartoteka(kind, innaKartId);
        if (kind == 0) return;
    }
    const Chooser chosen = chooseEntries(kind, innaKartId);
    if (!chosen.table || chosen.table->isEmpty()) return;
    db::Dataset& table = *chosen.table;
    if (!chosen.marks || !chosen.marks->AnyWithState(true)) {
        AddKartotekaPozycja(messages, parent, kind, table, true);
        return;
    }
    // The loop moves the table from entry to entry. The guards are destroyed in reverse order, so
    // the one for the position ends while the one for the controls still holds.
    db::ControlsDisabled quiet(table);
    db::KeepPosition keep(table);
    TProgressBox box;
    box.Caption = S("Dodawanie kont z kartoteki.");
    box.CanCancel = true;
    box.Min = 0;
    box.Max = chosen.marks->RecordCount();
    box.Show();
    // Closes the box on every way out of the function, an exception included.
    struct CloseBox
    {
        TProgressBox& box;
        ~CloseBox() { box.Close(); }
    } closeBox{box};
    // The index of a mark is the entry's ID, so the loop counts IDs and not rows. With RecordCount
    // 10 and marks on 3 and 7 it makes ten passes and two calls. Cancelling only ends the loop;
    // nothing here takes back the accounts already added.
    for (int id = 1; id <= chosen.marks->RecordCount(); ++id) {
        if (box.Cancelled()) break;
        if (!chosen.marks->GetSelected(id)) continue;
        // The ID is padded to six digits: 42 shows as 000042.
        box.Info = QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'));
        box.Done = id;
        box.Show();
        // A mark can point to an ID the table does not hold; it is passed over without a message.
        if (!table.locate(QStringLiteral("ID"), id)) continue;
        AddKartotekaPozycja(messages, parent, kind, table, true);
    }
}

bool CanAddKartoteka(db::Dataset& planKont, int& kind, int& innaKartId)
{
    // Cleared first, so the early return below hands back zeros and not the caller's old values.
    kind = 0;
    innaKartId = 0;
    if (!DM || planKont.isEmpty()) return false;
    if (KartotekaOfKonto(DM->dbFirmRok, planKont.fieldByName(QStringLiteral("ID")).asInt(), kind, innaKartId))
        return true;
    ShowInformation(S("Do tego konta nie można dodawać pozycji z kartoteki."));
    return false;
}

// Offers the parents that ReadKontaRodzicowKartoteki finds for the kind, then adds the current
// entry under each ticked number. Refusals are gathered over the whole loop and shown once at the
// end, so one refused parent does not stop the others.
void AddKartotekaToPlanKont(db::Dataset& planKont, db::Dataset& entries, int kind, int innaKartId)
{
    Q_UNUSED(innaKartId);
    if (!DM || entries.isEmpty()) return;
    const QList<TKontoKart> konta = ReadKontaRodzicowKartoteki(DM->dbFirmRok, kind);
    if (konta.isEmpty()) {
        ShowInformation(S("Kartoteka nie jest używana w żadnym miejscu w planie kont."));
        return;
    }
    auto form = std::make_unique<TfrmKontaDoPlanu>(konta);
    if (form->showModal() != mrOk) return;
    // The numbers are copied out before the form is destroyed; the dialog is gone by the time
    // accounts are added.
    const QStringList numery = form->Zaznaczone();
    form.reset();
    QStringList messages;
    for (const QString& numer : numery) {
        // The chart is positioned for whoever follows it; the parent is the number chosen.
        if (planKont.isActive()) planKont.locate(QStringLiteral("NUMER"), numer);
        AddKartotekaPozycja(messages, numer, kind, entries, false);
    }
    // The new accounts are not written through this dataset here, so an open chart is read again.
    // This comes before the error window, which then opens over a current chart.
    if (DM->tblFirmRokPlanKont.isActive()) DM->tblFirmRokPlanKont.refresh();
    if (messages.isEmpty() || !DMW) return;
    DMW->iwKomun->setCaption(S("Błąd"));
    DMW->iwKomun->setIconType(itError);
    DMW->iwKomun->setText(S("Niektóre pozycje nie mogą być dopisane do planu kont."));
    DMW->iwKomun->setInfo(messages);
    DMW->iwKomun->setShowInfo(true);
    DMW->iwKomun->Execute();
}

// Turns the dialog's radio buttons into a scope and an ID for UpdateKontrahKontaNazwy, then
// reports how many accounts it counted.
void ShowKontrahUpd(int kontrahId)
{
    if (!DM) return;
    auto form = std::make_unique<TfrmKontrahUpd>();
    if (form->showModal() != mrOk) return;
    // The given contractor is the default, kept when neither of the two buttons tested below is
    // checked.
    TKontrahUpdZakres zakres = TKontrahUpdZakres::Wskazany;
    int id = kontrahId;
    if (form->rbWszyscy->isChecked()) {
        zakres = TKontrahUpdZakres::Wszyscy;
    } else if (form->rbKonto->isChecked()) {
        zakres = TKontrahUpdZakres::AnalitykiKonta;
        // For this scope the ID is that of the account picked in the form, no longer the
        // contractor's, and must be read before the form is destroyed.
        id = form->KontoId;
    }
    form.reset();
    int count = 0;
    try {
        count = UpdateKontrahKontaNazwy(DM->dbFirmRok, zakres, id);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }
    if (DM->tblFirmRokPlanKont.isActive()) DM->tblFirmRokPlanKont.refresh();
    ShowInformation(S("Uaktualniono nazwy ") + QString::number(count) + S(" kont."));
}

// A read error, an entry without accounts and a cancelled dialog all return an empty string; the
// first two also show a message.
QString SelectKontoKartoteki(int kind, int id, const QString& numer, bool direct, const QString& nazwa)
{
    if (!DM) return {};
    QList<TKontoKart> konta;
    try {
        konta = ReadKontaKartoteki(DM->dbFirmRok, kind, id);
    } catch (const db::Error&) {
        ShowInformation(S("Wystąpił błąd przy naczytywaniu kont powiązanych z pozycją kartoteki.\r\n"
                          "Wykonaj naprawę danych w programie Administrator."));
        return {};
    }
    if (konta.isEmpty()) {
        ShowInformation(S("Wskazana pozycja nie jest powiązana z planem kont."));
        return {};
    }
    // The shortcut needs both conditions: with two linked accounts the dialog opens even when
    // direct is set.
    if (direct && konta.size() == 1) return konta.first().Numer;
    // The entry is shown as number and name: 12 and Nowak give "[12] Nowak".
    auto form = std::make_unique<TfrmKontaKart>(konta, dictionaryLabel(kind),
                                                QLatin1Char('[') + numer + S("] ") + nazwa);
    if (form->showModal() != mrOk) return {};
    return form->CurrentNumer();
}

// The e-statement dialogs, the export action and the online launcher; see ESFWindows.h.
#include "ledger/windows/ESFWindows.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/windows/WindowRoutines.h"
#include "ledger/Bilans.h"
#include "ledger/ESprawozdaniaOnline.h"
#include "ledger/RachunekWyn.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/ZoInfoWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Decodes the literal as UTF-8, which keeps the Polish letters of captions and messages intact
// whatever the locale.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

int wersjaTB()
{
    return TdmBilans::ReadWersja();
}

int wariantRW()
{
    return TRachunekWyn::ReadWariant();
}

} // namespace

// ---- the kind ------------------------------------------------------------------------

TZxESFWersjaDialog::TZxESFWersjaDialog(int WersjaTB, int WariantRW, QWidget* parent) : widgets::Form(parent)
{
    // The caller reads the choice from the item data of the two combos after mrOk. Neither button
    // runs a check here, since the lists offer only values that can be used.
    setObjectName(QStringLiteral("ZxESFWersjaDialog"));
    setWindowTitle(S("Wybór typu sprawozdania finansowego"));
    cbxRodzaj = new QComboBox(this);
    cbxRodzaj->setObjectName(QStringLiteral("cbxRodzaj"));
    const QStringList names = ESFRodzajeJednostek();
    // Unsupported kinds are left out, so a row's position can differ from the kind's index and the
    // index travels as item data. If only kinds 0 and 2 are supported, row 1 holds data 2.
    for (int k = 0; k < names.size(); ++k)
        if (IsESFKindSupported(k, WersjaTB, WariantRW)) cbxRodzaj->addItem(names[k], k);
    // With no supported kind nothing is selected, and currentData().toInt() would then read as
    // kind 0. ExportSprawozdanieFinansowe() tests IsAnyESFKindSupported() before it opens this
    // dialog.
    cbxRodzaj->setCurrentIndex(cbxRodzaj->count() > 0 ? 0 : -1);
    cbxJednostki = new QComboBox(this);
    cbxJednostki->setObjectName(QStringLiteral("cbxJednostki"));
    cbxJednostki->addItem(S("w złotych i groszach"), 0);
    cbxJednostki->addItem(S("w tysiącach"), 1);
    cbxJednostki->setCurrentIndex(0);
    btnOK = addButton(S("Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rodzaj jednostki: "), cbxRodzaj);
    form->addRow(S("Sposób prezentacji kwot:"), cbxJednostki);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
}

// ---- the parameters --------------------------------------------------------------------

TZxESFParametryDialog::TZxESFParametryDialog(const TZxESFParametry& P, QWidget* parent)
    : widgets::Form(parent), Wynik(P)
{
    // Wynik starts as a copy of P, so values that have no control here, such as the entity kind
    // and the amount units, pass through to the result unchanged.
    setObjectName(QStringLiteral("ZxESFParametryDialog"));
    setWindowTitle(QStringLiteral("Eksport sprawozdania finansowego"));
    edtDataOd = ledgerkit::dateEdit(this, "edtDataOd");
    edtDataDo = ledgerkit::dateEdit(this, "edtDataDo");
    edtDataSporzadzenia = ledgerkit::dateEdit(this, "edtDataSporzadzenia");
    ledgerkit::setDate(edtDataOd, P.DataOd);
    ledgerkit::setDate(edtDataDo, P.DataDo);
    // Only the preparation date has a fallback: when P carries no valid one, today is proposed.
    // The two period dates are handed over as they are.
    ledgerkit::setDate(edtDataSporzadzenia,
                       P.DataSporzadzenia.isValid() ? P.DataSporzadzenia : QDate::currentDate());
    cbxOdbiorca = new QComboBox(this);
    cbxOdbiorca->setObjectName(QStringLiteral("cbxOdbiorca"));
    cbxOdbiorca->addItem(QStringLiteral("szef KAS"), 0);
    cbxOdbiorca->addItem(QStringLiteral("KRS"), 1);
    // Any recipient other than 0 is shown as KRS.
    cbxOdbiorca->setCurrentIndex(P.Odbiorca == 0 ? 0 : 1);
    chbZaksiegowane = new QCheckBox(this);
    chbZaksiegowane->setObjectName(QStringLiteral("chbZaksiegowane"));
    chbZaksiegowane->setChecked(P.TylkoZaksiegowane);
    edtPlik = new QLineEdit(P.Plik, this);
    edtPlik->setObjectName(QStringLiteral("edtPlik"));
    // The limit also applies to text set from code: Qt cuts a longer path at 255 characters.
    edtPlik->setMaxLength(255);
    btnPlik = new QToolButton(this);
    btnPlik->setObjectName(QStringLiteral("btnPlik"));
    btnPlik->setText(QStringLiteral("..."));
    btnOK = addButton(QStringLiteral("Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    // Only btnAnuluj gets a modal result. btnOK calls Validate() instead, so the dialog stays open
    // while a check fails.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Validate(); });
    // ChooseZipFile: the file chosen also confirms the dialog.
    connect(btnPlik, &QToolButton::clicked, this, [this] {
        widgets::FileRequest r;
        r.caption = QStringLiteral("Zapis do archiwum ZIP");
        r.fileName = edtPlik->text();
        r.filter = QStringLiteral("Pliki zip (*.zip)");
        r.defaultSuffix = QStringLiteral("zip");
        const QString f = widgets::Dialogs::saveFileName(this, r);
        // An empty name means the file dialog was cancelled: the path already entered stays and
        // nothing is confirmed.
        if (f.isEmpty()) return;
        edtPlik->setText(f);
        // These are the same checks as for btnOK. If one fails, the dialog stays open with the new
        // path already in the edit.
        Validate();
    });

    auto* dates = new QHBoxLayout;
    dates->addWidget(edtDataOd);
    dates->addWidget(edtDataDo);
    auto* form = new QFormLayout;
    form->addRow(S("Zakres dat sprawozdania:"), dates);
    form->addRow(QStringLiteral("Odbiorca sprawozdania:"), cbxOdbiorca);
    form->addRow(S("Data sporządzenia:"), edtDataSporzadzenia);
    form->addRow(S("Uwzględnij tylko zaksięgowane dokumenty:"), chbZaksiegowane);
    auto* group = new QGroupBox(QStringLiteral("Plik sprawozdania"), this);
    auto* file = new QHBoxLayout;
    file->addWidget(edtPlik, 1);
    file->addWidget(btnPlik);
    auto* gl = new QFormLayout(group);
    gl->addRow(S("Lokalizacja pliku docelowego:"), file);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    resize(520, 260);
}

// Collects the controls into a local copy and assigns it to Wynik only just before mrOk. A failed
// check or a declined question therefore leaves the earlier parameters untouched and the dialog
// open.
void TZxESFParametryDialog::Validate()
{
    TZxESFParametry p = Wynik;
    p.DataOd = ledgerkit::dateOf(edtDataOd);
    p.DataDo = ledgerkit::dateOf(edtDataDo);
    p.DataSporzadzenia = ledgerkit::dateOf(edtDataSporzadzenia);
    p.Odbiorca = uint8_t(cbxOdbiorca->currentData().toInt());
    p.TylkoZaksiegowane = chbZaksiegowane->isChecked();
    p.Plik = edtPlik->text().trimmed();
    // Both flags stay false without a data module, so the validation is then told that neither
    // statement has assignments.
    bool tb = false, rzis = false;
    if (DM) {
        tb = HasStatementAssignments(DM->dbFirmRok, 1, wersjaTB(), wariantRW());
        rzis = HasStatementAssignments(DM->dbFirmRok, 2, wersjaTB(), wariantRW());
    }
    const TESFWalidacja w =
        ValidateESFParametry(p, CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date(), tb, rzis);
    if (!w.Ok()) {
        ShowInformation(w.Komunikat());
        // The order must match the numbering of PierwszePole: 0 is the start date, 1 the end date,
        // 2 the preparation date and 3 the file. A negative value leaves the focus where it is.
        QWidget* fields[] = {edtDataOd, edtDataDo, edtDataSporzadzenia, edtPlik};
        if (w.PierwszePole >= 0) fields[w.PierwszePole]->setFocus();
        return;
    }
    // The stored statement serves when it covers exactly the chosen dates.
    const TRachunekWyn stored;
    // An empty text means that the stored statement matches the chosen dates. Otherwise the text
    // is the reason, which is put into the question below.
    const QString powod = ESFNiezgodnoscZapamietanego(stored.Zapamietany(), stored.OkresZapamietany.DataOd,
                                                      stored.OkresZapamietany.DataDo, p.DataOd, p.DataDo);
    // Set before the question, so answering yes goes on with the flag false, while any other
    // answer returns to the dialog.
    p.Zapamietany = powod.isEmpty();
    if (!powod.isEmpty() && AskYesNo(ESFPytanieNiezgodnosci(powod)) != mrYes) return;
    Wynik = p;
    setModalResult(mrOk);
}

// ---- the export --------------------------------------------------------------------------

void ExportSprawozdanieFinansowe()
{
    // Returns without a message when there is no data module or a statement window is open.
    if (!DM || IsStatementWindowOpen()) return;
    // Read once, so the support check, the list of kinds and the data object all work with the
    // same pair of values.
    const int wersja = wersjaTB(), wariant = wariantRW();
    if (!IsAnyESFKindSupported(wersja, wariant)) {
        ShowInformation(ESFKonfiguracjaNiemozliwaText());
        return;
    }
    // One shared object is passed for both data parameters of the exporter, so the two draw on the
    // same calculation.
    auto dane = std::make_shared<TZxDaneSprawozdan>(wersja, wariant, ESFObliczenieKsiag(wersja, wariant));
    TZxESF esf(dane, dane);
    if (ZoFirm) esf.Firma = FillDaneFirmy(*ZoFirm);
    {
        TZxESFWersjaDialog kind(wersja, wariant);
        if (kind.showModal() != mrOk) return;
        // The choices must be in Parametry before the next dialog is built, because that dialog
        // copies the whole structure.
        esf.Parametry.RodzajJednostki = uint8_t(kind.cbxRodzaj->currentData().toInt());
        esf.Parametry.Jednostki = uint8_t(kind.cbxJednostki->currentData().toInt());
    }
    {
        TZxESFParametryDialog params(esf.Parametry);
        if (params.showModal() != mrOk) return;
        // Replaces the whole structure, including the kind and units set above, which survive
        // because Wynik was copied from it.
        esf.Parametry = params.Wynik;
    }
    TESFWynik w;
    {
        // The inner block ends the wait cursor before any message is shown.
        widgets::WaitCursor wait;
        w = esf.Eksportuj();
    }
    // Warnings come before the outcome is tested, so they are also shown when the export was
    // interrupted or failed.
    for (const QString& o : w.Ostrzezenia)
        ShowInformation(o);
    // Tested before Ok, so an interrupted export gets its own message and not the one with the
    // error code.
    if (w.Przerwany) {
        ShowInformation(S("Eksport sprawozdania finansowego został przerwany.") + QStringLiteral("\r\n") +
                        w.Blad);
        return;
    }
    if (!w.Ok) {
        ShowInformation(S("Podczas eksportu wystąpił błąd.") + QStringLiteral("\r\n") + S("Kod błędu: ") +
                        w.Blad);
        return;
    }
    const QString adres = TESprawozdaniaUstawienia::Wczytaj().AdresBazowy;
    const QString pytanie =
        S("Plik został utworzony w lokalizacji: %1.").arg(w.Plik) + QStringLiteral("\r\r") +
        S("Wyeksportowano do niego dane z Bilansu oraz dane z Rachunku Zysków i Strat. Pozostałe elementy "
          "sprawozdania finansowego, które nie są dostępne w systemie, możesz uzupełnić tutaj: ") +
        adres + QStringLiteral("\r\r") + S("Czy chcesz otworzyć tę stronę?");
    // The file has already been created at this point; the answer only decides whether the online
    // application is started.
    if (AskYesNo(pytanie) == mrYes) RunESprawozdaniaOnline();
}

// ---- the launcher --------------------------------------------------------------------------

std::function<void(const QUrl&)>& ESprawozdaniaOtworz()
{
    // The static inside the function is created on the first call and returned by reference, so
    // assigning to the result replaces the opener for later launches.
    static std::function<void(const QUrl&)> open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return open;
}

void RunESprawozdaniaOnline()
{
    TZxESprawozdaniaDaneDostepowe dane;
    dane.IndeksLinii = 2;
    dane.WersjaProgramu = VersionText;
    // Without a current firm the name and tax number keep their initial values and the launch
    // still goes ahead.
    if (ZoFirm) {
        dane.NazwaFirmy = ZoFirm->NazwaPelna;
        dane.Identyfikacja = CleanNip(ZoFirm->NIP, true);
    }
    dane.Status = 1;
    TZxESprawozdaniaUruchamiacz launcher(TESprawozdaniaUstawienia::Wczytaj());
    launcher.Otworz = ESprawozdaniaOtworz();
    // The callback is set before Run(), so an error during the launch can reach the user. The text
    // is the main message and the detail goes into the window's information list.
    launcher.PokazBlad = [](const QString& text, const QString& detail) {
        TZoInfoWindow info;
        info.setCaption(QStringLiteral("e-Sprawozdania"));
        info.setText(text);
        info.setInfo({detail});
        info.Execute();
    };
    launcher.PokazujBledyWlacz();
    widgets::WaitCursor wait;
    launcher.Run(dane);
}

// The export options dialog; see frmExpParams.h.
#include "exchange/windows/frmExpParams.h"

#include "exchange/Eksport.h"
#include "exchange/windows/frmExpRaport.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/Dialogs.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Lets the user edit the export settings in one dialog and supplies the windows an export run
// needs. The constructor builds the panels for all modules, Wczytaj fills the controls, FormShow
// then shows the panels the module uses, and Ustawienia reads the controls back after a confirmed
// close. The close query refuses a confirmation while a required date or file name is missing.
// RegisterExpParamsWindow and PodlaczOknaEksportu install this as callbacks, so the export code
// can call the windows through them.
template <class T> T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Constructing the layout with the box as parent installs it there, which check and radios depend
// on when they append through g->layout().
QGroupBox* panel(QWidget* parent, const char* name, const QString& title)
{
    auto* g = named(new QGroupBox(title, parent), name);
    new QVBoxLayout(g);
    return g;
}

QCheckBox* check(QGroupBox* g, const char* name, const QString& caption)
{
    auto* c = named(new QCheckBox(caption, g), name);
    g->layout()->addWidget(c);
    return c;
}

// A radio group: its buttons numbered from 0 as their items.
QButtonGroup* radios(QGroupBox* g, const char* name, const QStringList& items)
{
    auto* group = new QButtonGroup(g);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items.at(i), g);
        r->setObjectName(QLatin1String(name) + QString::number(i));
        // The id is the item's position, and checkedId hands it back as the setting. Reordering
        // the captions would therefore change what a stored number means.
        group->addButton(r, i);
        g->layout()->addWidget(r);
    }
    return group;
}

// A number without a button is ignored and the current choice stays: with ids 0 and 1, asking for
// 5 changes nothing.
void setIndex(QButtonGroup* g, int i)
{
    if (QAbstractButton* b = g->button(i)) b->setChecked(true);
}

// A blank date is a real state here. odswiezDatyYW empties a field whose rule needs no date, and
// FormCloseQuery recognises a missing date by its invalid value.
widgets::DateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* d = named(new widgets::DateEdit(parent, widgets::DateEdit::Blank::Allowed), name);
    d->setNullable(true);
    d->setToolTip(QStringLiteral("Data wprowadzenia dokumentu"));
    return d;
}

// isVisibleTo asks whether the widget would show once its window does, so this works in FormShow,
// before the dialog is on screen. A disabled or hidden target is left alone.
void focus(QWidget* w)
{
    if (w->isEnabled() && w->isVisibleTo(w->window())) w->setFocus();
}

} // namespace

// Creates every panel whatever the module, so Wczytaj and Ustawienia can use all controls without
// null checks. The signals are connected before the closing Wczytaj, so the defaults already pass
// through the same handlers as the user's clicks.
TfrmExpParams::TfrmExpParams(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmExpParams"));
    setWindowTitle(QStringLiteral("Eksport danych"));
    auto* main = new QVBoxLayout(this);

    pnlLitery = panel(this, "pnlLitery", QStringLiteral("Standard polskich znaków"));
    rgExportLitery = radios(pnlLitery, "rgExportLitery",
                            {QStringLiteral("Bez polskich liter"), QStringLiteral("Mazowia"), QStringLiteral("Latin 2"),
                             QStringLiteral("Bez konwersji")});
    main->addWidget(pnlLitery);

    pnlDokumentyTop = panel(this, "pnlDokumentyTop", QStringLiteral("Eksport dokumentów księgowych"));
    cbxExportZaks = check(pnlDokumentyTop, "cbxExportZaks", QStringLiteral("Zaznaczaj jako zaksięgowane po eksporcie"));
    cbxExportZera = check(pnlDokumentyTop, "cbxExportZera", QStringLiteral("Usuń zera z przodu numeru dowodu"));
    main->addWidget(pnlDokumentyTop);

    pnlDokumentyPx = panel(this, "pnlDokumentyPx", QString());
    cbxExportZaksPx = check(pnlDokumentyPx, "cbxExportZaksPx", QStringLiteral("Zaznaczaj jako zaksięgowane po eksporcie"));
    main->addWidget(pnlDokumentyPx);

    pnlDokumentyNIP = panel(this, "pnlDokumentyNIP", QString());
    cbxExportKontoZNIP = check(pnlDokumentyNIP, "cbxExportKontoZNIP",
                               QStringLiteral("Twórz konto analityczne dla kontrahenta w oparciu o numer NIP"));
    main->addWidget(pnlDokumentyNIP);

    pnlDokumentySortowanie = panel(this, "pnlDokumentySortowanie", QString());
    cbxExportSort = check(pnlDokumentySortowanie, "cbxExportSort", QStringLiteral("Sortuj plik eksportu"));
    rgExportSort = radios(pnlDokumentySortowanie, "rgExportSort",
                          {QStringLiteral("według numeru dowodu"), QStringLiteral("według daty wprowadzenia")});
    main->addWidget(pnlDokumentySortowanie);

    pnlDokumentyData = panel(this, "pnlDokumentyData", QString());
    cbxExportData = check(pnlDokumentyData, "cbxExportData",
                          QStringLiteral("Data wprowadzenia dokumentu księgowego       (jeśli ma być inna, niż data "
                                         "wystawienia dokumentu):"));
    detExportData = dateEdit(pnlDokumentyData, "detExportData");
    pnlDokumentyData->layout()->addWidget(detExportData);
    main->addWidget(pnlDokumentyData);

    pnlDokumentyDataYW = panel(this, "pnlDokumentyDataYW", QString());
    {
        auto* l = pnlDokumentyDataYW->layout();
        l->addWidget(new QLabel(QStringLiteral("Data wprowadzenia dokumentu księgowego - płace etatowe:"), pnlDokumentyDataYW));
        petExportTypDatyYWEtat = named(new QComboBox(pnlDokumentyDataYW), "petExportTypDatyYWEtat");
        // The position in the list is the stored rule number. Position 3, the freely chosen date,
        // is tested by number in odswiezDatyYW and FormCloseQuery, so it has to stay fourth in
        // this list and in the one below.
        petExportTypDatyYWEtat->addItems({QStringLiteral("Pierwszy dzień miesiąca listy płatniczej"),
                                          QStringLiteral("Ostatni dzień miesiąca listy płatniczej"),
                                          QStringLiteral("Data wystawienia listy płatniczej"),
                                          QStringLiteral("Data dowolna, podana poniżej")});
        l->addWidget(petExportTypDatyYWEtat);
        detExportDataYWEtat = dateEdit(pnlDokumentyDataYW, "detExportDataYWEtat");
        l->addWidget(detExportDataYWEtat);
        l->addWidget(new QLabel(QStringLiteral("Data wprowadzenia dokumentu księgowego - wynagrodzenia z tyt. umów "
                                               "zleceń i o dzieło:"),
                                pnlDokumentyDataYW));
        petExportTypDatyYWZlec = named(new QComboBox(pnlDokumentyDataYW), "petExportTypDatyYWZlec");
        petExportTypDatyYWZlec->addItems({QStringLiteral("Pierwszy dzień miesiąca listy płatniczej"),
                                          QStringLiteral("Ostatni dzień miesiąca listy płatniczej"),
                                          QStringLiteral("Data rachunku (przy braku sumowania kwot)"),
                                          QStringLiteral("Data dowolna, podana poniżej")});
        l->addWidget(petExportTypDatyYWZlec);
        detExportDataYWZlec = dateEdit(pnlDokumentyDataYW, "detExportDataYWZlec");
        l->addWidget(detExportDataYWZlec);
    }
    main->addWidget(pnlDokumentyDataYW);

    pnlWHDataVat = panel(this, "pnlWHDataVat", QStringLiteral("Data powstania obowiązku podatkowego VAT"));
    rgDataPodat = radios(pnlWHDataVat, "rgDataPodat",
                         {QStringLiteral("Data dokumentu płatności (faktury, paragonu)"),
                          QStringLiteral("Data dokumentu WZ")});
    main->addWidget(pnlWHDataVat);

    pnlRaport = panel(this, "pnlRaport", QStringLiteral("Raport z eksportu danych"));
    cbxExportRaportShow = check(pnlRaport, "cbxExportRaportShow", QStringLiteral("Pokaż raport na zakończenie eksportu"));
    cbxExportRaportSave = check(pnlRaport, "cbxExportRaportSave", QStringLiteral("Automatycznie zapisz raport do pliku"));
    {
        auto* row = new QHBoxLayout;
        fneExportRaportFile = named(new QLineEdit(pnlRaport), "fneExportRaportFile");
        fneExportRaportFile->setToolTip(QStringLiteral("Nazwa pliku raportu"));
        btnExportRaportFile = named(new QToolButton(pnlRaport), "btnExportRaportFile");
        btnExportRaportFile->setText(QStringLiteral("..."));
        // Keeps the button out of the tab order, and a click on it does not take the focus from
        // the current field.
        btnExportRaportFile->setFocusPolicy(Qt::NoFocus);
        row->addWidget(fneExportRaportFile);
        row->addWidget(btnExportRaportFile);
        // The row is a layout, which the QLayout base cannot add as a nested layout. The cast
        // holds because panel gives each box a QVBoxLayout.
        static_cast<QVBoxLayout*>(pnlRaport->layout())->addLayout(row);
    }
    main->addWidget(pnlRaport);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    main->addLayout(buttonRow({btnOK, btnAnuluj}));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);

    // toggled is sent only when the state changes, so these connections alone do not cover
    // loading; Wczytaj sets the same enabling directly.
    connect(cbxExportRaportSave, &QCheckBox::toggled, fneExportRaportFile, &QWidget::setEnabled);
    connect(cbxExportRaportSave, &QCheckBox::toggled, btnExportRaportFile, &QWidget::setEnabled);
    connect(cbxExportData, &QCheckBox::toggled, detExportData, &QWidget::setEnabled);
    connect(cbxExportSort, &QCheckBox::toggled, this, [this](bool on) {
        for (QAbstractButton* b : rgExportSort->buttons())
            b->setEnabled(on);
    });
    // Both lists call the one refresh, which treats both pairs whichever list changed; running it
    // again with the same rules changes nothing more.
    connect(petExportTypDatyYWEtat, &QComboBox::currentIndexChanged, this, [this] { odswiezDatyYW(); });
    connect(petExportTypDatyYWZlec, &QComboBox::currentIndexChanged, this, [this] { odswiezDatyYW(); });
    connect(btnExportRaportFile, &QToolButton::clicked, this, [this] { wybierzPlik(); });

    // Only a confirmation is checked, so Anuluj closes the dialog whatever the fields hold.
    onCloseQuery = [this] { return modalResult() != mrOk || FormCloseQuery(); };
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    // Gives every control a defined state from the start; settings loaded later simply replace it.
    Wczytaj(TExpUstawienia::Domyslne());
}

// Can be called again at any time, since it sets each control from the settings and then the
// enabling that depends on them. It does not choose the panels; FormShow has to follow for that.
void TfrmExpParams::Wczytaj(const TExpUstawienia& u)
{
    setIndex(rgExportLitery, u.KonwersjaLiter);
    cbxExportZaks->setChecked(u.OznaczZaks);
    cbxExportZera->setChecked(u.UsunZera);
    cbxExportZaksPx->setChecked(u.OznaczZaksPx);
    cbxExportKontoZNIP->setChecked(u.KontoZNip);
    cbxExportSort->setChecked(u.Sortuj);
    setIndex(rgExportSort, u.SortKolejnosc);
    cbxExportData->setChecked(u.UseDataWprow);
    detExportData->setValue(u.DataWprow);
    // Each rule goes in before its own date. Changing a list refreshes both pairs, so if both
    // dates were set first, changing this rule would empty the second date while its list was
    // still at, say, 0.
    petExportTypDatyYWEtat->setCurrentIndex(u.TypDatyYWEtat);
    detExportDataYWEtat->setValue(u.DataYWEtat);
    petExportTypDatyYWZlec->setCurrentIndex(u.TypDatyYWZlec);
    detExportDataYWZlec->setValue(u.DataYWZlec);
    setIndex(rgDataPodat, u.DataPodat);
    cbxExportRaportShow->setChecked(u.RaportShow);
    cbxExportRaportSave->setChecked(u.RaportSave);
    fneExportRaportFile->setText(u.RaportFile);
    // The enabling follows the boxes also when a value did not change.
    fneExportRaportFile->setEnabled(u.RaportSave);
    btnExportRaportFile->setEnabled(u.RaportSave);
    detExportData->setEnabled(u.UseDataWprow);
    for (QAbstractButton* b : rgExportSort->buttons())
        b->setEnabled(u.Sortuj);
    // Needed even though the lists are connected, because setting an index that is already current
    // sends no signal. It also empties a date just loaded when its rule is not 3.
    odswiezDatyYW();
}

// Reads the controls of hidden panels too, so settings the module does not show come back as
// Wczytaj loaded them. The NIP box is the exception, because FormShow sets it anew.
TExpUstawienia TfrmExpParams::Ustawienia() const
{
    TExpUstawienia u;
    u.KonwersjaLiter = rgExportLitery->checkedId();
    u.OznaczZaks = cbxExportZaks->isChecked();
    u.UsunZera = cbxExportZera->isChecked();
    u.OznaczZaksPx = cbxExportZaksPx->isChecked();
    u.KontoZNip = cbxExportKontoZNIP->isChecked();
    u.Sortuj = cbxExportSort->isChecked();
    u.SortKolejnosc = rgExportSort->checkedId();
    u.UseDataWprow = cbxExportData->isChecked();
    u.DataWprow = detExportData->value();
    u.TypDatyYWEtat = petExportTypDatyYWEtat->currentIndex();
    u.DataYWEtat = detExportDataYWEtat->value();
    u.TypDatyYWZlec = petExportTypDatyYWZlec->currentIndex();
    u.DataYWZlec = detExportDataYWZlec->value();
    u.DataPodat = rgDataPodat->checkedId();
    u.RaportShow = cbxExportRaportShow->isChecked();
    u.RaportSave = cbxExportRaportSave->isChecked();
    // Trimmed the same way as in FormCloseQuery, so a name accepted there cannot turn out empty
    // here.
    u.RaportFile = fneExportRaportFile->text().trimmed();
    // A date not asked for keeps a value the file can hold.
    if (!u.DataYWEtat.isValid()) u.DataYWEtat = QDate::currentDate();
    // Under rule 0, for example, the field was emptied, value() is invalid and today's date is
    // stored. On the next load odswiezDatyYW empties the field again, so that date is not shown.
    if (!u.DataYWZlec.isValid()) u.DataYWZlec = QDate::currentDate();
    return u;
}

// Call it after Wczytaj, because it replaces the loaded NIP box and focuses the loaded letter
// choice. Module 6 gets only pnlDokumentyPx and the report panel. Module 5 gets the letters, the
// top document panel, sorting, the two payroll dates and the report.
void TfrmExpParams::FormShow(int Modul, bool Flag, int Firma)
{
    HelpContext = Modul == 6 ? 21304 : 21206;
    pnlLitery->setVisible(Modul != 6);
    pnlDokumentyTop->setVisible(Modul != 6);
    pnlDokumentySortowanie->setVisible(Modul != 6);
    pnlDokumentyPx->setVisible(Modul == 6);
    pnlWHDataVat->setVisible(Modul == 3);
    pnlDokumentyData->setVisible(Modul != 5 && Modul != 6);
    pnlDokumentyDataYW->setVisible(Modul == 5);
    const bool nip = Modul == 3 && !Flag;
    pnlDokumentyNIP->setVisible(nip);
    // The box follows the firm's parameter, not the loaded settings. Modul 3 with Flag false and
    // Firma 7 takes NipKontrah(7); a hidden panel or a Firma of 0 clears the box, and the && order
    // keeps the parameter from being read at all.
    cbxExportKontoZNIP->setChecked(nip && Firma > 0 && TExpParam::NipKontrah(Firma));
    odswiezDatyYW();
    // checkedId is -1 when nothing is chosen, and qMax turns that into button 0. For module 6 the
    // letters are hidden, so focus does nothing.
    focus(rgExportLitery->button(qMax(0, rgExportLitery->checkedId())));
}

// A date can be entered only under rule 3. Any other rule disables the field and empties it, so
// switching from 3 to 1 and back to 3 leaves the date to be entered again.
void TfrmExpParams::odswiezDatyYW()
{
    const auto follow = [](QComboBox* rule, widgets::DateEdit* date) {
        const bool given = rule->currentIndex() == 3;
        date->setEnabled(given);
        if (!given) date->setValue(QDate());
    };
    follow(petExportTypDatyYWEtat, detExportDataYWEtat);
    follow(petExportTypDatyYWZlec, detExportDataYWZlec);
}

// The checks stop at the first refusal, so the user gets one message at a time and the focus lands
// on the field to fill. The date checks skip panels that FormShow has hidden, since their fields
// could not be reached.
bool TfrmExpParams::FormCloseQuery()
{
    // Returns false itself, so each check can report, move the focus and refuse in a single return
    // statement.
    const auto refuse = [](const QString& text, QWidget* w) {
        ShowInformation(text);
        focus(w);
        return false;
    };
    if (pnlDokumentyData->isVisibleTo(this) && cbxExportData->isChecked() && !detExportData->value().isValid())
        return refuse(QStringLiteral("Nie została określona data wprowadzenia dokumentu księgowego."), detExportData);
    if (pnlDokumentyDataYW->isVisibleTo(this) && petExportTypDatyYWEtat->currentIndex() == 3 &&
        !detExportDataYWEtat->value().isValid())
        return refuse(QStringLiteral("Nie została określona data wprowadzenia dokumentu księgowego dla płac etetowych."),
                      detExportDataYWEtat);
    if (pnlDokumentyDataYW->isVisibleTo(this) && petExportTypDatyYWZlec->currentIndex() == 3 &&
        !detExportDataYWZlec->value().isValid())
        return refuse(QStringLiteral("Nie została określona data wprowadzenia dokumentu księgowego dla wynagrodzeń\n\r"
                                     "z tytułu umów zleceń i o dzieło."),
                      detExportDataYWZlec);
    // No visibility test is needed, as FormShow leaves the report panel showing for every module.
    // A name made only of spaces counts as missing.
    if (cbxExportRaportSave->isChecked() && fneExportRaportFile->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Nie podano nazwy pliku, w którym ma być zapisany raport z importu danych."),
                      fneExportRaportFile);
    return true;
}

void TfrmExpParams::wybierzPlik()
{
    // The dialog starts at the current name; the process's folder stays as it is.
    widgets::FileRequest request;
    request.caption = QStringLiteral("Nazwa pliku raportu");
    // A blank field offers the default report name instead, so the file dialog does not open
    // without a suggestion.
    request.fileName = fneExportRaportFile->text().trimmed().isEmpty() ? TExpParam::DomyslnyPlikRaportu()
                                                                        : fneExportRaportFile->text().trimmed();
    request.filter = QStringLiteral("Dokumenty tekstowe (*.rtf);;Wszystkie pliki (*.*)");
    request.defaultSuffix = QStringLiteral("rtf");
    const QString name = widgets::Dialogs::saveFileName(this, request);
    // An empty name means no file was chosen, and the field then keeps its text.
    if (!name.isEmpty()) fneExportRaportFile->setText(name);
}

void RegisterExpParamsWindow()
{
    // Each call builds a new dialog, loads it and only then picks the panels. The settings arrive
    // by reference and are written only after mrOk, so a return of false leaves the caller's
    // values untouched.
    TExpParam::EditHook() = [](TExpParam&, TExpUstawienia& u, int modul, bool flag, int firma) {
        TfrmExpParams f;
        f.Wczytaj(u);
        f.FormShow(modul, flag, firma);
        if (f.showModal() != mrOk) return false;
        u = f.Ustawienia();
        return true;
    };
}

// The callbacks capture nothing and receive the export as an argument, so they hold no reference
// that could outlive it.
void PodlaczOknaEksportu(TEksport& E)
{
    E.PokazRaport = [](TEksport& e) {
        // The constructor already renders the report's lines. PlikDBF has to be set before
        // showModal, because the show handler decides from it whether the preview tab appears.
        TfrmExpRaport w(e.Raport);
        w.PlikDBF = e.PlikDocelowy;
        w.Modul = e.Modul;
        w.LiczbaPozycji = e.LiczbaPozycji;
        w.showModal();
    };
    E.ZapiszRaport = [](TEksport& e, const QString& plik) {
        // This window is never shown. It is built because its constructor turns the report's lines
        // into the formatted log that SaveToFile writes.
        TfrmExpRaport w(e.Raport);
        w.SaveToFile(plik);
    };
    // The callback receives the number first while ShowError takes the text first, hence the
    // swapped arguments.
    E.PokazBlad = [](const QString& numer, const QString& tekst) { ShowError(tekst, numer); };
}

// The VAT-7 start values window; see WartPoczVAT.h.
#include "declarations/windows/WartPoczVAT.h"

#include "app/DMFirm.h"
#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7StartValues.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/ZoSpinEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Looks the connection up on every call instead of keeping a pointer, and turns a missing one into
// a db::Error, so callers can use the reference without a null check.
db::Database& firma()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

// Fills the edits; the overload below reads them back. What gets saved is therefore the
// two-decimal text shown here, not the number first loaded.
QString kwota(double v)
{
    return sys::formatFloat(QStringLiteral("0.00"), v);
}

// Text that parseAmount() does not accept, counts as 0, and no message is shown for it.
double kwota(const QLineEdit* e)
{
    bool ok = false;
    const double v = sys::parseAmount(e->text(), &ok);
    return ok ? v : 0;
}

const QString kUwaga = QStringLiteral("UWAGA. Dane używane tylko w deklaracjach VAT przed 1 maja 2004.");

} // namespace

// Builds all the widgets first and loads the stored values last, because the loading part writes
// into edits and labels of every tab. A db::Error from firma() is not caught here and reaches
// whoever creates the window.
TfrmWartPoczVAT::TfrmWartPoczVAT(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmWartPoczVAT"));
    setWindowTitle(QStringLiteral("Wartości początkowe"));
    setKeyPreview(true);
    // The edits start as children of the form; adding one to a tab's grid later moves it to that
    // tab's page.
    const auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    dbeDataRozpoczecia = new widgets::DateEdit(this);
    dbeDataRozpoczecia->setObjectName(QStringLiteral("dbeDataRozpoczecia"));
    // The date may be left empty: ShowWartPoczVAT() treats an invalid stored date as no start
    // month.
    dbeDataRozpoczecia->setNullable(true);
    dbeP39 = edit(QStringLiteral("dbeP39"));

    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    // "Współczynnik sprzedaży", shown first.
    auto* wsp = new QWidget;
    edtWspolczynnik = new TZoSpinEdit(wsp);
    edtWspolczynnik->setObjectName(QStringLiteral("edtWspolczynnik"));
    edtWspolczynnik->setRange(0, 100);
    auto* wspLayout = new QVBoxLayout(wsp);
    wspLayout->addWidget(
        new QLabel(QStringLiteral("Współczynnik określa strukturę sprzedaży za poprzedni rok (art. 90 ustawy). ")));
    auto* wspRow = new QHBoxLayout;
    wspRow->addWidget(new QLabel(QStringLiteral("Wartość współczynnika do wyliczenia deklaracji:")));
    wspRow->addWidget(edtWspolczynnik);
    wspRow->addWidget(new QLabel(QStringLiteral("proc.")));
    wspRow->addStretch(1);
    wspLayout->addLayout(wspRow);
    wspLayout->addStretch(1);
    pgcMain->addTab(wsp, QStringLiteral("Współczynnik sprzedaży"));

    // "Zakupy nie rozliczone w poprzednich miesiącach".
    auto* zak = new QWidget;
    auto* zakLayout = new QGridLayout(zak);
    zakLayout->addWidget(
        new QLabel(QStringLiteral("D.2. ZAKUPY TOWARÓW I USŁUG, NIE ROZLICZONE W POPRZEDNICH MIESIĄCACH")), 0, 0, 1,
        3);
    zakLayout->addWidget(new QLabel(QStringLiteral("Dotyczy przypadku określonego w art. 19 ust. 4 ustawy")), 1, 0,
                         1, 3);
    zakLayout->addWidget(new QLabel(QStringLiteral("Wartość zakupu netto w zł")), 2, 1);
    zakLayout->addWidget(new QLabel(QStringLiteral("Podatek naliczony w zł")), 2, 2);
    const char* const wiersze[] = {
        "Opodatkowane zakupy towarów i usług zaliczanych do środków trwałych, związane wyłącznie ze sprzedażą "
        "opodatkowaną",
        "Opodatkowane zakupy towarów i usług zaliczanych do środków trwałych, związane ze sprzedażą zwolnioną od "
        "podatku od towarów i usług oraz opodatkowaną",
        "Opodatkowane zakupy towarów pozostałych, związane wyłącznie ze sprzedażą opodatkowaną",
        "Opodatkowane zakupy towarów pozostałych, związane ze sprzedażą zwolnioną od podatku od towarów i usług oraz "
        "opodatkowaną"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(wiersze[i]));
        l->setWordWrap(true);
        zakLayout->addWidget(l, 3 + i, 0);
        for (int j = 0; j < 2; ++j) {
            // Field number and array slot come from the same row and column, so slot n holds the
            // edit dbeP(41 + n). For example, i = 2 and j = 1 give dbeP46 in slot 5. Even slots
            // are net values, odd slots the tax; loading and saving rely on this order.
            QLineEdit* e = edit(QStringLiteral("dbeP%1").arg(41 + 2 * i + j));
            dbeP41_48[size_t(2 * i + j)] = e;
            zakLayout->addWidget(e, 3 + i, 1 + j);
        }
    }
    zakLayout->addWidget(new QLabel(kUwaga), 7, 0, 1, 3);
    pgcMain->addTab(zak, QStringLiteral("Zakupy nie rozliczone w poprzednich miesiącach"));

    // "Sumy sprzedaży z ostatnich 5 miesięcy".
    auto* spr = new QWidget;
    auto* sprLayout = new QGridLayout(spr);
    sprLayout->addWidget(
        new QLabel(QStringLiteral(
            "Wprowadź wartości sprzedaży dla miesięcy poprzedzających rozpoczęcie rozliczeń w systemie :")),
        0, 0, 1, 3);
    sprLayout->addWidget(new QLabel(QStringLiteral("Zwolniona")), 1, 1);
    sprLayout->addWidget(new QLabel(QStringLiteral("Opodatkowana")), 1, 2);
    const char* const etykiety[] = {"lbl1miesiace", "lbl2miesiace", "lbl3miesiace", "lbl4miesiecy", "lbl5miesiecy"};
    const char* const pola[] = {"Jeden", "Dwa", "Trzy", "Cztery", "Piec"};
    // Slot k stands for the month k + 1 places in the sequence that OpisyMiesiecy() describes. The
    // labels stay without text until it runs at the end of the constructor.
    for (int k = 0; k < 5; ++k) {
        lblMiesiace[size_t(k)] = new QLabel(spr);
        lblMiesiace[size_t(k)]->setObjectName(QLatin1String(etykiety[k]));
        sprLayout->addWidget(lblMiesiace[size_t(k)], 2 + k, 0);
        dbeZwol[size_t(k)] = edit(QStringLiteral("dbe%1ZWOL").arg(QLatin1String(pola[k])));
        dbeOpod[size_t(k)] = edit(QStringLiteral("dbe%1OPOD").arg(QLatin1String(pola[k])));
        sprLayout->addWidget(dbeZwol[size_t(k)], 2 + k, 1);
        sprLayout->addWidget(dbeOpod[size_t(k)], 2 + k, 2);
    }
    sprLayout->addWidget(new QLabel(kUwaga), 7, 0, 1, 3);
    pgcMain->addTab(spr, QStringLiteral("Sumy sprzedaży z ostatnich 5 miesięcy"));

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    // Only the cancel button gets a fixed modal result. The save button has none, because
    // btnOKClick() must be able to refuse and leave the window open.
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Data rozpoczęcia rozliczeń w systemie")), 0, 0);
    top->addWidget(dbeDataRozpoczecia, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Nadwyżka z poprzedniej deklaracji :")), 1, 0);
    top->addWidget(dbeP39, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pgcMain, 1);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // editingFinished comes when the field loses focus or Enter is pressed, so the month labels
    // are not rewritten at each keystroke.
    connect(dbeDataRozpoczecia, &QAbstractSpinBox::editingFinished, this, [this] { OpisyMiesiecy(); });

    // The stored row and the coefficient.
    const vat7::TWartPoczVat w = vat7::CzytajWartPoczVat(firma());
    dbeDataRozpoczecia->setValue(w.StartMonth);
    dbeP39->setText(kwota(w.P39));
    for (size_t i = 0; i < 8; ++i)
        dbeP41_48[i]->setText(kwota(w.P41_48[i]));
    for (size_t i = 0; i < 5; ++i) {
        dbeZwol[i]->setText(kwota(w.Zwol[i]));
        dbeOpod[i]->setText(kwota(w.Opod[i]));
    }
    QString p;
    // The coefficient is kept as a firm parameter, apart from the start values row, so the window
    // reads from two places here and writes to both in btnOKClick().
    GetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), p);
    const int wsp0 = vat7::WspolczynnikZParametru(p);
    edtWspolczynnik->setValue(wsp0 < 0 ? 0 : vat7::ObetnijWspolczynnikVat7(wsp0));
    // A negative result means there is no coefficient to show. The clearing has to follow
    // setValue(), which would write a number into the edit again. With wsp0 = -1 the value is set
    // to 0 and the text then emptied, which keeps "none" distinct from a stored 0.
    if (wsp0 < 0) edtWspolczynnik->clear();
    pgcMain->setCurrentIndex(0);
    OpisyMiesiecy();
}

// Only the captions follow the date; amounts already typed stay in their slots. The month number
// passed on runs from 1 to 5, while the label array starts at 0.
void TfrmWartPoczVAT::OpisyMiesiecy()
{
    const QDate start = dbeDataRozpoczecia->value();
    for (int k = 1; k <= 5; ++k)
        lblMiesiace[size_t(k - 1)]->setText(vat7::OpisMiesiacaSprzedazy(start, k));
}

void TfrmWartPoczVAT::btnOKClick()
{
    // The coefficient the act does not allow is refused before anything is stored.
    const QString odmowa = vat7::SprawdzWspolczynnikVat7(edtWspolczynnik->value());
    // An empty text means the coefficient is accepted; otherwise it is the message for the user.
    if (!odmowa.isEmpty()) {
        ShowInformation(odmowa);
        edtWspolczynnik->setFocus();
        return;
    }
    // The whole record is rebuilt from the edits, so fields the user did not touch are written
    // back as well.
    vat7::TWartPoczVat w;
    w.StartMonth = dbeDataRozpoczecia->value();
    w.P39 = kwota(dbeP39);
    for (size_t i = 0; i < 8; ++i)
        w.P41_48[i] = kwota(dbeP41_48[i]);
    for (size_t i = 0; i < 5; ++i) {
        w.Zwol[i] = kwota(dbeZwol[i]);
        w.Opod[i] = kwota(dbeOpod[i]);
    }
    // firma() is called inside the try, so a missing connection is reported like a failed write,
    // and the window stays open with everything typed still in it.
    try {
        vat7::ZapiszWartPoczVat(firma(), w);
        // An empty edit stores an empty coefficient: the next computation sets 100 and says so.
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"),
                     edtWspolczynnik->text().trimmed().isEmpty() ? QString()
                                                                 : QString::number(edtWspolczynnik->value()));
        // Runs after SetFirmParam() has set the new value, and is skipped when there is no data
        // module.
        if (DMF) (void)ApplyParamUpdates(DMF->tblParams);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    }
    // Reached only when no db::Error was thrown above; this is what closes the window after a
    // save.
    setModalResult(mrOk);
}

// The result tells whether a start month is stored, not whether the user saved: cancelling still
// gives true when a valid month was stored earlier.
bool ShowWartPoczVAT()
{
    std::unique_ptr<TfrmWartPoczVAT> dlg;
    {
        // The inner block limits the wait cursor to building the window, which reads the database;
        // it is gone before the user starts working in the dialog.
        widgets::WaitCursor wait;
        dlg = std::make_unique<TfrmWartPoczVAT>();
    }
    dlg->showModal();
    dlg.reset();
    // What is stored counts: a date typed and then cancelled is not a start month.
    return vat7::CzytajWartPoczVat(firma()).StartMonth.isValid();
}

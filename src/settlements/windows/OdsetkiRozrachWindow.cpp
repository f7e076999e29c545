// The statement with interest: dialog and printout; see OdsetkiRozrachWindow.h.
#include "settlements/windows/OdsetkiRozrachWindow.h"

#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/windows/ButtonGlyphs.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "settlements/RozrachStan.h"
#include "settlements/windows/OdsetkiDrukKit.h"
#include "settlements/windows/OdsetkiTabWindow.h"
#include "ui/DialogKeys.h"
#include "ui/prnPrev.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using ledgerkit::kwota;
using ledgerkit::TRepFrame;

// Asks for the side, date and interest table, then prints the settlements with their interest.
// ShowRozrachOdsetki drives it all: it runs the dialog, reads the rates of the chosen table, has
// the rows computed and passes them to CreateOdsetkiRozrachRep, whose report goes to
// PreviewOrPrint. The dialog closes with mrOk only through Zatwierdz, so Params is read after its
// checks have passed. The report works on its own copy of the rows, with one shared index telling
// the cells and sums which row is current.
TdlgRozrachOdsetki::TdlgRozrachOdsetki(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("dlgRozrachOdsetki"));
    setWindowTitle(QStringLiteral("Rozrachunki wraz z odsetkami"));
    setKeyPreview(true);
    auto* rodzaj = new QGroupBox(QStringLiteral("Rodzaj rozrachunków"), this);
    rbNaleznosci = new QRadioButton(QStringLiteral("Należności"), rodzaj);
    rbNaleznosci->setObjectName(QStringLiteral("rbNaleznosci"));
    rbZobowiazania = new QRadioButton(QStringLiteral("Zobowiązania"), rodzaj);
    rbZobowiazania->setObjectName(QStringLiteral("rbZobowiazania"));
    rbNaleznosci->setChecked(true);
    auto* r = new QHBoxLayout(rodzaj);
    r->addWidget(rbNaleznosci);
    r->addWidget(rbZobowiazania);
    dteData = ledgerkit::dateEdit(this, "dteData");
    ledgerkit::setDate(dteData, QDate::currentDate());
    edtTabela = new QLineEdit(this);
    edtTabela->setObjectName(QStringLiteral("edtTabela"));
    edtTabela->setReadOnly(true);
    edtIdTabeli = new QLineEdit(this);
    edtIdTabeli->setObjectName(QStringLiteral("edtIdTabeli"));
    // The table's ID is kept as text in a hidden field, so it can be stored and restored together
    // with the visible name.
    edtIdTabeli->setVisible(false);
    sbnTabela = new QToolButton(this);
    sbnTabela->setObjectName(QStringLiteral("sbnTabela"));
    SetSmallButtonGlyphs({sbnTabela}, {bgChoose});
    connect(sbnTabela, &QToolButton::clicked, this, [this] { WybierzTabele(); });
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    // This button gets no modal result of its own, unlike btnAnuluj: Zatwierdz has to accept the
    // input first.
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    auto* tabela = new QHBoxLayout;
    tabela->addWidget(edtTabela, 1);
    tabela->addWidget(sbnTabela);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data obliczeń :"), dteData);
    form->addRow(QStringLiteral("Tabela odsetek :"), tabela);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rodzaj);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) {
        // Name and ID must be cleared together, since Zatwierdz checks only the ID while the
        // printout shows the name. Setting key to 0 marks the key as used.
        if (key == Qt::Key_Delete && edtTabela->hasFocus()) {
            edtTabela->clear();
            edtIdTabeli->clear();
            key = 0;
            return;
        }
        HandleDialogKeys(this, key, m, leftControl_);
    };
    ustawienia_ = std::make_unique<ledgerkit::TUstawieniaDialogu>(QStringLiteral("DLGROZRODSETKI"));
    ustawienia_->add(dteData);
    ustawienia_->add(edtTabela);
    ustawienia_->add(edtIdTabeli);
    // Restoring comes after the three fields are registered, and it may replace today's date set
    // above.
    ustawienia_->Restore();
    // If the restored date is not valid, today is used again.
    if (!ledgerkit::dateOf(dteData).isValid()) ledgerkit::setDate(dteData, QDate::currentDate());
}

TdlgRozrachOdsetki::~TdlgRozrachOdsetki() = default;

void TdlgRozrachOdsetki::WybierzTabele()
{
    // Without the firm's data module, or when the choice is cancelled, the previous table stays in
    // both fields.
    if (!DMF || SelectOdsetkiTab() != mrOk) return;
    edtTabela->setText(DMF->tblOdsetkiTabDLG.fieldByName(QStringLiteral("NAZWA")).asString());
    edtIdTabeli->setText(QString::number(DMF->tblOdsetkiTabDLG.fieldByName(QStringLiteral("ID")).asInt()));
}

void TdlgRozrachOdsetki::Zatwierdz()
{
    // toInt gives 0 for an empty or non-numeric text, so 0 covers the case of no table chosen.
    if (edtIdTabeli->text().toInt() == 0) {
        ShowInformation(QStringLiteral("Trzeba wybrać teabelę odsetek."));
        sbnTabela->setFocus();
        return;
    }
    if (!ledgerkit::dateOf(dteData).isValid()) {
        ShowInformation(QStringLiteral("Data obliczeń musi byc podana."));
        dteData->setFocus();
        return;
    }
    // The choices are stored only once both checks have passed; a cancelled dialog leaves the
    // earlier ones in place.
    ustawienia_->Store();
    setModalResult(mrOk);
}

TOdsetkiRozrachParams TdlgRozrachOdsetki::Params() const
{
    TOdsetkiRozrachParams p;
    // Receivables give 'W', liabilities 'M'. The two radio buttons share a group box and one
    // starts checked, so testing one is enough.
    p.Strona = rbNaleznosci->isChecked() ? QLatin1Char('W') : QLatin1Char('M');
    p.DataObliczen = ledgerkit::dateOf(dteData);
    p.IdTabeli = edtIdTabeli->text().toInt();
    p.NazwaTabeli = edtTabela->text();
    return p;
}

// Fills the frame from top to bottom, with f.y moving down the header, then adds the detail cells,
// the footer sums and finally the row walk. The callbacks run only when the report does, so they
// hold shared data and nothing local to this function.
std::unique_ptr<report::Report> CreateOdsetkiRozrachRep(const QList<TOdsetkiRozrachWiersz>& Rows,
                                                        const TfltRozrach& Filtr,
                                                        const TOdsetkiRozrachDruk& Druk)
{
    TRepFrame f(OdsetkiRozrachTytul(Druk.Tryb, Druk.Params.Strona));
    if (auto* t = dynamic_cast<report::Label*>(f.rep->findElement(QStringLiteral("qrlTytul"))))
        t->font.pointSize = 10;
    AddFiltrRozrachHeader(f, Filtr);
    f.label(f.header, QStringLiteral("qrlTabela"),
            QStringLiteral("Tabela odsetek: ") + Druk.Params.NazwaTabeli, 0, f.y, 95, true);
    if (!Druk.Waluta.isEmpty())
        f.label(f.header, QStringLiteral("qrlWaluta"), QStringLiteral("Waluta: ") + Druk.Waluta, 95, f.y, 40,
                true);
    f.y += 5;
    // "Liczba dni" needs 12 mm of its own; the description ends at the right margin.
    const QList<double> x{0, 16, 40, 60, 80, 100, 116, 132, 145, 163};
    f.columnTitles({QStringLiteral("Data dowodu"), QStringLiteral("Numer dowodu"), QStringLiteral("Kwota"),
                    QStringLiteral("Zapłacono"), QStringLiteral("Pozostało"),
                    QStringLiteral("Data płatności"), QStringLiteral("Data odsetek"),
                    QStringLiteral("Liczba dni"), QStringLiteral("Odsetki"),
                    QStringLiteral("Opis / Kontrahent")},
                   x, f.y, {2, 3, 4, 7, 8});
    for (int c = 0; c < x.size(); ++c)
        if (auto* l = dynamic_cast<report::Label*>(f.rep->findElement(QStringLiteral("qrlKol%1").arg(c))))
            l->font.pointSize = 6;

    auto rows = std::make_shared<QList<TOdsetkiRozrachWiersz>>(Rows);
    auto row = std::make_shared<int>(-1);
    // Valid only while a row is current: the index is -1 before the first row and equals the
    // list's size after the last. Call it from the detail band's callbacks, not from the header or
    // footer.
    auto cur = [rows, row]() -> const TOdsetkiRozrachWiersz& { return rows->at(*row); };
    auto data = [](const QDate& d) {
        return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    };
    // The cells follow the order of x and the titles. A payment row leaves the amount and the
    // remainder blank, and ZaplaconoJest decides whether the paid amount shows, so a zero can be
    // told from no payment.
    const QList<std::function<QString()>> cells{
        [cur, data] { return data(cur().DataDow); },
        [cur] { return cur().NumerDow; },
        [cur] { return cur().Platnosc ? QString() : kwota(cur().Kwota); },
        [cur] { return cur().ZaplaconoJest ? kwota(cur().Zaplacono) : QString(); },
        [cur] { return cur().Platnosc ? QString() : kwota(cur().Pozostalo); },
        [cur, data] { return data(cur().DataPlat); },
        [cur, data] { return data(cur().DataOdsetek); },
        [cur] { return QString::number(cur().Dni); },
        [cur] { return kwota(cur().Odsetki); },
        [cur] { return cur().Opis; },
    };
    for (int c = 0; c < cells.size(); ++c) {
        // Each cell ends 0.5 before the next column: column 2 gets 60 - 40 - 0.5 = 19.5. The last
        // one runs to 190, which gives 26.5.
        const double w = (c + 1 < x.size() ? x[c + 1] : 190.0) - x[c];
        // These are the same columns as in the set passed to columnTitles; change both together.
        const bool right = c == 2 || c == 3 || c == 4 || c == 7 || c == 8;
        report::ExprText* e = f.expr(f.detail, QStringLiteral("qreKol%1").arg(c), x[c], 0, w - 0.5, cells[c],
                                     right ? report::HAlign::Right : report::HAlign::Left);
        e->font.pointSize = 7;
        // The description can be long, so it alone wraps and grows in height.
        if (c + 1 == cells.size()) {
            e->wordWrap = true;
            e->autoStretch = true;
        }
    }
    // The sums are, by number: amount, paid, remainder, days, interest. The adds below and the
    // positions in sx both rely on this order.
    auto sums = std::make_shared<report::CarriedSums>(5);
    f.detail->afterPrint = [sums, cur](bool printed) {
        // A band that did not print adds nothing, so the totals match the rows on paper.
        if (!printed) return;
        const TOdsetkiRozrachWiersz& r = cur();
        if (!r.Platnosc) {
            sums->add(0, r.Kwota);
            sums->add(2, r.Pozostalo);
        }
        // This flag is separate from ZaplaconoJest, so a paid amount may be printed in its row and
        // still stay out of the total.
        if (r.ZaplaconoDoSumy) sums->add(1, r.Zaplacono);
        sums->add(3, r.Dni);
        sums->add(4, r.Odsetki);
    };
    const QList<double> sx{x[2], x[3], x[4], x[7], x[8]};
    // The widths repeat those of the detail cells above, such as 145 - 132 - 0.5 = 12.5 for the
    // days, so a change to x must be carried over here.
    const QList<double> sw{19.5, 19.5, 19.5, 12.5, 17.5};
    // Days are whole numbers and print without decimals; trimming drops the blanks the mask may
    // leave in front.
    AddSumyKolumn(f, sums, sx, sw, 0, 1, [](int column, double v) {
        return column == 3 ? sys::formatFloat(QStringLiteral("### ### ### ##0"), v).trimmed() : kwota(v);
    });
    // The three sum lines start at 1 with a pitch of 4 and a height of 4, so they end at 13 and
    // the page lines fit below at 14.
    HookSumyKolumn(f, sums, 14);
    WalkRows(*f.rep, int(rows->size()), row);
    SetReportMargins(*f.rep);
    return std::move(f.rep);
}

void ShowRozrachOdsetki(const TRozrachKontekst& Kontekst)
{
    if (Kontekst.Widoczne.isEmpty()) {
        ShowInformation(QStringLiteral("Brak pozycji do wydrukowania na zestawieniu."));
        return;
    }
    // The rates come from the firm's database and the settlements from the year's, so both modules
    // are needed before the dialog opens.
    if (!DM || !DMF) return;
    TdlgRozrachOdsetki dialog;
    if (dialog.showModal() != mrOk) return;
    TOdsetkiRozrachDruk druk;
    druk.Params = dialog.Params();
    druk.Tryb = OdsetkiRozrachTryb(Kontekst.Filtr);
    // Currency mode needs both the context's flag and the filter's mode. Otherwise druk.Waluta
    // stays empty and the header shows no currency.
    const bool waluta = Kontekst.Waluta && Kontekst.Filtr.TrybWalutowy();
    if (waluta) druk.Waluta = Kontekst.Filtr.Waluta.trimmed().toUpper();
    QList<TOdsetkiRozrachWiersz> rows;
    bool brakStop = false, przerwano = false;
    try {
        const QList<TStopaOdsetek> stopy = ReadStopyOdsetek(DMF->dbFirm, druk.Params.IdTabeli);
        // True when the filter names an account or a contractor; an empty account with the
        // contractor ID -1 gives false.
        const bool opisPozycji = !Kontekst.Filtr.Konto.isEmpty() || Kontekst.Filtr.KontrahentId != -1;
        rows = ComputeOdsetkiRozrach(
            DM->dbFirmRok, WczytajStany(DM->dbFirmRok, Kontekst.Widoczne, Kontekst.NaDzien), druk.Params,
            stopy, druk.Tryb, waluta, opisPozycji, &brakStop, &przerwano);
    } catch (const std::exception& error) {
        // A data error is reported and nothing is printed, not even the rows computed so far.
        widgets::reportDataError(error);
        return;
    }
    // A stopped statement is discarded.
    if (przerwano) return;
    // Missing rates only bring up this warning; the statement is still printed. The stop is tested
    // first, so a stopped run does not warn.
    if (brakStop)
        ShowInformation(
            QStringLiteral("W tabeli odsetek brakuje danych. Odsetki nie zostaną prawidłowo wyliczone."));
    PreviewOrPrint(CreateOdsetkiRozrachRep(rows, Kontekst.Filtr, druk));
}

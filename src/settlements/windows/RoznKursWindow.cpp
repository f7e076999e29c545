// The exchange differences dialog and printout; see RoznKursWindow.h.
#include "settlements/windows/RoznKursWindow.h"

#include "accounts/Waluty.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/windows/ButtonGlyphs.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "settlements/RozrachStan.h"
#include "settlements/windows/OdsetkiDrukKit.h"
#include "ui/DialogKeys.h"
#include "ui/prnPrev.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using ledgerkit::kwota;
using ledgerkit::TRepFrame;

// btnAnuluj closes through its modal result, while btnOK has none and goes through Zatwierdz(), so
// the entered values are checked before the dialog can end with mrOk.
TfrmRozrachRoznice::TfrmRozrachRoznice(const QString& Waluta, QWidget* parent)
    : widgets::Form(parent), waluta_(Waluta)
{
    setObjectName(QStringLiteral("frmRozrachRoznice"));
    setWindowTitle(QStringLiteral("Różnice kursowe na dzień"));
    setKeyPreview(true);
    dteData = ledgerkit::dateEdit(this, "dteData");
    ledgerkit::setDate(dteData, QDate::currentDate());
    // The starting rate is zero, which Zatwierdz() refuses, so the user has to type or choose one.
    edtKurs = new QLineEdit(QStringLiteral("0,00"), this);
    edtKurs->setObjectName(QStringLiteral("edtKurs"));
    sbnKurs = new QToolButton(this);
    sbnKurs->setObjectName(QStringLiteral("sbnKurs"));
    SetSmallButtonGlyphs({sbnKurs}, {bgChoose});
    // The slot is tested once, here: it must be filled before the dialog is built, or the button
    // stays disabled.
    sbnKurs->setEnabled(bool(services::windows().chooseTabelaKursow));
    connect(sbnKurs, &QToolButton::clicked, this, [this] { WybierzKurs(); });
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    auto* kurs = new QHBoxLayout;
    kurs->addWidget(edtKurs, 1);
    kurs->addWidget(sbnKurs);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data obliczeń :"), dteData);
    form->addRow(QStringLiteral("Kurs:"), kurs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };
}

QDate TfrmRozrachRoznice::Data() const
{
    return ledgerkit::dateOf(dteData);
}

// Parses without asking whether the text was valid, so the result is meaningful only after
// Zatwierdz() has accepted the entry.
double TfrmRozrachRoznice::Kurs() const
{
    return sys::parseAmount(edtKurs->text().trimmed());
}

// Finds the day at which the rate chooser should open, lets the user pick, and copies the picked
// rate into the edit field. Cancelling leaves the field as it was.
void TfrmRozrachRoznice::WybierzKurs()
{
    const auto& choose = services::windows().chooseTabelaKursow;
    // Tested again although the button may be disabled, because the method is public and can be
    // called without it.
    if (!choose || !DMG) return;
    // Today stays the opening day when no rate day is found for the currency. The search itself
    // goes back from the dialog's date, or from today when that date is not valid.
    QDate day = QDate::currentDate();
    try {
        const QDate last =
            OstatniDzienKursu(DMG->dbGlobal, waluta_, Data().isValid() ? Data() : QDate::currentDate());
        if (last.isValid()) day = last;
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return;
    }
    // The chooser takes the day as a number held in a double, hence the conversion.
    if (choose(waluta_, double(sys::dayNumber(day))) != mrOk) return;
    // The choice comes back through the shared dataset: its current row is read straight after
    // mrOk, before anything else can move it.
    const double kurs = DMG->tblGlobalDLGTabelaKursow.fieldByName(QStringLiteral("KURS")).asDouble();
    // Four decimals are kept, so a rate of 4.25678 is entered as 4.2568 and that rounded value is
    // what Kurs() later returns.
    edtKurs->setText(sys::formatFloat(QStringLiteral("0.0000"), kurs));
}

void TfrmRozrachRoznice::Zatwierdz()
{
    if (!Data().isValid()) {
        ShowInformation(QStringLiteral("Data obliczeń musi być podana."));
        dteData->setFocus();
        return;
    }
    // The flag separates text that is not a number from a real zero; both are refused, as is an
    // empty field. The focus returns to the field at fault and the dialog stays open.
    bool ok = false;
    const double kurs = sys::parseAmount(edtKurs->text().trimmed(), &ok);
    if (edtKurs->text().trimmed().isEmpty() || !ok || kurs == 0) {
        ShowInformation(QStringLiteral("Kurs nie jest podany lub jest podany nieprawidłowo."));
        edtKurs->setFocus();
        return;
    }
    setModalResult(mrOk);
}

// Data and Kurs are written only after mrOk, so a cancelled dialog leaves the caller's values
// untouched.
bool AskRozniceKursowe(const QString& Waluta, QDate& Data, double& Kurs)
{
    TfrmRozrachRoznice dialog(Waluta);
    if (dialog.showModal() != mrOk) return false;
    Data = dialog.Data();
    Kurs = dialog.Kurs();
    return true;
}

// Builds the page from the top down: header, column titles, one detail line per row, then the
// column sums. The cells are closures evaluated while the report prints, so they read whichever
// row the walk has reached.
std::unique_ptr<report::Report> CreateRozniceKursoweRep(const QList<TRoznKursWiersz>& Rows,
                                                        const TfltRozrach& Filtr, const TRoznKursDruk& Druk)
{
    TRepFrame f(QStringLiteral("Zestawienie różnic kursowych na dzień ") + DataUkosnik(Druk.Data));
    AddFiltrRozrachHeader(f, Filtr);
    f.label(f.header, QStringLiteral("qrlWaluta"), QStringLiteral("Waluta: ") + Druk.Waluta, 0, f.y, 40,
            true);
    f.label(f.header, QStringLiteral("qrlKurs"),
            QStringLiteral("Kurs waluty: ") + sys::formatFloat(QString(), Druk.Kurs), 40, f.y, 60, true);
    // Moves below the line that holds the currency and rate labels, so the column titles do not
    // overprint them.
    f.y += 5;
    // Left edges of the ten columns; the last one ends at 190. Titles, cells and sums all take
    // their positions from this list, so a column is moved here only.
    const QList<double> x{0, 15, 39, 54, 73, 92, 111, 130, 149, 168};
    f.columnTitles({QStringLiteral("Data dowodu"), QStringLiteral("Numer dowodu"),
                    QStringLiteral("Data płatn."), QStringLiteral("Należność"),
                    QStringLiteral("Zobowiązanie"), QStringLiteral("Należ. w ") + Druk.Waluta,
                    QStringLiteral("Zobow. w ") + Druk.Waluta, QStringLiteral("Należ. * kurs"),
                    QStringLiteral("Zobow. * kurs"), QStringLiteral("Różnica kurs.")},
                   x, f.y, {3, 4, 5, 6, 7, 8, 9});
    // Titles are found by element name, and a name that is not found is skipped, leaving that
    // title at its default size.
    for (int c = 0; c < x.size(); ++c)
        if (auto* l = dynamic_cast<report::Label*>(f.rep->findElement(QStringLiteral("qrlKol%1").arg(c))))
            l->font.pointSize = 6;

    // The closures outlive this function inside the returned report, so the rows and the row index
    // are held by shared pointers that they own together.
    auto rows = std::make_shared<QList<TRoznKursWiersz>>(Rows);
    // Starts before the first row. cur() may run only after the walk has set a valid index, since
    // at() does not accept -1.
    auto row = std::make_shared<int>(-1);
    auto cur = [rows, row]() -> const TRoznKursWiersz& { return rows->at(*row); };
    // The amounts of the other side stay empty.
    auto amount = [](bool set, double v) { return set ? kwota(v) : QString(); };
    const QList<std::function<QString()>> cells{
        [cur] { return cur().DataDow.toString(QStringLiteral("dd-MM-yyyy")); },
        [cur] { return cur().NumerDow; },
        [cur] { return cur().DataPlat.toString(QStringLiteral("dd-MM-yyyy")); },
        [cur, amount] { return amount(cur().Naleznosc, cur().Nal); },
        [cur, amount] { return amount(!cur().Naleznosc, cur().Zob); },
        [cur, amount] { return amount(cur().Naleznosc, cur().NalWal); },
        [cur, amount] { return amount(!cur().Naleznosc, cur().ZobWal); },
        [cur, amount] { return amount(cur().Naleznosc, cur().NalObl); },
        [cur, amount] { return amount(!cur().Naleznosc, cur().ZobObl); },
        [cur] { return kwota(cur().Roznica); },
    };
    for (int c = 0; c < cells.size(); ++c) {
        // A column reaches to the next left edge, less a gap of 0.5. Column 0 gets 15 - 0 - 0.5 =
        // 14.5, and the last 190 - 168 - 0.5 = 21.5.
        const double w = (c + 1 < x.size() ? x[c + 1] : 190.0) - x[c];
        report::ExprText* e = f.expr(f.detail, QStringLiteral("qreKol%1").arg(c), x[c], 0, w - 0.5, cells[c],
                                     c >= 3 ? report::HAlign::Right : report::HAlign::Left);
        e->font.pointSize = 7;
    }
    // Seven sums, one for each amount column from 3 to 9.
    auto sums = std::make_shared<report::CarriedSums>(7);
    f.detail->afterPrint = [sums, cur](bool printed) {
        // A line that was not printed must not be counted in the sums.
        if (!printed) return;
        const TRoznKursWiersz& r = cur();
        // The order must follow the columns: index 0 is column 3, index 6 is column 9. Both sides
        // are added whatever the cells show, so the totals match the print only while the blank
        // side holds zero.
        const double v[] = {r.Nal, r.Zob, r.NalWal, r.ZobWal, r.NalObl, r.ZobObl, r.Roznica};
        for (int c = 0; c < 7; ++c)
            sums->add(c, v[c]);
    };
    // Repeats the edges and widths of columns 3 to 9, so each sum stands exactly under its
    // amounts.
    QList<double> sx, sw;
    for (int c = 3; c < 10; ++c) {
        sx << x[c];
        sw << (c + 1 < x.size() ? x[c + 1] : 190.0) - x[c] - 0.5;
    }
    AddSumyKolumn(f, sums, sx, sw, 15, 1);
    HookSumyKolumn(f, sums, 14);
    // The walk gets the same index that cur() reads; this is what moves the cells from row to row.
    WalkRows(*f.rep, int(rows->size()), row);
    SetReportMargins(*f.rep);
    // rep is a member of f, so it is not moved implicitly on return and needs std::move.
    return std::move(f.rep);
}

void RozniceKursowe(const TRozrachKontekst& Kontekst)
{
    // The filter and window state are checked first, so the user is not asked for a day and rate
    // when the statement would be refused.
    TRoznKursWarunki warunki;
    warunki.BrakPozycji = Kontekst.Widoczne.isEmpty();
    warunki.Waluta = Kontekst.Filtr.Waluta;
    warunki.WszystkieTypy = Kontekst.Filtr.WszystkieTypy;
    warunki.Rozliczone = Kontekst.Filtr.Rozliczone;
    warunki.ZmianaWaluty = Kontekst.Waluta;
    const QString refused = RozniceKursoweOdmowa(warunki);
    if (!refused.isEmpty()) {
        ShowInformation(refused);
        return;
    }
    if (!DM) return;
    TRoznKursDruk druk;
    // The trimmed upper-case code is used for the rate search and for the printed titles alike.
    druk.Waluta = Kontekst.Filtr.Waluta.trimmed().toUpper();
    if (!AskRozniceKursowe(druk.Waluta, druk.Data, druk.Kurs)) return;
    QList<TRoznKursPozycja> pozycje;
    // An empty Strona is passed as a null character, because at(0) needs at least one.
    try {
        // The stored open amounts, whatever day the window shows.
        for (const TRozrachStan& s : WczytajStany(DM->dbFirmRok, Kontekst.Widoczne, QDate()))
            pozycje.append({s.DataDow, s.NumerDow, s.DataPlatnosci,
                            s.Strona.isEmpty() ? QChar() : s.Strona.at(0), s.KwotaRozl, s.KwotaWalRozl});
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return;
    }
    PreviewOrPrint(CreateRozniceKursoweRep(ComputeRozniceKursowe(pozycje, druk.Kurs), Kontekst.Filtr, druk));
}

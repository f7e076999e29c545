// The CIT-2 declaration window; see PreViewCIT2_V17.h.
#include "declarations/windows/PreViewCIT2_V17.h"

#include "accounts/DMKonta.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/Cit2Run.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The column of a position in either table, so 6 gives "POZ_6"; the data source of an edit decides
// whether the declaration or the annex is meant.
QString poz(int n)
{
    return QStringLiteral("POZ_%1").arg(n);
}

} // namespace

// The run is created in the initializer list because the body binds both data sources to its
// tables. The body then builds the four pages, sizes the window and hooks showing and closing; no
// declaration is opened until formShow.
TfrmPreViewCIT2_V17::TfrmPreViewCIT2_V17(QWidget* parent)
    : widgets::Form(parent), run_(std::make_unique<TCit2Run>())
{
    setObjectName(QStringLiteral("frmPreViewCIT2_V17"));
    setWindowTitle(QStringLiteral("Deklaracja CIT-2"));
    dsCIT2 = new widgets::DataSourceComponent(this, QStringLiteral("dsCIT2"));
    dsCIT2->setDataSet(&run_->Cit2());
    dsePITO = new widgets::DataSourceComponent(this, QStringLiteral("dsePITO"));
    dsePITO->setDataSet(&run_->CitO());

    pcDeklaracja = new QTabWidget(this);
    pcDeklaracja->setObjectName(QStringLiteral("pcDeklaracja"));
    // Returns the inner widget and its form layout together: edits are created as children of the
    // first and laid out as rows of the second.
    const auto page = [this](const char* caption, const char* name) {
        auto* scroll = new QScrollArea(pcDeklaracja);
        scroll->setObjectName(QLatin1String(name));
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget(scroll);
        auto* form = new QFormLayout(inner);
        scroll->setWidget(inner);
        pcDeklaracja->addTab(scroll, QString::fromUtf8(caption));
        return std::pair{inner, form};
    };
    // Makes one bound edit per position, with both ends of a range included: {1, 1}, {4, 6} gives
    // the positions 1, 4, 5 and 6. The object name, prefix plus number, has to keep this shape,
    // because focusPosition finds an edit by it.
    const auto edits = [this](std::pair<QWidget*, QFormLayout*> p, widgets::DataSourceComponent* source,
                              const char* prefix, std::initializer_list<std::pair<int, int>> ranges) {
        for (auto [from, to] : ranges)
            for (int n = from; n <= to; ++n) {
                auto* e = new widgets::DBEdit(p.first);
                e->setObjectName(QLatin1String(prefix) + QString::number(n));
                e->setDataSource(source);
                e->setDataField(poz(n));
                connect(e, &QLineEdit::editingFinished, this, [this] { positionLeft(); });
                p.second->addRow(QStringLiteral("Poz. %1").arg(n), e);
            }
    };
    auto s1 = page("CIT-2 Str.1", "tsStr1");
    edits(s1, dsCIT2, "dbePoz_", {{1, 1}, {4, 6}});
    btnPoz_6 = new QPushButton(QStringLiteral("Wybierz urząd skarbowy..."), s1.first);
    btnPoz_6->setObjectName(QStringLiteral("btnPoz_6"));
    btnPoz_6->setAutoDefault(false);
    s1.second->addRow(QString(), btnPoz_6);
    connect(btnPoz_6, &QPushButton::clicked, this, [this] { dbePoz_6ButtonClick(); });
    dbePoz_7_1 =
        new QCheckBox(QStringLiteral("1. złożenie po raz pierwszy deklaracji za dany okres"), s1.first);
    dbePoz_7_1->setObjectName(QStringLiteral("dbePoz_7_1"));
    dbePoz_7_2 = new QCheckBox(QStringLiteral("2. korekta deklaracji za dany okres"), s1.first);
    dbePoz_7_2->setObjectName(QStringLiteral("dbePoz_7_2"));
    s1.second->addRow(QStringLiteral("Poz. 7"), dbePoz_7_1);
    s1.second->addRow(QString(), dbePoz_7_2);
    // The signal is clicked, not toggled, so the setChecked calls in setPurpose, formShow and
    // ComputeDeklaracja do not come back here. Clicking the box that is already ticked sends false
    // and so moves the tick to the other box; the pair never ends with both empty after a click.
    connect(dbePoz_7_1, &QCheckBox::clicked, this, [this](bool on) { setPurpose(on); });
    connect(dbePoz_7_2, &QCheckBox::clicked, this, [this](bool on) { setPurpose(!on); });
    // A separate call, made after the boxes of position 7, because rows appear in the order they
    // are added.
    edits(s1, dsCIT2, "dbePoz_", {{8, 24}});
    edits(page("CIT-2 Str.2", "tsStr2"), dsCIT2, "dbePoz_", {{25, 53}, {55, 56}});
    edits(page("CIT-2/O Str.1", "tsOStr1"), dsePITO, "dbeOPoz_", {{1, 1}, {4, 25}});
    edits(page("CIT-2/O  Str.2", "tsOStr2"), dsePITO, "dbeOPoz_", {{26, 44}});

    btnZatwierdz = new QPushButton(QStringLiteral("&Zatwierdź"), this);
    btnZatwierdz->setObjectName(QStringLiteral("btnZatwierdz"));
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnPrzelicz = new QPushButton(QStringLiteral("&Przelicz"), this);
    btnPrzelicz->setObjectName(QStringLiteral("btnPrzelicz"));
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    // Reads the header and the books again and derives the rest, but does not carry figures from
    // the previous declaration; that happens only when a new declaration is first shown.
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] {
        if (!IsStatementWindowOpen()) ComputeDeklaracja(true, false, true);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrzelicz, btnZatwierdz, btnAnuluj})
        buttons->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(pcDeklaracja, 1);
    box->addLayout(buttons);
    // Wide enough for every page's positions, however the window is opened: a page
    // narrower than its edits would scroll sideways.
    int szerokosc = 0;
    for (QScrollArea* scroll : pcDeklaracja->findChildren<QScrollArea*>())
        if (scroll->widget())
            szerokosc = std::max(szerokosc, scroll->widget()->minimumSizeHint().width() +
                                                scroll->verticalScrollBar()->sizeHint().width() +
                                                2 * scroll->frameWidth());
    const QMargins m = box->contentsMargins();
    setMinimumWidth(szerokosc + m.left() + m.right() + 8);
    // Sized before it is shown, so that a new and a stored declaration open alike. Left
    // unsized, its size was the platform's to choose as it opened: under X11 a new
    // declaration (computed while the window opens) kept the native window's first
    // 640 x 480, a stored one shrank to its size hint.
    int wysokosc = 480;
    // Three quarters of the usable screen height, but at least 480: a height of 1080 gives 810,
    // while 600 would give 450 and is raised to 480.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wysokosc = std::max(wysokosc, screen->availableGeometry().height() * 3 / 4);
    resize(std::max(minimumWidth(), 640), wysokosc);

    onShow = [this] { formShow(); };
    onCloseQuery = [this] { return formCloseQuery(); };
}

// The data sources are children of the window and are deleted by the base class, after the member
// run_ has gone. They are detached here so that they never point at tables already destroyed.
TfrmPreViewCIT2_V17::~TfrmPreViewCIT2_V17()
{
    dsCIT2->setDataSet(nullptr);
    dsePITO->setDataSet(nullptr);
}

// Has to be called before the window is shown, because formShow opens the run without passing it a
// period.
void TfrmPreViewCIT2_V17::SetOkres(int Rok, int Miesiac)
{
    run_->SetOkres(Rok, Miesiac);
}

db::Table& TfrmPreViewCIT2_V17::tblCIT2()
{
    return run_->Cit2();
}

db::Table& TfrmPreViewCIT2_V17::tblCITO()
{
    return run_->CitO();
}

bool TfrmPreViewCIT2_V17::editing() const
{
    return run_->Editing();
}

// Opens the run's rows first, then sets the formats, computes a new declaration, and last sets the
// purpose boxes from the row as it stands after the computation.
void TfrmPreViewCIT2_V17::formShow()
{
    services::Findings found;
    // The findings tell the user why the rows could not be opened; the window then ends as
    // cancelled, and formCloseQuery lets the run drop what it holds.
    if (!run_->Open(Nowa, found)) {
        ShowFindings(found);
        setModalResult(mrCancel);
        return;
    }
    amountFormats();
    if (Nowa) ComputeDeklaracja(true, true, true);
    // The boxes are not bound to POZ_7, so they are set by hand. A value other than 1 or 2 leaves
    // both empty.
    const QString cel = tblCIT2().fieldByName(QStringLiteral("POZ_7")).asString();
    dbePoz_7_1->setChecked(cel == QLatin1String("1"));
    dbePoz_7_2->setChecked(cel == QLatin1String("2"));
    focusPosition(QStringLiteral("dbePoz_6"));
}

void TfrmPreViewCIT2_V17::amountFormats()
{
    // The amounts as every amount of the program shows them ("8 000,00"); the
    // whole-złoty positions as the printed form has them.
    const auto set = [](db::Field* f, bool whole) {
        if (!f) return;
        f->setDisplayFormat(whole ? QStringLiteral("### ### ##0") : QStringLiteral("### ### ##0.00"));
        // The edit format has no group spaces, so the user types into plain digits while the
        // display stays grouped.
        f->setEditFormat(whole ? QStringLiteral("########0") : QStringLiteral("########0.00"));
    };
    for (int n = 19; n <= 48; ++n) {
        const bool whole = n == 34 || (n >= 39 && n <= 46);
        // Positions 36 and 47 get no amount format. Of the rest, 34 and 39 to 46 are whole, and 19
        // to 33, 35, 37, 38 and 48 have two decimals.
        if (n == 36 || n == 47 || (!whole && n > 38 && n != 48)) continue;
        set(tblCIT2().findField(poz(n)), whole);
    }
    // The annex is formatted by field type instead of by position number, so a new Float column is
    // picked up without a change here.
    for (db::Field* f : tblCITO().fields())
        if (f->type() == db::FieldType::Float) set(f, false);
    // Has to follow both loops above, since a display format is what marks an edit as an amount to
    // be aligned right.
    for (widgets::DBEdit* e : findChildren<widgets::DBEdit*>())
        if (const db::Field* f = e->field(); f && !f->displayFormat().isEmpty())
            e->setAlignment(Qt::AlignRight);
}

void TfrmPreViewCIT2_V17::dbePoz_6ButtonClick()
{
    const auto& choose = services::windows().chooseUrzad;
    // The chooser is called last in the condition, so it opens only when the choice can be
    // written. The chosen office is then read from the current row of tblFirmRokDLGUrzad.
    if (!choose || !DMKonta || !editing() || choose() != mrOk) return;
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    const auto text = [&u](const char* name) { return u.fieldByName(QLatin1String(name)).asString(); };
    tblCIT2()
        .fieldByName(QStringLiteral("POZ_6"))
        .setAsString(text("NAZWA") + QStringLiteral(", ul. ") + text("ULICA") + QLatin1Char(' ') +
                     text("DOM") + QLatin1Char(' ') + text("KODPOCZTOWY") + QLatin1Char(' ') +
                     text("MIASTO"));
}

// Keeps the two boxes exclusive, and writes "1" or "2" to POZ_7 only while the row is being
// edited.
void TfrmPreViewCIT2_V17::setPurpose(bool First)
{
    dbePoz_7_1->setChecked(First);
    dbePoz_7_2->setChecked(!First);
    if (editing())
        tblCIT2()
            .fieldByName(QStringLiteral("POZ_7"))
            .setAsString(First ? QStringLiteral("1") : QStringLiteral("2"));
}

void TfrmPreViewCIT2_V17::focusPosition(const QString& Name)
{
    if (QWidget* e = findChild<QWidget*>(Name)) {
        // The page is switched first so that the edit is visible when it takes the focus. The
        // prefix has seven characters, so "dbePoz_25" gives 25 and the second page, and "dbePoz_6"
        // gives 6 and the first. The callers pass names of the main declaration only, not of the
        // annex.
        pcDeklaracja->setCurrentIndex(
            Name.startsWith(QLatin1String("dbePoz_")) && Name.mid(7).toInt() >= 25 ? 1 : 0);
        e->setFocus();
    }
}

// Runs the requested parts of the calculation, shows the findings and brings the window in line
// with the result. False means that a check stopped it or that a computation was already under
// way.
bool TfrmPreViewCIT2_V17::ComputeDeklaracja(bool Header, bool Carry, bool Derive)
{
    // A message box shown below can take the focus from an edit, which fires editingFinished; the
    // flag keeps that from starting a second computation inside the first.
    if (computing_) return false;
    computing_ = true;
    // Clears the flag on every way out, an exception included; left set, it would block all later
    // computations.
    struct Done
    {
        bool& b;
        ~Done() { b = false; }
    } done{computing_};
    services::Findings found;
    const bool ok = run_->Compute(Header, Carry, Derive, found);
    ShowFindings(found);
    if (!ok) {
        if (!found.isEmpty() && !found.last().field.isEmpty()) {
            pcDeklaracja->setCurrentIndex(0);
            // The last finding names the field that stopped the run. Dropping the four characters
            // of "POZ_" turns "POZ_19" into "19", and the edit dbePoz_19 gets the focus.
            focusPosition(QStringLiteral("dbePoz_") + found.last().field.mid(4));
        }
        return false;
    }
    if (Header) {
        dbePoz_7_1->setChecked(true);
        dbePoz_7_2->setChecked(false);
    }
    // The annex pages only when annexes are filed.
    const bool annex = run_->MaZalaczniki();
    // Tabs 2 and 3 are the annex pages because of the order in which the constructor adds them.
    pcDeklaracja->setTabVisible(2, annex);
    pcDeklaracja->setTabVisible(3, annex);
    return true;
}

void TfrmPreViewCIT2_V17::positionLeft()
{
    if (!editing() || computing_) return;
    // After the edit has written its field.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the window may have closed its rows between the signal and this
        // call. Only the derived positions are recomputed, so what the user typed is not replaced
        // from the books.
        if (editing()) ComputeDeklaracja(false, false, true);
    });
}

// Closing by anything but "&Zatwierdź" cancels the run. With it, the run is saved, and a failed or
// refused save returns false, which keeps the window open with the rows still in edit.
bool TfrmPreViewCIT2_V17::formCloseQuery()
{
    if (modalResult() != mrOk) {
        run_->Cancel();
        return true;
    }
    // No row is in edit state, so there is nothing to save.
    if (!editing()) return true;
    return SaveDeklaracjaRun(*run_);
}

// The PIT declaration windows' shared part and the PIT-5 window; see PreViewPIT5_V15.h.
#include "declarations/windows/PreViewPIT5_V15.h"

#include "accounts/DMKonta.h"
#include "app/DMGServer.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/PitRun.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

bool isAmount(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Money;
}

// The annex positions the computation produces, in both declarations.
const QSet<int> kComputedA = {1,  4,  5,  16, 17, 25, 26, 34, 35, 43,  44,  52,  53,  61,  62,  63,  64, 65,
                              66, 72, 73, 79, 80, 86, 87, 93, 94, 100, 101, 107, 108, 109, 110, 111, 112};

} // namespace

// ---- the shared part ---------------------------------------------------------------------------

TfrmPreViewPIT::TfrmPreViewPIT(std::unique_ptr<TPitRun> Run, QWidget* parent)
    : widgets::Form(parent), run_(std::move(Run))
{
    const QString nazwa = run_->Edycja().Nazwa;
    setWindowTitle(QStringLiteral("Deklaracja ") + nazwa);
    dsPit = new widgets::DataSourceComponent(this, QStringLiteral("dsPit"));
    dsPit->setDataSet(&run_->Pit());
    dsPit5A = new widgets::DataSourceComponent(this, QStringLiteral("dsPit5A"));
    dsPit5A->setDataSet(&run_->Pit5A());

    pcDeklaracja = new QTabWidget(this);
    pcDeklaracja->setObjectName(QStringLiteral("pcDeklaracja"));
    pcPit = new QTabWidget(pcDeklaracja);
    pcPit5A = new QTabWidget(pcDeklaracja);
    pcPit5A->setObjectName(QStringLiteral("pcPit5A"));
    pcDeklaracja->addTab(pcPit, QStringLiteral("Deklaracja ") + nazwa);
    pcDeklaracja->addTab(pcPit5A, QStringLiteral("Załącznik PIT-5/A"));
    btnPoz_5 = new QPushButton(QStringLiteral("Wybierz urząd skarbowy..."), this);
    btnPoz_5->setObjectName(QStringLiteral("btnPoz_5"));
    btnPoz_5->setAutoDefault(false);
    connect(btnPoz_5, &QPushButton::clicked, this, [this] { dbePoz_5ButtonClick(); });

    btnZatwierdz = new QPushButton(QStringLiteral("&Zatwierdź"), this);
    btnZatwierdz->setObjectName(QStringLiteral("btnZatwierdz"));
    btnZatwierdz->setToolTip(QStringLiteral("Zatwierdź deklarację"));
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Przerwij wypełnianie deklaracji"));
    btnPrzelicz = new QPushButton(QStringLiteral("&Przelicz"), this);
    btnPrzelicz->setObjectName(QStringLiteral("btnPrzelicz"));
    btnPrzelicz->setToolTip(QStringLiteral("Przelicz ponownie deklarację"));
    for (QPushButton* b : {btnZatwierdz, btnAnuluj, btnPrzelicz})
        b->setAutoDefault(false);
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] {
        run_->ResetAdjustments();
        if (!editing() || IsStatementWindowOpen() || computing_) return;
        computing_ = true;
        services::Findings found;
        run_->ComputeFromBooks(found);
        computing_ = false;
        ShowFindings(found);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrzelicz, btnZatwierdz, btnAnuluj})
        buttons->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(pcDeklaracja, 1);
    box->addLayout(buttons);
    buildAnnex();
    // The pages scroll; the window takes the screen's height.
    if (const QScreen* s = screen()) resize(800, std::max(400, s->geometry().height() - 50));

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        if ((modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && pageKey(key)) return;
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    onShow = [this] { formShow(); };
    onCloseQuery = [this] { return formCloseQuery(); };
}

TfrmPreViewPIT::~TfrmPreViewPIT()
{
    dsPit->setDataSet(nullptr);
    dsPit5A->setDataSet(nullptr);
}

void TfrmPreViewPIT::SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew)
{
    run_->SetOkres(Rok, Miesiac);
    run_->SetOwner(OwnerId);
    nowa_ = IsNew;
}

db::Table& TfrmPreViewPIT::tblPit()
{
    return run_->Pit();
}

db::Table& TfrmPreViewPIT::tblPit5A()
{
    return run_->Pit5A();
}

double TfrmPreViewPIT::Poz19Adjust() const
{
    return run_->Poz19Adjust();
}

bool TfrmPreViewPIT::Stored()
{
    if (run_->Stored()) return true;
    ShowInformation(QStringLiteral("Nie znaleziono deklaracji."));
    return false;
}

void TfrmPreViewPIT::Recalculate()
{
    if (computing_ || !editing()) return;
    computing_ = true;
    services::Findings found;
    run_->RecalculateSums(found);
    computing_ = false;
    ShowFindings(found);
}

TfrmPreViewPIT::Strona TfrmPreViewPIT::addPage(QTabWidget* Tabs, const QString& Caption)
{
    auto* scroll = new QScrollArea(Tabs);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    auto* form = new QFormLayout(inner);
    scroll->setWidget(inner);
    Tabs->addTab(scroll, Caption);
    return {scroll, inner, form};
}

QWidget* TfrmPreViewPIT::addPosition(Strona& Page, bool Annex, const QString& Name, bool ReadOnly,
                                     bool Recalculates)
{
    auto* e = new widgets::DBEdit(Page.inner);
    e->setObjectName((Annex ? QStringLiteral("dbeAPoz_") : QStringLiteral("dbePoz_")) + Name);
    e->setDataSource(Annex ? dsPit5A : dsPit);
    e->setDataField(QStringLiteral("POZ_") + Name);
    e->setReadOnly(ReadOnly);
    if (!ReadOnly && Recalculates) {
        const int n = Name.toInt();
        connect(e, &QLineEdit::editingFinished, this, [this, Annex, n] { positionLeft(Annex, n); });
    }
    Page.form->addRow(
        QStringLiteral("Poz. %1").arg(QString(Name).replace(QLatin1Char('_'), QLatin1Char('.'))), e);
    return e;
}

void TfrmPreViewPIT::buildPages(std::span<const std::pair<int, int>> Pages, const QSet<int>& Computed,
                                const QSet<int>& Recalculating)
{
    for (size_t s = 0; s < Pages.size(); ++s) {
        Strona p = addPage(pcPit, QStringLiteral("Strona &%1").arg(s + 1));
        for (int n = Pages[s].first; n <= Pages[s].second; ++n) {
            if (n == 2 || n == 3) continue;
            if (n == 108 || n == 124) {
                // The check-box groups of the PIT-5 are three fields each.
                for (int k = 1; k <= 3; ++k)
                    addPosition(p, false, QStringLiteral("%1_%2").arg(n).arg(k), false, false);
                continue;
            }
            addPosition(p, false, QString::number(n), Computed.contains(n), Recalculating.contains(n));
            if (n == 5) p.form->addRow(QString(), btnPoz_5);
        }
    }
}

void TfrmPreViewPIT::buildAnnex()
{
    // The annex's pages break after the fifth business row, as the form does.
    const int pages[][2] = {{1, 53}, {54, 112}};
    for (int s = 0; s < 2; ++s) {
        Strona p = addPage(pcPit5A, QStringLiteral("Strona &%1").arg(s + 1));
        for (int n = pages[s][0]; n <= pages[s][1]; ++n) {
            if (n == 2 || n == 3) continue;
            addPosition(p, true, QString::number(n), kComputedA.contains(n), true);
        }
    }
}

bool TfrmPreViewPIT::editing() const
{
    return run_->Editing();
}

void TfrmPreViewPIT::formShow()
{
    if (!DMG) {
        setModalResult(mrCancel);
        return;
    }
    services::Findings found;
    computing_ = true;
    const bool opened = run_->Open(nowa_, found);
    computing_ = false;
    if (!opened && !found.isEmpty() && found.last().key == QLatin1String("zablokowana")) {
        setFormats();
        lockedElsewhere();
        return;
    }
    ShowFindings(found);
    if (!opened) {
        setModalResult(mrCancel);
        return;
    }
    setFormats();
}

void TfrmPreViewPIT::setFormats()
{
    const auto formats = [](db::Table& t, int whole) {
        for (db::Field* f : t.fields()) {
            if (!isAmount(*f)) continue;
            const bool zl = f->name().compare(QStringLiteral("POZ_%1").arg(whole), Qt::CaseInsensitive) == 0;
            f->setDisplayFormat(zl ? QStringLiteral("### ### ##0") : QStringLiteral("### ### ##0.00"));
            f->setEditFormat(zl ? QStringLiteral("########0") : QStringLiteral("########0.00"));
        }
    };
    formats(run_->Pit(), run_->PitRodzaj().PozCalkowita);
    formats(run_->Pit5A(), 0);
    for (widgets::DBEdit* e : findChildren<widgets::DBEdit*>())
        if (const db::Field* f = e->field(); f && isAmount(*f)) e->setAlignment(Qt::AlignRight);
}

void TfrmPreViewPIT::lockedElsewhere()
{
    // The stored values are still shown; nothing can be changed or saved.
    ShowInformation(QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
    run_->Cancel();
    for (widgets::DBEdit* e : findChildren<widgets::DBEdit*>())
        e->setReadOnly(true);
    for (QPushButton* b : {btnZatwierdz, btnPrzelicz, btnPoz_5})
        b->setEnabled(false);
}

void TfrmPreViewPIT::dbePoz_5ButtonClick()
{
    const auto& choose = services::windows().chooseUrzad;
    if (!choose || !DMKonta || !editing() || choose() != mrOk) return;
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    const auto text = [&u](const char* name) { return u.fieldByName(QLatin1String(name)).asString(); };
    tblPit()
        .fieldByName(QStringLiteral("POZ_5"))
        .setAsString(text("NAZWA") + QLatin1Char(' ') + text("ODDZIAL") + QStringLiteral(", ") +
                     text("MIASTO") + QLatin1Char(' ') + text("KODPOCZTOWY") + QLatin1Char(' ') +
                     text("ULICA") + QLatin1Char(' ') + text("DOM"));
}

void TfrmPreViewPIT::positionLeft(bool Annex, int Poz)
{
    if (!editing() || computing_) return;
    // The field still holds the value from before the edit; it is written after this.
    db::Field* f = (Annex ? tblPit5A() : tblPit()).findField(QStringLiteral("POZ_%1").arg(Poz));
    if (!f || !isAmount(*f)) return;
    const double before = f->asDouble();
    QTimer::singleShot(0, this, [this, Annex, Poz, f, before] {
        if (!editing()) return;
        const double after = f->asDouble();
        if (after == before) return;
        if (!Annex && Poz == 19) run_->AdjustPoz19(after - before);
        if (!Annex && Poz == 20) run_->AdjustPoz20(after - before);
        Recalculate();
    });
}

bool TfrmPreViewPIT::formCloseQuery()
{
    if (modalResult() != mrOk || !editing()) {
        run_->Cancel();
        if (modalResult() == mrOk) setModalResult(mrCancel);
        return true;
    }
    return SaveDeklaracjaRun(*run_);
}

void TfrmPreViewPIT::openPage(QTabWidget* Tabs, int Page, const QString& Focus)
{
    pcDeklaracja->setCurrentWidget(Tabs);
    Tabs->setCurrentIndex(Page);
    if (auto* scroll = qobject_cast<QScrollArea*>(Tabs->widget(Page)))
        scroll->verticalScrollBar()->setValue(0);
    if (QWidget* w = findChild<QWidget*>(Focus)) {
        w->setFocus(Qt::OtherFocusReason);
        if (auto* scroll = qobject_cast<QScrollArea*>(Tabs->widget(Page))) scroll->ensureWidgetVisible(w);
    }
}

void TfrmPreViewPIT::scrollToEnd(QTabWidget* Tabs, int Page)
{
    if (auto* scroll = qobject_cast<QScrollArea*>(Tabs->widget(Page)))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

QString TfrmPreViewPIT::focusedName() const
{
    const QWidget* w = focusWidget();
    return w ? w->objectName() : QString();
}

// ---- PIT-5 -------------------------------------------------------------------------------------

namespace {

// The positions the computation produces: shown, not typed.
const QSet<int> kComputed5 = {1,  4,  21, 22,  23,  24,  25,  26,  27,  28,  29, 30, 33,
                              42, 44, 45, 51,  53,  54,  60,  62,  71,  72,  80, 81, 89,
                              90, 98, 99, 112, 113, 128, 129, 137, 138, 144, 145};

QSet<int> typedPit5()
{
    QSet<int> s;
    for (int n = 1; n <= 149; ++n)
        if (!kComputed5.contains(n)) s.insert(n);
    return s;
}

} // namespace

TfrmPreViewPIT5_V15::TfrmPreViewPIT5_V15(QWidget* parent)
    : TfrmPreViewPIT(std::make_unique<TPit5Run>(), parent)
{
    setObjectName(QStringLiteral("frmPreViewPIT5_V15"));
    pcPit5 = pcPit;
    pcPit5->setObjectName(QStringLiteral("pcPit5"));
    static const std::pair<int, int> pages[] = {{1, 33}, {34, 63}, {64, 115}, {116, 149}};
    buildPages(pages, kComputed5, typedPit5());
}

void TfrmPreViewPIT5_V15::SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew, bool FlatRate19)
{
    TfrmPreViewPIT::SetDeklaracja(Rok, Miesiac, OwnerId, IsNew);
    static_cast<TPit5Run&>(*run_).SetFlatRate19(FlatRate19);
}

bool TfrmPreViewPIT5_V15::pageKey(int& Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Down) return false;
    const QString at = focusedName();
    QTabWidget* tabs = nullptr;
    if (at == QLatin1String("dbePoz_32") || at == QLatin1String("dbePoz_132"))
        tabs = pcPit5;
    else if (at == QLatin1String("dbeAPoz_51") || at == QLatin1String("dbeAPoz_106"))
        tabs = pcPit5A;
    if (!tabs) return false;
    // On the page control the arrows turn the pages.
    tabs->setFocus(Qt::OtherFocusReason);
    Key = 0;
    return true;
}

bool EditDeklaracjaPIT5(int Year, int Month, int OwnerId, bool IsNew, bool FlatRate19)
{
    if (!DMG) return false;
    TfrmPreViewPIT5_V15 form;
    form.SetDeklaracja(Year, Month, OwnerId, IsNew, FlatRate19);
    if (!IsNew && !form.Stored()) return false;
    return form.showModal() == mrOk;
}

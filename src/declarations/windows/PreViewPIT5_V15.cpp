// The PIT declaration windows' shared part and the PIT-5 window; see PreViewPIT5_V15.h.
#include "declarations/windows/PreViewPIT5_V15.h"

#include "accounts/DMKonta.h"
#include "app/DMGServer.h"
#include "app/Rounding.h"
#include "app/SessionState.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/Pit5Deklaracja.h"
#include "declarations/ZrodloZKsiag.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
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

// Used for the positions kept in whole units, such as POZ_57: 1234.56 becomes 1235.
double r0(double v)
{
    return double(RoundToDecimals(0, v));
}
// Sums are rounded again after each addition, so binary fractions do not pile up over the months.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Only Float and Money fields take part in the computation, the formats and the right alignment.
// Text, date and check-box positions fail this test and are passed over by readAmounts and
// writeAmounts.
bool isAmount(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Money;
}

// Insert counts as well as Edit, because a new declaration's rows are appended and not yet posted
// while the user works on them.
bool inEdit(const db::Table& t)
{
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// The annex positions the computation produces, in both declarations.
const QSet<int> kComputedA = {1,  4,  5,  16, 17, 25, 26, 34, 35, 43,  44,  52,  53,  61,  62,  63,  64, 65,
                              66, 72, 73, 79, 80, 86, 87, 93, 94, 100, 101, 107, 108, 109, 110, 111, 112};

} // namespace

// ---- the shared part ---------------------------------------------------------------------------

TfrmPreViewPIT::TfrmPreViewPIT(const Rodzaj& R, QWidget* parent)
    : widgets::Form(parent), tblPit_(std::make_unique<db::Table>()), tblPit5A_(std::make_unique<db::Table>()),
      rodzaj_(R)
{
    const QString nazwa = QLatin1String(R.Nazwa);
    setWindowTitle(QStringLiteral("Deklaracja ") + nazwa);
    for (auto [t, name, table] : {std::tuple{tblPit_.get(), "qryPit", R.Tabela},
                                  std::tuple{tblPit5A_.get(), "qryPIT5A", "D00016QZ"}}) {
        t->setName(QLatin1String(name));
        t->setDatabaseName(QStringLiteral("dbGlobal"));
        t->setSessionName(QStringLiteral("ssnGlobal"));
        t->setTableName(QLatin1String(table));
    }
    // The annex index has DEKLARACJA as a fourth column, since one table holds the annexes of both
    // kinds of declaration and owner, year and month alone would not tell them apart.
    tblPit_->setIndexFieldNames(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID"));
    tblPit5A_->setIndexFieldNames(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA"));
    dsPit = new widgets::DataSourceComponent(this, QStringLiteral("dsPit"));
    dsPit->setDataSet(tblPit_.get());
    dsPit5A = new widgets::DataSourceComponent(this, QStringLiteral("dsPit5A"));
    dsPit5A->setDataSet(tblPit5A_.get());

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
    // Enter must stay free for moving between the positions, so none of these buttons may be an
    // auto-default one.
    for (QPushButton* b : {btnZatwierdz, btnAnuluj, btnPrzelicz})
        b->setAutoDefault(false);
    // The modal result set here is what formCloseQuery later looks at: mrOk leads to posting,
    // anything else to cancelling.
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] {
        // Dropping both corrections first makes the recalculation below start from amounts without
        // the user's earlier changes to POZ_19 and POZ_20.
        poz19Adjust_ = poz20Adjust_ = 0;
        if (!editing() || IsStatementWindowOpen()) return;
        // The sources have to be filled in again before Recalculate, which works only from what
        // the two rows hold at that moment.
        FillHeaderAndSources();
        Recalculate();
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
    // pageKey gets the first chance at a plain key and the general dialog handling sees only what
    // it declines. The keypad modifier is masked out, so Enter on the numeric keypad counts as a
    // plain key too.
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        if ((modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && pageKey(key)) return;
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    onShow = [this] { formShow(); };
    onCloseQuery = [this] { return formCloseQuery(); };
}

TfrmPreViewPIT::~TfrmPreViewPIT()
{
    // Edits that were not posted are cancelled before the tables close. Everything thrown is
    // swallowed, because an exception leaving a destructor would end the program.
    try {
        for (db::Table* t : {tblPit_.get(), tblPit5A_.get()}) {
            if (inEdit(*t)) t->cancel();
            t->close();
        }
    } catch (...) {
    }
}

// Has to be called before the window is shown: formShow reads the previous month and opens the
// rows by these values. Miesiac runs from 1 to 12, as the date arithmetic in fillHeader needs.
void TfrmPreViewPIT::SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew)
{
    rok_ = Rok;
    miesiac_ = Miesiac;
    owner_ = OwnerId;
    nowa_ = IsNew;
}

// The scroll area resizes the inner widget to its width, so the form layout fills the page and
// scrolls only when it is taller than the window.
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

// The object name (dbePoz_ or dbeAPoz_ plus Name) is what pageKey and openPage go by, so it must
// keep this pattern. Name may carry a suffix: "108_1" binds to POZ_108_1 and is labelled "Poz.
// 108.1".
QWidget* TfrmPreViewPIT::addPosition(Strona& Page, bool Annex, const QString& Name, bool ReadOnly,
                                     bool Recalculates)
{
    auto* e = new widgets::DBEdit(Page.inner);
    e->setObjectName((Annex ? QStringLiteral("dbeAPoz_") : QStringLiteral("dbePoz_")) + Name);
    e->setDataSource(Annex ? dsPit5A : dsPit);
    e->setDataField(QStringLiteral("POZ_") + Name);
    e->setReadOnly(ReadOnly);
    // A read-only position never triggers a recalculation, whatever the caller asks for. Name has
    // to be a plain number when Recalculates is set, since toInt gives 0 for a name like "108_1".
    if (!ReadOnly && Recalculates) {
        const int n = Name.toInt();
        connect(e, &QLineEdit::editingFinished, this, [this, Annex, n] { positionLeft(Annex, n); });
    }
    Page.form->addRow(
        QStringLiteral("Poz. %1").arg(QString(Name).replace(QLatin1Char('_'), QLatin1Char('.'))), e);
    return e;
}

// Both ends of a range are included. A position in Computed becomes read-only, so membership in
// Recalculating matters only for the others. Tabs are numbered from 1 in the order of Pages.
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
            // Recalculates is passed as true throughout; addPosition ignores it for the computed
            // positions, which are read-only.
            addPosition(p, true, QString::number(n), kComputedA.contains(n), true);
        }
    }
}

// Both rows must be open for change. The declaration and its annex are computed and posted
// together, so one of them alone is not enough to go on.
bool TfrmPreViewPIT::editing() const
{
    return inEdit(*tblPit_) && inEdit(*tblPit5A_);
}

void TfrmPreViewPIT::formShow()
{
    if (!DMG) {
        setModalResult(mrCancel);
        return;
    }
    {
        // The row of the month before feeds carry and previous. January asks for month 0 of the
        // same year, not for December of the year before. Column names are stored in upper case,
        // which lets look-ups by "POZ_n" match whatever case the table uses.
        db::Statement st(DMG->dbGlobal.connection(),
                         QStringLiteral("SELECT * FROM ") + QLatin1String(rodzaj_.Tabela) +
                             QStringLiteral(" WHERE IDWLASCICIELA = ? AND ROKID = ? AND MIESIACID = ?"));
        st.bindAll({owner_, rok_, miesiac_ - 1});
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                poprzednia_.insert(st.columnName(i).toUpper(), st.value(i));
    }
    try {
        // Putting the rows into edit state is what takes the locks, so a declaration held by
        // another workstation shows up here as RecordLocked.
        openRows();
    } catch (const db::RecordLocked&) {
        lockedElsewhere();
    }
}

// Opens both tables, sets the formats, then either appends a prefilled pair of rows or finds the
// stored pair and puts it into edit state. A stored declaration is shown as saved: it is not
// recalculated until the user changes an amount or presses the recalculate button.
void TfrmPreViewPIT::openRows()
{
    tblPit_->open();
    tblPit5A_->open();
    // One position, given by its number, is shown without decimals; the other amounts get two. The
    // edit formats leave out the group spaces, so the user types plain digits.
    const auto formats = [](db::Table& t, int whole) {
        for (db::Field* f : t.fields()) {
            if (!isAmount(*f)) continue;
            const bool zl = f->name().compare(poz(whole), Qt::CaseInsensitive) == 0;
            f->setDisplayFormat(zl ? QStringLiteral("### ### ##0") : QStringLiteral("### ### ##0.00"));
            f->setEditFormat(zl ? QStringLiteral("########0") : QStringLiteral("########0.00"));
        }
    };
    formats(*tblPit_, rodzaj_.PozCalkowita);
    // The annex positions start at 1, so asking for 0 matches none of them and each annex amount
    // keeps its two decimals.
    formats(*tblPit5A_, 0);
    // Done after the tables are open, because the edit needs its field before the field's type can
    // be tested.
    for (widgets::DBEdit* e : findChildren<widgets::DBEdit*>())
        if (const db::Field* f = e->field(); f && isAmount(*f)) e->setAlignment(Qt::AlignRight);
    // The four key columns must be filled in, as they are what the locate calls further down
    // search by when the declaration is opened again.
    const auto newAnnex = [this] {
        tblPit5A_->append();
        tblPit5A_->fieldByName(QStringLiteral("IDWLASCICIELA")).setAsInt(owner_);
        tblPit5A_->fieldByName(QStringLiteral("ROKID")).setAsInt(rok_);
        tblPit5A_->fieldByName(QStringLiteral("MIESIACID")).setAsInt(miesiac_);
        tblPit5A_->fieldByName(QStringLiteral("WERSJA")).setAsInt(7);
        tblPit5A_->fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(rodzaj_.Deklaracja);
    };
    if (nowa_) {
        tblPit_->append();
        tblPit_->fieldByName(QStringLiteral("IDWLASCICIELA")).setAsInt(owner_);
        tblPit_->fieldByName(QStringLiteral("ROKID")).setAsInt(rok_);
        tblPit_->fieldByName(QStringLiteral("MIESIACID")).setAsInt(miesiac_);
        tblPit_->fieldByName(QStringLiteral("WERSJA")).setAsInt(rodzaj_.Wersja);
        newAnnex();
        // The order matters. Carried values go in first, the header and the sources then overwrite
        // what they know better, and the recalculation comes last because it derives its results
        // from all of these.
        CarryFromPrevious();
        FillHeaderAndSources();
        Recalculate();
        return;
    }
    const QVariant key(QVariantList{owner_, rok_, miesiac_});
    // Reached when the row has gone since the caller checked for it; the modal result mrCancel
    // then ends the window.
    if (!tblPit_->locate(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID"), key)) {
        ShowInformation(QStringLiteral("Nie znaleziono deklaracji."));
        setModalResult(mrCancel);
        return;
    }
    // The annex of its kind, or an empty DEKLARACJA in rows of older programs.
    const QString annexKey = QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA");
    // locate also moves to the row it finds, so the edit below acts on whichever of the two
    // searches succeeded. Only when both fail is an annex row appended for a declaration that was
    // stored without one.
    if (!tblPit5A_->locate(annexKey, QVariant(QVariantList{owner_, rok_, miesiac_, rodzaj_.Deklaracja})) &&
        !tblPit5A_->locate(annexKey, QVariant(QVariantList{owner_, rok_, miesiac_, QVariant()})))
        newAnnex();
    else
        tblPit5A_->edit();
    tblPit_->edit();
}

void TfrmPreViewPIT::lockedElsewhere()
{
    // The stored values are still shown; nothing can be changed or saved.
    ShowInformation(QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
    // The annex goes into edit state before the declaration, so the lock error may arrive when the
    // annex is already held. Cancelling lets go of it and makes editing() false, which in turn
    // keeps Recalculate and the saving from running.
    for (db::Table* t : {tblPit_.get(), tblPit5A_.get()})
        if (inEdit(*t)) t->cancel();
    for (widgets::DBEdit* e : findChildren<widgets::DBEdit*>())
        e->setReadOnly(true);
    for (QPushButton* b : {btnZatwierdz, btnPrzelicz, btnPoz_5})
        b->setEnabled(false);
}

void TfrmPreViewPIT::dbePoz_5ButtonClick()
{
    const auto& choose = services::windows().chooseUrzad;
    // The chooser leaves its choice as the current row of tblFirmRokDLGUrzad, so the texts below
    // are valid only after it has returned mrOk.
    if (!choose || !DMKonta || !editing() || choose() != mrOk) return;
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    const auto text = [&u](const char* name) { return u.fieldByName(QLatin1String(name)).asString(); };
    // The parts are joined as name and branch, a comma, then town, postal code, street and house
    // number.
    tblPit_->fieldByName(poz(5)).setAsString(text("NAZWA") + QLatin1Char(' ') + text("ODDZIAL") +
                                             QStringLiteral(", ") + text("MIASTO") + QLatin1Char(' ') +
                                             text("KODPOCZTOWY") + QLatin1Char(' ') + text("ULICA") +
                                             QLatin1Char(' ') + text("DOM"));
}

// Copies the owner's data into both rows. When the owner's row is not found the map stays empty,
// and the text positions are then written as empty strings or bare separators.
void TfrmPreViewPIT::fillHeader()
{
    db::Table& d = *tblPit_;
    db::Table& a = *tblPit5A_;
    db::Statement st(DMG->dbGlobal.connection(), QStringLiteral("SELECT * FROM D00008QZ WHERE ID = ?"));
    st.bindAll({owner_});
    QVariantMap w;
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            w.insert(st.columnName(i).toUpper(), st.value(i));
    const auto t = [&w](const char* name) { return w.value(QLatin1String(name)).toString(); };
    d.fieldByName(poz(1)).setAsString(t("NIP"));
    a.fieldByName(poz(1)).setAsString(t("NIP"));
    a.fieldByName(poz(4)).setAsDate(QDate(CurrentRok.PoczRoku.date().year(), 1, 1));
    // The last day of the month, reached by going one month on from its first day and one day
    // back: for February 2024 this is 1 March less a day, 29 February.
    a.fieldByName(poz(5)).setAsDate(QDate(rok_, miesiac_, 1).addMonths(1).addDays(-1));
    // The month is padded to two digits, so March 2024 reads "03 - 2024".
    d.fieldByName(poz(4)).setAsString(
        QStringLiteral("%1 - %2").arg(miesiac_, 2, 10, QLatin1Char('0')).arg(rok_));
    d.fieldByName(poz(5)).setAsString(t("USNAZWA") + QStringLiteral(", ") + t("USADRES1") + QLatin1Char(' ') +
                                      t("USADRES2"));
    for (db::Table* x : {&d, &a}) {
        x->fieldByName(poz(6)).setAsString(t("NAZWISKO"));
        x->fieldByName(poz(7)).setAsString(t("IMIEPIERWSZE"));
        const QString ur = t("DATAURODZENIA");
        // An empty birth date clears the position instead of storing an invalid date. Otherwise
        // only the first ten characters are parsed, which drops a time part if there is one.
        if (ur.isEmpty())
            x->fieldByName(poz(8)).clear();
        else
            x->fieldByName(poz(8)).setAsDate(QDate::fromString(ur.left(10), Qt::ISODate));
    }
    // The order of the columns is the order of positions 9 to 18, so adding or moving a name here
    // shifts the whole address.
    const char* adres[] = {"KRAJ", "WOJEWODZTWO", "POWIAT",      "GMINA",       "ULICA",
                           "DOM",  "LOKAL",       "MIEJSCOWOSC", "KODPOCZTOWY", "POCZTA"};
    for (int n = 9; n <= 18; ++n)
        d.fieldByName(poz(n)).setAsString(t(adres[n - 9]));
}

// Gives the owner's sources of one type whose share has begun by the declared month, oldest share
// first. Shares that have already ended are included, since the amounts count from the start of
// the year. Limit is the number of places the form and the annex have together.
std::vector<TPitZrodlo> TfrmPreViewPIT::readZrodla(int Typ, int Limit) const
{
    QString sql = QStringLiteral(
        "SELECT z.NIP, z.REGON, z.NAZWA, z.MIEJSCEDZIALALNOSCI, u.UDZIAL, z.NUMERWSYSTEMIE, u.MIES_START, "
        "u.MIES_KONIEC");
    // The monthly columns count from 0, so M0 is January and M11 December.
    for (int m = 0; m < 12; ++m)
        sql += QStringLiteral(", k.M%1_PRZYCHOD, k.M%1_KOSZTY").arg(m);
    // The LEFT JOIN keeps a source that has no row of monthly amounts for the year; its columns
    // then come back as NULL and read as 0.
    sql += QStringLiteral(" FROM D00009QZ u JOIN D00012QZ z ON z.ID = u.IDZRODLA "
                          "LEFT JOIN D00013QZ k ON k.IDZRODLA = z.ID AND k.ROK = u.ROK "
                          "WHERE u.IDWLASCICIELA = ? AND u.ROK = ? AND u.MIES_START <= ? AND z.TYPZRODLA = ? "
                          "ORDER BY u.MIES_START, u.ID LIMIT ?");
    db::Statement st(DMG->dbGlobal.connection(), sql);
    st.bindAll({owner_, rok_, miesiac_, Typ, Limit});
    std::vector<TPitZrodlo> out;
    while (st.step()) {
        TPitZrodlo z;
        z.Nip = st.text(0);
        z.Regon = st.text(1);
        z.Nazwa = st.text(2);
        z.Miejsce = st.text(3);
        z.Udzial = st.value(4).toDouble();
        z.Numer = st.value(5).toInt();
        z.MiesStart = st.isNull(6) ? 1 : st.value(6).toInt();
        // A share without an end month runs to December.
        z.MiesKoniec = st.isNull(7) ? 12 : st.value(7).toInt();
        for (int m = 0; m < 12; ++m) {
            // Eight fixed columns come first, then income and costs in pairs: January is at 8 and
            // 9, December at 30 and 31. A column added to the fixed part of the SELECT moves all
            // of these.
            z.Przychod[m] = st.value(8 + 2 * m).toDouble();
            z.Koszty[m] = st.value(9 + 2 * m).toDouble();
        }
        out.push_back(z);
    }
    return out;
}

// Gives the source's whole income and costs, before the owner's percentage, from the start of the
// share up to the declared month or the end of the share, whichever is earlier. The books are used
// only when FromBooks is set and the source has a non-zero number; otherwise the monthly amounts
// are added up.
void TfrmPreViewPIT::sourceAmounts(const TPitZrodlo& Z, bool FromBooks, double& Income, double& Costs) const
{
    const int e = std::min(Z.MiesKoniec, miesiac_);
    Income = Costs = 0;
    if (!FromBooks || !Z.Numer) {
        // Months count from 1 and the arrays from 0. A share from March in a declaration for May
        // adds months 3, 4 and 5, that is elements 2 to 4. A share that ended before it began adds
        // nothing.
        for (int m = std::max(Z.MiesStart, 1); m <= e; ++m) {
            Income = r2(Income + r2(Z.Przychod[m - 1]));
            Costs = r2(Costs + r2(Z.Koszty[m - 1]));
        }
        return;
    }
    // The share's months, cut to the fiscal year.
    QDate od(rok_, std::clamp(Z.MiesStart, 1, 12), 1);
    // The last day of the final month, found the same way as in fillHeader.
    QDate doDnia = QDate(rok_, std::clamp(e, 1, 12), 1).addMonths(1).addDays(-1);
    // Both ends are cut to the current fiscal year, so bookings outside it are not asked for even
    // if the share is longer.
    od = std::max(od, CurrentRok.PoczRoku.date());
    doDnia = std::min(doDnia, CurrentRok.KoniecRoku.date());
    const TZrodloZKsiag k = ComputeSourceFromBooks(Z.Numer, od, doDnia);
    Income = k.Przychody;
    Costs = k.Koszty;
}

// Fills seven positions in a row from Base. The callers place the sources nine positions apart,
// because the last two of each block are computed. Only the owner's part is stored: with a share
// of 40 and an income of 1000.00, POZ_(Base+5) becomes 400.00.
void TfrmPreViewPIT::putBusinessSource(db::Table& T, int Base, const TPitZrodlo& Z, double Income,
                                       double Costs)
{
    T.fieldByName(poz(Base)).setAsString(Z.Nip);
    T.fieldByName(poz(Base + 1)).setAsString(Z.Regon);
    T.fieldByName(poz(Base + 2)).setAsString(Z.Nazwa);
    T.fieldByName(poz(Base + 3)).setAsString(Z.Miejsce);
    T.fieldByName(poz(Base + 4)).setAsDouble(Z.Udzial);
    T.fieldByName(poz(Base + 5)).setAsDouble(r2(Z.Udzial / 100 * Income));
    T.fieldByName(poz(Base + 6)).setAsDouble(r2(Z.Udzial / 100 * Costs));
}

// The index in Values is the position number, so element 0 is not used. Positions that do not
// exist or are not amounts leave their element as it was.
void TfrmPreViewPIT::readAmounts(const db::Table& T, std::span<double> Values)
{
    for (size_t n = 1; n < Values.size(); ++n)
        if (db::Field* f = T.findField(poz(int(n))); f && isAmount(*f)) Values[n] = f->asDouble();
}

// The counterpart of readAmounts. A field is set only when its value differs, so untouched
// positions are not written again.
void TfrmPreViewPIT::writeAmounts(db::Table& T, std::span<const double> Values)
{
    for (size_t n = 1; n < Values.size(); ++n)
        if (db::Field* f = T.findField(poz(int(n))); f && isAmount(*f) && f->asDouble() != Values[n])
            f->setAsDouble(Values[n]);
}

QString TfrmPreViewPIT::poz(int n)
{
    return QStringLiteral("POZ_%1").arg(n);
}

// Names must be in upper case, like the keys of the stored previous row. Names the declaration
// table lacks are skipped.
void TfrmPreViewPIT::carry(const QStringList& Names)
{
    for (const QString& name : Names)
        if (db::Field* f = tblPit_->findField(name)) f->setValue(poprzednia_.value(name));
}

// Gives 0 when there is no previous declaration or the position is empty there, so callers can add
// it up without asking first.
double TfrmPreViewPIT::previous(int Poz) const
{
    return poprzednia_.value(poz(Poz)).toDouble();
}

// Runs when an edit is left. It remembers the old amount and compares after control is back in the
// event loop, when the edit has written the field. Changing POZ_19 from 100 to 130 adds 30 to its
// correction, and Recalculate then works with that difference.
void TfrmPreViewPIT::positionLeft(bool Annex, int Poz)
{
    if (!editing() || computing_) return;
    // The field still holds the value from before the edit; it is written after this.
    db::Field* f = (Annex ? *tblPit5A_ : *tblPit_).findField(poz(Poz));
    if (!f || !isAmount(*f)) return;
    const double before = f->asDouble();
    // Binding the timer to this window drops the call if the window is destroyed first. The edit
    // state is tested again because the rows may have been cancelled in the meantime.
    QTimer::singleShot(0, this, [this, Annex, Poz, f, before] {
        if (!editing()) return;
        const double after = f->asDouble();
        // Leaving a position without changing it must not recalculate.
        if (after == before) return;
        if (!Annex && Poz == 19) poz19Adjust_ += after - before;
        if (!Annex && Poz == 20) poz20Adjust_ += after - before;
        Recalculate();
    });
}

// Decides on each closing whether the rows are stored or dropped. Returning false keeps the window
// open.
bool TfrmPreViewPIT::formCloseQuery()
{
    if (modalResult() != mrOk || !editing()) {
        for (db::Table* t : {tblPit_.get(), tblPit5A_.get()})
            if (inEdit(*t)) t->cancel();
        // A confirmation without both rows in edit state has stored nothing, so the result is
        // turned into mrCancel and the caller does not report a saved declaration.
        if (modalResult() == mrOk) setModalResult(mrCancel);
        return true;
    }
    db::Field& zero = tblPit_->fieldByName(poz(rodzaj_.PozZero));
    // This position is stored as 0, never as empty, when the user leaves it blank.
    if (zero.isNull()) zero.setAsDouble(0);
    try {
        // Both rows are posted in one transaction and the commit comes only after the second post,
        // so that a declaration is not stored without its annex.
        db::Transaction tx(DMG->dbGlobal);
        tblPit_->post();
        tblPit5A_->post();
        tx.commit();
    } catch (const db::Error& e) {
        // After an error the window stays open and the user can correct the values or cancel.
        ShowError(e.message());
        return false;
    }
    return true;
}

// The page is scrolled to its top before the focus is set; the last step then scrolls down only as
// far as needed to show the focused position.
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

// Gives an empty string when nothing has the focus, which matches none of the names pageKey
// compares.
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

// The complement of the computed set within positions 1 to 149, so a position is either shown as a
// result or recalculates when it is left. Moving a number in or out of kComputed5 changes both at
// once.
QSet<int> typedPit5()
{
    QSet<int> s;
    for (int n = 1; n <= 149; ++n)
        if (!kComputed5.contains(n)) s.insert(n);
    return s;
}

} // namespace

TfrmPreViewPIT5_V15::TfrmPreViewPIT5_V15(QWidget* parent)
    : TfrmPreViewPIT({"PIT-5", "D00019QZ", 14, 0, "ZestSaldPIT5", 44, 63}, parent)
{
    setObjectName(QStringLiteral("frmPreViewPIT5_V15"));
    pcPit5 = pcPit;
    pcPit5->setObjectName(QStringLiteral("pcPit5"));
    // The ranges must join without gaps and together cover 1 to 149; a position left out would get
    // no edit.
    static const std::pair<int, int> pages[] = {{1, 33}, {34, 63}, {64, 115}, {116, 149}};
    // The base constructor builds the annex only. The declaration's own pages differ between the
    // two kinds, so they are added here.
    buildPages(pages, kComputed5, typedPit5());
}

void TfrmPreViewPIT5_V15::SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew, bool FlatRate19)
{
    // FlatRate19 has to be known before the window shows, because filling in the sources of a new
    // declaration depends on it.
    TfrmPreViewPIT::SetDeklaracja(Rok, Miesiac, OwnerId, IsNew);
    flatRate19_ = FlatRate19;
}

// Takes Enter and Down on chosen positions and moves the focus to the tabs. POZ_32 and the annex's
// POZ_51 are the last typed positions of their pages: what follows them there is computed, so
// there is nothing further to fill in.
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
    // A zero key marks it as used up, so it does not also move the focus to the next control.
    Key = 0;
    return true;
}

// Copies the positions that usually stay the same from month to month. Without a previous
// declaration a new one keeps them empty.
void TfrmPreViewPIT5_V15::CarryFromPrevious()
{
    if (!hasPrevious()) return;
    db::Table& d = *tblPit_;
    QStringList names;
    for (int n : {31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 43, 46, 47, 48, 49, 50, 55, 56})
        names << poz(n);
    for (int n = 100; n <= 131; ++n) {
        // These two positions are three fields each, so their names need the suffixes _1 to _3;
        // the plain name would carry nothing over.
        if (n == 108 || n == 124) {
            for (int k = 1; k <= 3; ++k)
                names << poz(n) + QStringLiteral("_%1").arg(k);
        } else {
            names << poz(n);
        }
    }
    carry(names);
    d.fieldByName(poz(57)).setAsDouble(r0(previous(57)));
    // The new POZ_58 takes in the previous month's POZ_59 as well: 100 in the first and 50 in the
    // second give 150 here.
    d.fieldByName(poz(58)).setAsDouble(r0(previous(58) + previous(59)));
}

// Writes the owner's data and the amounts of the sources into both rows. Runs for a new
// declaration and again from the recalculate button, and must be followed by Recalculate.
void TfrmPreViewPIT5_V15::FillHeaderAndSources()
{
    db::Table& d = *tblPit_;
    db::Table& a = *tblPit5A_;
    fillHeader();
    // The present value is the starting point, so a higher number the user typed stays. It is
    // raised to 1 only when a source has to go into the annex.
    double p146 = d.fieldByName(poz(146)).asDouble();
    // With the 19% flat rate the business sources are left out here; letting is still filled in
    // below.
    if (!flatRate19_) {
        // Eight at most: four places on the form and four used in the annex.
        const std::vector<TPitZrodlo> zr = readZrodla(0, 8);
        for (size_t i = 0; i < zr.size(); ++i) {
            double I = 0, C = 0;
            sourceAmounts(zr[i], true, I, C);
            const bool form = i < 4;
            // The first four sources start at positions 64, 73, 82 and 91 of the form. The next
            // ones go to the annex: source index 5 starts at 9 + 9 * 1 = 18.
            putBusinessSource(form ? d : a, form ? 64 + 9 * int(i) : 9 + 9 * int(i - 4), zr[i], I, C);
            if (!form && p146 < 1) p146 = 1;
        }
    }
    // Letting is never read from books.
    const std::vector<TPitZrodlo> najem = readZrodla(2, 8);
    for (size_t i = 0; i < najem.size(); ++i) {
        const TPitZrodlo& z = najem[i];
        double I = 0, C = 0;
        sourceAmounts(z, false, I, C);
        const bool form = i < 2;
        db::Table& t = form ? d : a;
        // Two letting sources fit on the form, at 132 and 139. The annex base is reckoned from the
        // whole index, so its first letting source, index 2, starts at 53 + 14 = 67.
        const int b = form ? 132 + 7 * int(i) : 53 + 7 * int(i);
        t.fieldByName(poz(b)).setAsString(z.Nazwa);
        t.fieldByName(poz(b + 1)).setAsString(z.Miejsce);
        t.fieldByName(poz(b + 2)).setAsDouble(z.Udzial);
        t.fieldByName(poz(b + 3)).setAsDouble(r2(z.Udzial / 100 * I));
        t.fieldByName(poz(b + 4)).setAsDouble(r2(z.Udzial / 100 * C));
        if (!form && p146 < 1) p146 = 1;
    }
    if (p146 != d.fieldByName(poz(146)).asDouble()) d.fieldByName(poz(146)).setAsDouble(p146);
    // The previous month's POZ_54, rounded to whole units, becomes this month's POZ_52.
    d.fieldByName(poz(52)).setAsDouble(r0(previous(54)));
}

// Reads the amounts of both rows, lets Pit5Recalculate work on the copy, and writes back what
// changed. The flag keeps a call made during the computation from starting another one.
void TfrmPreViewPIT5_V15::Recalculate()
{
    if (computing_ || !editing()) return;
    computing_ = true;
    // Clears the flag on each way out, exceptions included; otherwise one failed computation would
    // block all later ones.
    struct Done
    {
        bool& b;
        ~Done() { b = false; }
    } done{computing_};
    TPit5Kwoty k;
    readAmounts(*tblPit_, k.P);
    readAmounts(*tblPit5A_, k.A);
    TPit5Kwoty prev;
    // Without a previous declaration the loop does not run, and the computation gets a null
    // pointer instead of a row of zeros.
    for (int n = 1; hasPrevious() && n < int(prev.P.size()); ++n)
        prev.P[size_t(n)] = previous(n);
    const std::vector<TStawkaSkali> skala = ReadSkalaPodatkowa(DMG->dbGlobal, rok_);
    // The message tells the user about missing tax rates, but the amounts in k are written back in
    // either case.
    if (!Pit5Recalculate(k, poz19Adjust_, poz20Adjust_, skala, hasPrevious() ? &prev : nullptr))
        ShowInformation(Pit5BrakStawekTekst());
    writeAmounts(*tblPit_, k.P);
    writeAmounts(*tblPit5A_, k.A);
}

// Lets the caller find out before the window is built whether the row exists, and tells the user
// when it does not.
bool TfrmPreViewPIT::Stored(const char* Tabela, int Rok, int Miesiac, int OwnerId)
{
    db::Statement st(
        DMG->dbGlobal.connection(),
        QStringLiteral("SELECT 1 FROM %1 WHERE IDWLASCICIELA = ? AND ROKID = ? AND MIESIACID = ?")
            .arg(QLatin1String(Tabela)));
    st.bindAll({OwnerId, Rok, Miesiac});
    if (st.step()) return true;
    ShowInformation(QStringLiteral("Nie znaleziono deklaracji."));
    return false;
}

// False covers three cases: no database module, no stored declaration to edit, and a window closed
// without saving. A new declaration skips the check for a stored row, since it has none yet.
bool EditDeklaracjaPIT5(int Year, int Month, int OwnerId, bool IsNew, bool FlatRate19)
{
    if (!DMG) return false;
    if (!IsNew && !TfrmPreViewPIT::Stored("D00019QZ", Year, Month, OwnerId)) return false;
    TfrmPreViewPIT5_V15 form;
    form.SetDeklaracja(Year, Month, OwnerId, IsNew, FlatRate19);
    return form.showModal() == mrOk;
}

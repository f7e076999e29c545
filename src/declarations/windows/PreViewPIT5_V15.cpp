// The PIT-5 declaration window; see PreViewPIT5_V15.h.
#include "declarations/windows/PreViewPIT5_V15.h"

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

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kWorkTable = "ZestSaldPIT5";

QString poz(int n)
{
    return QStringLiteral("POZ_%1").arg(n);
}

double r0(double v)
{
    return double(RoundToDecimals(0, v));
}
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

bool isAmount(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Money;
}

// The positions the computation produces: shown, not typed.
const QSet<int> kComputed = {1,  4,  21, 22,  23,  24,  25,  26,  27,  28,  29, 30, 33,
                             42, 44, 45, 51,  53,  54,  60,  62,  71,  72,  80, 81, 89,
                             90, 98, 99, 112, 113, 128, 129, 137, 138, 144, 145};
const QSet<int> kComputedA = {1,  4,  5,  16, 17, 25, 26, 34, 35, 43,  44,  52,  53,  61,  62,  63,  64, 65,
                              66, 72, 73, 79, 80, 86, 87, 93, 94, 100, 101, 107, 108, 109, 110, 111, 112};

// One income source of the owner as the query of shares and sources gives it.
struct Zrodlo
{
    QString Nip, Regon, Nazwa, Miejsce;
    double Udzial = 0;
    double Przychod[12]{}, Koszty[12]{};
    int Numer = 0;
    int MiesStart = 1, MiesKoniec = 12;
};

std::vector<Zrodlo> readZrodla(db::Database& g, int Owner, int Rok, int Miesiac, int Typ)
{
    QString sql = QStringLiteral(
        "SELECT z.NIP, z.REGON, z.NAZWA, z.MIEJSCEDZIALALNOSCI, u.UDZIAL, z.NUMERWSYSTEMIE, u.MIES_START, "
        "u.MIES_KONIEC");
    for (int m = 0; m < 12; ++m)
        sql += QStringLiteral(", k.M%1_PRZYCHOD, k.M%1_KOSZTY").arg(m);
    sql += QStringLiteral(" FROM D00009QZ u JOIN D00012QZ z ON z.ID = u.IDZRODLA "
                          "LEFT JOIN D00013QZ k ON k.IDZRODLA = z.ID AND k.ROK = u.ROK "
                          "WHERE u.IDWLASCICIELA = ? AND u.ROK = ? AND u.MIES_START <= ? AND z.TYPZRODLA = ? "
                          "ORDER BY u.MIES_START, u.ID LIMIT 8");
    db::Statement st(g.connection(), sql);
    st.bindAll({Owner, Rok, Miesiac, Typ});
    std::vector<Zrodlo> out;
    while (st.step()) {
        Zrodlo z;
        z.Nip = st.text(0);
        z.Regon = st.text(1);
        z.Nazwa = st.text(2);
        z.Miejsce = st.text(3);
        z.Udzial = st.value(4).toDouble();
        z.Numer = st.value(5).toInt();
        z.MiesStart = st.isNull(6) ? 1 : st.value(6).toInt();
        z.MiesKoniec = st.isNull(7) ? 12 : st.value(7).toInt();
        for (int m = 0; m < 12; ++m) {
            z.Przychod[m] = st.value(8 + 2 * m).toDouble();
            z.Koszty[m] = st.value(9 + 2 * m).toDouble();
        }
        out.push_back(z);
    }
    return out;
}

} // namespace

TfrmPreViewPIT5_V15::TfrmPreViewPIT5_V15(QWidget* parent)
    : widgets::Form(parent), tblPit_(std::make_unique<db::Table>()), tblPit5A_(std::make_unique<db::Table>())
{
    setObjectName(QStringLiteral("frmPreViewPIT5_V15"));
    setWindowTitle(QStringLiteral("Deklaracja PIT-5"));
    for (auto [t, name, table] : {std::tuple{tblPit_.get(), "qryPit", "D00019QZ"},
                                  std::tuple{tblPit5A_.get(), "qryPIT5A", "D00016QZ"}}) {
        t->setName(QLatin1String(name));
        t->setDatabaseName(QStringLiteral("dbGlobal"));
        t->setSessionName(QStringLiteral("ssnGlobal"));
        t->setTableName(QLatin1String(table));
    }
    tblPit_->setIndexFieldNames(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID"));
    tblPit5A_->setIndexFieldNames(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA"));
    dsPit = new widgets::DataSourceComponent(this, QStringLiteral("dsPit"));
    dsPit->setDataSet(tblPit_.get());
    dsPit5A = new widgets::DataSourceComponent(this, QStringLiteral("dsPit5A"));
    dsPit5A->setDataSet(tblPit5A_.get());

    pcDeklaracja = new QTabWidget(this);
    pcDeklaracja->setObjectName(QStringLiteral("pcDeklaracja"));
    pcPit5 = new QTabWidget(pcDeklaracja);
    pcPit5->setObjectName(QStringLiteral("pcPit5"));
    pcPit5A = new QTabWidget(pcDeklaracja);
    pcPit5A->setObjectName(QStringLiteral("pcPit5A"));
    pcDeklaracja->addTab(pcPit5, QStringLiteral("Deklaracja PIT-5"));
    pcDeklaracja->addTab(pcPit5A, QStringLiteral("Załącznik PIT-5/A"));
    const auto page = [](QTabWidget* tabs, const QString& caption) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget(scroll);
        auto* form = new QFormLayout(inner);
        scroll->setWidget(inner);
        tabs->addTab(scroll, caption);
        return std::pair{inner, form};
    };
    const auto edit = [this](std::pair<QWidget*, QFormLayout*> p, widgets::DataSourceComponent* source,
                             const QString& prefix, const QString& field, bool readOnly, int n) {
        auto* e = new widgets::DBEdit(p.first);
        e->setObjectName(prefix + field.mid(4));
        e->setDataSource(source);
        e->setDataField(field);
        e->setReadOnly(readOnly);
        if (!readOnly && n) connect(e, &QLineEdit::editingFinished, this, [this, n] { positionLeft(n); });
        p.second->addRow(
            QStringLiteral("Poz. %1").arg(field.mid(4).replace(QLatin1Char('_'), QLatin1Char('.'))), e);
    };
    const int pages[][2] = {{1, 30}, {31, 63}, {64, 115}, {116, 149}};
    for (int s = 0; s < 4; ++s) {
        auto p = page(pcPit5, QStringLiteral("Strona &%1").arg(s + 1));
        for (int n = pages[s][0]; n <= pages[s][1]; ++n) {
            if (n == 2 || n == 3) continue;
            if (n == 108 || n == 124) {
                for (int k = 1; k <= 3; ++k)
                    edit(p, dsPit, QStringLiteral("dbePoz_"), poz(n) + QStringLiteral("_%1").arg(k), false,
                         0);
                continue;
            }
            edit(p, dsPit, QStringLiteral("dbePoz_"), poz(n), kComputed.contains(n), n);
        }
    }
    const int pagesA[][2] = {{1, 66}, {67, 112}};
    for (int s = 0; s < 2; ++s) {
        auto p = page(pcPit5A, QStringLiteral("Strona &%1").arg(s + 1));
        for (int n = pagesA[s][0]; n <= pagesA[s][1]; ++n) {
            if (n == 2 || n == 3) continue;
            edit(p, dsPit5A, QStringLiteral("dbeAPoz_"), poz(n), kComputedA.contains(n), 1000 + n);
        }
    }

    btnZatwierdz = new QPushButton(QStringLiteral("&Zatwierdź"), this);
    btnZatwierdz->setObjectName(QStringLiteral("btnZatwierdz"));
    btnZatwierdz->setToolTip(QStringLiteral("Zatwierdź deklarację"));
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Przerwij wypełnianie deklaracji"));
    btnPrzelicz = new QPushButton(QStringLiteral("&Przelicz"), this);
    btnPrzelicz->setObjectName(QStringLiteral("btnPrzelicz"));
    btnPrzelicz->setToolTip(QStringLiteral("Przelicz ponownie deklarację"));
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] {
        poz19Adjust_ = poz20Adjust_ = 0;
        if (!editing() || IsStatementWindowOpen()) return;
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

    onShow = [this] { formShow(); };
    onCloseQuery = [this] { return formCloseQuery(); };
}

TfrmPreViewPIT5_V15::~TfrmPreViewPIT5_V15()
{
    try {
        for (db::Table* t : {tblPit_.get(), tblPit5A_.get()}) {
            if (t->state() == db::Dataset::State::Edit || t->state() == db::Dataset::State::Insert)
                t->cancel();
            t->close();
        }
    } catch (...) {
    }
}

void TfrmPreViewPIT5_V15::SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew, bool FlatRate19)
{
    rok_ = Rok;
    miesiac_ = Miesiac;
    owner_ = OwnerId;
    nowa_ = IsNew;
    flatRate19_ = FlatRate19;
}

bool TfrmPreViewPIT5_V15::editing() const
{
    const auto on = [](const db::Table& t) {
        return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
    };
    return on(*tblPit_) && on(*tblPit5A_);
}

void TfrmPreViewPIT5_V15::formShow()
{
    if (!DMG) {
        setModalResult(mrCancel);
        return;
    }
    {
        db::Statement st(DMG->dbGlobal.connection(),
                         QStringLiteral("SELECT * FROM D00019QZ WHERE IDWLASCICIELA = ? AND ROKID = ? AND "
                                        "MIESIACID = ?"));
        st.bindAll({owner_, rok_, miesiac_ - 1});
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                poprzednia_.insert(st.columnName(i).toUpper(), st.value(i));
    }
    try {
        tblPit_->open();
        tblPit5A_->open();
        if (nowa_) {
            tblPit_->append();
            tblPit5A_->append();
            for (db::Table* t : {tblPit_.get(), tblPit5A_.get()}) {
                t->fieldByName(QStringLiteral("IDWLASCICIELA")).setAsInt(owner_);
                t->fieldByName(QStringLiteral("ROKID")).setAsInt(rok_);
                t->fieldByName(QStringLiteral("MIESIACID")).setAsInt(miesiac_);
            }
            tblPit_->fieldByName(QStringLiteral("WERSJA")).setAsInt(14);
            tblPit5A_->fieldByName(QStringLiteral("WERSJA")).setAsInt(7);
            tblPit5A_->fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(0);
            CarryFromPrevious();
            FillHeaderAndSources();
            Recalculate();
            return;
        }
        const QVariant key(QVariantList{owner_, rok_, miesiac_});
        if (!tblPit_->locate(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID"), key)) {
            ShowInformation(QStringLiteral("Nie znaleziono deklaracji."));
            setModalResult(mrCancel);
            return;
        }
        // The annex of a PIT-5: DEKLARACJA 0, or empty in rows of older programs.
        if (!tblPit5A_->locate(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA"),
                               QVariant(QVariantList{owner_, rok_, miesiac_, 0})) &&
            !tblPit5A_->locate(QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA"),
                               QVariant(QVariantList{owner_, rok_, miesiac_, QVariant()}))) {
            tblPit5A_->append();
            tblPit5A_->fieldByName(QStringLiteral("IDWLASCICIELA")).setAsInt(owner_);
            tblPit5A_->fieldByName(QStringLiteral("ROKID")).setAsInt(rok_);
            tblPit5A_->fieldByName(QStringLiteral("MIESIACID")).setAsInt(miesiac_);
            tblPit5A_->fieldByName(QStringLiteral("WERSJA")).setAsInt(7);
            tblPit5A_->fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(0);
        } else {
            tblPit5A_->edit();
        }
        tblPit_->edit();
    } catch (const db::RecordLocked&) {
        // The stored values are still shown; nothing can be saved.
        ShowInformation(QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
        for (db::Table* t : {tblPit_.get(), tblPit5A_.get()})
            if (t->state() == db::Dataset::State::Edit || t->state() == db::Dataset::State::Insert)
                t->cancel();
    }
}

void TfrmPreViewPIT5_V15::CarryFromPrevious()
{
    if (poprzednia_.isEmpty()) return;
    db::Table& d = *tblPit_;
    QStringList names;
    for (int n : {31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 43, 46, 47, 48, 49, 50, 55, 56})
        names << poz(n);
    for (int n = 100; n <= 131; ++n) {
        if (n == 108 || n == 124) {
            for (int k = 1; k <= 3; ++k)
                names << poz(n) + QStringLiteral("_%1").arg(k);
        } else {
            names << poz(n);
        }
    }
    for (const QString& name : names)
        if (db::Field* f = d.findField(name)) f->setValue(poprzednia_.value(name));
    d.fieldByName(poz(57)).setAsDouble(r0(poprzednia_.value(poz(57)).toDouble()));
    d.fieldByName(poz(58)).setAsDouble(
        r0(poprzednia_.value(poz(58)).toDouble() + poprzednia_.value(poz(59)).toDouble()));
}

void TfrmPreViewPIT5_V15::FillHeaderAndSources()
{
    db::Table& d = *tblPit_;
    db::Table& a = *tblPit5A_;
    db::Database& g = DMG->dbGlobal;
    {
        db::Statement st(g.connection(), QStringLiteral("SELECT * FROM D00008QZ WHERE ID = ?"));
        st.bindAll({owner_});
        QVariantMap w;
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                w.insert(st.columnName(i).toUpper(), st.value(i));
        const auto t = [&w](const char* name) { return w.value(QLatin1String(name)).toString(); };
        d.fieldByName(poz(1)).setAsString(t("NIP"));
        a.fieldByName(poz(1)).setAsString(t("NIP"));
        a.fieldByName(poz(4)).setAsDate(QDate(CurrentRok.PoczRoku.date().year(), 1, 1));
        const QDate koniec = QDate(rok_, miesiac_, 1).addMonths(1).addDays(-1);
        a.fieldByName(poz(5)).setAsDate(koniec);
        d.fieldByName(poz(4)).setAsString(
            QStringLiteral("%1 - %2").arg(miesiac_, 2, 10, QLatin1Char('0')).arg(rok_));
        d.fieldByName(poz(5)).setAsString(t("USNAZWA") + QStringLiteral(", ") + t("USADRES1") +
                                          QLatin1Char(' ') + t("USADRES2"));
        for (db::Table* x : {&d, &a}) {
            x->fieldByName(poz(6)).setAsString(t("NAZWISKO"));
            x->fieldByName(poz(7)).setAsString(t("IMIEPIERWSZE"));
            const QString ur = t("DATAURODZENIA");
            if (ur.isEmpty())
                x->fieldByName(poz(8)).clear();
            else
                x->fieldByName(poz(8)).setAsDate(QDate::fromString(ur.left(10), Qt::ISODate));
        }
        const char* adres[] = {"KRAJ", "WOJEWODZTWO", "POWIAT",      "GMINA",       "ULICA",
                               "DOM",  "LOKAL",       "MIEJSCOWOSC", "KODPOCZTOWY", "POCZTA"};
        for (int n = 9; n <= 18; ++n)
            d.fieldByName(poz(n)).setAsString(t(adres[n - 9]));
    }
    const auto sumy = [this](const Zrodlo& z, double& I, double& C) {
        const int e = std::min(z.MiesKoniec, miesiac_);
        I = C = 0;
        for (int m = z.MiesStart; m <= e; ++m) {
            I = r2(I + r2(z.Przychod[m - 1]));
            C = r2(C + r2(z.Koszty[m - 1]));
        }
        if (!z.Numer) return;
        QDate od(rok_, z.MiesStart, 1);
        QDate doDnia = QDate(rok_, std::max(e, 1), 1).addMonths(1).addDays(-1);
        od = std::max(od, CurrentRok.PoczRoku.date());
        doDnia = std::min(doDnia, CurrentRok.KoniecRoku.date());
        const TZrodloZKsiag k = ComputeSourceFromBooks(z.Numer, od, doDnia, QLatin1String(kWorkTable));
        I = k.Przychody;
        C = k.Koszty;
    };
    double p146 = d.fieldByName(poz(146)).asDouble();
    if (!flatRate19_) {
        const std::vector<Zrodlo> zr = readZrodla(g, owner_, rok_, miesiac_, 0);
        for (size_t i = 0; i < zr.size(); ++i) {
            const Zrodlo& z = zr[i];
            double I = 0, C = 0;
            sumy(z, I, C);
            const bool form = i < 4;
            db::Table& t = form ? d : a;
            const int b = form ? 64 + 9 * int(i) : 9 + 9 * int(i - 4);
            t.fieldByName(poz(b)).setAsString(z.Nip);
            t.fieldByName(poz(b + 1)).setAsString(z.Regon);
            t.fieldByName(poz(b + 2)).setAsString(z.Nazwa);
            t.fieldByName(poz(b + 3)).setAsString(z.Miejsce);
            t.fieldByName(poz(b + 4)).setAsDouble(z.Udzial);
            t.fieldByName(poz(b + 5)).setAsDouble(r2(z.Udzial / 100 * I));
            t.fieldByName(poz(b + 6)).setAsDouble(r2(z.Udzial / 100 * C));
            if (!form && p146 < 1) p146 = 1;
        }
    }
    const std::vector<Zrodlo> najem = readZrodla(g, owner_, rok_, miesiac_, 2);
    for (size_t i = 0; i < najem.size(); ++i) {
        const Zrodlo& z = najem[i];
        double I = 0, C = 0;
        Zrodlo bezKsiag = z;
        bezKsiag.Numer = 0; // letting is never read from books
        sumy(bezKsiag, I, C);
        const bool form = i < 2;
        db::Table& t = form ? d : a;
        const int b = form ? 132 + 7 * int(i) : 53 + 7 * int(i);
        t.fieldByName(poz(b)).setAsString(z.Nazwa);
        t.fieldByName(poz(b + 1)).setAsString(z.Miejsce);
        t.fieldByName(poz(b + 2)).setAsDouble(z.Udzial);
        t.fieldByName(poz(b + 3)).setAsDouble(r2(z.Udzial / 100 * I));
        t.fieldByName(poz(b + 4)).setAsDouble(r2(z.Udzial / 100 * C));
        if (!form && p146 < 1) p146 = 1;
    }
    if (p146 != d.fieldByName(poz(146)).asDouble()) d.fieldByName(poz(146)).setAsDouble(p146);
    d.fieldByName(poz(52)).setAsDouble(r0(poprzednia_.value(poz(54)).toDouble()));
}

TPit5Kwoty TfrmPreViewPIT5_V15::readKwoty() const
{
    TPit5Kwoty k;
    for (int n = 1; n < int(k.P.size()); ++n)
        if (db::Field* f = tblPit_->findField(poz(n)); f && isAmount(*f)) k.P[size_t(n)] = f->asDouble();
    for (int n = 1; n < int(k.A.size()); ++n)
        if (db::Field* f = tblPit5A_->findField(poz(n)); f && isAmount(*f)) k.A[size_t(n)] = f->asDouble();
    return k;
}

void TfrmPreViewPIT5_V15::Recalculate()
{
    if (computing_ || !editing()) return;
    computing_ = true;
    struct Done
    {
        bool& b;
        ~Done() { b = false; }
    } done{computing_};
    TPit5Kwoty k = readKwoty();
    TPit5Kwoty prev;
    const bool maPoprzednia = !poprzednia_.isEmpty();
    for (int n = 1; maPoprzednia && n < int(prev.P.size()); ++n)
        prev.P[size_t(n)] = poprzednia_.value(poz(n)).toDouble();
    const std::vector<TStawkaSkali> skala = ReadSkalaPodatkowa(DMG->dbGlobal, rok_);
    if (!Pit5Recalculate(k, poz19Adjust_, poz20Adjust_, skala, maPoprzednia ? &prev : nullptr))
        ShowInformation(Pit5BrakStawekTekst());
    const TPit5Kwoty was = readKwoty();
    for (int n = 1; n < int(k.P.size()); ++n)
        if (db::Field* f = tblPit_->findField(poz(n));
            f && isAmount(*f) && k.P[size_t(n)] != was.P[size_t(n)])
            f->setAsDouble(k.P[size_t(n)]);
    for (int n = 1; n < int(k.A.size()); ++n)
        if (db::Field* f = tblPit5A_->findField(poz(n));
            f && isAmount(*f) && k.A[size_t(n)] != was.A[size_t(n)])
            f->setAsDouble(k.A[size_t(n)]);
}

void TfrmPreViewPIT5_V15::positionLeft(int Poz)
{
    if (!editing() || computing_) return;
    // The field still holds the value from before the edit; it is written after this.
    db::Table& t = Poz > 1000 ? *tblPit5A_ : *tblPit_;
    db::Field* f = t.findField(poz(Poz > 1000 ? Poz - 1000 : Poz));
    if (!f || !isAmount(*f)) return;
    const double before = f->asDouble();
    QTimer::singleShot(0, this, [this, Poz, f, before] {
        if (!editing()) return;
        const double after = f->asDouble();
        if (after == before) return;
        if (Poz == 19) poz19Adjust_ += after - before;
        if (Poz == 20) poz20Adjust_ += after - before;
        Recalculate();
    });
}

bool TfrmPreViewPIT5_V15::formCloseQuery()
{
    if (modalResult() != mrOk || !editing()) {
        for (db::Table* t : {tblPit_.get(), tblPit5A_.get()})
            if (t->state() == db::Dataset::State::Edit || t->state() == db::Dataset::State::Insert)
                t->cancel();
        if (modalResult() == mrOk) setModalResult(mrCancel);
        return true;
    }
    if (tblPit_->fieldByName(poz(63)).isNull()) tblPit_->fieldByName(poz(63)).setAsDouble(0);
    try {
        db::Transaction tx(DMG->dbGlobal);
        tblPit_->post();
        tblPit5A_->post();
        tx.commit();
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

bool EditDeklaracjaPIT5(int Year, int Month, int OwnerId, bool IsNew, bool FlatRate19)
{
    if (!DMG) return false;
    if (!IsNew) {
        // Said before the window shows: there is nothing to show.
        db::Statement st(DMG->dbGlobal.connection(),
                         QStringLiteral("SELECT 1 FROM D00019QZ WHERE IDWLASCICIELA = ? AND ROKID = ? AND "
                                        "MIESIACID = ?"));
        st.bindAll({OwnerId, Year, Month});
        if (!st.step()) {
            ShowInformation(QStringLiteral("Nie znaleziono deklaracji."));
            return false;
        }
    }
    TfrmPreViewPIT5_V15 form;
    form.SetDeklaracja(Year, Month, OwnerId, IsNew, FlatRate19);
    return form.showModal() == mrOk;
}

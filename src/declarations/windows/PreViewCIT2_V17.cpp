// The CIT-2 declaration window; see PreViewCIT2_V17.h.
#include "declarations/windows/PreViewCIT2_V17.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/Cit2Deklaracja.h"
#include "ledger/ZestSald.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kWorkTable = "ZestSaldCIT";

QString poz(int n)
{
    return QStringLiteral("POZ_%1").arg(n);
}

bool isAmount(const db::Field& f)
{
    return f.type() != db::FieldType::String && f.type() != db::FieldType::Date &&
           f.type() != db::FieldType::DateTime;
}

// The row before the period (or the newest when there is none after it), every column by name.
QVariantMap previousRow(db::Database& rok, const char* table, int Rok, int Miesiac, bool Nowa)
{
    QString sql = QStringLiteral("SELECT * FROM ") + QLatin1String(table);
    if (!Nowa) sql += QStringLiteral(" WHERE ROK_ID * 12 + MIESIAC_ID < :OKRES");
    sql += QStringLiteral(" ORDER BY ROK_ID DESC, MIESIAC_ID DESC LIMIT 1");
    db::Statement st(rok.connection(), sql);
    if (!Nowa) st.bind(QStringLiteral("OKRES"), Rok * 12 + Miesiac);
    QVariantMap out;
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            out.insert(st.columnName(i).toUpper(), st.value(i));
    return out;
}

} // namespace

TfrmPreViewCIT2_V17::TfrmPreViewCIT2_V17(QWidget* parent)
    : widgets::Form(parent), tblCIT2_(std::make_unique<db::Table>()), tblCITO_(std::make_unique<db::Table>())
{
    setObjectName(QStringLiteral("frmPreViewCIT2_V17"));
    setWindowTitle(QStringLiteral("Deklaracja CIT-2"));
    for (auto [t, name, table] : {std::tuple{tblCIT2_.get(), "tblCIT2", "R00041QZ"},
                                  std::tuple{tblCITO_.get(), "tblCITO", "R00040QZ"}}) {
        t->setName(QLatin1String(name));
        t->setDatabaseName(QStringLiteral("dbFirmRok"));
        t->setSessionName(QStringLiteral("ssnFirmRok"));
        t->setTableName(QLatin1String(table));
        t->setIndexFieldNames(QStringLiteral("ROK_ID;MIESIAC_ID"));
    }
    dsCIT2 = new widgets::DataSourceComponent(this, QStringLiteral("dsCIT2"));
    dsCIT2->setDataSet(tblCIT2_.get());
    dsePITO = new widgets::DataSourceComponent(this, QStringLiteral("dsePITO"));
    dsePITO->setDataSet(tblCITO_.get());

    pcDeklaracja = new QTabWidget(this);
    pcDeklaracja->setObjectName(QStringLiteral("pcDeklaracja"));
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
    connect(dbePoz_7_1, &QCheckBox::clicked, this, [this](bool on) { setPurpose(on); });
    connect(dbePoz_7_2, &QCheckBox::clicked, this, [this](bool on) { setPurpose(!on); });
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

    onShow = [this] { formShow(); };
    onCloseQuery = [this] { return formCloseQuery(); };
}

TfrmPreViewCIT2_V17::~TfrmPreViewCIT2_V17()
{
    try {
        for (db::Table* t : {tblCIT2_.get(), tblCITO_.get()}) {
            if (t->state() == db::Dataset::State::Edit || t->state() == db::Dataset::State::Insert)
                t->cancel();
            t->close();
        }
    } catch (...) {
    }
}

void TfrmPreViewCIT2_V17::SetOkres(int Rok, int Miesiac)
{
    rok_ = Rok;
    miesiac_ = Miesiac;
}

bool TfrmPreViewCIT2_V17::editing() const
{
    const auto on = [](const db::Table& t) {
        return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
    };
    return on(*tblCIT2_) && on(*tblCITO_);
}

void TfrmPreViewCIT2_V17::readPrevious()
{
    popDekl_ = previousRow(DM->dbFirmRok, "R00041QZ", rok_, miesiac_, Nowa);
    popCitO_ = previousRow(DM->dbFirmRok, "R00040QZ", rok_, miesiac_, Nowa);
    maPoprzednia_ = !popDekl_.isEmpty();
}

void TfrmPreViewCIT2_V17::formShow()
{
    try {
        tblCIT2_->open();
        tblCITO_->open();
        amountFormats();
        readPrevious();
        if (Nowa) {
            tblCIT2_->append();
            tblCITO_->append();
            ComputeDeklaracja(true, true, true);
        } else {
            const QVariant key(QVariantList{rok_, miesiac_});
            if (!tblCIT2_->locate(QStringLiteral("ROK_ID;MIESIAC_ID"), key)) {
                ShowInformation(QStringLiteral("Nie znaleziono deklaracji CIT-2."));
                setModalResult(mrCancel);
                return;
            }
            if (!tblCITO_->locate(QStringLiteral("ROK_ID;MIESIAC_ID"), key)) {
                ShowInformation(QStringLiteral("Nie znaleziono deklaracji CIT-O."));
                setModalResult(mrCancel);
                return;
            }
            tblCIT2_->edit();
            tblCITO_->edit();
        }
    } catch (const db::RecordLocked&) {
        ShowInformation(QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
        setModalResult(mrCancel);
        return;
    }
    const QString cel = tblCIT2_->fieldByName(QStringLiteral("POZ_7")).asString();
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
        f->setEditFormat(whole ? QStringLiteral("########0") : QStringLiteral("########0.00"));
    };
    for (int n = 19; n <= 48; ++n) {
        const bool whole = n == 34 || (n >= 39 && n <= 46);
        if (n == 36 || n == 47 || (!whole && n > 38 && n != 48)) continue;
        set(tblCIT2_->findField(poz(n)), whole);
    }
    for (db::Field* f : tblCITO_->fields())
        if (f->type() == db::FieldType::Float) set(f, false);
    for (widgets::DBEdit* e : findChildren<widgets::DBEdit*>())
        if (const db::Field* f = e->field(); f && !f->displayFormat().isEmpty())
            e->setAlignment(Qt::AlignRight);
}

void TfrmPreViewCIT2_V17::dbePoz_6ButtonClick()
{
    const auto& choose = services::windows().chooseUrzad;
    if (!choose || !DMKonta || !editing() || choose() != mrOk) return;
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    const auto text = [&u](const char* name) { return u.fieldByName(QLatin1String(name)).asString(); };
    tblCIT2_->fieldByName(QStringLiteral("POZ_6"))
        .setAsString(text("NAZWA") + QStringLiteral(", ul. ") + text("ULICA") + QLatin1Char(' ') +
                     text("DOM") + QLatin1Char(' ') + text("KODPOCZTOWY") + QLatin1Char(' ') +
                     text("MIASTO"));
}

void TfrmPreViewCIT2_V17::setPurpose(bool First)
{
    dbePoz_7_1->setChecked(First);
    dbePoz_7_2->setChecked(!First);
    if (editing())
        tblCIT2_->fieldByName(QStringLiteral("POZ_7"))
            .setAsString(First ? QStringLiteral("1") : QStringLiteral("2"));
}

void TfrmPreViewCIT2_V17::focusPosition(const QString& Name)
{
    if (QWidget* e = findChild<QWidget*>(Name)) {
        pcDeklaracja->setCurrentIndex(
            Name.startsWith(QLatin1String("dbePoz_")) && Name.mid(7).toInt() >= 25 ? 1 : 0);
        e->setFocus();
    }
}

TCit2Kwoty TfrmPreViewCIT2_V17::readKwoty() const
{
    TCit2Kwoty k;
    for (int n = 1; n < int(k.D.size()); ++n)
        if (db::Field* f = tblCIT2_->findField(poz(n)); f && isAmount(*f)) k.D[size_t(n)] = f->asDouble();
    for (int n = 1; n < int(k.O.size()); ++n)
        if (db::Field* f = tblCITO_->findField(poz(n)); f && isAmount(*f)) k.O[size_t(n)] = f->asDouble();
    return k;
}

void TfrmPreViewCIT2_V17::writeKwoty(const TCit2Kwoty& K)
{
    for (int n = 19; n <= 52; ++n)
        if (db::Field* f = tblCIT2_->findField(poz(n)); f && isAmount(*f)) f->setAsDouble(K.D[size_t(n)]);
    for (int n = 7; n <= 44; ++n)
        if (db::Field* f = tblCITO_->findField(poz(n)); f && isAmount(*f)) f->setAsDouble(K.O[size_t(n)]);
}

bool TfrmPreViewCIT2_V17::ComputeDeklaracja(bool Header, bool Carry, bool Derive)
{
    if (computing_ || !DM) return false;
    computing_ = true;
    struct Done
    {
        bool& b;
        ~Done() { b = false; }
    } done{computing_};
    db::Table& d = *tblCIT2_;
    db::Table& o = *tblCITO_;
    const auto fail = [this](const QString& text, const QString& field) {
        ShowInformation(text);
        pcDeklaracja->setCurrentIndex(0);
        focusPosition(QStringLiteral("dbePoz_") + field.mid(4));
        return false;
    };
    if (Header) {
        std::optional<QDate> popPoz5;
        if (maPoprzednia_) popPoz5 = popDekl_.value(QStringLiteral("POZ_5")).toDate();
        if (maPoprzednia_ && !popPoz5->isValid())
            popPoz5 =
                QDate::fromString(popDekl_.value(QStringLiteral("POZ_5")).toString().left(10), Qt::ISODate);
        const QDate poz4 = d.fieldByName(QStringLiteral("POZ_4")).isNull()
                               ? QDate()
                               : d.fieldByName(QStringLiteral("POZ_4")).asDate();
        const QDate poz5 = d.fieldByName(QStringLiteral("POZ_5")).isNull()
                               ? QDate()
                               : d.fieldByName(QStringLiteral("POZ_5")).asDate();
        const TCit2Okres okres = Cit2UstalOkres(poz4, poz5, rok_, miesiac_, CurrentRok.PoczRoku.date(),
                                                CurrentRok.KoniecRoku.date(), popPoz5);
        if (!okres.Error.isEmpty()) return fail(okres.Error, okres.Field);
        rok_ = okres.Rok;
        miesiac_ = okres.Miesiac;
        d.fieldByName(QStringLiteral("POZ_4")).setAsDate(okres.Poz4);
        d.fieldByName(QStringLiteral("POZ_5")).setAsDate(okres.Poz5);
        const QString nip = ZoFirm ? ZoFirm->NIP : QString();
        d.fieldByName(QStringLiteral("WERSJA")).setAsInt(17);
        o.fieldByName(QStringLiteral("WERSJA")).setAsInt(3);
        for (db::Table* t : {&d, &o}) {
            t->fieldByName(QStringLiteral("ROK_ID")).setAsInt(rok_);
            t->fieldByName(QStringLiteral("MIESIAC_ID")).setAsInt(miesiac_);
            t->fieldByName(QStringLiteral("POZ_1")).setAsString(nip);
        }
        o.fieldByName(QStringLiteral("POZ_4")).setAsDate(okres.Poz4);
        o.fieldByName(QStringLiteral("POZ_5")).setAsDate(okres.Poz5);
        if (ZoFirm) {
            const TZoFirm& f = *ZoFirm;
            o.fieldByName(QStringLiteral("POZ_6")).setAsString(f.NazwaPelna);
            d.fieldByName(QStringLiteral("POZ_6"))
                .setAsString(f.USNazwa + QStringLiteral(", ul. ") + f.USUlica + QLatin1Char(' ') + f.USDom +
                             QStringLiteral(", ") + f.USKodPocztowy + QLatin1Char(' ') + f.USMiasto);
            const QString firma[] = {f.NazwaPelna, f.Panstwo, f.Wojewodztwo, f.Powiat,      f.Gmina, f.Ulica,
                                     f.Dom,        f.Lokal,   f.Miejscowosc, f.KodPocztowy, f.Poczta};
            for (int n = 8; n <= 18; ++n)
                d.fieldByName(poz(n)).setAsString(firma[n - 8]);
        }
        d.fieldByName(QStringLiteral("POZ_7")).setAsString(QStringLiteral("1"));
        dbePoz_7_1->setChecked(true);
        dbePoz_7_2->setChecked(false);

        TZestSaldArgs args;
        args.FirmNumber = ZoFirm ? ZoFirm->Numer : 0;
        args.PrintKind = 2;
        args.TableName = QLatin1String(kWorkTable);
        args.DateFrom = okres.Poz4;
        args.DateTo = okres.Poz5;
        args.Level = 20;
        const QString refused =
            QStringLiteral("Nie można obliczyć Zestawienia Obrotów i Sald.\r\nPozycje 19 i 21 w deklaracji "
                           "CIT-2 nie zostaną wyliczone.");
        TZestSald zest;
        try {
            if (!zest.Compute(args)) {
                ShowInformation(refused);
                return false;
            }
            const TCit2PrzychodyKoszty pk = Cit2PrzychodyKoszty(
                DM->dbFirmRok, DM->ssnFirmRok.privateDatabase().connection(), QLatin1String(kWorkTable));
            d.fieldByName(QStringLiteral("POZ_19")).setAsDouble(pk.Przychody);
            d.fieldByName(QStringLiteral("POZ_21")).setAsDouble(pk.Koszty);
        } catch (const db::Error& e) {
            qWarning("CIT-2: %s", qUtf8Printable(e.message()));
            ShowInformation(refused);
            return false;
        }
    }
    TCit2Kwoty poprzednia;
    if (maPoprzednia_) {
        for (int n = 1; n < int(poprzednia.D.size()); ++n)
            poprzednia.D[size_t(n)] = popDekl_.value(poz(n)).toDouble();
        for (int n = 1; n < int(poprzednia.O.size()); ++n)
            poprzednia.O[size_t(n)] = popCitO_.value(poz(n)).toDouble();
    }
    TCit2Kwoty k = readKwoty();
    if (Derive) Cit2ObliczPozycje(k, maPoprzednia_ ? &poprzednia : nullptr, Header, Carry);
    writeKwoty(k);
    if (Carry) {
        // The texts and dates that go with the carried amounts.
        for (int n : {14, 21, 30, 32, 33, 35, 36, 39, 40})
            o.fieldByName(poz(n)).setValue(popCitO_.value(poz(n)));
        for (int n : {53, 56})
            d.fieldByName(poz(n)).setValue(popDekl_.value(poz(n)));
        d.fieldByName(QStringLiteral("POZ_55")).setAsDate(QDate::currentDate());
    }
    // The annex pages only when annexes are filed.
    const bool annex = k.D[52] > 0;
    pcDeklaracja->setTabVisible(2, annex);
    pcDeklaracja->setTabVisible(3, annex);
    return true;
}

void TfrmPreViewCIT2_V17::positionLeft()
{
    if (!editing() || computing_) return;
    // After the edit has written its field.
    QTimer::singleShot(0, this, [this] {
        if (editing()) ComputeDeklaracja(false, false, true);
    });
}

bool TfrmPreViewCIT2_V17::formCloseQuery()
{
    if (modalResult() != mrOk) {
        for (db::Table* t : {tblCIT2_.get(), tblCITO_.get()})
            if (t->state() == db::Dataset::State::Edit || t->state() == db::Dataset::State::Insert)
                t->cancel();
        return true;
    }
    if (!editing()) return true;
    db::Table& d = *tblCIT2_;
    for (int n : {45, 47, 48, 49})
        if (d.fieldByName(poz(n)).isNull()) d.fieldByName(poz(n)).setAsInt(0);
    if (Cit2NiestandardowyOkres(d.fieldByName(QStringLiteral("POZ_4")).asDate(),
                                d.fieldByName(QStringLiteral("POZ_5")).asDate(), rok_, miesiac_,
                                CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date()) &&
        AskYesNo(Cit2NiestandardowyOkresPytanie()) != mrYes)
        return false;
    try {
        db::Transaction tx(DM->dbFirmRok);
        d.post();
        tblCITO_->post();
        tx.commit();
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

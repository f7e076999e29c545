// The posting scheme windows; see frmSchematy.h.
#include "exchange/windows/frmSchematy.h"

#include "app/UMConnect.h"
#include "app/ZoRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/sys/Format.h"
#include "services/MessageBoxes.h"
#include "ui/DialogKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

QTableWidget* siatka(QWidget* parent, const QString& name, const QStringList& naglowki)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(int(naglowki.size()));
    g->setHorizontalHeaderLabels(naglowki);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Marks of a grid: Space toggles the current row, + and - mark and unmark all.
class Znaczniki : public QObject
{
public:
    explicit Znaczniki(QTableWidget* g) : QObject(g), g_(g) { g->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Space) {
            if (QTableWidgetItem* it = g_->item(g_->currentRow(), 0))
                it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
            for (int r = 0; r < g_->rowCount(); ++r)
                g_->item(r, 0)->setCheckState(key == Qt::Key_Plus ? Qt::Checked : Qt::Unchecked);
            return true;
        }
        return false;
    }

private:
    QTableWidget* g_;
};

QTableWidgetItem* komorka(const QString& text, int id = 0, bool znacznik = false)
{
    auto* it = new QTableWidgetItem(text);
    if (znacznik) {
        it->setData(kIdRole, id);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    return it;
}

void skrot(QWidget* w, const QKeySequence& keys, QPushButton* button)
{
    auto* a = new QAction(w);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WidgetShortcut);
    w->addAction(a);
    QObject::connect(a, &QAction::triggered, button, [button] {
        if (button->isEnabled()) button->click();
    });
}

QString legenda(int modul)
{
    switch (modul) {
    case 3:
        return QStringLiteral("### - numer magazynu\n$$$ - numer grupy\n%%% - numer artykułu\n"
                              "@@@ - numer kontrahenta\nPrzykład maski konta : 401-0000-%%%");
    case 4:
        return QStringLiteral(
            "### - numer analityki kontrahenta w postaci liczbowej (tyle cyfr, ile jest znaków specjalnych w masce, "
            "zaczynając od prawej strony)\n*# - numer analityki kontrahenta (wszystkie cyfry)\n"
            "@@@ - konto analityczne kontrahenta z postaci znakowej (tyle znaków, ile jest znaków specjalnych w "
            "masce, zaczynając od lewej strony)\n*@ - konto analityczne kontrahenta (wszystkie znaki)\n"
            "% - NIP kontrahenta (10 cyfr bez kresek)\nPrzykłady maski konta : 200-###, 200-*@, 200-%");
    case 5:
        return QStringLiteral("$$$ - numer działu\n### - numer pracownika\n&&& - numer urzędu skarbowego\n"
                              "Przykład maski konta : 401-0000-###");
    case 8:
        return QStringLiteral("$$$ - numer grupy księgowej\n### - numer analityki środka\n"
                              "&&& - numer analityki miejsca użytkowania\n@@@@@ - numer ewidencyjny środka\n"
                              "Przykład maski konta : 401-$$$-###");
    default: return {};
    }
}

} // namespace

QString KodModulu(int Modul)
{
    return ModuleCode(TZoModule(Modul));
}

// ---- browser ------------------------------------------------------------------------------

TfrmSchemat::TfrmSchemat(db::Database& Admin, int Modul, int Firma, QWidget* parent)
    : widgets::Form(parent), admin_(Admin), modul_(Modul), firma_(Firma)
{
    setObjectName(QStringLiteral("frmSchemat"));
    setWindowTitle(QStringLiteral("Schematy księgowań modułu %1").arg(KodModulu(Modul)));
    setMinimumSize(455, 280);
    grdSchematy = siatka(this, QStringLiteral("grdSchematy"), {QStringLiteral("Nazwa schematu")});
    grdWzorce = siatka(this, QStringLiteral("grdWzorce"),
                       {QStringLiteral("Konto WN"), QStringLiteral("Konto MA"), QStringLiteral("Opis operacji"),
                        QStringLiteral("Typ kwoty"), QStringLiteral("Suma")});
    new Znaczniki(grdSchematy);
    new Znaczniki(grdWzorce);
    btnWybierz = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnWybierz"));
    btnEdytujSchemat = addButton(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytujSchemat"));
    btnNowySchemat = addButton(QStringLiteral("&Nowy"), QStringLiteral("btnNowySchemat"));
    btnUsunSchemat = addButton(QStringLiteral("&Usuń"), QStringLiteral("btnUsunSchemat"));
    btnEdytujWzorzec = addButton(QStringLiteral("E&dytuj"), QStringLiteral("btnEdytujWzorzec"));
    btnNowyWzorzec = addButton(QStringLiteral("N&owy"), QStringLiteral("btnNowyWzorzec"));
    btnUsunWzorzec = addButton(QStringLiteral("U&suń"), QStringLiteral("btnUsunWzorzec"));
    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    setButtonModalResult(btnWybierz, mrOk);
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);
    skrot(grdSchematy, QKeySequence(Qt::Key_F2), btnEdytujSchemat);
    skrot(grdSchematy, QKeySequence(Qt::Key_Insert), btnNowySchemat);
    skrot(grdSchematy, QKeySequence(Qt::Key_Delete), btnUsunSchemat);
    skrot(grdSchematy, QKeySequence(Qt::Key_Return), btnEdytujSchemat);
    skrot(grdWzorce, QKeySequence(Qt::Key_F2), btnEdytujWzorzec);
    skrot(grdWzorce, QKeySequence(Qt::Key_Insert), btnNowyWzorzec);
    skrot(grdWzorce, QKeySequence(Qt::Key_Delete), btnUsunWzorzec);
    connect(btnEdytujSchemat, &QPushButton::clicked, this, [this] { EdytujSchemat(); });
    connect(btnNowySchemat, &QPushButton::clicked, this, [this] { NowySchemat(); });
    connect(btnUsunSchemat, &QPushButton::clicked, this, [this] { UsunSchematy(); });
    connect(btnEdytujWzorzec, &QPushButton::clicked, this, [this] { EdytujWzorzec(); });
    connect(btnNowyWzorzec, &QPushButton::clicked, this, [this] { NowyWzorzec(); });
    connect(btnUsunWzorzec, &QPushButton::clicked, this, [this] { UsunWzorce(); });
    connect(grdSchematy, &QTableWidget::currentCellChanged, this, [this] {
        wypelnijWzorce();
        ustawPrzyciski();
    });

    auto* lewy = new QWidget(this);
    auto* l = new QVBoxLayout(lewy);
    l->addLayout(buttonRow({btnNowySchemat, btnEdytujSchemat, btnUsunSchemat}));
    l->addWidget(grdSchematy);
    auto* prawy = new QWidget(this);
    auto* p = new QVBoxLayout(prawy);
    p->addLayout(buttonRow({btnNowyWzorzec, btnEdytujWzorzec, btnUsunWzorzec}));
    p->addWidget(grdWzorce);
    auto* split = new QSplitter(this);
    split->addWidget(lewy);
    split->addWidget(prawy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addLayout(buttonRow({btnWybierz, btnZamknij}));
    Odswiez();
    onShow = [this] { grdSchematy->setFocus(); };
}

const TSchematKs* TfrmSchemat::BiezacySchemat() const
{
    const int r = grdSchematy->currentRow();
    return r >= 0 && r < schematy_.size() ? &schematy_[r] : nullptr;
}

void TfrmSchemat::Odswiez(int StanNa)
{
    const int biezacy = StanNa ? StanNa : BiezacySchemat() ? BiezacySchemat()->Id : 0;
    schematy_ = SchematyModulu(admin_, modul_, firma_);
    const QSignalBlocker block(grdSchematy);
    grdSchematy->setRowCount(int(schematy_.size()));
    int wiersz = schematy_.isEmpty() ? -1 : 0;
    for (int r = 0; r < schematy_.size(); ++r) {
        grdSchematy->setItem(r, 0, komorka(schematy_[r].Nazwa, schematy_[r].Id, true));
        if (schematy_[r].Id == biezacy) wiersz = r;
    }
    grdSchematy->setCurrentCell(wiersz, 0);
    wypelnijWzorce();
    ustawPrzyciski();
}

void TfrmSchemat::wypelnijWzorce()
{
    const TSchematKs* s = BiezacySchemat();
    wzorce_ = s ? WzorceSchematu(admin_, s->Id) : QList<TWzorzecKs>();
    grdWzorce->setRowCount(int(wzorce_.size()));
    for (int r = 0; r < wzorce_.size(); ++r) {
        const TWzorzecKs& w = wzorce_[r];
        const auto typ = TypKwoty(admin_, w.TypKwotyId);
        grdWzorce->setItem(r, 0, komorka(w.KontoWn, w.Id, true));
        grdWzorce->setItem(r, 1, komorka(w.KontoMa));
        grdWzorce->setItem(r, 2, komorka(w.OpisOperacji));
        grdWzorce->setItem(r, 3, komorka(typ ? typ->Opis : QString::number(w.TypKwotyId)));
        grdWzorce->setItem(r, 4, komorka(modul_ == 5 ? QString::number(w.Suma) : QString()));
    }
    if (!wzorce_.isEmpty()) grdWzorce->setCurrentCell(0, 0);
}

void TfrmSchemat::ustawPrzyciski()
{
    const bool sa = !schematy_.isEmpty();
    btnWybierz->setEnabled(sa);
    btnEdytujSchemat->setEnabled(sa);
    btnUsunSchemat->setEnabled(sa);
    btnNowyWzorzec->setEnabled(sa);
    btnEdytujWzorzec->setEnabled(!wzorce_.isEmpty());
    btnUsunWzorzec->setEnabled(!wzorce_.isEmpty());
}

QList<int> TfrmSchemat::zaznaczone(QTableWidget* grid) const
{
    QList<int> ids;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->checkState() == Qt::Checked)
            ids << grid->item(r, 0)->data(kIdRole).toInt();
    return ids;
}

void TfrmSchemat::NowySchemat()
{
    edytujSchemat(true);
}

void TfrmSchemat::EdytujSchemat()
{
    if (BiezacySchemat()) edytujSchemat(false);
}

void TfrmSchemat::edytujSchemat(bool nowy)
{
    TSchematKs s = nowy || !BiezacySchemat() ? TSchematKs{0, modul_, firma_, QString()} : *BiezacySchemat();
    TfrmEdNazwaSchem ed(admin_, s, this);
    const bool zapisany = ed.showModal() == mrOk;
    Odswiez(zapisany ? ed.Schemat().Id : 0); // stand on the scheme just saved
}

void TfrmSchemat::UsunSchematy()
{
    QList<int> ids = zaznaczone(grdSchematy);
    if (ids.isEmpty()) {
        const TSchematKs* s = BiezacySchemat();
        if (!s) return;
        if (AskConfirmation(QStringLiteral("Czy chcesz usunąć schemat \"%1\"?").arg(s->Nazwa), 2) != mrYes) return;
        ids << s->Id;
    } else if (AskConfirmation(QStringLiteral("Czy chcesz usunąć zaznaczone schematy?"), 2) != mrYes) {
        return;
    }
    try {
        ::UsunSchematy(admin_, ids);
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się usunąć wskazanych schematów księgowań."), QStringLiteral("UM_0371"));
    }
    Odswiez();
}

void TfrmSchemat::NowyWzorzec()
{
    if (BiezacySchemat()) edytujWzorzec(true);
}

void TfrmSchemat::EdytujWzorzec()
{
    if (grdWzorce->currentRow() >= 0 && grdWzorce->currentRow() < wzorce_.size()) edytujWzorzec(false);
}

void TfrmSchemat::edytujWzorzec(bool nowy)
{
    TWzorzecKs w;
    if (nowy) {
        w.SchematId = BiezacySchemat()->Id;
        if (modul_ == 5) w.Wydarzenie = kListaEtaty;
        if (modul_ == 8) w.Mnoznik = 1.0;
    } else {
        w = wzorce_[grdWzorce->currentRow()];
    }
    TfrmEdWzorzecKs ed(admin_, modul_, w, this);
    ed.showModal();
    wypelnijWzorce();
    ustawPrzyciski();
}

void TfrmSchemat::UsunWzorce()
{
    QList<int> ids = zaznaczone(grdWzorce);
    if (ids.isEmpty()) {
        const int r = grdWzorce->currentRow();
        if (r < 0 || r >= wzorce_.size()) return;
        if (AskConfirmation(QStringLiteral("Czy chcesz usunąć wskazany wzorzec księgowań?"), 2) != mrYes) return;
        ids << wzorce_[r].Id;
    } else if (AskConfirmation(QStringLiteral("Czy chcesz usunąć zaznaczone wzorce księgowań?"), 2) != mrYes) {
        return;
    }
    try {
        ::UsunWzorce(admin_, ids);
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się usunąć wskazanych wzorców księgowań."), QStringLiteral("UM_0372"));
    }
    wypelnijWzorce();
    ustawPrzyciski();
}

// ---- name editor ---------------------------------------------------------------------------

TfrmEdNazwaSchem::TfrmEdNazwaSchem(db::Database& Admin, const TSchematKs& Schemat, QWidget* parent)
    : widgets::Form(parent), admin_(Admin), schemat_(Schemat), pierwotna_(Schemat.Nazwa)
{
    setObjectName(QStringLiteral("frmEdNazwaSchem"));
    setWindowTitle(QStringLiteral("Schematy księgowań"));
    edtNazwa = new QLineEdit(Schemat.Nazwa, this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setMaxLength(60);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setDefaultButton(btnOK);
    setCancelButton(btnAnuluj);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa schematu:"), edtNazwa);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onCloseQuery = [this] { return modalResult() != mrOk || zatwierdz(); };
}

bool TfrmEdNazwaSchem::zatwierdz()
{
    schemat_.Nazwa = edtNazwa->text();
    if (schemat_.Nazwa.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Nie podano nazwy schematu"));
        edtNazwa->setFocus();
        return false;
    }
    try {
        if (schemat_.Nazwa != pierwotna_) {
            const QString odmowa = SprawdzNazweSchematu(admin_, schemat_);
            if (!odmowa.isEmpty()) {
                ShowInformation(odmowa);
                edtNazwa->setFocus();
                return false;
            }
        }
        ZapiszSchemat(admin_, schemat_);
    } catch (const db::ValueTaken& e) {
        ShowInformation(QString::fromUtf8(e.what()));
        edtNazwa->setFocus();
        return false;
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się zapisać danych."), QStringLiteral("UM_0369"));
        setModalResult(mrCancel); // the window closes anyway, nothing saved
    }
    return true;
}

// ---- template editor -----------------------------------------------------------------------

TfrmEdWzorzecKs::TfrmEdWzorzecKs(db::Database& Admin, int Modul, const TWzorzecKs& Wzorzec, QWidget* parent)
    : widgets::Form(parent), admin_(Admin), modul_(Modul), wzorzec_(Wzorzec)
{
    setObjectName(QStringLiteral("frmEdWzorzecKs"));
    setWindowTitle(QStringLiteral("Wzorce księgowań modułu %1").arg(KodModulu(Modul)));
    auto* layout = new QVBoxLayout(this);
    auto* tytul = new QLabel(QStringLiteral("Wzorzec księgowania"), this);
    layout->addWidget(tytul);
    auto* form = new QFormLayout;
    auto edit = [this](const QString& name, const QString& text, int max) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setMaxLength(max);
        return e;
    };
    edtKontoWn = edit(QStringLiteral("edtKontoWn"), Wzorzec.KontoWn, 20);
    edtKontoMa = edit(QStringLiteral("edtKontoMa"), Wzorzec.KontoMa, 20);
    edtOpis = edit(QStringLiteral("edtOpis"), Wzorzec.OpisOperacji, 30);
    cbxTypKwoty = new QComboBox(this);
    cbxTypKwoty->setObjectName(QStringLiteral("cbxTypKwoty"));
    if (Modul == 5) {
        cbxTypListy = new QComboBox(this);
        cbxTypListy->setObjectName(QStringLiteral("cbxTypListy"));
        cbxTypListy->addItems({QStringLiteral("Płace etatowe"),
                               QStringLiteral("Wynagrodzenia z tytułu umów zlecenia i o dzieło")});
        cbxTypListy->setCurrentIndex(Wzorzec.Wydarzenie == kListaZlecenia ? 1 : 0);
        form->addRow(QStringLiteral("Określ typ księgowanych list płac"), cbxTypListy);
    }
    if (Modul == 8) {
        cbxWydarzenie = new QComboBox(this); // the event list has no entries in this system
        cbxWydarzenie->setObjectName(QStringLiteral("cbxWydarzenie"));
        form->addRow(QStringLiteral("Określ typ wydarzenia dla środka trwałego"), cbxWydarzenie);
    }
    form->addRow(QStringLiteral("Konto Winien:"), edtKontoWn);
    form->addRow(QStringLiteral("Konto Ma:"), edtKontoMa);
    form->addRow(QStringLiteral("Rodzaj kwoty:"), cbxTypKwoty);
    form->addRow(QStringLiteral("Opis operacji:"), edtOpis);
    if (Modul == 8) {
        edtMnoznik = edit(QStringLiteral("edtMnoznik"),
                          Wzorzec.Mnoznik ? sys::formatFloat(QStringLiteral("0.00"), *Wzorzec.Mnoznik) : QString(), 10);
        form->addRow(QStringLiteral("Mnożnik:"), edtMnoznik);
        connect(edtMnoznik, &QLineEdit::editingFinished, this, [this] {
            bool ok = true;
            Odczytaj(ok);
            if (!ok) {
                ShowInformation(QStringLiteral("Podana wartość mnożnika nie jest poprawna."));
                edtMnoznik->clear();
                edtMnoznik->setFocus();
            }
        });
    }
    layout->addLayout(form);
    if (Modul == 5) {
        cbxTypRozrach = new QComboBox(this);
        cbxTypRozrach->setObjectName(QStringLiteral("cbxTypRozrach"));
        cbxTypRozrach->addItems({QStringLiteral("nie twórz rozrachunków"),
                                 QStringLiteral("twórz rozrachunek dla konta WINIEN"),
                                 QStringLiteral("twórz rozrachunek dla konta MA"),
                                 QStringLiteral("twórz rozrachunki dla kont grupy \"200\"")});
        cbxTypRozrach->setCurrentIndex(qBound(0, Wzorzec.TypRozrach, 3));
        auto* rozr = new QFormLayout;
        rozr->addRow(QStringLiteral("Określ regułę tworzenia rozrachunków"), cbxTypRozrach);
        layout->addLayout(rozr);
        chkSuma = new QCheckBox(QStringLiteral("Księgowana kwota jest sumą danych"), this);
        chkSuma->setObjectName(QStringLiteral("chkSuma"));
        clbSuma = new QListWidget(this);
        clbSuma->setObjectName(QStringLiteral("clbSuma"));
        for (const char* t : {"działów", "urzędów skarbowych", "pracowników"}) {
            auto* it = new QListWidgetItem(QString::fromUtf8(t), clbSuma);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        const bool sumuje = Wzorzec.Suma != kSumaKazdyWiersz;
        chkSuma->setChecked(sumuje);
        if (sumuje) {
            clbSuma->item(0)->setCheckState(Wzorzec.Suma & kSumaDzialy ? Qt::Checked : Qt::Unchecked);
            clbSuma->item(1)->setCheckState(Wzorzec.Suma & kSumaUrzedy ? Qt::Checked : Qt::Unchecked);
            clbSuma->item(2)->setCheckState(Wzorzec.Suma & kSumaPracownicy ? Qt::Checked : Qt::Unchecked);
        }
        auto odswiezSume = [this] {
            clbSuma->setEnabled(chkSuma->isChecked());
            if (!chkSuma->isChecked())
                for (int i = 0; i < clbSuma->count(); ++i)
                    clbSuma->item(i)->setCheckState(Qt::Unchecked);
        };
        connect(chkSuma, &QCheckBox::toggled, this, odswiezSume);
        layout->addWidget(chkSuma);
        layout->addWidget(new QLabel(QStringLiteral("Sumuj kwoty w obrębie:"), this));
        layout->addWidget(clbSuma);
        odswiezSume();
        chkSuma->setEnabled(cbxTypListy->currentIndex() == 0);
        connect(cbxTypListy, &QComboBox::currentIndexChanged, this, [this] { typListyZmieniony(); });
    }
    lblLegenda = new QLabel(legenda(Modul), this);
    lblLegenda->setObjectName(QStringLiteral("lblLegenda"));
    lblLegenda->setWordWrap(true);
    layout->addWidget(lblLegenda);
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));

    const bool nowyPlacowy = Modul == 5 && Wzorzec.Id == 0;
    zaladujTypy(nowyPlacowy);
    if (nowyPlacowy) typKwotyWybrany();
    connect(cbxTypKwoty, &QComboBox::activated, this, [this] { typKwotyWybrany(); });
    onCloseQuery = [this] { return modalResult() != mrOk || zatwierdz(); };
}

void TfrmEdWzorzecKs::zaladujTypy(bool wybierzPierwszy)
{
    const int wydarzenie = cbxTypListy ? cbxTypListy->currentIndex() + 1
                           : cbxWydarzenie ? cbxWydarzenie->currentIndex() + 1
                                           : 0;
    typy_ = TypyKwot(admin_, modul_, wydarzenie);
    const QSignalBlocker block(cbxTypKwoty);
    cbxTypKwoty->clear();
    int wybrany = -1;
    for (int i = 0; i < typy_.size(); ++i) {
        cbxTypKwoty->addItem(typy_[i].Opis, typy_[i].Id);
        if (typy_[i].Id == wzorzec_.TypKwotyId) wybrany = i;
    }
    if (wybierzPierwszy && !typy_.isEmpty()) wybrany = 0;
    cbxTypKwoty->setCurrentIndex(wybrany);
}

void TfrmEdWzorzecKs::typKwotyWybrany()
{
    const int i = cbxTypKwoty->currentIndex();
    if (i >= 0 && i < typy_.size()) edtOpis->setText(typy_[i].OpisSkroc);
}

void TfrmEdWzorzecKs::typListyZmieniony()
{
    zaladujTypy(true);
    typKwotyWybrany();
    const bool etaty = cbxTypListy->currentIndex() == 0;
    if (!etaty) chkSuma->setChecked(false);
    chkSuma->setEnabled(etaty);
}

TWzorzecKs TfrmEdWzorzecKs::Odczytaj(bool& MnoznikPoprawny) const
{
    TWzorzecKs w = wzorzec_;
    w.KontoWn = edtKontoWn->text();
    w.KontoMa = edtKontoMa->text();
    w.OpisOperacji = edtOpis->text();
    w.TypKwotyId = cbxTypKwoty->currentIndex() >= 0 ? cbxTypKwoty->currentData().toInt() : 0;
    MnoznikPoprawny = true;
    if (cbxTypListy) {
        w.Wydarzenie = cbxTypListy->currentIndex() + 1;
        w.TypRozrach = cbxTypRozrach->currentIndex();
        if (!chkSuma->isChecked()) {
            w.Suma = kSumaKazdyWiersz;
        } else {
            w.Suma = 0;
            if (clbSuma->item(0)->checkState() == Qt::Checked) w.Suma |= kSumaDzialy;
            if (clbSuma->item(1)->checkState() == Qt::Checked) w.Suma |= kSumaUrzedy;
            if (clbSuma->item(2)->checkState() == Qt::Checked) w.Suma |= kSumaPracownicy;
        }
    }
    if (cbxWydarzenie) w.Wydarzenie = cbxWydarzenie->currentIndex() + 1;
    if (edtMnoznik) {
        const QString t = edtMnoznik->text().trimmed();
        w.Mnoznik.reset();
        if (!t.isEmpty()) {
            bool ok = false;
            const double v = sys::parseAmount(t, &ok);
            if (ok)
                w.Mnoznik = v;
            else
                MnoznikPoprawny = false;
        }
    }
    return w;
}

bool TfrmEdWzorzecKs::zatwierdz()
{
    bool ok = true;
    TWzorzecKs w = Odczytaj(ok);
    const QList<services::Finding> odmowy = SprawdzWzorzec(modul_, w);
    if (!odmowy.isEmpty()) {
        ShowInformation(odmowy.first().text);
        if (QWidget* pole = findChild<QWidget*>(odmowy.first().field)) pole->setFocus();
        return false;
    }
    try {
        ZapiszWzorzec(admin_, modul_, w);
        wzorzec_ = w;
    } catch (const db::Error&) {
        ShowError(QStringLiteral("Nie udało się zapisać danych."), QStringLiteral("UM_0370"));
        setModalResult(mrCancel);
    }
    return true;
}

// ---- chooser -------------------------------------------------------------------------------

TWzorce::TWzorce(TZoRegistry* Registry, TUMConnect* Connect) : registry_(Registry), connect_(Connect) {}

TWzorce::~TWzorce() = default;

int TWzorce::SelectSchemat(int Modul, int Firma, QString& SchemeName, int& SchemeId)
{
    if (!ModulMaSchematy(Modul)) {
        ShowError(QStringLiteral("Brak obsługi schematów księgowań modułu %1.").arg(KodModulu(Modul)),
                  QStringLiteral("UM_0366"));
        return -3;
    }
    db::Database* admin = connect_ ? connect_->Database() : nullptr;
    const QString brak = QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\"");
    auto dostep = [admin](const char* t) {
        try {
            return admin && admin->isOpen() && db::tableExists(*admin, QString::fromLatin1(t));
        } catch (const db::Error&) {
            return false;
        }
    };
    if (!dostep("D00014UM")) {
        ShowError(brak, QStringLiteral("UM_0367"));
        return -2;
    }
    if (!dostep("D00007UM") || !dostep("D00015UM")) {
        ShowError(brak, QStringLiteral("UM_0368"));
        return -1;
    }
    SchemeId = 0;
    SchemeName.clear();
    TfrmSchemat okno(*admin, Modul, Firma);
    okno.setProperty("helpFile", HelpFile);
    okno.setProperty("helpContext", HelpContext);
    if (okno.showModal() == mrOk && okno.BiezacySchemat()) {
        SchemeId = okno.BiezacySchemat()->Id;
        SchemeName = okno.BiezacySchemat()->Nazwa;
        return 1;
    }
    return okno.Schematy().isEmpty() ? 2 : 0;
}

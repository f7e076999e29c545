// The export selection window; see frmBrExport.h.
#include "exchange/windows/frmBrExport.h"

#include "app/ZoRegistry.h"
#include "exchange/Eksport.h"
#include "exchange/windows/frmEdFiltr.h"
#include "platform/db/Error.h"
#include "services/MessageBoxes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Marked records: white on dark blue.
const QColor kTloWybranych(0x33, 0x4B, 0x85);

class KlawiszeSiatki : public QObject
{
public:
    KlawiszeSiatki(QTableWidget* g, std::function<void(int key)> f) : QObject(g), f_(std::move(f))
    {
        g->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Plus && key != Qt::Key_Minus) return false;
        f_(key);
        return true;
    }

private:
    std::function<void(int)> f_;
};

int kontekstPomocy(int modul)
{
    switch (modul) {
    case 3: return 2120802;
    case 4: return 2121002;
    case 5: return 2120902;
    case 6: return 21305;
    case 8: return 2121102;
    default: return 0;
    }
}

} // namespace

TfrmBrExport::TfrmBrExport(TEksport& E, QWidget* parent) : widgets::Form(parent), e_(E)
{
    setObjectName(QStringLiteral("frmBrExport"));
    setWindowTitle(QStringLiteral("Eksport do pliku .dbf"));
    resize(900, 560);
    nbExport = new QTabWidget(this);
    nbExport->setObjectName(QStringLiteral("nbExport"));
    btnZatwierdz = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnZatwierdz"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnZatwierdz->setEnabled(false);
    setButtonModalResult(btnZatwierdz, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nbExport);
    layout->addLayout(buttonRow({btnZatwierdz, btnAnuluj}));
    if (const int h = kontekstPomocy(E.Modul)) setProperty("helpContext", h);

    // The filters live in the user's filter file of the administration module.
    BuildProfileIniPath(E.User, mUM, QStringLiteral("expfilter"), FPlikFiltru);
    FSekcjaFiltru = SekcjaFiltru(E.Modul);
    for (TZoFiltr* f : {&FFiltr1, &FFiltr2, &FFiltr3})
        f->Modul = E.Modul;
    if (!FPlikFiltru.isEmpty()) {
        FFiltr1.Load(E.Modul, FPlikFiltru, FSekcjaFiltru);
        if (!SekcjaFiltru2(E.Modul).isEmpty()) FFiltr2.Load(E.Modul, FPlikFiltru, SekcjaFiltru2(E.Modul));
        if (!SekcjaFiltru3(E.Modul).isEmpty()) FFiltr3.Load(E.Modul, FPlikFiltru, SekcjaFiltru3(E.Modul));
    }
}

TfrmBrExport::~TfrmBrExport()
{
    // Saved whether the run was confirmed or not.
    if (FPlikFiltru.isEmpty()) return;
    FFiltr1.Save(e_.Modul, FPlikFiltru, FSekcjaFiltru);
    if (!SekcjaFiltru2(e_.Modul).isEmpty()) FFiltr2.Save(e_.Modul, FPlikFiltru, SekcjaFiltru2(e_.Modul));
    if (!SekcjaFiltru3(e_.Modul).isEmpty()) FFiltr3.Save(e_.Modul, FPlikFiltru, SekcjaFiltru3(e_.Modul));
}

TfrmBrExport::Siatka* TfrmBrExport::Znajdz(const QString& Nazwa)
{
    for (Siatka& s : siatki_)
        if (s.Dane.Nazwa == Nazwa) return &s;
    return nullptr;
}

bool TfrmBrExport::Wczytaj()
{
    QList<TSiatkaWyboru> dane;
    QList<services::Finding> bledy;
    try {
        if (!e_.DaneModulu) throw db::Error(QStringLiteral("Dane modułu nie są otwarte."));
        dane = WczytajSiatki(e_.Modul, *e_.DaneModulu, e_.WariantYW, e_.Firma, bledy);
    } catch (const std::exception&) {
        static const QHash<int, QString> numery{{3, QStringLiteral("UM_0394")}, {4, QStringLiteral("UM_0400")},
                                                {5, QStringLiteral("UM_0399")}, {8, QStringLiteral("UM_0401")}};
        ShowError(QStringLiteral("Brak dostępu do baz danych modułu %1.").arg(ModuleCode(TZoModule(e_.Modul))),
                  numery.value(e_.Modul));
        return false;
    }
    for (const services::Finding& b : bledy)
        ShowError(b.text, b.detail);

    auto* strona = new QWidget(nbExport);
    strona->setObjectName(ModuleCode(TZoModule(e_.Modul)));
    nbExport->addTab(strona, strona->objectName());
    auto* split = new QSplitter(Qt::Vertical, strona);
    auto* l = new QVBoxLayout(strona);
    l->addWidget(split);
    siatki_.reserve(dane.size());
    int filtr = 0;
    for (const TSiatkaWyboru& d : dane) {
        Siatka s;
        s.Dane = d;
        auto* panel = new QWidget(split);
        auto* pl = new QVBoxLayout(panel);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(d.Tytul, panel));
        top->addStretch();
        s.Grid = new QTableWidget(panel);
        s.Grid->setObjectName(QStringLiteral("dbg") + d.Nazwa);
        s.Grid->setColumnCount(int(d.Kolumny.size()));
        QStringList tytuly;
        for (const TKolumnaWyboru& k : d.Kolumny)
            tytuly << k.Tytul;
        s.Grid->setHorizontalHeaderLabels(tytuly);
        s.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        s.Grid->setSelectionMode(QAbstractItemView::SingleSelection);
        s.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        s.Grid->verticalHeader()->hide();
        if (d.Dokumenty) {
            s.Filtr = filtr == 0 ? &FFiltr1 : filtr == 1 ? &FFiltr2 : &FFiltr3;
            ++filtr;
            s.BtnFiltr = new QPushButton(QStringLiteral("Filtr"), panel);
            s.BtnFiltr->setObjectName(QStringLiteral("btnFiltr") + d.Nazwa);
            s.BtnFiltr->setToolTip(QStringLiteral("Filtrowanie tabeli"));
            s.BtnFiltr->setCheckable(true);
            top->addWidget(s.BtnFiltr);
        }
        for (const auto& [tekst, key] : {std::pair{"(Spacja)", Qt::Key_Space}, std::pair{"(+)", Qt::Key_Plus},
                                         std::pair{"(-)", Qt::Key_Minus}}) {
            auto* b = new QPushButton(QString::fromLatin1(tekst), panel);
            const QString nazwa = d.Nazwa;
            const int k = key;
            connect(b, &QPushButton::clicked, this, [this, nazwa, k] {
                Siatka* t = Znajdz(nazwa);
                if (!t) return;
                if (k == Qt::Key_Space)
                    Przelacz(*t, t->Grid->currentRow());
                else
                    ZaznaczWszystkie(*t, k == Qt::Key_Plus);
            });
            top->addWidget(b);
        }
        pl->addLayout(top);
        pl->addWidget(s.Grid);
        siatki_ << s;
    }
    for (Siatka& s : siatki_) {
        const QString nazwa = s.Dane.Nazwa;
        new KlawiszeSiatki(s.Grid, [this, nazwa](int key) {
            Siatka* t = Znajdz(nazwa);
            if (key == Qt::Key_Space)
                Przelacz(*t, t->Grid->currentRow());
            else
                ZaznaczWszystkie(*t, key == Qt::Key_Plus);
        });
        if (s.BtnFiltr) {
            connect(s.BtnFiltr, &QPushButton::clicked, this, [this, nazwa] { Filtruj(*Znajdz(nazwa)); });
            auto* a = new QAction(s.Grid);
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
            a->setShortcutContext(Qt::WidgetShortcut);
            s.Grid->addAction(a);
            connect(a, &QAction::triggered, this, [this, nazwa] { Filtruj(*Znajdz(nazwa)); });
        }
    }
    // A new run starts with nothing selected, whatever the previous one chose.
    for (Siatka& s : siatki_)
        Zastosuj(s);
    return true;
}

void TfrmBrExport::Zastosuj(Siatka& S)
{
    S.Wybrane.clear();
    S.Widoczne.clear();
    const Siatka* rodzic = S.Dane.Rodzic.isEmpty() ? nullptr : Znajdz(S.Dane.Rodzic);
    const bool rodzaje = e_.Modul == 3;
    for (int r = 0; r < S.Dane.Wiersze.size(); ++r) {
        TRekordEksportu rek = S.Dane.Wiersze[r].Rekord;
        rek.RodzicWybrany = !rodzic || rodzic->Wybrane.contains(S.Dane.Wiersze[r].Rodzic);
        if (!S.Dane.Dokumenty) {
            S.Widoczne << r;
            continue;
        }
        if (rek.RodzicWybrany && S.Dane.Wiersze[r].DataBledna && S.Filtr)
            ShowError(QStringLiteral("Tabela %1, rekord %2 - nieprawidłowo określona data.")
                          .arg(QStringLiteral("F0001Y&W"), S.Dane.Wiersze[r].Klucz),
                      QStringLiteral("UM_0390"));
        if (AkceptujRekord(S.Dane.Rodzaj, S.Filtr, rek, rodzaje)) S.Widoczne << r;
    }
    if (S.BtnFiltr) S.BtnFiltr->setChecked(S.Filtr->IsActive());
    pokaz(S);
    OdswiezPrzyciski();
}

void TfrmBrExport::pokaz(Siatka& S)
{
    const int biezacy = S.Grid->currentRow();
    S.Grid->setRowCount(int(S.Widoczne.size()));
    for (int i = 0; i < S.Widoczne.size(); ++i) {
        const TWierszWyboru& w = S.Dane.Wiersze[S.Widoczne[i]];
        const bool wybrany = S.Wybrane.contains(w.Klucz);
        for (int c = 0; c < S.Dane.Kolumny.size(); ++c) {
            auto* it = new QTableWidgetItem(w.Teksty.value(c));
            if (wybrany) {
                it->setBackground(kTloWybranych);
                it->setForeground(Qt::white);
            }
            S.Grid->setItem(i, c, it);
        }
    }
    if (!S.Widoczne.isEmpty()) S.Grid->setCurrentCell(qBound(0, biezacy, int(S.Widoczne.size()) - 1), 0);
}

void TfrmBrExport::Przelacz(Siatka& S, int Wiersz)
{
    if (Wiersz < 0 || Wiersz >= S.Widoczne.size()) return;
    const QString klucz = S.Dane.Wiersze[S.Widoczne[Wiersz]].Klucz;
    if (!S.Wybrane.remove(klucz)) S.Wybrane.insert(klucz);
    wybranoW(S);
}

void TfrmBrExport::ZaznaczWszystkie(Siatka& S, bool Stan)
{
    S.Wybrane.clear();
    if (Stan)
        for (int r : S.Widoczne)
            S.Wybrane.insert(S.Dane.Wiersze[r].Klucz);
    wybranoW(S);
}

void TfrmBrExport::wybranoW(Siatka& S)
{
    pokaz(S);
    // A parent's selection changes its children's lists at once.
    for (Siatka& d : siatki_)
        if (d.Dane.Rodzic == S.Dane.Nazwa) Zastosuj(d);
    OdswiezPrzyciski();
}

void TfrmBrExport::Filtruj(Siatka& S)
{
    if (!S.Filtr) return;
    if (!EdytujFiltr(*S.Filtr, e_.Modul)) return;
    Zastosuj(S);
    if (e_.Modul != 5 || FFiltr1.RozniSie(FFiltr2) == false) return;
    const bool etaty = S.Filtr == &FFiltr1;
    const QString pytanie =
        etaty ? QStringLiteral("Czy zastosować bieżące ustawienia filtru dokumentów pracowników etatowych\r\n"
                               "także w stosunku do dokumentów pracowików zleceniowych?")
              : QStringLiteral("Czy zastosować nowe ustawienia filtru dokumentów pracowników zleceniowych\r\n"
                               "także w stosunku do dokumentów pracowików etatowych?");
    if (AskYesNo(pytanie) != mrYes) return;
    TZoFiltr& drugi = etaty ? FFiltr2 : FFiltr1;
    drugi.KopiujUstawienia(*S.Filtr);
    for (Siatka& d : siatki_)
        if (d.Filtr == &drugi) Zastosuj(d);
}

void TfrmBrExport::OdswiezPrzyciski()
{
    QList<TStanSiatki> stany;
    for (const Siatka& s : siatki_) {
        if (s.BtnFiltr) {
            const Siatka* rodzic = s.Dane.Rodzic.isEmpty() ? nullptr : Znajdz(s.Dane.Rodzic);
            s.BtnFiltr->setEnabled(!rodzic || !rodzic->Wybrane.isEmpty());
        }
        if (s.Dane.Dokumenty) stany << TStanSiatki{int(s.Widoczne.size()), int(s.Wybrane.size())};
    }
    btnZatwierdz->setEnabled(ZatwierdzAktywny(stany));
}

void TfrmBrExport::DoWyboru() const
{
    e_.Wybor.Clear();
    for (const Siatka& s : siatki_)
        for (const QString& k : s.Wybrane)
            e_.Wybor.Zaznacz(s.Dane.Nazwa, k);
}

bool WybierzDoEksportu(TEksport& E)
{
    TfrmBrExport okno(E);
    if (!okno.Wczytaj()) return false;
    if (okno.showModal() != mrOk) return false;
    okno.DoWyboru();
    return true;
}

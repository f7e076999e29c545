// The classic VAT-7/VAT-7K/VAT-7D window; see DeklaracjaVat7Klasyczna.h.
#include "declarations/windows/DeklaracjaVat7Klasyczna.h"

#include "accounts/DMKonta.h"
#include "declarations/vat7/Vat7KlasycznaRun.h"
#include "declarations/vat7/Vat7Rejestr.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using vat7::TEdycjaVat7Klasyczna;
using vat7::TParaVat7;

namespace {

const char* const kPolePoz = "Poz_";

// Column name of a form position: pole(20) gives "Poz_20". The widgets carry the same name behind
// a prefix (dbe, dbt or cbx), and the lookups by name further down depend on that.
QString pole(int N)
{
    return QLatin1String(kPolePoz) + QString::number(N);
}

// The cast is unchecked. It holds for the inner widgets made by strona, which gives them a
// QFormLayout, so don't pass a scroll area or a row widget.
QFormLayout* uklad(QWidget* Strona)
{
    return static_cast<QFormLayout*>(Strona->layout());
}

// Tells the amount columns from the texts, boxes and dates by field type; Otworz gives the
// whole-złoty formats to these.
bool kwotowe(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Money;
}

const QString kPodstawa2011 =
    QStringLiteral("(Dz.U. z 2011 r. Nr 177, poz.1054, późn. zm.), zwanej dalej \"ustawą\".");
const QString kPodstawa2004 = QStringLiteral("(Dz.U. Nr 54, poz.535, późn. zm.), zwanej dalej \"ustawą\".");

} // namespace

// Builds the window for one edition without touching the database; the record is attached later by
// Otworz. The edition is kept by pointer, so it has to outlive the window.
TfrmPreViewVAT7Klasyczna::TfrmPreViewVAT7Klasyczna(const TEdycjaVat7Klasyczna& Edycja, QWidget* parent)
    : widgets::Form(parent), edycja_(&Edycja), run_(std::make_unique<vat7::TVat7KlasycznaRun>(Edycja))
{
    setObjectName(QStringLiteral("frmPreViewVAT7Klasyczna"));
    setWindowTitle(QStringLiteral("Deklaracja VAT-7"));
    dsVAT7 = new widgets::DataSourceComponent(this, QStringLiteral("dsVAT7"));

    pgcVat7 = new QTabWidget(this);
    pgcVat7->setObjectName(QStringLiteral("pgcVat7"));
    // Made here with no place in a layout; zbudujStrony moves it into the row of position 6.
    btnPoz_6 = new QPushButton(QStringLiteral("..."), this);
    btnPoz_6->setObjectName(QStringLiteral("btnPoz_6"));
    btnPoz_6->setAutoDefault(false);
    btnPoz_6->setToolTip(QStringLiteral("Wybierz urząd skarbowy"));
    connect(btnPoz_6, &QPushButton::clicked, this, [this] { dbePoz_6ButtonClick(); });

    btnOK = new QPushButton(QStringLiteral("&Zatwierdź"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Zatwierdź deklarację"));
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Przerwij wypełnianie deklaracji"));
    btnPrzelicz = new QPushButton(QStringLiteral("&Przelicz"), this);
    btnPrzelicz->setObjectName(QStringLiteral("btnPrzelicz"));
    btnPrzelicz->setToolTip(QStringLiteral("Przelicz ponownie deklarację"));
    // In a Qt dialog Enter presses an auto-default button. It is switched off so that Enter stays
    // free for moving between the boxes, which kwotaOpuszczona relies on.
    for (QPushButton* b : {btnOK, btnAnuluj, btnPrzelicz})
        b->setAutoDefault(false);
    // The buttons set just the modal result; saving or cancelling the run happens in
    // formCloseQuery.
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] { ComputeFromBooks(); });

    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    for (QPushButton* b : {btnPrzelicz, btnOK, btnAnuluj})
        przyciski->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(pgcVat7, 1);
    box->addLayout(przyciski);
    zbudujStrony();
    // Leaves 50 pixels of the screen's height free but doesn't go below 400: a screen 1080 high
    // gives 1030, one 420 high gives 400.
    if (const QScreen* s = screen()) resize(820, std::max(400, s->geometry().height() - 50));

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // Noted before HandleDialogKeys, because that call may move the focus and the focus-out
        // handling in eventFilter reads lastKey_.
        lastKey_ = key;
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    onCloseQuery = [this] { return formCloseQuery(); };
}

// The run, which owns the table, is a member and is destroyed before the child widgets are, so the
// data source is detached from the table first.
TfrmPreViewVAT7Klasyczna::~TfrmPreViewVAT7Klasyczna()
{
    dsVAT7->setDataSet(nullptr);
}

// Adds a scrollable tab and returns the widget inside it, which the other builders put their rows
// on. The object name goes to the scroll area, not to the returned widget.
QWidget* TfrmPreViewVAT7Klasyczna::strona(const QString& Nazwa, const QString& Tytul)
{
    auto* scroll = new QScrollArea(pgcVat7);
    scroll->setObjectName(Nazwa);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    new QFormLayout(inner);
    scroll->setWidget(inner);
    pgcVat7->addTab(scroll, Tytul);
    return inner;
}

// The name matters beyond styling: ShowAsVat7K finds the labels by it to change their texts.
QLabel* TfrmPreViewVAT7Klasyczna::etykieta(QWidget* Strona, const QString& Nazwa, const QString& Tekst)
{
    auto* l = new QLabel(Tekst, Strona);
    l->setObjectName(Nazwa);
    l->setWordWrap(true);
    uklad(Strona)->addRow(l);
    return l;
}

// Adds the box of one amount. A position listed in the edition's TylkoOdczyt is named "dbtPoz_N"
// and can't take the focus; the others are named "dbePoz_N" and watched by eventFilter, so that
// leaving them with a changed value recomputes the sums.
void TfrmPreViewVAT7Klasyczna::kwota(QWidget* Strona, int N)
{
    const TEdycjaVat7Klasyczna& e = *edycja_;
    const bool tylkoOdczyt = std::find(e.TylkoOdczyt.begin(), e.TylkoOdczyt.end(), N) != e.TylkoOdczyt.end();
    auto* edit = new widgets::DBEdit(Strona);
    edit->setObjectName((tylkoOdczyt ? QStringLiteral("dbtPoz_") : QStringLiteral("dbePoz_")) +
                        QString::number(N));
    edit->setDataSource(dsVAT7);
    edit->setDataField(pole(N));
    edit->setAlignment(Qt::AlignRight);
    if (tylkoOdczyt) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    } else {
        edit->installEventFilter(this);
    }
    uklad(Strona)->addRow(QStringLiteral("Poz. %1").arg(N), edit);
}

void TfrmPreViewVAT7Klasyczna::tekst(QWidget* Strona, int N, const QString& Opis)
{
    auto* edit = new widgets::DBEdit(Strona);
    edit->setObjectName(QStringLiteral("dbePoz_%1").arg(N));
    edit->setDataSource(dsVAT7);
    edit->setDataField(pole(N));
    uklad(Strona)->addRow(Opis, edit);
}

// Two check boxes that exclude each other, bound to two columns: Pole "Poz_7" with an empty suffix
// gives Poz_7_1 and Poz_7_2. The suffix is put after the number, as the advances' columns need.
void TfrmPreViewVAT7Klasyczna::para(QWidget* Strona, const QString& Pole, const QString& Opis,
                                    const QString& Pierwsza, const QString& Druga, const QString& Przyrostek)
{
    auto* w = new QWidget(Strona);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const QString teksty[] = {Pierwsza, Druga};
    for (int k = 1; k <= 2; ++k) {
        const QString kolumna = Pole + QStringLiteral("_%1").arg(k) + Przyrostek;
        auto* c = new widgets::DBCheck(w);
        c->setText(teksty[k - 1]);
        c->setObjectName(QStringLiteral("cbx") + kolumna);
        c->setDataSource(dsVAT7);
        c->setDataField(kolumna);
        // clicked comes from the user and not from setChecked, so showing a record's stored values
        // doesn't run paraKliknieta. The texts are captured by value because they are needed long
        // after this call.
        connect(c, &QCheckBox::clicked, this,
                [this, Pole, Przyrostek, k] { paraKliknieta(Pole, Przyrostek, k); });
        l->addWidget(c);
    }
    l->addStretch(1);
    uklad(Strona)->addRow(Opis, w);
}

// A box that stands alone: it writes its own column and needs no click handler to clear a partner.
void TfrmPreViewVAT7Klasyczna::pojedyncze(QWidget* Strona, const QString& Pole, const QString& Opis)
{
    auto* c = new widgets::DBCheck(Strona);
    c->setText(Opis);
    c->setObjectName(QStringLiteral("cbx") + Pole);
    c->setDataSource(dsVAT7);
    c->setDataField(Pole);
    uklad(Strona)->addRow(QString(), c);
}

// Builds the tabs from the edition's data. The order of the strona calls fixes the tab indexes,
// and kwotaOpuszczona counts on page 2 being index 1. Positions run upwards down the pages, with
// the remaining boxes, the contact data and the date on the last page of the form.
void TfrmPreViewVAT7Klasyczna::zbudujStrony()
{
    const TEdycjaVat7Klasyczna& e = *edycja_;
    const bool d = e.Vat7D();
    const QString nazwa = d ? QStringLiteral("VAT-7D") : QStringLiteral("VAT-7");

    // ---- page 1: the header and the sales ----
    QWidget* s1 = strona(QStringLiteral("tbsPreViewVAT71"), QStringLiteral("Strona &1"));
    etykieta(s1, QStringLiteral("lblNaglowek_1"), nazwa);
    etykieta(s1, QStringLiteral("Label86"), QStringLiteral("(%1)").arg(e.Numer));
    etykieta(s1, QStringLiteral("lblStrona_1"), nazwa);
    // A VAT-7 edition numbered below 11 gets neither of these two labels; ShowAsVat7K skips a
    // label it can't find, so it works for those as well.
    if (e.Numer >= 11 || d) {
        const QString podstawa =
            d ? QStringLiteral("Art. 99 ust.3 ustawy z dnia 11 marca 2004 r. o podatku od "
                               "towarów i usług ")
              : QStringLiteral("Art. 99 ust.1 ustawy z dnia 11 marca 2004 r. o podatku od "
                               "towarów i usług ");
        // The edition's way of writing the tax office line also selects which publication of the
        // act is quoted, here and in ShowAsVat7K.
        const bool od2013 = e.Urzad == vat7::TLiniaUrzedu::BezPowtorzeniaUl;
        etykieta(s1, QStringLiteral("lblPodstawaPrawna"),
                 od2013 && !d
                     ? QStringLiteral("Art. 99 ust.1ustawy z dnia 11 marca 2004 r. o podatku od towarów i "
                                      "usług ") +
                           kPodstawa2011
                     : podstawa + (od2013 ? kPodstawa2011 : kPodstawa2004));
        etykieta(
            s1, QStringLiteral("lblSkladajacy"),
            d ? QStringLiteral("Podatnicy, o których mowa w art.15 ustawy, inni niż mali, obowiązani do "
                               "składania deklaracji za okresy kwartalne, zgodnie z art.99 ust.3 ustawy.")
              : QStringLiteral(
                    "Podatnicy, o których mowa w art.15 ustawy, obowiązani do składania deklaracji "
                    "za okresy miesięczne, zgodnie z art.99 ust.1 ustawy."));
    }
    // The tax number and the period are shown but can't be edited: the period was fixed by Otworz,
    // and the run works on it.
    for (int n : {1, 4, 5}) {
        auto* t = new widgets::DBEdit(s1);
        t->setObjectName(QStringLiteral("dbtPoz_%1").arg(n));
        t->setDataSource(dsVAT7);
        t->setDataField(pole(n));
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        QLabel* l = nullptr;
        if (n == 4) {
            l = new QLabel(d ? QStringLiteral("4. Kwartał") : QStringLiteral("4. Miesiąc"), s1);
            // Named so that ShowAsVat7K can turn the month caption into a quarter caption.
            l->setObjectName(QStringLiteral("lblPoz_4"));
        }
        if (l)
            uklad(s1)->addRow(l, t);
        else
            uklad(s1)->addRow(
                n == 1 ? QStringLiteral("1. Numer identyfikacyjny podatnika") : QStringLiteral("5. Rok"), t);
    }
    {
        auto* w = new QWidget(s1);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto* edit = new widgets::DBEdit(w);
        edit->setObjectName(QStringLiteral("dbePoz_6"));
        edit->setDataSource(dsVAT7);
        edit->setDataField(pole(6));
        l->addWidget(edit, 1);
        btnPoz_6->setParent(w);
        l->addWidget(btnPoz_6);
        uklad(s1)->addRow(QStringLiteral("6. Urząd skarbowy, do którego adresowana jest deklaracja"), w);
    }
    para(s1, pole(7), QStringLiteral("7. Cel złożenia formularza"), QStringLiteral("1. złożenie deklaracji"),
         QStringLiteral("2. korekta deklaracji"));
    etykieta(s1, QStringLiteral("lblCzescB"),
             e.Adres
                 ? QStringLiteral("B. DANE IDENTYFIKACYJNE I ADRES SIEDZIBY*/ADRES ZAMIESZKANIA** PODATNIKA")
                 : QStringLiteral("B. DANE IDENTYFIKACYJNE PODATNIKA"));
    para(s1, pole(8), QStringLiteral("8. Rodzaj podatnika"),
         QStringLiteral("1. podatnik niebędący osobą fizyczną"), QStringLiteral("2. osoba fizyczna"));
    tekst(s1, 9,
          e.NazwaZPesel
              ? QStringLiteral("9. Nazwa pełna, REGON * / Nazwisko, pierwsze imię, data urodzenia, PESEL **")
              : QStringLiteral("9. Nazwa pełna, REGON * / Nazwisko, pierwsze imię, data urodzenia **"));
    // The address takes ten positions, 10 to 19. Editions without it start their amounts at 10,
    // which is why the first amount below depends on the same flag.
    if (e.Adres) {
        const char* adres[] = {"10. Kraj",         "11. Województwo", "12. Powiat",    "13. Gmina",
                               "14. Ulica",        "15. Nr domu",     "16. Nr lokalu", "17. Miejscowość",
                               "18. Kod pocztowy", "19. Poczta"};
        for (int i = 0; i < 10; ++i)
            tekst(s1, 10 + i, QString::fromUtf8(adres[i]));
    }

    // ---- the amounts: page 1 up to the last edit before page 2's first ----
    QWidget* s2 = strona(QStringLiteral("tbsPreViewVAT72"), QStringLiteral("Strona &2"));
    etykieta(s2, QStringLiteral("lblStrona_2"), nazwa);
    etykieta(s2, QStringLiteral("Label179"), QStringLiteral("(%1)").arg(e.Numer));
    // Finds the tick-box pair that sits at a position, or null when the position is an ordinary
    // amount. The pointer leads into the edition's own list.
    const auto paraEdycji = [&e](int N) -> const TParaVat7* {
        for (const TParaVat7& p : e.Pary)
            if (p.Pozycja == N) return &p;
        return nullptr;
    };
    const int pierwsza = e.Adres ? 20 : 10;
    // Goes through the positions in order and picks the page by Pierwsza2: if that were 45,
    // position 44 would go to page 1 and 45 to page 2. A pair lying among the amounts is built in
    // its place instead of an amount box.
    for (int n = pierwsza; n <= e.OstatniaKwota; ++n) {
        QWidget* s = n < e.Pierwsza2 ? s1 : s2;
        if (const TParaVat7* p = paraEdycji(n))
            para(s, pole(n), QStringLiteral("%1. %2").arg(n).arg(QString::fromUtf8(p->Opis)),
                 QString::fromUtf8(p->Pierwsza), QString::fromUtf8(p->Druga));
        else
            kwota(s, n);
    }

    // ---- the boxes, the attachments, the contact and the date ----
    QWidget* ostatnia =
        e.Strony == 3 ? strona(QStringLiteral("tbsPreViewVAT73"), QStringLiteral("Strona &3")) : s2;
    // Pojedyncze and OpisyPojedynczych are read with one index, so a box and its description must
    // stand at the same place in both lists.
    for (size_t i = 0; i < e.Pojedyncze.size(); ++i)
        pojedyncze(
            ostatnia, pole(e.Pojedyncze[i]),
            QStringLiteral("%1. %2").arg(e.Pojedyncze[i]).arg(QString::fromUtf8(e.OpisyPojedynczych[i])));
    for (const TParaVat7& p : e.Pary) {
        // Pairs up to OstatniaKwota belong to the loop over the amounts above; building them here
        // too would give two widgets with one name and one column.
        if (p.Pozycja <= e.OstatniaKwota) continue;
        para(ostatnia, pole(p.Pozycja),
             QStringLiteral("%1. %2").arg(p.Pozycja).arg(QString::fromUtf8(p.Opis)),
             QString::fromUtf8(p.Pierwsza), QString::fromUtf8(p.Druga));
    }
    if (e.LiczbaVatZd) {
        auto* edit = new widgets::DBEdit(ostatnia);
        edit->setObjectName(QStringLiteral("dbePoz_%1").arg(e.LiczbaVatZd));
        edit->setDataSource(dsVAT7);
        edit->setDataField(pole(e.LiczbaVatZd));
        edit->setMaxLength(2);
        edit->installEventFilter(this);
        // Cleans text that arrives without single key presses, such as a paste, which the key
        // filter doesn't check. textEdited isn't sent for setText, so the correction doesn't call
        // this handler again.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& t) {
            const QString liczba = vat7::LiczbaZalacznikow(t);
            if (liczba != t) edit->setText(liczba);
        });
        uklad(ostatnia)->addRow(
            QStringLiteral("%1. Liczba dołączonych zawiadomień VAT-ZD").arg(e.LiczbaVatZd), edit);
    }
    const char* kontakt[] = {"Imię", "Nazwisko", "Telefon kontaktowy"};
    for (int i = 0; i < 3; ++i)
        tekst(ostatnia, e.Kontakt[size_t(i)],
              QStringLiteral("%1. %2").arg(e.Kontakt[size_t(i)]).arg(QString::fromUtf8(kontakt[i])));
    {
        auto* data = new widgets::DBDateEdit(ostatnia);
        data->setObjectName(QStringLiteral("dbePoz_%1").arg(e.PozycjaDaty));
        data->setDataSource(dsVAT7);
        data->setDataField(pole(e.PozycjaDaty));
        uklad(ostatnia)->addRow(QStringLiteral("%1. Data wypełnienia deklaracji").arg(e.PozycjaDaty), data);
    }

    // ---- VAT-7D: the advances ----
    if (!d) return;
    // From here on VAT-7D alone: a worksheet page whose columns end in "z" and are therefore named
    // in full instead of through pole.
    QWidget* z = strona(QStringLiteral("tbsPreViewZaliczki"), QStringLiteral("Wyliczenie zaliczek"));
    etykieta(z, QStringLiteral("lblUwagaZaliczki"),
             QStringLiteral("UWAGA: Formularz pomocniczy, nie drukowany, nie składany do Urzędu Skarbowego"));
    // Like kwota, but the caller says whether the box is read-only, and the name starts with "dbe"
    // in both cases. A read-only box gets no filter, so leaving it starts no recalculation.
    const auto kwotaZ = [&](const char* Pole, const char* Opis, bool TylkoOdczyt) {
        auto* edit = new widgets::DBEdit(z);
        edit->setObjectName(QStringLiteral("dbe") + QLatin1String(Pole));
        edit->setDataSource(dsVAT7);
        edit->setDataField(QLatin1String(Pole));
        edit->setAlignment(Qt::AlignRight);
        edit->setReadOnly(TylkoOdczyt);
        if (!TylkoOdczyt) edit->installEventFilter(this);
        uklad(z)->addRow(QString::fromUtf8(Opis), edit);
    };
    kwotaZ("Poz_4z",
           "A.4. Kwota należnego zobowiązania podatkowego wynikającego z poprzedniej deklaracji VAT-7D",
           false);
    kwotaZ("Poz_5z", "A.5. 1/3 kwoty z poz. 4 - miesiąc I", false);
    kwotaZ("Poz_6z", "A.6. 1/3 kwoty z poz. 4 - miesiąc II", false);
    kwotaZ("Poz_7z", "A.7. Zobowiązanie z deklaracji VAT-7 za miesiąc I poprzedniego kwartału", false);
    kwotaZ("Poz_8z", "A.8. Zobowiązanie z deklaracji VAT-7 za miesiąc II poprzedniego kwartału", false);
    kwotaZ("Poz_9z", "B.9. Miesiąc I: podatek należny", false);
    kwotaZ("Poz_10z", "B.10. Miesiąc I: podatek naliczony", false);
    kwotaZ("Poz_11z", "B.11. Miesiąc I: zobowiązanie", true);
    kwotaZ("Poz_12z", "B.12. Miesiąc II: podatek należny", false);
    kwotaZ("Poz_13z", "B.13. Miesiąc II: podatek naliczony", false);
    kwotaZ("Poz_14z", "B.14. Miesiąc II: zobowiązanie", true);
    // The method pair's columns end in "z": Poz_15_1z, Poz_15_2z.
    para(z, QStringLiteral("Poz_15"), QStringLiteral("C.15. Sposób wyliczenia zaliczek"),
         QStringLiteral("na podstawie rozliczenia za poprzedni kwartał (punkt A.)"),
         QStringLiteral(
             "na podstawie faktycznego rozliczenia za pierwsze dwa miesiące bieżącego kwartału (punkt B.)"),
         QStringLiteral("z"));
    kwotaZ("Poz_16z", "C.16. Zaliczka za miesiąc I", true);
    pojedyncze(z, QStringLiteral("Poz_17z"), QStringLiteral("C.17. zaliczkę wpłacono"));
    kwotaZ("Poz_18z", "C.18. Zaliczka za miesiąc II", true);
    pojedyncze(z, QStringLiteral("Poz_19z"), QStringLiteral("C.19. zaliczkę wpłacono"));
    // Leaving a box of the method or of the crediting pair recomputes.
    const QStringList wyjscia{QStringLiteral("cbxPoz_15_1z"), QStringLiteral("cbxPoz_15_2z"),
                              QStringLiteral("cbx") + pole(e.D->ParaZaliczenia) + QStringLiteral("_1"),
                              QStringLiteral("cbx") + pole(e.D->ParaZaliczenia) + QStringLiteral("_2")};
    // The boxes are found by the names para gave them. With the filter installed, their loss of
    // focus reaches the check box branch of eventFilter; a name that isn't there is passed over.
    for (const QString& n : wyjscia)
        if (QWidget* c = findChild<QWidget*>(n)) c->installEventFilter(this);
}

bool TfrmPreViewVAT7Klasyczna::editing() const
{
    return run_->Editing();
}

// Prepares the window before it is shown. Tryb 0 loads the stored declaration, another value
// appends a new one and computes it from the books. When the record can't be opened the reason is
// shown and false returned, and the caller must not show the window then.
bool TfrmPreViewVAT7Klasyczna::Otworz(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    services::Findings found;
    bool kwartal = Kwartalna;
    try {
        // The period has to be known to the run before Load or Append. VAT-7D is quarterly
        // whatever the caller passes.
        run_->SetOkres(Rok, Miesiac, edycja_->Vat7D() || Kwartalna);
        if (Tryb == 0) {
            if (!run_->Load(found)) {
                ShowFindings(found);
                return false;
            }
            // A stored VAT-7K is computed again over its quarter, whatever the caller said.
            kwartal =
                run_->Deklaracja().fieldByName(QStringLiteral("OKRES")).asString() == QLatin1String("K");
            run_->SetOkres(Rok, Miesiac, edycja_->Vat7D() || kwartal);
        } else {
            if (!run_->Append(found)) {
                ShowFindings(found);
                return false;
            }
        }
    } catch (const db::Error& e) {
        ShowInformation(e.message());
        return false;
    }
    // Attached once the record is open, so a failed opening leaves the widgets without data.
    dsVAT7->setDataSet(&run_->Deklaracja());
    // Amounts in whole złoty.
    bool pierwsze = true;
    for (db::Field* f : run_->Deklaracja().fields()) {
        // The first column is left out whatever its type, and after it the columns that aren't
        // amounts.
        if (pierwsze || !kwotowe(*f)) {
            pierwsze = false;
            continue;
        }
        f->setDisplayFormat(QStringLiteral("### ### ##0"));
        f->setEditFormat(QStringLiteral("########0"));
    }
    // Just for a new declaration; a stored one keeps its saved figures until the user presses
    // Przelicz or changes an amount.
    if (Tryb != 0) ComputeFromBooks();
    // VAT-7D is quarterly too but has had its own captions since zbudujStrony, so it isn't renamed
    // to VAT-7K.
    if (kwartal && !edycja_->Vat7D()) ShowAsVat7K();
    return true;
}

// Refills the declaration from the books. computing_ is shared with RecalculateSums, so neither
// can start inside the other while the run is changing fields. Outside editing nothing happens.
void TfrmPreViewVAT7Klasyczna::ComputeFromBooks()
{
    if (!editing() || computing_) return;
    computing_ = true;
    services::Findings found;
    run_->ComputeFromBooks(found);
    // Lowered before the findings are shown: their message can take the focus from a box, and the
    // recalculation this queues would be dropped if the flag were still up.
    computing_ = false;
    ShowFindings(found);
}

// Recomputes the totals from the amounts now in the record without reading the books, under the
// same guard as ComputeFromBooks.
void TfrmPreViewVAT7Klasyczna::RecalculateSums()
{
    if (!editing() || computing_) return;
    computing_ = true;
    services::Findings found;
    run_->RecalculateSums(found);
    computing_ = false;
    ShowFindings(found);
}

// Changes the captions of the built window and nothing in the data. It has to run after
// zbudujStrony, since it finds the labels by name; a missing one is skipped without a message.
void TfrmPreViewVAT7Klasyczna::ShowAsVat7K()
{
    const auto ustaw = [this](const char* Nazwa, const QString& Tekst) {
        if (auto* l = findChild<QLabel*>(QLatin1String(Nazwa))) l->setText(Tekst);
    };
    ustaw("lblNaglowek_1", QStringLiteral("VAT-7K"));
    ustaw("lblStrona_1", QStringLiteral("VAT-7K"));
    ustaw("lblStrona_2", QStringLiteral("VAT-7K"));
    ustaw("lblPoz_4", QStringLiteral("4. Kwartał"));
    ustaw("Label86", QStringLiteral("(%1)").arg(edycja_->NumerK));
    ustaw("Label179", QStringLiteral("(%1)").arg(edycja_->NumerK));
    const bool od2013 = edycja_->Urzad == vat7::TLiniaUrzedu::BezPowtorzeniaUl;
    ustaw("lblPodstawaPrawna",
          QStringLiteral("Art. 99 ust.2 lub 3 ustawy z dnia 11 marca 2004 r. o podatku od "
                         "towarów i usług ") +
              (od2013 ? kPodstawa2011 : kPodstawa2004));
    ustaw("lblSkladajacy",
          QStringLiteral("Mali podatnicy, o których mowa w art.2 pkt 25 ustawy, obowiązani do "
                         "składania deklaracji za okresy kwartalne, zgodnie z art.99 ust.2 lub 3 "
                         "ustawy."));
}

void TfrmPreViewVAT7Klasyczna::dbePoz_6ButtonClick()
{
    const auto& choose = services::windows().chooseUrzad;
    // The checks run from left to right, so the chooser opens only when its slot is filled, the
    // accounts module exists and the declaration is being edited. Leaving it with anything but OK
    // keeps the old text.
    if (!choose || !DMKonta || !editing() || choose() != mrOk) return;
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    const auto tekst = [&u](const char* name) { return u.fieldByName(QLatin1String(name)).asString(); };
    // The edition decides the wording. The plain form joins the parts in a fixed order: name "US",
    // street "Długa", house 5, code 00-001 and town "Miasto" give "US, ul. Długa 5 00-001 Miasto".
    const QString linia = edycja_->UrzadPrzyciskiem
                              ? vat7::UrzadSkarbowyText(tekst("NAZWA"), tekst("ULICA"), tekst("DOM"),
                                                        tekst("MIASTO"), tekst("KODPOCZTOWY"))
                              : tekst("NAZWA") + QStringLiteral(", ul. ") + tekst("ULICA") +
                                    QLatin1Char(' ') + tekst("DOM") + QLatin1Char(' ') +
                                    tekst("KODPOCZTOWY") + QLatin1Char(' ') + tekst("MIASTO");
    run_->Deklaracja().fieldByName(pole(6)).setAsString(linia);
}

// Watches three kinds of widget: the VAT-ZD count, the VAT-7D tick boxes and the editable amounts.
// Apart from a refused key, events go on to the base filter, so the widgets still handle them.
bool TfrmPreViewVAT7Klasyczna::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w) return widgets::Form::eventFilter(Watched, Event);
    const bool liczbaVatZd =
        edycja_->LiczbaVatZd && w->objectName() == QStringLiteral("dbePoz_%1").arg(edycja_->LiczbaVatZd);
    // Has to be tested before the amounts: the count is a DBEdit as well and would otherwise be
    // treated as one and recompute the sums on leaving.
    if (liczbaVatZd) {
        // Digits only; backspace and the keys that move stay.
        if (Event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(Event);
            const QString t = k->text();
            // The letter "a" is swallowed here. Arrow keys carry no text, and backspace or Ctrl+V
            // carry a control character that isn't printable, so these pass.
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit()) return true;
        }
        return widgets::Form::eventFilter(Watched, Event);
    }
    if (qobject_cast<QCheckBox*>(w)) {
        // Put off to the next turn of the event loop, because the filter runs before the box has
        // handled its own loss of focus.
        if (Event->type() == QEvent::FocusOut) QTimer::singleShot(0, this, [this] { RecalculateSums(); });
        return widgets::Form::eventFilter(Watched, Event);
    }
    if (auto* edit = dynamic_cast<widgets::DBEdit*>(w)) {
        if (Event->type() == QEvent::FocusIn) {
            // One variable serves the whole window, since one edit has the focus at a time. A
            // missing field counts as 0.
            const db::Field* f = edit->field();
            valueOnEnter_ = f ? f->asDouble() : 0;
        } else if (Event->type() == QEvent::FocusOut) {
            // The edit writes its field after this filter; look once it has, against the
            // value it had on entering (the next edit's entry comes before that).
            const double przed = valueOnEnter_;
            // A key moved the focus, not the mouse or another window.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(Event)->reason();
            const int key =
                r == Qt::MouseFocusReason || r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason
                    ? 0
                    : lastKey_;
            // The edit may be gone when the timer fires, so it is held by a guarded pointer. With
            // the window as context the call is dropped if the window itself has been destroyed.
            QPointer<widgets::DBEdit> e(edit);
            QTimer::singleShot(0, this, [this, e, przed, key] {
                if (e) kwotaOpuszczona(e, przed, key);
            });
        }
    }
    return widgets::Form::eventFilter(Watched, Event);
}

// Runs after an amount box has lost the focus and written its field. Przed is the value on entry
// and Key the key that moved the focus, or 0 when it wasn't a key.
void TfrmPreViewVAT7Klasyczna::kwotaOpuszczona(QWidget* Edit, double Przed, int Key)
{
    auto* edit = static_cast<widgets::DBEdit*>(Edit);
    const db::Field* f = edit->field();
    // Compares values, not keystrokes: entering with 100 and leaving with 100 costs nothing,
    // leaving with 120 recomputes.
    if (f && editing() && f->asDouble() != Przed) RecalculateSums();
    // Enter or Down in the last amount of page 1 goes on to page 2's first.
    if (Edit->objectName() != QStringLiteral("dbePoz_%1").arg(edycja_->Ostatnia1)) return;
    if (Key != Qt::Key_Down && Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    pgcVat7->setCurrentIndex(1);
    // The search is for the editable name, so when page 2 begins with a read-only amount, named
    // "dbtPoz_N", nothing is found and just the page changes.
    if (auto* next = findChild<QWidget*>(QStringLiteral("dbePoz_%1").arg(edycja_->Pierwsza2));
        next && next->isEnabled() && next->focusPolicy() != Qt::NoFocus)
        next->setFocus(Qt::OtherFocusReason);
}

// Keeps exactly one column of a pair true after a click. It writes both fields itself instead of
// waiting for the boxes to do so on leaving.
void TfrmPreViewVAT7Klasyczna::paraKliknieta(const QString& Pole, const QString& Przyrostek, int Ktora)
{
    if (!editing()) return;
    const auto kolumna = [&](int K) -> QString { return Pole + QStringLiteral("_%1").arg(K) + Przyrostek; };
    const auto* box = findChild<widgets::DBCheck*>(QStringLiteral("cbx") + kolumna(Ktora));
    if (!box) return;
    const bool zaznaczony = box->isChecked();
    db::Table& t = run_->Deklaracja();
    t.fieldByName(kolumna(Ktora)).setAsBool(zaznaczony);
    // 3 - Ktora is the other box of the pair: 1 gives 2 and 2 gives 1. Because the opposite value
    // is written, clearing one box ticks the other, and the pair can't end up empty.
    t.fieldByName(kolumna(3 - Ktora)).setAsBool(!zaznaczony);
    // "2. nie" to the VAT-ZD notices: no count.
    if (edycja_->ParaVatZd && Pole == pole(edycja_->ParaVatZd) && t.fieldByName(kolumna(2)).asBool())
        t.fieldByName(pole(edycja_->LiczbaVatZd)).clear();
}

// Decides what closing does to the run. A close without OK cancels it and is let through; OK saves
// it.
bool TfrmPreViewVAT7Klasyczna::formCloseQuery()
{
    if (modalResult() != mrOk || !editing()) {
        run_->Cancel();
        // OK on a record that isn't being edited saves nothing, so the result is turned into
        // Cancel and the entry routines report false to the list.
        if (modalResult() == mrOk) setModalResult(mrCancel);
        return true;
    }
    // Every box as True or False, so no box column stays empty.
    for (widgets::DBCheck* c : findChildren<widgets::DBCheck*>())
        if (db::Field* f = c->field()) f->setAsBool(c->isChecked());
    // The outcome of the save is the answer to the close query, so a failed save keeps the window
    // open with what was entered.
    return SaveDeklaracjaRun(*run_);
}

// ---- the entry routines ----------------------------------------------------------------------------

namespace {

// Shared path of the entry routines: finds the edition by its table, opens the record and shows
// the window. An unknown table, a record that can't be opened and a closing without OK give the
// same false, so the caller can't tell them apart.
bool pokaz(const char* Tabela, int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    const TEdycjaVat7Klasyczna* e = vat7::EdycjaVat7Klasyczna(QLatin1String(Tabela));
    if (!e) return false;
    TfrmPreViewVAT7Klasyczna form(*e);
    if (!form.Otworz(Rok, Miesiac, Tryb, Kwartalna)) return false;
    return form.showModal() == mrOk;
}

} // namespace

// This and the VAT-7 routines below differ just in the table, which selects the edition. Kwartalna
// is passed on, though for a stored declaration its own OKRES decides.
bool ShowDeklaracjaVAT7_V10(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    return pokaz("F00013QZ", Rok, Miesiac, Tryb, Kwartalna);
}

bool ShowDeklaracjaVAT7_V11(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    return pokaz("F00015QZ", Rok, Miesiac, Tryb, Kwartalna);
}

bool ShowDeklaracjaVAT7_V12(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    return pokaz("F00021QZ", Rok, Miesiac, Tryb, Kwartalna);
}

bool ShowDeklaracjaVAT7_V13(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    return pokaz("F00023QZ", Rok, Miesiac, Tryb, Kwartalna);
}

bool ShowDeklaracjaVAT7_V14(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    return pokaz("F00025QZ", Rok, Miesiac, Tryb, Kwartalna);
}

bool ShowDeklaracjaVAT7_V15(int Rok, int Miesiac, int Tryb, bool Kwartalna)
{
    return pokaz("F00031QZ", Rok, Miesiac, Tryb, Kwartalna);
}

// The VAT-7D routines take no quarterly flag and pass true, as these declarations cover quarters.
bool ShowDeklaracjaVAT7D_V1(int Rok, int Miesiac, int Tryb)
{
    return pokaz("F00014QZ", Rok, Miesiac, Tryb, true);
}

bool ShowDeklaracjaVAT7D_V2(int Rok, int Miesiac, int Tryb)
{
    return pokaz("F00016QZ", Rok, Miesiac, Tryb, true);
}

bool ShowDeklaracjaVAT7D_V3(int Rok, int Miesiac, int Tryb)
{
    return pokaz("F00022QZ", Rok, Miesiac, Tryb, true);
}

bool ShowDeklaracjaVAT7D_V4(int Rok, int Miesiac, int Tryb)
{
    return pokaz("F00024QZ", Rok, Miesiac, Tryb, true);
}

bool ShowDeklaracjaVAT7D_V5(int Rok, int Miesiac, int Tryb)
{
    return pokaz("F00026QZ", Rok, Miesiac, Tryb, true);
}

bool ShowDeklaracjaVAT7D_V6(int Rok, int Miesiac, int Tryb)
{
    return pokaz("F00032QZ", Rok, Miesiac, Tryb, true);
}

// Registers an opener per edition under its table name. VAT-7 editions get a second one with ":K"
// for the quarterly form, so a table F00013QZ would answer to "F00013QZ" and "F00013QZ:K". Running
// it again replaces the entries with equal ones.
void registerVat7KlasyczneOkna()
{
    for (const TEdycjaVat7Klasyczna& e : vat7::EdycjeVat7Klasyczne()) {
        // The lambdas copy this pointer, not the text, so the edition's table name must stay in
        // memory for as long as the openers are registered.
        const char* tabela = e.Vat7.Tabela;
        vat7::OknaEdycji()[QLatin1String(tabela)] = [tabela](int Rok, int Miesiac, bool Nowa) {
            // Nowa becomes Tryb: 1 appends and computes, 0 loads the stored record. The false is
            // harmless for VAT-7D, because Otworz makes its period quarterly anyway.
            return pokaz(tabela, Rok, Miesiac, Nowa ? 1 : 0, false);
        };
        if (!e.Vat7D())
            vat7::OknaEdycji()[QLatin1String(tabela) + QStringLiteral(":K")] = [tabela](int Rok, int Miesiac,
                                                                                        bool Nowa) {
                return pokaz(tabela, Rok, Miesiac, Nowa ? 1 : 0, true);
            };
    }
}

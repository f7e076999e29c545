/*
 * Runs the dialog in which a user picks a file kind and period, has the file built, and sees its
 * totals and the files already registered. Choosing a kind proposes a period and contact from the
 * file store and reloads the grid; creating a file gathers the fields into parameters, passes them
 * to UtworzPlikJpk and shows either the findings or the counts. The data provider is shared by all
 * these steps, and the file store is asked of it afresh each time. A small interface object builds
 * the dialog anew for each run.
 */
#include "declarations/efiling/windows/JpkOkno.h"

#include "app/CodePages.h"
#include "declarations/efiling/JpkRejestr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// Decodes only the t.size() bytes in use, not the whole fixed buffer, from Windows-1250.
template <int N> QString tekst(const TZxShortText<N>& t)
{
    return DecodeCodePage(CodePage::Windows1250, QByteArray(t.Data, t.size())).trimmed();
}

QDate dataDnia(double dzien)
{
    // Day numbers count from 30-12-1899 and the fraction is the time of day, so 45292.75 becomes
    // 01-01-2024. Zero or less gives a null date, which prints as empty text.
    return dzien > 0 ? QDate(1899, 12, 30).addDays(qint64(std::floor(dzien))) : QDate();
}

// Amounts as the program shows them: "1 234,50".
QString kwota(double v)
{
    QLocale pl(QLocale::Polish, QLocale::Poland);
    QString s = pl.toString(v, 'f', 2);
    s.replace(QChar(0xA0), u' ');
    return s;
}

// Used both to fill the date fields and to parse them back, so it has to agree with their input
// mask.
const QString kFormatDaty = QStringLiteral("dd-MM-yyyy");

// Indexed by the position in cbRodzaj, so the order must match the items added in the constructor:
// index 2 is KR in both.
const std::uint8_t kKategorie[] = {KategoriaJPK::V7M, KategoriaJPK::V7K, KategoriaJPK::KR};

} // namespace

// Both Dane and Komunikat must be usable: they are called later without a check, Dane already
// while the window is being built.
TfrmJpkEksport::TfrmJpkEksport(IZxJPKDane* Dane, TKomunikat Komunikat, QWidget* parent)
    : QDialog(parent), dane_(Dane), komunikat_(std::move(Komunikat))
{
    setObjectName(QStringLiteral("frmJpkEksport"));
    setWindowTitle(QStringLiteral("Eksport do JPK"));
    auto* form = new QFormLayout;
    cbRodzaj = new QComboBox(this);
    cbRodzaj->setObjectName(QStringLiteral("cbRodzaj"));
    // The text before the first space, such as "JPK_V7M", also goes into the description of the
    // created file, so each item has to begin with its short name.
    cbRodzaj->addItems({QStringLiteral("JPK_V7M – ewidencja VAT, rozliczenie miesięczne"),
                        QStringLiteral("JPK_V7K – ewidencja VAT, rozliczenie kwartalne"),
                        QStringLiteral("JPK_KR – księgi rachunkowe")});
    form->addRow(QStringLiteral("Rodzaj pliku:"), cbRodzaj);
    const auto dataEdit = [this](const char* nazwa) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        // The mask limits typing to digits in fixed places but not to real dates: 31-02-2024 fits
        // it, so UtworzPlik still has to parse the text.
        e->setInputMask(QStringLiteral("99-99-9999"));
        e->setMaximumWidth(120);
        return e;
    };
    deOd = dataEdit("deOd");
    deDo = dataEdit("deDo");
    auto* okres = new QHBoxLayout;
    okres->addWidget(deOd);
    okres->addWidget(new QLabel(QStringLiteral("do"), this));
    okres->addWidget(deDo);
    form->addRow(QStringLiteral("Okres od:"), okres);
    chkKorekta = new QCheckBox(QStringLiteral("Korekta pliku (cel złożenia 2)"), this);
    chkKorekta->setObjectName(QStringLiteral("chkKorekta"));
    form->addRow(QString(), chkKorekta);
    edEmail = new QLineEdit(this);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setMaxLength(255);
    form->addRow(QStringLiteral("E-mail podatnika:"), edEmail);
    edTelefon = new QLineEdit(this);
    edTelefon->setObjectName(QStringLiteral("edTelefon"));
    edTelefon->setMaxLength(255);
    form->addRow(QStringLiteral("Telefon:"), edTelefon);

    memWynik = new QPlainTextEdit(this);
    memWynik->setObjectName(QStringLiteral("memWynik"));
    memWynik->setReadOnly(true);
    grdPliki = new QTableWidget(0, 5, this);
    grdPliki->setObjectName(QStringLiteral("grdPliki"));
    grdPliki->setHorizontalHeaderLabels({QStringLiteral("NUMER"), QStringLiteral("OKRES OD"),
                                         QStringLiteral("OKRES DO"), QStringLiteral("OPIS"),
                                         QStringLiteral("ROZMIAR")});
    grdPliki->horizontalHeader()->setStretchLastSection(true);
    grdPliki->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPliki->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* przyciski = new QHBoxLayout;
    auto* btnUtworz = new QPushButton(QStringLiteral("&Utwórz plik"), this);
    btnUtworz->setObjectName(QStringLiteral("btnUtworz"));
    btnUtworz->setDefault(true);
    auto* btnWyslij = new QPushButton(QStringLiteral("&Wyślij"), this);
    btnWyslij->setObjectName(QStringLiteral("btnWyslij"));
    auto* btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    przyciski->addStretch();
    przyciski->addWidget(btnUtworz);
    przyciski->addWidget(btnWyslij);
    przyciski->addWidget(btnZamknij);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("Wynik:"), this));
    v->addWidget(memWynik, 1);
    v->addWidget(new QLabel(QStringLiteral("Pliki tego rodzaju w rejestrze:"), this));
    v->addWidget(grdPliki, 2);
    v->addLayout(przyciski);
    resize(720, 560);

    connect(btnUtworz, &QPushButton::clicked, this, [this] { UtworzPlik(); });
    connect(btnWyslij, &QPushButton::clicked, this, [this] { Wyslij(); });
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the list is filled and the grid exists, so adding the items does not
    // fire it. The first period and file list therefore come from the direct calls below.
    connect(cbRodzaj, &QComboBox::currentIndexChanged, this, [this] {
        ustawOkres();
        OdswiezPliki();
    });
    ustawOkres();
    OdswiezPliki();
    edEmail->setFocus();
}

std::uint8_t TfrmJpkEksport::kategoria() const
{
    // An empty selection has index -1, which is raised to 0 and so counts as the first kind.
    return kKategorie[std::max(0, cbRodzaj->currentIndex())];
}

void TfrmJpkEksport::ustawOkres()
{
    // The period after the newest file of the kind, and the contact written in it.
    ZxPtr<IZxPliki> pliki;
    dane_->GetPliki(pliki);
    if (!pliki) return;
    const std::uint8_t k = kategoria();
    // With no valid end date proposed, both date fields keep what they hold.
    const QDate koniec = dataDnia(pliki->GetNastepnyKoniecOkresu(k));
    if (koniec.isValid()) {
        deDo->setText(koniec.toString(kFormatDaty));
        // An end of 31-03-2024 gives a start of 01-01-2024 for KR and 01-03-2024 for the other
        // kinds.
        const QDate od =
            k == KategoriaJPK::KR ? QDate(koniec.year(), 1, 1) : QDate(koniec.year(), koniec.month(), 1);
        deOd->setText(od.toString(kFormatDaty));
    }
    // The dates are already set here, so a failure to read the contact loses only the contact.
    TZxShortText<255> email{}, telefon{};
    try {
        pliki->GetKontakt(k, 0, email, telefon);
    } catch (const std::exception&) {
        return; // a damaged earlier file proposes nothing
    }
    // Only empty fields are filled, so a contact the user typed survives a change of kind.
    if (edEmail->text().isEmpty()) edEmail->setText(tekst(email));
    if (edTelefon->text().isEmpty()) edTelefon->setText(tekst(telefon));
}

// Empties the grid first, so when there is no store or it cannot be opened the rows of the
// previous kind do not linger. The store is read as a cursor: Otworz, then Nastepny until it
// returns false, then Zamknij.
void TfrmJpkEksport::OdswiezPliki()
{
    grdPliki->setRowCount(0);
    ZxPtr<IZxPliki> pliki;
    dane_->GetPliki(pliki);
    if (!pliki || !pliki->Otworz(kategoria(), 0, 0, 0)) return;
    // One record is reused for every row; its values are turned into strings before the next read
    // overwrites them.
    TZxJPKPlik p{};
    while (pliki->Nastepny(p)) {
        const int r = grdPliki->rowCount();
        grdPliki->insertRow(r);
        const QStringList w{QString::number(p.Id), dataDnia(p.DataOd).toString(QStringLiteral("dd-MM-yyyy")),
                            dataDnia(p.DataDo).toString(QStringLiteral("dd-MM-yyyy")), tekst(p.Opis),
                            QString::number(p.Rozmiar_pliku)};
        for (int c = 0; c < w.size(); ++c)
            grdPliki->setItem(r, c, new QTableWidgetItem(w[c]));
    }
    pliki->Zamknij();
}

// Checks the dates, builds the file and reports the outcome in both the result box and a message.
// The fields are left as they are, so the user can correct one and try again.
void TfrmJpkEksport::UtworzPlik()
{
    TJpkParametry p;
    p.Kategoria = kategoria();
    p.DataOd = QDate::fromString(deOd->text(), kFormatDaty);
    p.DataDo = QDate::fromString(deDo->text(), kFormatDaty);
    // Stops at the first bad date and puts the cursor there, before anything is built.
    for (QLineEdit* e : {deOd, deDo}) {
        if (QDate::fromString(e->text(), kFormatDaty).isValid()) continue;
        komunikat_(QStringLiteral("Błąd"), QStringLiteral("Niepoprawna data: %1").arg(e->text()));
        e->setFocus();
        return;
    }
    p.CelZlozenia = chkKorekta->isChecked() ? 2 : 1;
    p.Email = edEmail->text();
    p.Telefon = edTelefon->text();
    p.DataWytworzenia = QDateTime::currentDateTime();
    // Drops the milliseconds: 12:30:45.678 becomes 12:30:45.
    p.DataWytworzenia.setTime(QTime(p.DataWytworzenia.time().hour(), p.DataWytworzenia.time().minute(),
                                    p.DataWytworzenia.time().second()));
    const QString opis =
        QStringLiteral("%1 za okres %2 – %3")
            .arg(cbRodzaj->currentText().section(u' ', 0, 0), p.DataOd.toString(QStringLiteral("dd-MM-yyyy")),
                 p.DataDo.toString(QStringLiteral("dd-MM-yyyy")));
    TJpkUtworzony w;
    try {
        w = UtworzPlikJpk(*dane_, p, opis);
    } catch (const std::exception& e) {
        // A thrown error joins the findings, so the check below reports both kinds of failure in
        // the same way.
        w.Podsumowanie.Bledy << QString::fromUtf8(e.what());
    }
    const TJpkPodsumowanie& s = w.Podsumowanie;
    // Has to come before the summary is shown: Struktura is null by default and is dereferenced
    // there.
    if (!s.Bledy.isEmpty()) {
        memWynik->setPlainText(QStringLiteral("Plik nie został utworzony:\n") + s.Bledy.join(u'\n'));
        komunikat_(QStringLiteral("Błąd"), QStringLiteral("Plik JPK nie został utworzony.\r\n") +
                                               s.Bledy.join(QStringLiteral("\r\n")));
        return;
    }
    QStringList t;
    t << QStringLiteral("Struktura: %1").arg(QString::fromLatin1(s.Struktura->KodSystemowy));
    // The summary has separate counters for the books and the VAT registers, so only those of the
    // chosen kind are printed.
    if (p.Kategoria == KategoriaJPK::KR) {
        t << QStringLiteral("Konta: %1").arg(s.Konta)
          << QStringLiteral("Wiersze dziennika: %1, suma kwot operacji: %2")
                 .arg(s.WierszeDziennika)
                 .arg(kwota(s.SumaDziennika))
          << QStringLiteral("Zapisy na kontach: %1, suma Wn: %2, suma Ma: %3")
                 .arg(s.WierszeZapisow)
                 .arg(kwota(s.SumaWinien), kwota(s.SumaMa));
    } else {
        t << QStringLiteral("Wiersze sprzedaży: %1, podatek należny: %2")
                 .arg(s.WierszeSprzedazy)
                 .arg(kwota(s.PodatekNalezny))
          << QStringLiteral("Wiersze zakupu: %1, podatek naliczony: %2")
                 .arg(s.WierszeZakupu)
                 .arg(kwota(s.PodatekNaliczony));
    }
    t << QStringLiteral("Plik zapisany w folderze JPK firmy: %1").arg(w.NazwaPliku);
    memWynik->setPlainText(t.join(u'\n'));
    // Reloads the grid so that the store's current list is on view before the message appears.
    OdswiezPliki();
    komunikat_(
        QStringLiteral("Komunikat"),
        QStringLiteral("Plik JPK został utworzony i zapisany w folderze JPK firmy:\r\n%1").arg(w.NazwaPliku));
}

// Only shows a message; no file is read and nothing in the register changes.
void TfrmJpkEksport::Wyslij()
{
    komunikat_(QStringLiteral("Komunikat"),
               QStringLiteral("Wysyłka plików JPK do bramki Ministerstwa Finansów nie jest dostępna w tym "
                              "programie.\r\nUtworzony plik wyślij aplikacją Ministerstwa Finansów "
                              "(klientem JPK), wskazując go w folderze JPK firmy."));
}

// The dialog lives on the stack, so runModal_ may return only once the window is closed and must
// not keep a reference to it. Each run starts with fresh fields.
void TJpkOkno::Uruchom()
{
    TfrmJpkEksport okno(dane_.get(), komunikat_);
    if (runModal_)
        runModal_(okno);
    else
        okno.exec();
}

// Answers for the window interface itself and leaves every other id to the base class. The cast
// matters because the object has two bases, and the caller needs the address of the IZxJPKOkno
// part. No reference is added here.
bool TJpkOkno::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKOkno::IID) {
        *obj = static_cast<IZxJPKOkno*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

// The VAT-UEK run; see VatUEKRun.h.
#include "declarations/vateu/VatUEKRun.h"

#include "declarations/vateu/DaneVatUEK.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"

#include <map>

namespace {

// Field-name suffixes of one correction row: the plain letter is the filed side, the letter with K
// the corrected side. A is the country code, B the VAT number, C the amount and D the triangular
// mark.
const char* const kStrony[] = {"A", "AK", "B", "BK", "C", "CK", "D", "DK"};

} // namespace

TVatUEKRun::TVatUEKRun(std::uint8_t Rodzaj)
    : TEuDeklaracjaRun(Rodzaj, QStringLiteral("DEKLARACJA_VATUEK")), e_(EdycjaVatUEK(Rodzaj))
{
    // The other methods dereference e_ without a check, so an unknown kind has to be refused here.
    if (!e_) throw std::logic_error("TVatUEKRun: not a VAT-UEK kind");
}

int TVatUEKRun::strona(int B)
{
    // Copies are appended one at a time until number B exists, so asking for one already made by
    // another part adds nothing.
    while (LiczbaStron() < B) {
        strony_->AddZalacznik(Rodzaj());
        // A fresh copy's marks are unset, as on the form.
        db::Dataset* ds = Strona(LiczbaStron());
        for (db::Field* f : ds->fields())
            if (f->type() == db::FieldType::Logical) f->clear();
    }
    return B;
}

void TVatUEKRun::KopiujNaglowek()
{
    QStringList pola{QStringLiteral("P1")};
    for (int n = 4; n <= 12; ++n)
        pola << QStringLiteral("P%1").arg(n);
    pola << QStringLiteral("P7_1") << QStringLiteral("P7_2");
    // Page 0 is the source, and only copies that exist at the time of the call get the values;
    // call this again after adding one.
    for (int s = 1; s <= LiczbaStron(); ++s)
        for (const QString& p : pola)
            Ustaw(s, p, Wartosc(0, p));
}

void TVatUEKRun::WpiszKorekte(TZoDaneVatUEK& Dane)
{
    // Row i goes to page (i - 1) / R, row (i - 1) % R + 1. With R = 6, the 14th row is row 2 of
    // further copy 2. Each part counts from 1 again, so the 14th row of part D lands on the same
    // copy as that of part C.
    const int R = e_->WierszeStrony;
    for (const char czesc : kCzesciVatUE) {
        if (!Dane.First(czesc)) continue;
        int i = 1;
        do {
            const TWierszKorekty& w = Dane.Biezacy(czesc);
            const int b = (i - 1) / R;
            const int s = b == 0 ? 0 : strona(b);
            const QString p = PrefiksWiersza(czesc, (i - 1) % R + 1);
            Ustaw(s, p + QLatin1Char('A'), w.KorygowanyKodKraju);
            Ustaw(s, p + QStringLiteral("AK"), w.KorektaKoduKraju);
            Ustaw(s, p + QLatin1Char('B'), w.KorygowanyNumerNIP);
            Ustaw(s, p + QStringLiteral("BK"), w.KorektaNumeruNIP);
            // A side with neither a country code nor a number is treated as absent, and its amount
            // is written as null instead of a zero.
            const bool przed = !w.KorygowanyKodKraju.isEmpty() || !w.KorygowanyNumerNIP.isEmpty();
            const bool po = !w.KorektaKoduKraju.isEmpty() || !w.KorektaNumeruNIP.isEmpty();
            Ustaw(s, p + QLatin1Char('C'), przed ? w.KorygowanaKwotaTransakcji : QVariant());
            Ustaw(s, p + QStringLiteral("CK"), po ? w.KorektaKwotyTransakcji : QVariant());
            // Part E has no triangular mark, so it has no D or DK field to write.
            if (czesc != 'E') {
                Ustaw(s, p + QLatin1Char('D'), w.KorygowanaTransakcjaBylaTrojstronna);
                Ustaw(s, p + QStringLiteral("DK"), w.KorektaTransakcjJestTrojstronna);
            }
            ++i;
        } while (Dane.Next(czesc));
    }
}

bool TVatUEKRun::ComputeFromBooks(services::Findings& F)
{
    if (!Editing()) return false;
    const int R = e_->WierszeStrony;
    // Part F is typed by hand: it outlives the recomputation, page by page.
    std::map<int, QVariantMap> czescF;
    if (e_->CzescF)
        for (int s = 0; s <= LiczbaStron(); ++s)
            for (int n = 1; n <= R; ++n)
                for (const char* k : kStrony) {
                    // Part F has to be read before the pages are cleared below. Only set values
                    // are kept, so a page without any gets no entry in the map and is not
                    // recreated on its account.
                    const QString pole = PrefiksWiersza('F', n) + QLatin1String(k);
                    const QVariant v = Wartosc(s, pole);
                    if (v.isValid()) czescF[s].insert(pole, v);
                }
    strony_->Clear();
    for (const char czesc : kCzesciVatUE)
        for (int n = 1; n <= R; ++n)
            for (const char* k : kStrony) {
                const QString pole = PrefiksWiersza(czesc, n) + QLatin1String(k);
                // In version 5 the marks of parts C and D restart as false, while the other row
                // fields, and in version 4 the marks too, are emptied.
                if (e_->CzescF && (k[0] == 'D')) {
                    if (czesc != 'E') Ustaw(0, pole, false);
                } else {
                    Wyczysc(0, pole);
                }
            }
    if (e_->CzescF) Ustaw(0, QStringLiteral("PFWIECEJ"), false);
    FillNaglowek();

    TZoDaneVatUEK dane;
    try {
        dane.Compute(Rok(), Miesiac());
    } catch (const db::Error& err) {
        F << services::Finding::error(QStringLiteral("rejestr"), err.message(), services::MessageIcon::Error);
        return false;
    }
    // The rows from the books go in first and create the copies they need; part F is then put back
    // on its own page numbers.
    WpiszKorekte(dane);
    for (const auto& [s, pola] : czescF) {
        // If the books now need one copy but part F had values on copy 2, strona adds the second
        // copy to hold them.
        const int cel = s == 0 ? 0 : strona(s);
        for (auto it = pola.begin(); it != pola.end(); ++it)
            Ustaw(cel, it.key(), it.value());
    }
    // The header is copied only now, when the last copy has been added; an earlier call would
    // leave later copies without it.
    KopiujNaglowek();
    FillDaneEDeklaracji();
    // The box says that another page follows. With two copies it is true on the form and on copy 1
    // and false on copy 2. Ustaw writes it directly, without the page changes of CheckBoxClick.
    if (e_->CzescF && LiczbaStron() > 0) {
        Ustaw(0, QStringLiteral("PFWIECEJ"), true);
        for (int s = 1; s <= LiczbaStron(); ++s)
            Ustaw(s, QStringLiteral("PFWIECEJ"), s < LiczbaStron());
    }
    return true;
}

void TVatUEKRun::CheckBoxClick(const QString& Pole, int Strona, services::Findings& F, const services::Answers& A)
{
    TEuDeklaracjaRun::CheckBoxClick(Pole, Strona, F, A);
    if (!e_->CzescF || Pole.toUpper() != QLatin1String("PFWIECEJ")) return;
    // The mark is read after the base class has handled the click. Ticking appends one copy at the
    // end and gives it the header. Unticking on page 1 of 3 removes copies 3 and 2 together with
    // their rows.
    if (Wartosc(Strona, QStringLiteral("PFWIECEJ")).toBool()) {
        strona(LiczbaStron() + 1);
        KopiujNaglowek();
    } else {
        while (LiczbaStron() > Strona)
            strony_->RemoveLast();
    }
}

void TVatUEKRun::NormalizeRows()
{
    const int R = e_->WierszeStrony;
    for (int s = 0; s <= LiczbaStron(); ++s)
        for (const char czesc : {'C', 'D', 'F'})
            for (int n = 1; n <= R; ++n)
                for (const QString& strona : {QString(), QStringLiteral("K")}) {
                    const QString p = PrefiksWiersza(czesc, n);
                    const QString a = Wartosc(s, p + QLatin1Char('A') + strona).toString();
                    const QString b = Wartosc(s, p + QLatin1Char('B') + strona).toString();
                    const QVariant c = Wartosc(s, p + QLatin1Char('C') + strona);
                    // A typed 0 counts as data in part F, where the test is for non-empty text,
                    // but not in parts C and D, where the amount must differ from zero. Part E is
                    // not visited because it has no mark.
                    const bool dane = !a.isEmpty() || !b.isEmpty() ||
                                      (czesc == 'F' ? !c.toString().isEmpty() : c.toDouble() != 0);
                    const QString d = p + QLatin1Char('D') + strona;
                    if (!dane)
                        Wyczysc(s, d);
                    else if (!Wartosc(s, d).isValid())
                        Ustaw(s, d, false);
                }
}

void TVatUEKRun::BeforeSave()
{
    // The marks are normalised and the schema fields filled before the base class does its own
    // work for saving. Version 4 goes straight to the base.
    if (e_->CzescF) {
        NormalizeRows();
        const TDaneSchemy s = DaneSchemyVatUEK(Wartosc(0, QStringLiteral("ROK_ID")).toInt(), SerwerSchematow());
        Ustaw(0, QStringLiteral("WERSJA_SCHEMY"), s.Wersja);
        Ustaw(0, QStringLiteral("KODY_UE_SCIEZKA"), s.KodyUE);
        Ustaw(0, QStringLiteral("SCHEMAT_SCIEZKA"), s.Schemat);
    }
    TEuDeklaracjaRun::BeforeSave();
}

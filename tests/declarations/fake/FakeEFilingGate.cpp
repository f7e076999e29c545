// The fake e-filing library of the tests: the real library's entry points and slot
// order, every call recorded, canned answers (FakeState.h).
#include "FakeState.h"
#include "declarations/jpk/JpkInterfaces.h"

#include <QBuffer>

#include <QFile>

#include <stdexcept>

namespace {

// The lambda runs reset once, on first use, so the canned answers are in place even before a test
// sets anything. The gate and the test process work on this same object.
FakeEFilingState& state()
{
    static FakeEFilingState s = [] {
        FakeEFilingState f;
        f.reset();
        return f;
    }();
    return s;
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// One object answers for both interfaces and keeps no data of its own; calls and answers all go
// through state().
class TFakeGate final : public IZxDll_Deklaracje, public IZxDll_Jpk
{
public:
    bool QueryInterface(const QUuid& iid, void** obj) override
    {
        // With two base classes the interface pointers differ in address, so each one is cast
        // before it is stored as void. Storing plain this would give callers the wrong slots.
        if (iid == IZxDll_Deklaracje::IID)
            *obj = static_cast<IZxDll_Deklaracje*>(this);
        else if (iid == IZxDll_Jpk::IID)
            *obj = static_cast<IZxDll_Jpk*>(this);
        else
            return false;
        AddRef();
        return true;
    }
    // The counts are constants because the object is static: Release never reports 0 and nothing
    // is deleted, however unbalanced the calls are.
    int AddRef() override { return 2; }
    int Release() override { return 1; }

    void Reserved3() override { state().calls << QStringLiteral("Reserved3"); }
    bool LoadDane(IZxDaneEDeklaracji* Dane) override
    {
        state().calls << QStringLiteral("LoadDane");
        // The reading order of the contract: the object stands on its first set.
        int set = 0;
        // Both loops read before they advance, so at least one set with one field is expected. Two
        // sets, the first with P10 and P11 and the second with P10, are recorded as "0 P10=…", "0
        // P11=…" and "1 P10=…".
        do {
            Dane->ResetZestaw();
            do {
                QString name;
                QVariant value;
                Dane->GetPoleNazwa(name);
                Dane->GetPoleWartosc(value);
                state().fields << QStringLiteral("%1 %2=%3").arg(set).arg(name, value.toString());
            } while (Dane->NextPole());
            ++set;
        } while (Dane->NextZestaw());
        // The answer is given after the reading, so the fields are on record even when the test
        // asks for a refusal.
        return state().loadDane;
    }
    void Reserved5() override { state().calls << QStringLiteral("Reserved5"); }
    TDaneWysylki Send(bool Certyfikat, bool Testowe) override
    {
        state().calls
            << QStringLiteral("Send(certyfikat=%1,testowe=%2)").arg(flag(Certyfikat), flag(Testowe));
        // Thrown after the call is recorded, so a failed sending still shows up among the calls.
        if (state().sendThrows) throw std::runtime_error("brak połączenia");
        return state().send;
    }
    void FinishSend() override { state().calls << QStringLiteral("FinishSend"); }
    TDaneWysylki VerifyStatus(const QString& RefId, bool Testowe) override
    {
        state().calls << QStringLiteral("VerifyStatus(%1,testowe=%2)").arg(RefId, flag(Testowe));
        return state().verify;
    }
    void ShowErrors() override { state().calls << QStringLiteral("ShowErrors"); }
    void Reserved10() override { state().calls << QStringLiteral("Reserved10"); }
    void Reserved11() override { state().calls << QStringLiteral("Reserved11"); }
    void SaveToFile(const QString& FileName) override
    {
        // What gets written is the fields recorded so far: nothing when LoadDane has not run, and
        // the lines of both runs when it ran twice without a reset.
        state().calls << QStringLiteral("SaveToFile(%1)").arg(FileName);
        QFile f(FileName);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write");
        f.write(state().fields.join(QLatin1Char('\n')).toUtf8());
    }

    void SetDateFormat(const QString& L, const QString& S, QChar Sep) override
    {
        state().calls << QStringLiteral("SetDateFormat(%1,%2,%3)").arg(L, S, Sep);
    }
    ZxPtr<IUnknown> Show(IUnknown* JpkData, IUnknown*) override
    {
        state().calls << QStringLiteral("Show");
        // Without a result file set by the test, Show is merely recorded and the provider is not
        // touched.
        if (!state().jpkWynik.isEmpty()) walkJpk(JpkData);
        return {};
    }
    void walkJpk(IUnknown* JpkData);
    QString GetKodUrzedu(const QString& Kod) override
    {
        state().calls << QStringLiteral("GetKodUrzedu(%1)").arg(Kod);
        return state().kodUrzedu;
    }
};

// Texts go out as the cp1250 bytes the records hold; the test decodes them.
template <int N> QByteArray bytes(const TZxShortText<N>& t)
{
    // The length comes from the text's own size, so no terminating zero is relied on.
    return QByteArray(t.Data, t.size());
}

QByteArray num(double v)
{
    // Always two decimals with a point, whatever the locale: 1234.5 becomes "1234.50", so tests
    // can compare lines literally.
    return QByteArray::number(v, 'f', 2);
}

// Reads the provider through its interfaces as a consumer would and writes a line for each thing
// found, in a fixed order: firm, currencies, VAT rows, ledger documents, declaration, registered
// file. Tests compare these lines, so changing their wording or order breaks them.
void TFakeGate::walkJpk(IUnknown* JpkData)
{
    QFile out(state().jpkWynik);
    if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write");
    auto line = [&out](const QByteArray& l) { out.write(l + '\n'); };
    auto dane = Supports<IZxJPKDane>(JpkData);
    // An object without the interface leaves a one-line file instead of an exception, so the test
    // can see the reason.
    if (!dane) {
        line("brak dostawcy");
        return;
    }
    line("wersja " + QByteArray::number(dane->GetWersjaDostawcy()));
    TZxJPKFirma firma{};
    dane->GetFirma(firma);
    line("firma " + QByteArray::number(firma.ID) + ' ' + bytes(firma.NIP));
    ZxPtr<IZxJPKAdmin> admin;
    dane->GetAdmin(admin);
    TZxJPKPodmiot podmiot{};
    admin->GetPodmiot(podmiot);
    line("podmiot " + bytes(podmiot.NIP) + ' ' + bytes(podmiot.NazwaPelna));
    ZxPtr<IZxJPKWaluty> waluty;
    dane->GetWaluty(waluty);
    if (waluty->Otworz()) {
        TZxJPKWaluta w{};
        while (waluty->Nastepny(w))
            line("waluta " + bytes(w.KOD));
    }
    TZxJPKOkres okres{};
    okres.Rodzaj = 8;
    okres.DataOd = state().jpkOd;
    okres.DataDo = state().jpkDo;
    ZxPtr<IZxJPKZrodloEVAT> vat;
    dane->GetZrodloVat7(vat);
    TZxShortText<255> pole{}, komunikat{};
    // The verdict is only written down; the walk goes on after "nie" as well.
    line("zakres " + QByteArray(vat->SprawdzZakres(okres, pole, komunikat) ? "tak" : "nie"));
    auto kody = Supports<IZxJPKDaneEVAT>(vat);
    // Lists the codes attached to one entry, found by the key of its row: codes 1 and 13 give
    // "1,13", and an entry without codes gives an empty text.
    auto lista = [&](std::int32_t klucz, bool gtu) {
        ZxPtr<IZxJPKRejestrVatSlownik> s;
        gtu ? kody->GetGTU(klucz, s) : kody->GetProcedury(klucz, s);
        QByteArrayList l;
        for (std::int32_t v : s->Wartosci())
            l << QByteArray::number(v);
        return l.join(',');
    };
    if (vat->OtworzSprzedaz(okres.DataOd, okres.DataDo)) {
        TZxJPKWierszSprzedazy r;
        while (vat->NastepnaSprzedaz(r)) {
            QByteArray l = "S " + QByteArray::number(r.Klucz) + ' ' + bytes(r.NumerDowodu) + " netto23 " +
                           num(r.Kwoty[9]) + " vat23 " + num(r.Kwoty[10]) + " gtu " + lista(r.Klucz, true) +
                           " proc " + lista(r.Klucz, false);
            line(l);
        }
    }
    if (vat->OtworzZakup(okres.DataOd, okres.DataDo)) {
        TZxJPKWierszZakupu r;
        while (vat->NastepnyZakup(r))
            line("Z " + QByteArray::number(r.Klucz) + ' ' + bytes(r.NumerDowodu) + " netto " +
                 num(r.Kwoty[0]) + " vat " + num(r.Kwoty[1]) + " proc " + lista(r.Klucz, false));
    }
    ZxPtr<IZxJPKDaneKR> kr;
    dane->GetZrodloKR(kr);
    // This source is optional, and without it the walk goes on to the declaration. The period has
    // to be set before the documents are opened.
    if (kr) {
        kr->UstawOkres(okres.DataOd, okres.DataDo);
        std::int32_t liczba = 0;
        if (kr->OtworzDokumenty(liczba)) {
            TZxJPKDokument d{};
            while (kr->NastepnyDokument(d)) {
                line("D " + QByteArray::number(d.Lp) + ' ' + bytes(d.Numer));
                // The entries are read while the document cursor is still open, so each D line is
                // followed by its own K lines before the next document.
                if (kr->OtworzZapisy(d.ID)) {
                    TZxJPKZapis z{};
                    while (kr->NastepnyZapis(z))
                        line("K " + QByteArray::number(z.Lp) + ' ' + bytes(z.KontoWn) + ' ' +
                             bytes(z.KontoMa) + ' ' + num(z.Kwota));
                }
            }
        }
    }
    // The declaration part of the period, when there is one.
    ZxPtr<IZxJPKDeklaracje> deklaracje;
    dane->GetDeklaracje(deklaracje);
    if (deklaracje) {
        TZxJPKDeklaracjaInfo info{};
        deklaracje->Znajdz(okres, info);
        ZxPtr<IZxJPKDeklaracja> d;
        // The record was zeroed before the search, so an id still at 0 means that no declaration
        // was found, and no line is written.
        if (info.ID > 0) deklaracje->GetDeklaracja(info.ID, d);
        if (d) {
            QByteArray l = "deklaracja " + QByteArray::number(info.ID);
            for (const char* p : {"P19", "P20", "P38", "P39", "P48", "P51", "P62"}) {
                QVariant v;
                d->GetWartosc(QString::fromLatin1(p), v);
                l += ' ' + QByteArray(p) + '=' + num(v.toDouble());
            }
            line(l);
        }
    }
    // The file made is registered with its content.
    QBuffer tresc;
    tresc.open(QIODevice::ReadWrite);
    // Six bytes, matching the size set in the record below. After the write the buffer stands at
    // its end, and that is how DodajPlik receives it.
    tresc.write("<JPK/>");
    TZxJPKPlik plik{};
    plik.Kategoria = 8;
    plik.DataOd = okres.DataOd;
    plik.DataDo = okres.DataDo;
    plik.Rozmiar_pliku = 6;
    // Called in a statement of its own, so that plik.Id is read for the line below only after the
    // call has had its chance to set it.
    const bool dodany = dane->DodajPlik(plik, &tresc);
    line("dodany " + QByteArray(dodany ? "tak " : "nie ") + QByteArray::number(plik.Id));
    ZxPtr<IZxPliki> pliki;
    dane->GetPliki(pliki);
    // Lists the register under the same category, 8, to show whether the file just added can be
    // read back.
    if (pliki->Otworz(8, 0, 0, 0)) {
        TZxJPKPlik p{};
        while (pliki->Nastepny(p))
            line("plik " + QByteArray::number(p.Id) + ' ' + bytes(p.Utworzyl));
    }
}

// Static, so the plain pointers handed out by both entry points stay valid for as long as the
// library is mapped.
TFakeGate& gate()
{
    static TFakeGate g;
    return g;
}

} // namespace

extern "C" {

// C linkage and default visibility keep the exported name exactly as written, so it can be
// resolved by that text even when the build hides symbols.
__attribute__((visibility("default"))) void DllEksportDeklaracji(IZxDll_Deklaracje** Intf)
{
    state().calls << QStringLiteral("DllEksportDeklaracji");
    *Intf = &gate();
}

__attribute__((visibility("default"))) void DllEksportJpk(IZxDll_Jpk** Intf)
{
    state().calls << QStringLiteral("DllEksportJpk");
    *Intf = &gate();
}

// The test's way in to the shared state. Unlike the other two entry points it records nothing, so
// looking at the record does not alter it.
__attribute__((visibility("default"))) FakeEFilingState* FakeEFilingGateState()
{
    return &state();
}
}

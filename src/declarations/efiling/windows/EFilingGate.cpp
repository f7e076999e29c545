// The e-filing library: the program's door to JPK files and e-declaration
// files. It keeps the entry points and slot order the program was built to,
// checks a declaration's field sets and writes its e-declaration XML, and runs
// its own JPK window, which builds the file, counts it and registers it in the
// program's file store. Sending to the ministry's gateway is not done here
// (this machine cannot reach it): Send and VerifyStatus say so and answer with
// no reference number, so nothing is ever marked sent.
#include "declarations/EDeklaracjeLib.h"
#include "declarations/efiling/EDeklaracja.h"
#include "declarations/efiling/windows/JpkOkno.h"

#include <QSaveFile>

#include <exception>
#include <stdexcept>

namespace {

void (*showMessage)(const QString&, const QString&) = nullptr;
int (*runModal)(QDialog&) = nullptr;

// Messages go through the program's own boxes, which it lends at load time.
void komunikat(const QString& caption, const QString& text)
{
    if (showMessage) showMessage(caption, text);
}

const QString kBrakWysylki = QStringLiteral(
    "Wysyłka e-Deklaracji do bramki Ministerstwa Finansów nie jest dostępna w tym programie.\r\n"
    "Zapisz e-Deklarację do pliku (Eksport do pliku) i wyślij ją aplikacją Ministerstwa Finansów.");

class TGate final : public IZxDll_Deklaracje, public IZxDll_Jpk
{
public:
    bool QueryInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxDll_Deklaracje::IID)
            *obj = static_cast<IZxDll_Deklaracje*>(this);
        else if (iid == IZxDll_Jpk::IID)
            *obj = static_cast<IZxDll_Jpk*>(this);
        else if (iid == IUnknown::IID)
            *obj = static_cast<IUnknown*>(static_cast<IZxDll_Deklaracje*>(this));
        else
            return false;
        AddRef();
        return true;
    }
    // One object for the life of the process.
    int AddRef() override { return 2; }
    int Release() override { return 1; }

    void Reserved3() override {}
    bool LoadDane(IZxDaneEDeklaracji* Dane) override
    {
        zestawy_.clear();
        bledy_.clear();
        if (!Dane) {
            bledy_ << QStringLiteral("Brak danych deklaracji.");
            return false;
        }
        try {
            zestawy_ = CzytajZestawy(*Dane);
            bledy_ = SprawdzEDeklaracje(zestawy_);
        } catch (const std::exception& e) {
            bledy_ << QString::fromUtf8(e.what());
        }
        if (!bledy_.isEmpty()) zestawy_.clear();
        return bledy_.isEmpty();
    }
    void Reserved5() override {}
    TDaneWysylki Send(bool, bool) override
    {
        komunikat(QStringLiteral("Komunikat"), kBrakWysylki);
        return {};
    }
    void FinishSend() override {}
    TDaneWysylki VerifyStatus(const QString&, bool) override
    {
        komunikat(QStringLiteral("Komunikat"), kBrakWysylki);
        return {};
    }
    void ShowErrors() override
    {
        if (bledy_.isEmpty()) return;
        komunikat(QStringLiteral("Błąd"),
                  QStringLiteral("Deklaracja zawiera błędy:\r\n") + bledy_.join(QStringLiteral("\r\n")));
    }
    void Reserved10() override {}
    void Reserved11() override {}
    // Written to a temporary name beside the file and renamed into place: a
    // failure leaves no half file under the name.
    void SaveToFile(const QString& FileName) override
    {
        if (zestawy_.isEmpty()) throw std::runtime_error("Brak poprawnie wczytanej deklaracji.");
        QSaveFile f(FileName);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error(f.errorString().toStdString());
        f.write(EDeklaracjaXml(zestawy_));
        if (!f.commit()) throw std::runtime_error(f.errorString().toStdString());
    }

    void SetDateFormat(const QString&, const QString&, QChar) override {}
    ZxPtr<IUnknown> Show(IUnknown* JpkData, IUnknown* /*JpkTools*/) override
    {
        auto dane = Supports<IZxJPKDane>(JpkData);
        if (!dane) return {};
        return ZxPtr<IUnknown>(
            static_cast<TInterfacedObject*>(new TJpkOkno(dane.get(), komunikat, runModal)));
    }
    // No table of offices by postal code is kept: the user picks the code in
    // the JPK settings.
    QString GetKodUrzedu(const QString&) override { return QString(); }

private:
    QVector<TZestawEDeklaracji> zestawy_;
    QStringList bledy_;
};

TGate& instance()
{
    static TGate gate;
    return gate;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void DllEksportDeklaracji(IZxDll_Deklaracje** Intf)
{
    *Intf = &instance();
    instance().AddRef();
}

__attribute__((visibility("default"))) void DllEksportJpk(IZxDll_Jpk** Intf)
{
    *Intf = &instance();
    instance().AddRef();
}

__attribute__((visibility("default"))) void DllUstawOkna(int (*RunModal)(QDialog&))
{
    runModal = RunModal;
}

__attribute__((visibility("default"))) void DllUstawKomunikaty(void (*Show)(const QString&, const QString&))
{
    showMessage = Show;
}
}

// The stand-in of the e-filing library: it keeps the library's entry points and
// slot order so the program runs the same way, takes no declaration (LoadDane
// answers false) and explains, as the library's error list, where the real library
// belongs. No call sends, verifies or writes anything.
#include "declarations/EDeklaracjeLib.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

void (*showMessage)(const QString&, const QString&) = nullptr;

QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) && info.dli_fname)
        return QDir::toNativeSeparators(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
    return QString();
}

class TNotInstalled final : public IZxDll_Deklaracje, public IZxDll_Jpk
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
    bool LoadDane(IZxDaneEDeklaracji*) override { return false; }
    void Reserved5() override {}
    TDaneWysylki Send(bool, bool) override { return {}; }
    void FinishSend() override {}
    TDaneWysylki VerifyStatus(const QString&, bool) override { return {}; }
    void ShowErrors() override
    {
        if (!showMessage) return;
        showMessage(QStringLiteral("Komunikat"),
                    QStringLiteral(
                        "Biblioteka e-Deklaracji nie jest zainstalowana.\r\n"
                        "Wysyłka, sprawdzanie statusu i eksport e-Deklaracji wymagają właściwej biblioteki "
                        "libEFilingGate.so.\r\nUmieść ją w folderze programu w miejsce tej:\r\n") +
                        ownFolder());
    }
    void Reserved10() override {}
    void Reserved11() override {}
    void SaveToFile(const QString&) override {}

    void SetDateFormat(const QString&, const QString&, QChar) override {}
    ZxPtr<IUnknown> Show(IUnknown*, IUnknown*) override
    {
        ShowErrors();
        return {};
    }
    QString GetKodUrzedu(const QString&) override { return QString(); }
};

TNotInstalled& instance()
{
    static TNotInstalled gate;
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

__attribute__((visibility("default"))) void DllUstawKomunikaty(void (*Show)(const QString&, const QString&))
{
    showMessage = Show;
}
}

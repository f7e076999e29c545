// The fake e-filing library of the tests: the real library's entry points and slot
// order, every call recorded, canned answers (FakeState.h).
#include "FakeState.h"

#include <QFile>

#include <stdexcept>

namespace {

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

class TFakeGate final : public IZxDll_Deklaracje, public IZxDll_Jpk
{
public:
    bool QueryInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxDll_Deklaracje::IID)
            *obj = static_cast<IZxDll_Deklaracje*>(this);
        else if (iid == IZxDll_Jpk::IID)
            *obj = static_cast<IZxDll_Jpk*>(this);
        else
            return false;
        AddRef();
        return true;
    }
    int AddRef() override { return 2; }
    int Release() override { return 1; }

    void Reserved3() override { state().calls << QStringLiteral("Reserved3"); }
    bool LoadDane(IZxDaneEDeklaracji* Dane) override
    {
        state().calls << QStringLiteral("LoadDane");
        // The reading order of the contract: the object stands on its first set.
        int set = 0;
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
        return state().loadDane;
    }
    void Reserved5() override { state().calls << QStringLiteral("Reserved5"); }
    TDaneWysylki Send(bool Certyfikat, bool Testowe) override
    {
        state().calls
            << QStringLiteral("Send(certyfikat=%1,testowe=%2)").arg(flag(Certyfikat), flag(Testowe));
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
        state().calls << QStringLiteral("SaveToFile(%1)").arg(FileName);
        QFile f(FileName);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write");
        f.write(state().fields.join(QLatin1Char('\n')).toUtf8());
    }

    void SetDateFormat(const QString& L, const QString& S, QChar Sep) override
    {
        state().calls << QStringLiteral("SetDateFormat(%1,%2,%3)").arg(L, S, Sep);
    }
    ZxPtr<IUnknown> Show(IUnknown*, IUnknown*) override
    {
        state().calls << QStringLiteral("Show");
        return {};
    }
    QString GetKodUrzedu(const QString& Kod) override
    {
        state().calls << QStringLiteral("GetKodUrzedu(%1)").arg(Kod);
        return state().kodUrzedu;
    }
};

TFakeGate& gate()
{
    static TFakeGate g;
    return g;
}

} // namespace

extern "C" {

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

__attribute__((visibility("default"))) FakeEFilingState* FakeEFilingGateState()
{
    return &state();
}
}

// The fake e-filing library of the tests (tests/declarations/fake): a plug-in built
// like the real one, loaded by TZoDeclarationSender from its own folder. It records
// every call it gets (one line each: "LoadDane", "Send(certyfikat=1,testowe=0)",
// "FinishSend", "VerifyStatus(REF-1,testowe=0)", "ShowErrors", "SaveToFile(path)",
// "GetKodUrzedu(00-001)", ...) and answers canned sending data. LoadDane also
// records the field sets it reads ("0 P10=123").
//
// An object of this class points the sender at the fake for its life and resets
// the fake's record and answers. The record of calls also holds the entry points
// the sender called ("DllEksportDeklaracji", "DllEksportJpk").
#pragma once

#include "declarations/EDeklaracjeLib.h"

#include <QString>
#include <QStringList>

namespace zotest {

class FakeEFilingGate
{
public:
    FakeEFilingGate();  // sender → fake folder; record and answers reset
    ~FakeEFilingGate(); // sender → program folder
    FakeEFilingGate(const FakeEFilingGate&) = delete;
    FakeEFilingGate& operator=(const FakeEFilingGate&) = delete;

    // The folder holding the fake libEFilingGate.so.
    static QString Folder();

    // The calls in order, entry points included.
    QStringList Calls() const;
    // The calls of the interfaces' slots only.
    QStringList CallNames() const;
    // The fields LoadDane read, "set name=value" per line (set from 0).
    QStringList LoadedFields() const;

    void SetLoadDaneResult(bool Ok);                // default true
    void SetSendResult(const TDaneWysylki& Dane);   // default RefId "REF-1", Stan "w trakcie przetwarzania"
    void SetVerifyResult(const TDaneWysylki& Dane); // default Stan "przyjęta", Status 200
    void SetKodUrzedu(const QString& Kod);          // default ""
    void SetSendThrows(bool Throws);                // Send raises std::runtime_error
    // Show walks the JPK provider over the period and writes what it reads to File.
    void SetJpkWalk(const QString& File, double Od, double Do);
};

} // namespace zotest

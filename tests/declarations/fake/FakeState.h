// What the fake e-filing library records and answers; shared by the fake and the
// tests' helper (FakeEFilingGate.h), which reach it through the fake's export
// "FakeEFilingGateState".
#pragma once

#include "declarations/EDeklaracjeLib.h"

#include <QStringList>

struct FakeEFilingState
{
    QStringList calls;
    QStringList fields; // "set name=value" read by LoadDane
    bool loadDane = true;
    bool sendThrows = false;
    TDaneWysylki send;
    TDaneWysylki verify;
    QString kodUrzedu;
    // The JPK walk of Show: when a file is named, every provider interface is
    // read for the period and what it delivers is written there, one line each.
    QString jpkWynik;
    double jpkOd = 0, jpkDo = 0;

    void reset()
    {
        *this = FakeEFilingState();
        send.RefId = QStringLiteral("REF-1");
        send.Stan = StanEDeklaracji::WTrakcie;
        send.Status = 300;
        send.StatusOpis = QStringLiteral("Przetwarzanie dokumentu");
        verify.RefId = QStringLiteral("REF-1");
        verify.Stan = StanEDeklaracji::Przyjeta;
        verify.Status = 200;
        verify.StatusOpis = QStringLiteral("Przetwarzanie dokumentu zakończone poprawnie");
    }
};

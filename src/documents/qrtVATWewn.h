// The registers of intra-Community deliveries, acquisitions and services: the
// contractors with their sums (TdmRepVatWewn, over the open year and the one
// before it), each followed by its documents. No page sums: the registers list
// transactions per contractor as the EU declarations need them.
#pragma once

#include "documents/RejestrVat.h"
#include "documents/RepVatWewn.h"
#include "platform/report/Report.h"

class TqrtVATWewn : public report::Report
{
public:
    TqrtVATWewn();
    ~TqrtVATWewn() override;

    // The module whose lists the report prints (owned).
    TdmRepVatWewn dmRepVatWewn;

    report::Label* qrlFirma;
    report::Label* qrlAdres;
    report::Label* qrlTytul;
    report::Label* qrlEwidencja;
    report::Label* qrlOkres;
    report::Label* qrlKorekta;
    report::SubDetail* qrsdFaktury;

    TfltRejVAT Filtr;
    bool FirstPage = false;
    bool LastPage = false;
    QString PageCaption;

    // The title of a kind (0 deliveries, 1 acquisitions, 2 services).
    static QString Tytul(int Kind);
    // Header from the filter and the kind's title; the lists are built by the caller.
    void SetFiltr(int Kind, const TfltRejVAT& Filtr);
};

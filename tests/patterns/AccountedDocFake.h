// A stand-in for the accounted document of the posting run: the real accounted
// document file (TZxAccountedDocDm) behind the data sets, a selection, a report
// and a report handler, and a log of the calls the windows and the account
// maker make. AddDocument fills a document with its rows the way a posting run
// leaves them; MakeAccounting runs the test's callback.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountedDocDm.h"
#include "platform/db/Field.h"
#include "plugins/ZxAggregObject.h"

#include <QStringList>
#include <functional>

namespace patternstest {

// Puts the posting run's document interface in front of a real TZxAccountedDocDm, so rows a test
// adds are the rows a caller reads through the data set getters. The constructor opens the data
// sets and ensures a header before a test can append. Documents and postings form a master and its
// detail, so a posting lands under whichever document is current. Loading, saving, closing,
// pattern changes and MakeAccounting leave a line in the log, and callbacks let a test step in at
// MakeAccounting, GetHeader and ShowReport.
class AccountedDocFake : public TZxAggregObject, public IZxAccountedDoc
{
public:
    using D = TZxAccountedDocDm;

    AccountedDocFake()
    {
        dm.OpenDataSets();
        dm.EnsureHeader();
    }

    db::Dataset& ds(int index) { return dm.dataset(index); }
    db::Field& f(int index, const char* name) { return ds(index).fieldByName(QString::fromLatin1(name)); }

    // A document numbered `number` with `postings` postings; stays the current one.
    void AddDocument(int number, const QString& numerDok, int postings = 1)
    {
        // The document is posted before its postings are appended, because AddPosting writes under
        // the current document row.
        ds(D::Document).append();
        f(D::Document, "NUMER_KOLEJNY").setAsInt(number);
        f(D::Document, "NAZWA_DOK").setAsString(QStringLiteral("Faktura sprzedaży"));
        f(D::Document, "NUMER_DOK").setAsString(numerDok);
        f(D::Document, "DATA_DOK").setAsDate(QDate(2024, 3, 5));
        f(D::Document, "DATA_KS").setAsDate(QDate(2024, 3, 6));
        f(D::Document, "SYMBOL_DZIENNIKA").setAsString(QStringLiteral("SPR"));
        ds(D::Document).post();
        // With number 7 and three postings this gives account 201-7 the amounts 100, 200 and 300,
        // so rows can be told apart by amount.
        for (int i = 0; i < postings; ++i)
            AddPosting(QStringLiteral("201-%1").arg(number), 100.0 * (i + 1), 0);
    }
    // Writes under the current document. The credit account is fixed at 700 and the currency code
    // at PLN, whatever foreign amount is passed in.
    void AddPosting(const QString& kontoWn, double pln, double wal)
    {
        ds(D::Accounts).append();
        f(D::Accounts, "KONTO_WN").setAsString(kontoWn);
        f(D::Accounts, "KONTO_MA").setAsString(QStringLiteral("700"));
        f(D::Accounts, "KWOTA_PLN").setAsDouble(pln);
        f(D::Accounts, "KWOTA_WAL").setAsDouble(wal);
        f(D::Accounts, "KOD_WAL").setAsString(QStringLiteral("PLN"));
        ds(D::Accounts).post();
    }
    // Every posting of every document.
    int PostingCount()
    {
        // recordCount of the postings covers the current document alone, so the loop has to visit
        // the documents and add up. It leaves the document cursor at the end and does not restore
        // the earlier position.
        int count = 0;
        db::Dataset& documents = ds(D::Document);
        for (documents.first(); !documents.eof(); documents.next())
            count += ds(D::Accounts).recordCount();
        return count;
    }
    // Returns the numbers in data set order and, like PostingCount, moves the document cursor to
    // the end.
    QList<int> DocumentNumbers()
    {
        QList<int> numbers;
        db::Dataset& documents = ds(D::Document);
        for (documents.first(); !documents.eof(); documents.next())
            numbers << f(D::Document, "NUMER_KOLEJNY").asInt();
        return numbers;
    }

    // ---- IZxAccountedDoc -----------------------------------------------------------------
    void SetUserFlag1(bool) override {}
    bool GetUserFlag1() override { return false; }
    void SetUserFlag2(bool) override {}
    bool GetUserFlag2() override { return false; }
    db::Dataset* GetAccounts() override { return &ds(D::Accounts); }
    db::Dataset* GetKsiega() override { return &ds(D::KsiegaPodat); }
    db::Dataset* GetRyczalt() override { return &ds(D::Ryczalt); }
    // Records the request but leaves the data sets open, so a test can still read the rows
    // afterwards.
    void CloseDataSets() override { log << QStringLiteral("CloseDataSets"); }
    // Hands back an empty pointer: there is no source object behind this document.
    void GetAccountData(ZxPtr<IZxAccountData>& data) override { data.reset(); }
    db::Dataset* GetContacts() override { return &ds(D::Contact); }
    void DisableControls() override
    {
        // Goes up here and down in EnableControls, so zero at the end of a test means the calls
        // were balanced.
        ++disabled;
        dm.setControlsEnabled(false);
    }
    bool MakeAccounting(uint8_t docKind) override
    {
        // Logged before the callback runs, so the entry exists even if the callback throws. Kind
        // 32 is logged as "MakeAccounting 32".
        log << QStringLiteral("MakeAccounting %1").arg(docKind);
        // Without a callback the run counts as successful.
        return onMakeAccounting ? onMakeAccounting(docKind) : true;
    }
    db::Dataset* GetDocuments() override { return &ds(D::Document); }
    void EnableControls() override
    {
        --disabled;
        dm.setControlsEnabled(true);
    }
    db::Dataset* GetHeader() override
    {
        // Runs before the header is returned, which lets a test change the data or throw at that
        // moment.
        if (onGetHeader) onGetHeader();
        return &ds(D::Header);
    }
    bool IsReady() override { return true; }
    uint8_t LoadFromFile(const QString& fileName, bool) override
    {
        log << QStringLiteral("LoadFromFile ") + fileName;
        dm.Load(fileName);
        return 0;
    }
    void OpenDataSets() override { dm.OpenDataSets(); }
    void SetPattern(IZxAccountPattern* pattern) override
    {
        log << QStringLiteral("SetPattern");
        // Keeps just the fact that a pattern was given, not the pointer, so the fake does not hold
        // on to the pattern set.
        patternSet = pattern != nullptr;
    }
    bool DeleteDocument() override { return false; }
    int SaveToFile(const QString& fileName) override
    {
        log << QStringLiteral("SaveToFile ") + fileName;
        dm.Save(fileName);
        return 0;
    }
    db::Dataset* GetSettlements() override { return &ds(D::Settlements); }
    db::Dataset* GetPayments() override { return &ds(D::Payments); }
    void ClearPattern() override { log << QStringLiteral("ClearPattern"); }
    db::Dataset* GetVatRegister() override { return &ds(D::VatRegister); }
    db::Dataset* GetVatRegisterPos() override { return &ds(D::VatRegisterPos); }
    int GetFileVersion() override { return 14; }
    void GetOnShowReport(TZxShowReportHandler& handler) override { handler = onShowReport; }
    void SetOnShowReport(TZxShowReportHandler handler) override { onShowReport = std::move(handler); }
    void GetReport(ZxPtr<IZxAccountReport>& value) override { value = report; }
    void ShowReport() override
    {
        if (onShowReport) onShowReport();
    }
    void AddSelected(int number) override
    {
        // A number already selected is not added again, so GetSelectedCount counts distinct
        // documents.
        if (!selected.contains(number)) selected << number;
    }
    void RemoveSelected(int number) override { selected.removeAll(number); }
    bool IsSelected(int number) override { return selected.contains(number); }
    void ClearSelected() override { selected.clear(); }
    int GetSelectedCount() override { return int(selected.size()); }
    // An index outside the list gives -1 instead of failing.
    int GetSelected(int index) override { return selected.value(index, -1); }
    db::Dataset* GetProcedury() override { return &ds(D::Procedury); }
    db::Dataset* GetGTU() override { return &ds(D::GTU); }

    D dm;
    QStringList log;
    QList<int> selected;
    int disabled = 0;
    bool patternSet = false;
    TZxShowReportHandler onShowReport;
    ZxPtr<IZxAccountReport> report;
    std::function<bool(uint8_t kind)> onMakeAccounting;
    std::function<void()> onGetHeader;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        // The cast comes before the conversion to void*, because with two base classes the
        // interface part may sit at another address than the object itself.
        if (iid == IZxAccountedDoc::IID) {
            *obj = static_cast<IZxAccountedDoc*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }
};

} // namespace patternstest

// Source documents for posting-engine tests. The program's export and import
// engine holds data objects only for its own few kinds, so while the fixture
// lives a stand-in engine of its own answers INT_ZX_EXPORT_IMPORT: one data
// object per data kind the test fills, with the datasets (and their master and
// detail links) that the sibling modules' exchange files carry. A kind nobody
// filled has no data object, as in the program.
//
// Rows are field -> value maps; a detail row goes under the current row of its
// master, so a document is its header followed by its items and VAT rows. The
// shapes below add the common documents in one call each.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"

#include <QDate>
#include <QVariantMap>
#include <memory>

using FixtureRow = QVariantMap;

class AccountDataFixture
{
public:
    // Needs the plug-in registry (InitializeZxAPI); gives INT_ZX_EXPORT_IMPORT
    // back to the program's engine when it goes.
    AccountDataFixture();
    ~AccountDataFixture();
    AccountDataFixture(const AccountDataFixture&) = delete;
    AccountDataFixture& operator=(const AccountDataFixture&) = delete;

    // A dataset of a kind's data object (made on first use); throws for a kind
    // or index the fixture does not describe.
    db::Dataset& set(int kind, int index);
    // Appends a row under the current rows of the dataset's masters.
    void add(int kind, int index, const FixtureRow& values);
    // Appends a document (dataset 0); its "ID" is drawn when the row has none.
    int addDocument(int kind, FixtureRow header);
    // Makes the kind's data object without rows.
    void touch(int kind);

    // The source-document object as callers get it.
    ZxPtr<IZxAccountData> newAccountData();

    // ---- common shapes (amounts in złoty unless the row says otherwise) ----
    // A sale item: net, VAT, gross (złoty and, for a currency invoice, the document currency).
    static FixtureRow saleItem(double net, double vat, double gross, int article = 0);
    // A VAT-rate row: rate id, rate in percent, net, VAT, gross.
    static FixtureRow vatRow(int rateId, double rate, double net, double vat, double gross,
                             bool plnFields = true);
    // Kind 32: a sales invoice with its items and VAT-rate rows (dataset 2).
    int addSalesInvoice(const QString& number, const QList<FixtureRow>& items,
                        const QList<FixtureRow>& vatRows, FixtureRow header = {});
    // Kind 37: a purchase invoice; items carry "WARTOSC_ZAKUPU_NETTO_PLN" etc.
    int addPurchaseInvoice(const QString& number, const QList<FixtureRow>& items,
                           const QList<FixtureRow>& vatRows, FixtureRow header = {});
    // Kind 4: a sales correction; items carry the "_PRZED"/"_PO" pairs, VAT rows before (4) and after (5).
    int addSalesCorrection(const QString& number, const QList<FixtureRow>& items,
                           const QList<FixtureRow>& vatBefore, const QList<FixtureRow>& vatAfter,
                           FixtureRow header = {});
    // Kind 6: an advance invoice over ordered items (rate, ordered gross) with its VAT rows (dataset 4).
    int addAdvanceInvoice(const QString& number, double advanceGross, double advanceVat, double orderedGross,
                          const QList<std::pair<double, double>>& orderedItems,
                          const QList<FixtureRow>& vatRows, FixtureRow header = {});
    // Kind 11: a quick production with its RW items (dataset 1) and PW items (dataset 2); status 1 or 2.
    int addProduction(const QString& number, int status, const QList<double>& rwValues, double pwValue,
                      FixtureRow header = {});
    // Kind 20: a fixed-asset event document with one depreciation item
    // ("B" balance or "P" tax) and its cost places (name, analytic, percent).
    struct CostPlace
    {
        QString name, analytic;
        double percent;
    };
    int addDepreciation(const QString& number, double amount, const QList<CostPlace>& costPlaces,
                        const QString& kindOfDepreciation = QStringLiteral("B"));

    // ---- dictionaries ----
    // Kind 82: a contact; type 0 company (roles "a", "d", "o" letters in roles), 1 employee.
    void addContact(int id, const QString& shortName, int type, const QString& roles, int group = 0,
                    const FixtureRow& accounts = {});
    // Kind 83: a contact group with its analytics by role (keys "A", "D", "O", "P").
    void addContactGroup(int id, int parent, const QString& name, const QMap<QString, QString>& analytics);
    // Kind 44 and 43: goods groups and goods (with aliases: further ids of the same goods).
    void addGoodsGroup(int id, int parent, const QString& name, const QString& analytic);
    void addGoods(int id, int group, const QString& name, const QString& analytic,
                  const QList<int>& aliases = {});

private:
    class Engine;
    class KindData;
    ZxPtr<Engine> engine_;
};

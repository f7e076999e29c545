// TZxAccountReport: what went wrong in a posting run, collected per entity
// (document, contractor, article, VAT rate...) with every distinct problem
// found for it, served as IZxAccountReport under INT_ZX_ACCOUNT_REPORT (a new
// object per request). BuildAccountmentReport turns a collector into the
// report text under Polish headings; AccountmentReportLines gives the same
// lines without a window.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "plugins/ZxAggregObject.h"

#include <map>
#include <set>

class TZxAccountReport : public TZxAggregObject, public IZxAccountReport
{
public:
    static constexpr int GroupCount = 16;

    void AddError(uint8_t group, int number, int code, const QVariantList& values) override;
    int GetErrorCount(uint8_t group) override;
    bool HasErrors() override;
    void GetErrorValue(uint8_t group, int index, QVariant& value, int part) override;
    void ClearErrors() override;
    void AddWarning(uint8_t group, int number, int code, const QVariantList& values) override;
    int GetWarningCount(uint8_t group) override;
    bool HasWarnings() override;
    void GetWarningValue(uint8_t group, int index, QVariant& value, int part) override;
    void ClearWarnings() override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    struct Entry
    {
        QString name, text2, text3; // group 0: the description; group 3: text3 the number
        QVariant date;
        int docType = 0;
        QString message;
        std::set<int> parts; // the flags set, by the part number that reads them
    };
    using Key = std::pair<int, QString>;
    using Group = std::map<Key, Entry>;

    static Entry documentEntry(int code, const QVariantList& values, bool note);
    static QVariant valueOf(int group, const Entry& e, const Key& key, int part);

    Group errors_[GroupCount];
    Group notes_[GroupCount];
};

struct AccountReportLine
{
    enum Kind { Text, Heading, Subheading, Item } kind;
    QString text;
    bool operator==(const AccountReportLine&) const = default;
};

QList<AccountReportLine> AccountmentReportLines(IZxAccountReport& report);
void BuildAccountmentReport(IZxReportView* view, IZxAccountReport* report, const QString& title);
void AddReportHeading(IZxReportView& view, const QString& text);
void AddReportSubheading(IZxReportView& view, const QString& text);
void AddReportItem(IZxReportView& view, const QString& text);

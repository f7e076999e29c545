// The data module of one pattern set: seven datasets (header, id counters,
// patterns, posting positions, VAT rows, tax-book rows, lump-sum rows) over one
// XML document, and the upgrade of pattern files written in any earlier layout
// ("1.0" to "21.0") to the current "22.0", step by step, while they are read.
#pragma once

#include "patterns/ZxXmlDataModule.h"

#include <QStringList>
#include <functional>

class TZxAccountPatternDm : public TZxXmlDataModule
{
public:
    enum { Header, IDValues, Dokumenty, Dekrety, VatPos, Ksiega, Ryczalt };
    static const QString CurrentVersion; // "22.0"

    TZxAccountPatternDm();

    int NextID(const QString& fieldName, int step) { return nextId(fieldName, step); }
    void CheckHeader();
    void UpdateHeader();
    void CloseDataSets() { closeDataSets(); }
    void OpenDataSets() { openDataSets(); }
    void WriteMetadata();
    // Reads a file and upgrades it in memory; the file itself is not written.
    void LoadFromFile(const QString& fileName);
    // The rows as they stand, and the set put back to such rows (and to the
    // version its last load found). Restore throws when the rows cannot be read.
    QByteArray Snapshot();
    void Restore(const QByteArray& rows, const QString& loadedVersion);
    // The datasets reopened without the fields an older layout added.
    void Reset();

    // The version the last load found in the file ("" for a new set).
    const QString& loadedVersion() const { return loadedVersion_; }

    // A test hook: the upgrade step that starts from this version throws.
    QString failStepFrom;
    // Warnings of the upgrade (shown by the owner).
    std::function<void(const QString&)> onWarning;

    void Upgrade(const QString& fromVersion);

protected:
    void afterInsert(int index) override;

private:
    struct Step
    {
        const char* from;
        const char* to;
        void (TZxAccountPatternDm::*run)();
    };
    static const Step Steps[];

    void AddLegacyFields();
    void DropLegacyFields();
    void SaveAndReload();
    void setVersion(const QString& version);
    QString version();

    // Walks the patterns, and the rows of one kind under the current pattern.
    void eachPattern(const std::function<void()>& fn);
    void eachRow(int kind, const std::function<void()>& fn);
    int c(); // the stored DOC_TYPE plus one (layouts before 13.0)
    int docType();
    db::Field& f(int kind, const char* name);
    void setInt(int kind, const char* name, int value);
    void insertVatRow();

    void step1();
    void step3();
    void step4();
    void step5();
    void step6();
    void step7();
    void step8();
    void step9();
    void step10();
    void step11();
    void step12();
    void step13();
    void step14();
    void step15();
    void step16();
    void step17();
    void step19();
    void step20();
    void step21();
    void versionOnly() {}

    QStringList legacy_;
    QString loadingFile_;
    QString loadedVersion_;
};

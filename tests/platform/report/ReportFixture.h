// A memory table of numbered rows (NR, NAZWA, KWOTA, GRUPA) for the report tests,
// and a report over it with fixed bands: a row band of 5 mm on A4 portrait with
// 10 mm margins, page header 10 mm, column header 5 mm, page footer 10 mm.
#pragma once

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <unistd.h>

namespace rptest {

inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Row i (1-based): NR i, NAZWA "Pozycja i", KWOTA i * 1.5, GRUPA (i - 1) / perGroup + 1.
inline std::unique_ptr<db::MemTable> rows(int count, int perGroup = 10)
{
    auto t = std::make_unique<db::MemTable>();
    t->addField(QStringLiteral("NR"), db::FieldType::Integer);
    t->addField(QStringLiteral("NAZWA"), db::FieldType::String, 200);
    t->addField(QStringLiteral("KWOTA"), db::FieldType::Float);
    t->addField(QStringLiteral("GRUPA"), db::FieldType::Integer);
    t->open();
    for (int i = 1; i <= count; ++i) {
        t->append();
        t->fieldByName(QStringLiteral("NR")).setAsInt(i);
        t->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Pozycja %1").arg(i));
        t->fieldByName(QStringLiteral("KWOTA")).setAsDouble(i * 1.5);
        t->fieldByName(QStringLiteral("GRUPA")).setAsInt((i - 1) / perGroup + 1);
        t->post();
    }
    return t;
}

// Body space: 297 - 10 - 10 (margins) - 10 (header) - 5 (column header) - 10 (footer)
// = 252 mm; 50 rows of 5 mm and a title of 2 mm leave 0 mm on page 1.
struct ListReport
{
    explicit ListReport(db::Dataset* data)
    {
        r.dataset = data;
        r.printedAt = QDateTime(QDate(2024, 3, 31), QTime(8, 5, 0));
        auto* header = r.band(report::BandType::PageHeader);
        header->height = 10;
        header->addLabel(QStringLiteral("lblTytul"), QRectF(0, 0, 100, 5), QStringLiteral("Lista pozycji"));
        auto* columns = r.band(report::BandType::ColumnHeader);
        columns->height = 5;
        columns->addLabel(QStringLiteral("lblNr"), QRectF(0, 0, 20, 5), QStringLiteral("Nr"));
        detail = r.band(report::BandType::Detail);
        detail->height = 5;
        detail->addField(QStringLiteral("qrNr"), QRectF(0, 0, 20, 5), QStringLiteral("NR"));
        detail->addField(QStringLiteral("qrNazwa"), QRectF(20, 0, 80, 5), QStringLiteral("NAZWA"));
        auto* kwota =
            detail->addField(QStringLiteral("qrKwota"), QRectF(100, 0, 40, 5), QStringLiteral("KWOTA"));
        kwota->mask = QStringLiteral("### ### ##0.00");
        kwota->alignment = report::HAlign::Right;
        footer = r.band(report::BandType::PageFooter);
        footer->height = 10;
        footer->addSysData(QStringLiteral("qrStrona"), QRectF(150, 2, 40, 5),
                           report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
    }
    report::Report r;
    report::Band* detail = nullptr;
    report::Band* footer = nullptr;
};

// The texts an element printed on each page, page by page.
inline std::vector<QStringList> textsByPage(const report::PageStore& store, const QString& element)
{
    std::vector<QStringList> out;
    for (const report::Page& page : store.pages) {
        QStringList texts;
        for (const report::PageItem* item : page.itemsOf(element))
            texts << item->text;
        out.push_back(texts);
    }
    return out;
}

// Reports made while it lives keep `kept` pages in memory and put the others in
// page files in `folder`; the settings come back afterwards.
class PageFileSettings
{
public:
    PageFileSettings(int kept, const QString& folder)
        : kept_(report::pagesKeptInMemory()), folder_(report::pageFileFolder())
    {
        report::setPagesKeptInMemory(kept);
        report::setPageFileFolder(folder);
    }
    ~PageFileSettings()
    {
        report::setPagesKeptInMemory(kept_);
        report::setPageFileFolder(folder_);
    }

private:
    int kept_;
    QString folder_;
};

// The files of `folder` this process holds open (a page file is removed from its
// folder at once and lives on as an open descriptor).
inline int openFilesIn(const QString& folder)
{
    int count = 0;
    const QString prefix = folder + u'/';
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd).constData(),
                                     target, sizeof target);
        if (n > 0 && QFile::decodeName(QByteArray(target, int(n))).startsWith(prefix)) ++count;
    }
    return count;
}

inline bool allInPageFile(const report::PageStore& store)
{
    return std::all_of(store.pages.begin(), store.pages.end(),
                       [](const report::Page& p) { return p.inPageFile(); });
}

} // namespace rptest

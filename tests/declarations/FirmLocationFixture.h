// A firm location of its own for the declarations engine: a temporary folder
// opened as "dbFirm" of "ssnFirm" (the names the engine asks for) and brought to
// the firm catalogue, with statements to fill and read it.
#pragma once

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace zotest {

class FirmLocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        firm = std::make_unique<db::Database>(QStringLiteral("dbFirm"), QStringLiteral("ssnFirm"));
        firm->setFolder(temp.sub(QStringLiteral("firma")));
        firm->open(true);
        BringToCatalogue(*firm, LocationKind::Firm);
    }
    void TearDown() override { firm.reset(); }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(firm->connection(), sql);
        st.bindAll(params);
        st.exec();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(firm->connection(), sql);
        st.bindAll(params);
        return st.step() ? st.value(0) : QVariant();
    }
    // The rows of a statement, each as its columns joined by "|".
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(firm->connection(), sql);
        st.bindAll(params);
        QStringList out;
        while (st.step()) {
            QStringList cols;
            for (int i = 0; i < st.columnCount(); ++i)
                cols << (st.isNull(i) ? QStringLiteral("-") : st.value(i).toString());
            out << cols.join(u'|');
        }
        return out;
    }

    TempDir temp;
    std::unique_ptr<db::Database> firm;
};

} // namespace zotest

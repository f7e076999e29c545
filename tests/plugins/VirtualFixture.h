// Shared by the virtual dataset and XML adapter tests: one adapter, a folder
// for files, and helpers to write a file and to read the data document back.
#pragma once

#include "ZxFixture.h"

#include "platform/db/DataSource.h"
#include "plugins/RxXMLVirtualDataSetAdapter.h"
#include "plugins/uZxVirtualDataset.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QFile>

class VirtualFixture : public ZxFixture
{
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.sub(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The data document as it stands.
    QByteArray document()
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        adapter->SaveToStream(&b);
        return b.data();
    }
    void load(const QByteArray& text)
    {
        QBuffer b;
        b.setData(text);
        b.open(QIODevice::ReadOnly);
        adapter->LoadFromStream(&b);
    }
    // A dataset of the adapter with string fields of the names given.
    static void bind(TZxVirtualDataset& ds, const ZxPtr<TRxXMLVirtualDataSetAdapter>& a, const QString& root,
                     const QString& element)
    {
        ds.RootElementName = root;
        ds.ElementName = element;
        ds.SetAdapter(a);
    }

    zotest::TempDir dir;
    ZxPtr<TRxXMLVirtualDataSetAdapter> adapter{new TRxXMLVirtualDataSetAdapter};
};

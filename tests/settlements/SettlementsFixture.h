// Settlement items and allocations of the open year (2024) for the settlements
// window and its engine: items booked on chosen days, allocations that keep each
// item's open amount equal to its amount less its allocations, and the record
// selections the window marks in.
#pragma once

#include "WorkingSetFixture.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "settlements/windows/frmRozrach.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace zotest {

class SettlementsTest : public WorkingSetTest
{
protected:
    void SetUp() override
    {
        WorkingSetTest::SetUp();
        windows = std::make_unique<TDMWindows>(*DM);
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        SetMdiArea(area.get());
        area->show();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* w : area->subWindowList())
            w->widget()->close();
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        windows.reset();
        WorkingSetTest::TearDown();
    }

    // An item of a document booked on DataKs, open in full; due on DataPlat (invalid: none).
    int item(const QString& strona, const QString& konto, double kwota, const QDate& dataKs,
             const QString& numerDow = QStringLiteral("DOW"), const QDate& dataPlat = QDate(2024, 4, 30))
    {
        const int id = nextId(5);
        exec(rok(),
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) "
                 "values (?, 'N', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 'pozycja')"),
             {id, strona, dataPlat.isValid() ? QVariant(db::dateToStorage(dataPlat)) : QVariant(), numerDow,
              kwota, kwota, db::dateToStorage(dataKs), db::dateToStorage(dataKs), konto});
        return id;
    }
    // An allocation; both items' open amounts go down by it.
    int match(int idWn, int idMa, double kwota)
    {
        const int id = addRozrPoz(idWn, idMa, kwota);
        exec(rok(),
             QStringLiteral("update R00020QZ set KWOTAROZL = round(KWOTAROZL - ?, 2) where ID in (?, ?)"),
             {kwota, idWn, idMa});
        return id;
    }

    std::unique_ptr<TDMWindows> windows;
    std::unique_ptr<QMdiArea> area;
};

} // namespace zotest

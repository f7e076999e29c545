// Dictionary windows on an opened year: an MDI area to open list windows in,
// the data module's marks, and the account windows' slots registered.
#pragma once

#include "AccountsFixture.h"
#include "app/windows/DMWindows.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace zotest {

class KartotekaWindowTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        SetMdiArea(area.get());
        windows = std::make_unique<TDMWindows>(*dm);
        area->show();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget()) sub->widget()->close();
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        windows.reset();
        AccountsTest::TearDown();
    }
    db::Database& global() { return DMG->dbGlobal; }

    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<TDMWindows> windows;
};

} // namespace zotest

// Document list windows on an opened year: an MDI area to open them in and the
// data module's marks; every window still open is closed after the test.
#pragma once

#include "DocumentsFixture.h"
#include "app/windows/DMWindows.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace zotest {

class DocumentWindowTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        SetMdiArea(area.get());
        windows = std::make_unique<TDMWindows>(*dm);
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
        DocumentsTest::TearDown();
    }

    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<TDMWindows> windows;
};

} // namespace zotest

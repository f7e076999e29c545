// Dictionary windows on an opened year: an MDI area to open list windows in,
// the data module's marks, and the account windows' slots registered.
#pragma once

#include "AccountsFixture.h"
#include "app/windows/DMWindows.h"
#include "support/gui/DialogHandler.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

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

// Replaces what the edit holds by typed text, as a user would.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The text of the last message box shown; empty when none was.
inline QString lastMessageText(const DialogHandler& dialogs)
{
    return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
}

} // namespace zotest

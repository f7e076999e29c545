// Start-up's services: after registerAllServices() every services:: struct is
// walked slot by slot; a required slot called empty is a clear error.
#include "program/AllServices.h"
#include "services/Progress.h"
#include "services/Services.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every struct of services::, with the slots it lists.
template <class F> void forEveryStruct(F&& f)
{
    f("ui", services::ui());
    f("app", services::app());
    f("appWindows", services::appWindows());
    f("accounts", services::accounts());
    f("documents", services::documents());
    f("documentEditor", services::documentEditor());
    f("documentProgress", services::documentProgress());
    f("ledger", services::ledger());
    f("shell", services::shell());
    f("windows", services::windows());
    f("settlements", services::settlements());
    f("declarations", services::declarations());
    f("declarationForms", services::declarationForms());
    f("declarationLists", services::declarationLists());
    f("patterns", services::patterns());
    f("exchange", services::exchange());
    f("transfers", services::transfers());
    f("settlementCommands", services::settlementCommands());
    f("progress", services::progress());
}

TEST(AllServicesTest, StartUpFillsEveryRequiredSlot)
{
    registerAllServices();
    QStringList empty, required;
    forEveryStruct([&](const char* group, auto& slots) {
        slots.forEachSlot([&](const char* name, const auto& slot) {
            const QString full = QString::fromUtf8(group) + u'.' + QString::fromUtf8(name);
            if (services::isRequired(slot)) required << full;
            if (!slot) empty << full;
        });
    });
    EXPECT_FALSE(required.isEmpty());
    for (const QString& name : required)
        EXPECT_FALSE(empty.contains(name)) << name.toStdString();
    // The groups whose windows are all built are filled whole; the document
    // editor fills the load's progress box only while it loads.
    for (const char* whole :
         {"ui.", "app.", "appWindows.", "documents.", "documentEditor.", "transfers.", "progress."})
        EXPECT_TRUE(empty.filter(QString::fromUtf8(whole)).isEmpty())
            << empty.filter(QString::fromUtf8(whole)).join(u',').toStdString();
}

TEST(AllServicesTest, CallingAnEmptyRequiredSlotThrowsNamingIt)
{
    registerAllServices();
    auto& check = services::documents().checkDekret;
    check = nullptr;
    bool errorWn = false, errorMa = false;
    QString text;
    try {
        check(QStringLiteral("100"), QStringLiteral("200"), 1, errorWn, errorMa, text);
        ADD_FAILURE() << "an empty required slot was called without an error";
    } catch (const services::MissingService& e) {
        EXPECT_NE(std::string(e.what()).find("checkDekret"), std::string::npos) << e.what();
    }
    registerAllServices();
    EXPECT_TRUE(bool(services::documents().checkDekret));
}

} // namespace

// The edit views: a window that refuses the data, showing and binding accepted
// data, refreshing without data, the stored view's size limits and its inner view
// answering for the outer object, and the caption of a fresh view.
#include "ui/ZxEditView.h"

#include "ZxTestData.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DataSourceComponent.h"
#include "plugins/ZxAPI.h"
#include "support/gui/DialogHandler.h"
#include "ui/edParent.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// A window that takes only data while `accepting`, saying why not.
class TfrmEdPicky : public TfrmEdParent
{
public:
    TfrmEdPicky() { FormCreate(); }
    bool AcceptData(const ZxPtr<IUnknown>&, QString& Msg) override
    {
        // Msg is written on a refusal only; when the data is accepted the caller's string stays as
        // it was.
        if (!accepting) Msg = refusal;
        return accepting;
    }
    bool accepting = true;
    QString refusal;
};

class ZxEditViewTest : public zotest::GuiTest
{
protected:
    // Paired with FinalizeZxAPI in TearDown, so every test starts with the API freshly
    // initialised.
    void SetUp() override { InitializeZxAPI(); }
    void TearDown() override
    {
        // The order matters: releasing the view leaves its window waiting for a deferred delete,
        // and no event loop runs here to carry it out, so it is sent by hand. The window is thus
        // gone before the API is finalised.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }
    // Returns a plain pointer; the fixture's view member holds the reference, so the pointer is
    // good until view is reset.
    IZxView* make(const QString& name = QStringLiteral("TZxPatternVat"))
    {
        form = new TfrmEdPicky;
        view = new TZxEditView(form, nullptr, name);
        return view.get();
    }

    // Becomes null by itself when the window is destroyed, which lets a test check that the view
    // released it.
    QPointer<TfrmEdPicky> form;
    ZxPtr<TZxEditView> view;
};

TEST_F(ZxEditViewTest, ARefusedShowReturnsThreeAndSaysWhyOnlyWhenAsked)
{
    IZxView* v = make();
    form->accepting = false;
    form->refusal = QStringLiteral("Brak danych do edycji.");
    const ZxPtr<IUnknown> data(static_cast<IZxEditData*>(new FakeEditData));

    dialogs.answer(mrOk);
    // 3 is the result for refused data. The edit window itself never opens, as the empty dialog
    // list further down confirms; the queued mrOk answers the message box.
    EXPECT_EQ(v->ShowViewModal(data), 3);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, form->refusal);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Informacja"));
    EXPECT_EQ(dialogs.messages()[0].request.icon, services::MessageIcon::Information);
    EXPECT_EQ(view->GetMessage(), form->refusal);

    // Silences the box but not the refusal: the result is still 3.
    view->SetShowMessages(false);
    EXPECT_EQ(v->ShowViewModal(data), 3);
    form->refusal.clear(); // nothing to say: no box either
    view->SetShowMessages(true);
    EXPECT_EQ(v->ShowViewModal(data), 3);
    // Still the one box from the first call: neither the silenced refusal nor the one without a
    // text added another.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(v->GetData());
    EXPECT_TRUE(dialogs.dialogs().empty());

    QString message;
    form->refusal = QStringLiteral("Nie.");
    // Asked directly, the view hands back the window's answer and its reason through the out
    // parameter.
    EXPECT_FALSE(view->AcceptData(data, message));
    EXPECT_EQ(message, QStringLiteral("Nie."));
}

TEST_F(ZxEditViewTest, AnAcceptedModalShowBindsTheDataForItsRunOnly)
{
    IZxView* v = make();
    db::MemTable rows;
    rows.addField(QStringLiteral("ID"), db::FieldType::Integer);
    rows.open();
    const ZxPtr<FakeEditData> data(new FakeEditData);
    data->dataset = &rows;
    // The same interface pointer is passed in and compared below, so the checks are about
    // identity, not equal contents.
    const ZxPtr<IUnknown> unknown(static_cast<IZxEditData*>(data.get()));
    // The binding has to be checked from inside the handler, because it is gone once ShowViewModal
    // returns.
    dialogs.answerDialog([&](QDialog&) {
        EXPECT_EQ(form->EditedData, unknown);
        EXPECT_EQ(v->GetData(), unknown);
        EXPECT_EQ(form->dseData->dataSet(), &rows);
        EXPECT_EQ(form->btnOK->text(), QStringLiteral("Zapisz"));
        form->btnCancel->click();
    });
    EXPECT_EQ(v->ShowViewModal(unknown), mrCancel);
    EXPECT_FALSE(form->EditedData);
    EXPECT_FALSE(v->GetData());
    // rows is a local and dies at the end of this test, while the window lives until TearDown, so
    // the data source must let go of it here.
    form->dseData->setDataSet(nullptr);
}

TEST_F(ZxEditViewTest, RefreshWithoutDataSaysSo)
{
    IZxView* v = make();
    dialogs.answer(mrOk);
    // No data was ever shown in this view, so Refresh reports that in an error box, which the
    // queued answer closes.
    v->Refresh();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("No data."));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.messages()[0].request.icon, services::MessageIcon::Error);
}

TEST_F(ZxEditViewTest, AFreshViewNamesItsWindowAndPassesCallsOn)
{
    IZxView* v = make();
    view->Initialize();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zomu Vanta"));
    EXPECT_EQ(v->GetViewName(), QStringLiteral("TZxPatternVat"));
    v->SetTitle(QStringLiteral("Pozycja"));
    // SetTitle writes to the label inside the window, not to the window's title bar.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Pozycja"));
    EXPECT_EQ(v->FindComponent(QStringLiteral("btnOK")), form->btnOK);
    // Cast by way of IZxView, because an object with several interfaces may have more than one
    // IUnknown address.
    EXPECT_EQ(form->ViewIdentity(), static_cast<IUnknown*>(static_cast<IZxView*>(view.get())));

    // The view's end releases its window.
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(ZxEditViewTest, TheStoredViewKeepsTheLimitsAndAnswersForItsInnerView)
{
    auto* window = new TfrmEdPicky;
    const ZxPtr<TZxStoredEditView> stored(
        new TZxStoredEditView(window, nullptr, QStringLiteral("TZxPatternVat")));
    const ZxPtr<IZxSizeConstraints> limits =
        Supports<IZxSizeConstraints>(static_cast<IZxStoredView*>(stored.get()));
    ASSERT_TRUE(limits);
    // 0 stands for no limit, both when read from a fresh view and when set again below.
    EXPECT_EQ(limits->GetConstraint(0), 0); // no maximum height
    limits->SetConstraint(0, 500);
    limits->SetConstraint(3, 200);
    // An unknown kind is ignored, and reading it back gives 0.
    limits->SetConstraint(4, 99); // not a kind: nothing
    EXPECT_EQ(limits->GetConstraint(0), 500);
    // The limit is not just stored; kind 0 reaches the window as its maximum height.
    EXPECT_EQ(window->maximumHeight(), 500);
    EXPECT_EQ(limits->GetConstraint(3), 200);
    EXPECT_EQ(limits->GetConstraint(4), 0);
    limits->SetConstraint(0, 0);
    EXPECT_EQ(limits->GetConstraint(0), 0);

    // The inner view's questions go to the outer object.
    IZxView* inner = stored->View();
    // Asked for an interface of the outer object, the inner view finds it; the next check goes the
    // other way, and the outer object hands out the inner view itself.
    EXPECT_TRUE(Supports<IZxStoredView>(static_cast<IUnknown*>(inner)));
    const ZxPtr<IZxView> outerView = Supports<IZxView>(static_cast<IZxStoredView*>(stored.get()));
    EXPECT_EQ(outerView.get(), inner);
    stored->Initialize();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zomu Vanta"));
}

} // namespace

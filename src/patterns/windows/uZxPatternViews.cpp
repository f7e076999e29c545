// The makers of the pattern views: a new window under a new view per request.
#include "patterns/windows/uZxPatternViews.h"

#include "patterns/uZxAccountPattern.h"
#include "patterns/windows/ZxPatternView.h"
#include "patterns/windows/uZxAPKsiegaPodatkowaEd.h"
#include "patterns/windows/uZxAccountPatternEd.h"
#include "patterns/windows/uZxAccountPatternListBr.h"
#include "patterns/windows/uZxAccountPatternPositionEd.h"
#include "patterns/windows/uZxAccountPatternRyczaltEd.h"
#include "patterns/windows/uZxPatternVatEd.h"
#include "ui/ZxEditView.h"

namespace {

// Supplies the functions through which the pattern windows are created on request.
// RegisterPatternViewMakers ties an interface id to a maker, and registering builds no window; a
// call of the maker creates a new form and a new view around it. Five views come from the newView
// template, while the VAT row has its own maker.
template <class View, class Form> ZxPtr<IUnknown> newView()
{
    return ZxPtr<IUnknown>(static_cast<IZxView*>(new View(new Form)));
}

// The VAT form sits in the stored edit view, so it gets its pattern set from the edited data and
// not from a typed view. The cast selects the interface through which the object is held.
ZxPtr<IUnknown> newVatView()
{
    return ZxPtr<IUnknown>(static_cast<IZxAggregate*>(
        new TZxStoredEditView(new TZxPatternVatFrm, nullptr, QStringLiteral("TZxPatternVat"))));
}

} // namespace

void RegisterPatternViewMakers()
{
    SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_VIEW, newView<TZxAccountPatternView, TZxAccountPatternFrm>);
    SetPatternObjectMaker(INT_ZX_PATTERN_VAT_VIEW, newVatView);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW,
                          newView<TZxAccountPatternListView, TZxAccountPatternListFrm>);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW,
                          newView<TZxAccountPatternPositionView, TZxAccountPatternPositionFrm>);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW,
                          newView<TZxAccountKsiegaView, TZxAPKsiegaPodatkowaFrm>);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW,
                          newView<TZxAccountRyczaltView, TZxAccountPatternRyczaltFrm>);
}

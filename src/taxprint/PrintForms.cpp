/*
 * Keeps the made pages in one list that runs parallel to pageLayouts(), so the indices of a form
 * set serve for both. The pages of a set are created first, then given their dataset, then
 * prepared, and only then is a report worth fetching. The steps after creation skip empty slots.
 */
#include "taxprint/PrintForms.h"

#include "taxprint/PageCatalogue.h"
#include "taxprint/RepPage.h"

#include <vector>

namespace taxprint {

namespace {

// One slot per page class; nothing is made when the library loads.
std::vector<TfrmRepPage*>& pageSlots()
{
    // The list is sized once and keeps its length, since freeing only empties slots; indices and
    // references into it stay valid.
    static std::vector<TfrmRepPage*> pages;
    if (pages.empty()) pages.assign(pageLayouts().size(), nullptr);
    return pages;
}

} // namespace

void CreateForms(qint32 formSet)
{
    const FormSet* set = findFormSet(formSet);
    if (!set) return;
    for (int index : set->pages) {
        // A reference, so that the new page lands in the shared list. If the constructor throws,
        // the slot stays empty.
        TfrmRepPage*& slot = pageSlots()[size_t(index)];
        if (!slot) slot = new TfrmRepPage(pageLayouts()[size_t(index)]);
    }
}

void SetDataSet(qint32 formSet, db::Dataset* dataSet)
{
    const FormSet* set = findFormSet(formSet);
    if (!set) return;
    for (int index : set->pages) {
        TfrmRepPage* page = pageSlots()[size_t(index)];
        if (!page) continue;
        if (page->hasPageDataSet())
            page->PageDataSet = dataSet;
        else
            page->QReport()->setDataSet(dataSet);
    }
}

void Prepare(qint32 formSet)
{
    const FormSet* set = findFormSet(formSet);
    if (!set) return;
    for (int index : set->pages) {
        TfrmRepPage* page = pageSlots()[size_t(index)];
        if (!page) continue;
        // An argument of 0 is a real one, hence the test for not negative. An exception from a
        // fill ends the loop, leaving the later pages of the set unprepared.
        if (page->layout().family == PageFamily::Cit)
            page->BindDataSet();
        else if (set->fillArgument >= 0)
            page->Fill(set->fillArgument);
        else
            page->Fill();
    }
}

report::Report* GetQReport(qint32 formSet, qint32 page)
{
    const FormSet* set = findFormSet(formSet);
    // Pages count from 1, so page 1 is the first index of the set.
    if (!set || page < 1 || page > qint32(set->pages.size())) return nullptr;
    TfrmRepPage* p = pageSlots()[size_t(set->pages[size_t(page - 1)])];
    return p ? p->QReport() : nullptr;
}

void FreeForms()
{
    for (TfrmRepPage*& slot : pageSlots()) {
        // Emptied before the page goes, so that nothing reaches a page being freed.
        TfrmRepPage* page = slot;
        slot = nullptr;
        delete page;
    }
}

TfrmRepPage* PageObject(const QString& className)
{
    const int index = pageIndex(className);
    // The -1 must be caught before the cast, which would turn it into a huge index.
    return index < 0 ? nullptr : pageSlots()[size_t(index)];
}

int ExistingPageCount()
{
    int n = 0;
    for (const TfrmRepPage* page : pageSlots())
        n += page ? 1 : 0;
    return n;
}

} // namespace taxprint

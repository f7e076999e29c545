#include "app/PrintPit5Library.h"

#include "app/GlobalRoutines.h"
#include "platform/report/Report.h"
#include "platform/sys/Library.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The five exports, as the library declares them.
using CreateFormsFn = void (*)(std::int32_t);
using SetDataSetFn = void (*)(std::int32_t, db::Dataset*);
using PrepareFn = void (*)(std::int32_t);
using GetQReportFn = report::Report* (*)(std::int32_t, std::int32_t);
using FreeFormsFn = void (*)();

QString& folderSetting()
{
    static QString folder;
    return folder;
}

} // namespace

struct TPrintPit5Library::Exports
{
    sys::Library library;
    CreateFormsFn createForms = nullptr;
    SetDataSetFn setDataSet = nullptr;
    PrepareFn prepare = nullptr;
    GetQReportFn getQReport = nullptr;
    FreeFormsFn freeForms = nullptr;

    bool complete() const { return createForms && setDataSet && prepare && getQReport && freeForms; }
    void clear()
    {
        createForms = nullptr;
        setDataSet = nullptr;
        prepare = nullptr;
        getQReport = nullptr;
        freeForms = nullptr;
        library.unload();
    }
};

QString TPrintPit5Library::FileName()
{
    return sys::Library::fileNameFor(QStringLiteral("ZoPrintPit5"));
}

QString TPrintPit5Library::Folder()
{
    return folderSetting().isEmpty() ? sys::Library::programFolder() : folderSetting();
}

void TPrintPit5Library::SetFolder(const QString& folder)
{
    folderSetting() = folder;
}

TPrintPit5Library::TPrintPit5Library() : exports_(std::make_unique<Exports>()) {}

TPrintPit5Library::~TPrintPit5Library()
{
    Release();
}

bool TPrintPit5Library::Load()
{
    if (Loaded()) return true;
    Exports& e = *exports_;
    // The pages hand texts and fonts to the preview and the printer: the library's
    // code and constant data stay mapped after it is released, so that no copy of
    // a printed text can outlive them.
    if (!e.library.load(Folder(), FileName(), sys::Library::Unload::KeepMapped)) return false;
    e.createForms = e.library.resolveAs<CreateFormsFn>("CreateForms");
    e.setDataSet = e.library.resolveAs<SetDataSetFn>("SetDataSet");
    e.prepare = e.library.resolveAs<PrepareFn>("Prepare");
    e.getQReport = e.library.resolveAs<GetQReportFn>("GetQReport");
    e.freeForms = e.library.resolveAs<FreeFormsFn>("FreeForms");
    // Every export is checked before the first call: a library without one of
    // them is not used at all.
    if (!e.complete()) {
        e.clear();
        return false;
    }
    return true;
}

bool TPrintPit5Library::Loaded() const
{
    return exports_->library.isLoaded() && exports_->complete();
}

int TPrintPit5Library::PrintFormSet(std::int32_t FormSet, db::Dataset* DataSet,
                                    const std::function<void(report::Report& Page, int PageNumber)>& AddPage)
{
    if (!Loaded()) return 0;
    const Exports& e = *exports_;
    e.createForms(FormSet);
    e.setDataSet(FormSet, DataSet);
    e.prepare(FormSet);
    // The library answers null past the set's last page.
    int pages = 0;
    for (std::int32_t n = 1;; ++n) {
        report::Report* page = e.getQReport(FormSet, n);
        if (!page) break;
        SetReportMargins(*page);
        pages = n;
    }
    for (int n = 1; n <= pages; ++n)
        if (report::Report* page = e.getQReport(FormSet, n); page && AddPage) AddPage(*page, n);
    return pages;
}

void TPrintPit5Library::Release()
{
    if (!exports_ || !Loaded()) return;
    // Windows that showed the pages and were closed meanwhile go first.
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    exports_->freeForms();
    exports_->clear();
}

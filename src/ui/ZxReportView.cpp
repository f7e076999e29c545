// The report view and the line collector. The collector numbers headings, items,
// sub-items and details across the whole report, so the numbers are unique keys;
// its tree orders the entries by key, part by part and a shorter key first, which
// lists an item added later under an earlier heading where it belongs.
#include "ui/ZxReportView.h"

#include "plugins/ZxSortedTree.h"
#include "ui/WindowUtils.h"
#include "ui/uZxProgressForm.h"
#include "ui/uZxReportWindowBr.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTextEdit>
#include <optional>

// ---- TZxReportView ------------------------------------------------------------------

TZxReportView::TZxReportView(IUnknown* controller) : TZxAggregObject(controller), window_(new TZxReportFrm) {}

TZxReportView::~TZxReportView()
{
    if (!window_) return;
    // A window still inside showModal must outlive that call, so its deletion waits for the event
    // loop; otherwise it goes at once.
    if (window_->isShowingModal())
        window_->deleteLater();
    else
        delete window_.data();
}

TZxReportFrm* TZxReportView::Window() const
{
    return window_;
}

bool TZxReportView::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxReportView::IID) {
        *obj = static_cast<IZxReportView*>(this);
        return true;
    }
    if (iid == IZxView::IID) {
        *obj = static_cast<IZxView*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

void TZxReportView::SetFont(const QFont& font, const QColor& color, int indent, int alignment, bool bullet)
{
    if (!window_) return;
    // A reference, so the window's current attributes change in place and apply to each later
    // AddLine and AddEmptyLines.
    TZxReportAttributes& a = window_->Current;
    a.FontName = font.family();
    a.Color = color;
    // A font sized in pixels reports a point size of -1; the former size is then kept.
    a.Size = font.pointSize() > 0 ? font.pointSize() : a.Size;
    // The style is a bit set: bold 1, italic 2, underline 4, strike-out 8. Bold with underline is
    // 1 + 4 = 5, the value of kBoldUnderline.
    a.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
              (font.strikeOut() ? 8 : 0);
    a.Indent = indent;
    a.Alignment = alignment;
    a.Bullet = bullet;
}

void TZxReportView::SetFontAttributes(const QColor& color, int size, int alignment, bool bullet, int indent,
                                      const QString& fontName, int style)
{
    if (!window_) return;
    // The braces fill the fields in their declared order, which differs from the order of the
    // parameters; a field moved in TZxReportAttributes must be moved here and in AddFormattedLine
    // as well.
    window_->Current = {fontName, color, size, style, alignment, bullet, indent};
}

int TZxReportView::AddLine(const QString& text)
{
    return window_ ? window_->WriteLine(text, window_->Current) : -1;
}

int TZxReportView::AddLineDefault(const QString& text, int alignment, bool bullet, int indent)
{
    // Takes the attributes from MemoAttributes, so a font set by SetFont has no effect on this
    // line.
    return window_ ? window_->WriteLine(text, TZxReportFrm::MemoAttributes(alignment, bullet, indent)) : -1;
}

int TZxReportView::AddFormattedLine(const QString& text, const QColor& color, int alignment, bool bullet,
                                    int indent, const QString& fontName, int style, int size)
{
    return window_ ? window_->WriteLine(text, {fontName, color, size, style, alignment, bullet, indent}) : -1;
}

void TZxReportView::AddLines(const QStringList& lines)
{
    for (const QString& line : lines)
        AddLine(line);
}

void TZxReportView::AddLinesDefault(const QStringList& lines, int alignment, bool bullet, int indent)
{
    for (const QString& line : lines)
        AddLineDefault(line, alignment, bullet, indent);
}

void TZxReportView::AddFormattedLines(const QStringList& lines, const QColor& color, int alignment,
                                      bool bullet, int indent, const QString& fontName, int style, int size)
{
    for (const QString& line : lines)
        AddFormattedLine(line, color, alignment, bullet, indent, fontName, style, size);
}

void TZxReportView::AddEmptyLines(int count)
{
    // A blank line is written as one space in the current font. A count of zero or less writes
    // nothing, and the window is tested again before each line.
    for (int i = 0; window_ && i < count; ++i)
        window_->WriteLine(QStringLiteral(" "), window_->Current);
}

void TZxReportView::AddEmptyLinesSized(int count, int fontSize)
{
    for (int i = 0; window_ && i < count; ++i) {
        // Works on a copy, so the special size does not leak into later lines.
        TZxReportAttributes sized = window_->Current;
        sized.Size = fontSize;
        window_->WriteLine(QStringLiteral(" "), sized);
    }
}

void TZxReportView::SetHeader(const QString& text)
{
    if (window_) window_->lblHeader->setText(text);
}

void TZxReportView::SetHelpContext(int value)
{
    if (window_) window_->helpContext = value;
}

void TZxReportView::SetWordWrap(bool value)
{
    if (window_) window_->redtReport->setLineWrapMode(value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TZxReportView::SaveToFile(const QString& fileName)
{
    if (window_) window_->SaveToFile(fileName);
}

void TZxReportView::Clear()
{
    if (window_) window_->ClearLines();
}

bool TZxReportView::IsEmpty()
{
    return !window_ || window_->LineCount() == 0;
}

int TZxReportView::GetLineCount()
{
    return window_ ? window_->LineCount() : 0;
}

void TZxReportView::AddTableRow(const QStringList& texts, const QList<QColor>& colors,
                                const QList<int>& sizes, const QList<int>& styles,
                                const QStringList& fontNames)
{
    if (window_) window_->WriteTableRow(texts, colors, sizes, styles, fontNames);
}

void TZxReportView::CloseView()
{
    if (window_) window_->Close();
}

QWidget* TZxReportView::GetForm()
{
    return window_;
}

QObject* TZxReportView::FindComponent(const QString& name)
{
    // findChild treats a null name as matching any child, so an empty name is answered before the
    // search.
    if (!window_ || name.isEmpty()) return nullptr;
    return window_->findChild<QObject*>(name);
}

bool TZxReportView::IsVisible()
{
    return window_ && window_->isVisible();
}

void TZxReportView::Refresh()
{
    if (!window_) return;
    window_->update();
    QCoreApplication::processEvents();
}

void TZxReportView::SetCaption(const QString& caption)
{
    if (window_) window_->setWindowTitle(caption);
}

void TZxReportView::ShowView(const ZxPtr<IUnknown>&)
{
    if (window_) window_->show();
}

int TZxReportView::ShowViewModal(const ZxPtr<IUnknown>&)
{
    return window_ ? window_->showModal() : -1;
}

void TZxReportView::RefreshData()
{
    if (window_) window_->update();
}

void TZxReportView::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (window_ && window_->onKeyDown) window_->onKeyDown(key, shift);
}

// ---- TZxRaportDane ------------------------------------------------------------------

namespace {

constexpr int kLargeTreeBlock = 500;
constexpr int kTahomaHeading = 10;
constexpr int kTahomaLine = 8;
constexpr int kBoldUnderline = 5;
const QString kTahoma = QStringLiteral("Tahoma");

// Builds a tree key with one part per level: {2} is a heading, {2, 5} an item under it, {2, 5, 7}
// a sub-item and {2, 5, 7, 1} a detail.
QVariantList keyOf(std::initializer_list<int> parts)
{
    QVariantList key;
    for (int part : parts)
        key << part;
    return key;
}

ZxPtr<IZxReportView> newReportView()
{
    // Without ZxAPI or a registered view the result is empty, and each of the report methods below
    // then returns without doing anything.
    if (!ZxAPI) return {};
    return Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
}

} // namespace

TZxRaportDane::TZxRaportDane(IUnknown* controller) : TZxAggregObject(controller)
{
    tree_ = CreateSortedTree();
    // Made outside the registry (tests), the collector keeps a tree of its own.
    if (!tree_) tree_ = new TZxSortedTree(kLargeTreeBlock);
    Clear();
}

TZxRaportDane::~TZxRaportDane()
{
    // The tree holds bare pointers into entries_, so it is emptied while the entries still exist.
    tree_->Clear();
}

bool TZxRaportDane::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxRaportDane::IID) {
        *obj = static_cast<IZxRaportDane*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

void TZxRaportDane::Clear()
{
    // Same order as in the destructor: first the pointers, then the entries. The counters restart
    // with them, so numbers handed out before a Clear no longer name anything.
    tree_->Clear();
    entries_.clear();
    headings_ = items_ = subItems_ = details_ = 0;
}

TZxRaportEntry* TZxRaportDane::add(const QVariantList& key, int32_t level, const QString& text,
                                   const QColor& color, bool italic)
{
    // The text is cut to MaxText characters. The tree keeps the address of the new element, so
    // entries_ has to be a container that leaves its elements in place as it grows.
    entries_.push_back({level, false, text.left(TZxRaportEntry::MaxText), color, italic});
    TZxRaportEntry* entry = &entries_.back();
    // The keys are new numbers, so the tree never refuses one.
    tree_->AddOwned(key, entry, nullptr);
    return entry;
}

void TZxRaportDane::markBold(const QVariantList& parentKey)
{
    // A key without an entry changes nothing.
    if (auto* parent = static_cast<TZxRaportEntry*>(tree_->Find(parentKey))) parent->Bold = true;
}

int TZxRaportDane::AddLine(const QString& text, const QColor& color)
{
    ++headings_;
    add(keyOf({headings_}), TZxRaportEntry::Heading, text, color, false);
    return headings_;
}

int TZxRaportDane::AddValueLine(const QString& text, int heading, const QColor& color)
{
    ++items_;
    // -1 means the latest heading. With headings 1 and 2 and items {1, 1} and {2, 2} present, a
    // new item for heading 1 gets {1, 3} and so sorts before heading {2}.
    add(keyOf({heading == -1 ? headings_ : heading, items_}), TZxRaportEntry::Item, text, color, false);
    return items_;
}

int TZxRaportDane::AddEntry(const QString& text, int item, const QColor& color, bool italic)
{
    ++subItems_;
    // -1 means the latest item. The key's first part is always the latest heading; only the item
    // can be chosen by the caller.
    const int parent = item == -1 ? items_ : item;
    add(keyOf({headings_, parent, subItems_}), TZxRaportEntry::SubItem, text, color, italic);
    // An item with sub-items stands out in the report: render draws it bold.
    markBold(keyOf({headings_, parent}));
    return subItems_;
}

int TZxRaportDane::AddEntryEx(const QString& text, int subItem, const QColor& color, bool italic)
{
    ++details_;
    const int parent = subItem == -1 ? subItems_ : subItem;
    // Heading and item are the latest ones here, and subItem sets only the third part of the key.
    add(keyOf({headings_, items_, parent, details_}), TZxRaportEntry::Detail, text, color, italic);
    markBold(keyOf({headings_, items_, parent}));
    return details_;
}

int TZxRaportDane::Count() const
{
    return tree_->Count();
}

const TZxRaportEntry& TZxRaportDane::Entry(int index) const
{
    // The index is a position in key order, not a number returned by the Add methods, and must lie
    // below Count(). The reference holds until Clear.
    return *static_cast<const TZxRaportEntry*>(tree_->GetData(index));
}

QVariantList TZxRaportDane::Key(int index) const
{
    QVariantList key;
    // The tree gives no key length, so parts are read until an invalid one marks the end.
    for (int pos = 0;; ++pos) {
        const QVariant part = tree_->GetKeyPart(index, pos);
        if (!part.isValid()) break;
        key << part;
    }
    return key;
}

// Writes the entries in key order, which puts a heading before its items and an item before its
// sub-items. The full form adds details and italics; the short one leaves both out. The view is
// cleared first, so it holds this report alone.
void TZxRaportDane::render(IZxReportView& view, bool full, TZxProgressForm* progress)
{
    view.SetHeader(title_);
    view.Clear();
    // Stands for no entry yet, so a leading item gets no blank line before it.
    int previous = -1;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const TZxRaportEntry& e = Entry(i);
        const int style = full && e.Italic ? 2 : 0;
        switch (e.Level) {
        case TZxRaportEntry::Heading:
            view.AddEmptyLinesSized(1, kTahomaHeading);
            view.AddFormattedLine(e.Text, e.Color, 0, false, 5, kTahoma, kBoldUnderline, kTahomaHeading);
            view.AddEmptyLinesSized(1, kTahomaHeading);
            break;
        case TZxRaportEntry::Item:
            // Separates an item from the block of sub-items above it; items that follow each other
            // directly stay close together.
            if (previous == TZxRaportEntry::SubItem || (full && previous == TZxRaportEntry::Detail))
                view.AddEmptyLinesSized(1, kTahomaHeading);
            // Bold replaces the italic style here rather than being added to it.
            view.AddFormattedLine(e.Text, e.Color, 0, true, 10, kTahoma, e.Bold ? 1 : style, kTahomaLine);
            break;
        case TZxRaportEntry::SubItem:
            view.AddFormattedLine(e.Text, e.Color, 0, false, 25, kTahoma, style, kTahomaLine);
            break;
        case TZxRaportEntry::Detail:
            if (full) view.AddFormattedLine(e.Text, e.Color, 0, false, 40, kTahoma, style, kTahomaLine);
            break;
        default:
            break;
        }
        previous = e.Level;
        // The progress window's "Przerwij" ends the writing; what was written is shown.
        if (progress && progress->Step()) break;
    }
}

void TZxRaportDane::ShowWithProgress(bool withProgress)
{
    const ZxPtr<IZxReportView> report = newReportView();
    const ZxPtr<IZxView> view = Supports<IZxView>(report);
    // Both interfaces are needed, one for writing the lines and the other for showing the window.
    if (!report || !view) return;
    // The progress window is created only on request; render accepts a null pointer in its place.
    std::optional<TZxProgressForm> progress;
    if (withProgress) {
        progress.emplace();
        progress->setMoznaPrzerwac(true);
        progress->setOpis(QStringLiteral("Tworzenie raportu z przebiegu operacji."));
        progress->Start(0, Count());
    }
    render(*report, true, progress ? &*progress : nullptr);
    EndWaitCursor(true);
    // The progress window has to be gone before the report opens, since ShowViewModal returns only
    // when the user is done with the report.
    if (progress) {
        progress->Finish();
        progress.reset();
    }
    view->ShowViewModal({});
    view->HideView();
    QCoreApplication::processEvents();
}

void TZxRaportDane::ShowReport()
{
    const ZxPtr<IZxReportView> report = newReportView();
    const ZxPtr<IZxView> view = Supports<IZxView>(report);
    if (!report || !view) return;
    render(*report, false, nullptr);
    EndWaitCursor(true);
    // ShowView returns at once, and a TZxReportView deletes its window when it is destroyed. This
    // member keeps the view alive after the local references end; the next ShowReport replaces it.
    shownView_ = view;
    view->ShowView({});
}

// Writes the short form to fileName and shows no window. The view serves only as the writer and is
// held by nothing but the local reference.
void TZxRaportDane::ShowReportFrom(const QString& fileName)
{
    const ZxPtr<IZxReportView> report = newReportView();
    if (!report) return;
    render(*report, false, nullptr);
    EndWaitCursor(true);
    report->SaveToFile(fileName);
    QCoreApplication::processEvents();
}

// ---- Factories ----------------------------------------------------------------------

void RegisterZxReportViewFactories()
{
    if (!ZxAPI) return;
    // Each request makes a new object, so reports share neither windows nor entries. newReportView
    // depends on this registration, which therefore has to come before the first report.
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>& intf) { intf = new TZxReportView; }, INT_ZX_REPORT_VIEW, false,
                           false);
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>& intf) { intf = new TZxRaportDane; }, INT_ZX_REPORT_VIEW_DATA,
                           false, false);
}

void UnregisterZxReportViewFactories()
{
    if (!ZxAPI) return;
    ZxAPI->UnregisterFactory(INT_ZX_REPORT_VIEW);
    ZxAPI->UnregisterFactory(INT_ZX_REPORT_VIEW_DATA);
}

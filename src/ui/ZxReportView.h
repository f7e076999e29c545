// The report views that other subsystems fetch from the plug-in registry to write
// the log of an operation. INT_ZX_REPORT_VIEW gives a new TZxReportView, which
// owns one report window (TZxReportFrm) and writes lines into it; every call on a
// view whose window is gone does nothing or gives a default. INT_ZX_REPORT_VIEW_DATA
// gives a new TZxRaportDane, which gathers a report as numbered headings, items,
// sub-items and details, in any order, kept sorted by their numbers, and renders
// it into a fresh report view: shown modally behind a progress window, shown
// non-modally, or saved as RTF.
#pragma once

#include "plugins/ZxAggregObject.h"

#include <QColor>
#include <QPointer>
#include <deque>

class TZxProgressForm;
class TZxReportFrm;

class TZxReportView : public TZxAggregObject, public IZxReportView, public IZxView
{
public:
    explicit TZxReportView(IUnknown* controller = nullptr);
    ~TZxReportView() override;

    TZxReportFrm* Window() const;

    // IZxReportView
    void SetFont(const QFont& font, const QColor& color, int indent, int alignment, bool bullet) override;
    void SetFontAttributes(const QColor& color, int size, int alignment, bool bullet, int indent,
                           const QString& fontName, int style) override;
    int AddLine(const QString& text) override;
    int AddLineDefault(const QString& text, int alignment, bool bullet, int indent) override;
    int AddFormattedLine(const QString& text, const QColor& color, int alignment, bool bullet, int indent,
                         const QString& fontName, int style, int size) override;
    void AddLines(const QStringList& lines) override;
    void AddLinesDefault(const QStringList& lines, int alignment, bool bullet, int indent) override;
    void AddFormattedLines(const QStringList& lines, const QColor& color, int alignment, bool bullet,
                           int indent, const QString& fontName, int style, int size) override;
    void AddEmptyLines(int count) override;
    void AddEmptyLinesSized(int count, int fontSize) override;
    void SetHeader(const QString& text) override;
    void SetHelpContext(int value) override;
    void SetWordWrap(bool value) override;
    void SaveToFile(const QString& fileName) override;
    void Clear() override;
    bool IsEmpty() override;
    int GetLineCount() override;
    void AddTableRow(const QStringList& texts, const QList<QColor>& colors, const QList<int>& sizes,
                     const QList<int>& styles, const QStringList& fontNames) override;

    // IZxView
    void CloseView() override;
    void Reserved() override {}
    ZxPtr<IUnknown> GetData() override { return {}; }
    QWidget* GetForm() override;
    QObject* FindComponent(const QString& name) override;
    ZxPtr<IUnknown> GetViewData() override { return {}; }
    void HideView() override { CloseView(); }
    bool IsVisible() override;
    void Refresh() override;
    void SetCaption(const QString& caption) override;
    void SetTitle(const QString& title) override { SetHeader(title); }
    void SetControlsState(const QStringList&, const QList<uint8_t>&) override {}
    void SetMode(uint8_t) override {}
    void ShowView(const ZxPtr<IUnknown>& data) override;
    int ShowViewModal(const ZxPtr<IUnknown>& data) override;
    void RefreshData() override;
    QString GetViewName() override { return QStringLiteral("ZxReportView"); }
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    QPointer<TZxReportFrm> window_;
};

// One entry of the collector.
struct TZxRaportEntry
{
    enum : int32_t { Heading = 0, Item = 1, SubItem = 2, Detail = 3 };
    static constexpr int MaxText = 200;

    int32_t Level = Heading;
    bool Bold = false; // an entry was added below this one
    QString Text;
    QColor Color;
    bool Italic = false;
};

class TZxRaportDane : public TZxAggregObject, public IZxRaportDane
{
public:
    explicit TZxRaportDane(IUnknown* controller = nullptr);
    ~TZxRaportDane() override;

    void Clear() override;
    void SetTitle(const QString& text) override { title_ = text; }
    int AddLine(const QString& text, const QColor& color) override;
    int AddValueLine(const QString& text, int heading, const QColor& color) override;
    int AddEntry(const QString& text, int item, const QColor& color, bool italic) override;
    int AddEntryEx(const QString& text, int subItem, const QColor& color, bool italic) override;
    void ShowWithProgress(bool withProgress) override;
    void ShowReport() override;
    void ShowReportFrom(const QString& fileName) override;

    // The entries in the order they are rendered, with their keys.
    int Count() const;
    const TZxRaportEntry& Entry(int index) const;
    QVariantList Key(int index) const;
    // The view ShowReport left shown.
    ZxPtr<IZxView> ShownView() const { return shownView_; }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    TZxRaportEntry* add(const QVariantList& key, int32_t level, const QString& text, const QColor& color,
                        bool italic);
    void markBold(const QVariantList& parentKey);
    // Writes the entries into the view; all four levels with the italic flag
    // (full), or without details and italics; a progress window steps once per entry.
    void render(IZxReportView& view, bool full, TZxProgressForm* progress);

    QString title_;
    ZxPtr<IZxSortedTree> tree_;
    std::deque<TZxRaportEntry> entries_; // the tree points into it
    int headings_ = 0;
    int items_ = 0;
    int subItems_ = 0;
    int details_ = 0;
    ZxPtr<IZxView> shownView_;
};

// The two factories, registered with ZxAPI (at start-up, and by tests) and
// unregistered again; neither keeps its instances.
void RegisterZxReportViewFactories();
void UnregisterZxReportViewFactories();

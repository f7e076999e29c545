/*
 * Shows declaration forms as page pictures with data-bound editors laid over their fields, and
 * prints the same forms filled in. Templates are loaded into a list whose first entry is the main
 * document and the rest its attachments; each gets an id by which a control record refers to it.
 * Field formats and flags are applied to the records first, because the page building reads them
 * when it creates the editors. Each page becomes a tab numbered through all documents. Changes in
 * the editors reach the owner through callbacks.
 */
#include "declarations/windows/ShDeclararationPreviewUtils.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/pdf/FormDocument.h"
#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The dynamic property that holds an editor's value from when it was entered. EditorWatch and the
// check box both write it, so they must use the same name.
const char* const kEnteredValue = "zoWartoscPrzyWejsciu";
constexpr int kEditorHeight = 22;

QFont editorFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

// Remembers the field's value when an editor is entered and, when it is left,
// hands a changed value to the renderer's callback. The editor's own leaving
// (which writes the field) runs first.
class EditorWatch : public QObject
{
public:
    EditorWatch(QObject* parent, db::DataSource* source, QString field,
                std::function<void(QWidget*, const QString&, const QVariant&)> changed)
        : QObject(parent), source_(source), field_(std::move(field)), changed_(std::move(changed))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            watched->setProperty(kEnteredValue, current());
        } else if (event->type() == QEvent::FocusOut) {
            // The event is delivered to the editor by hand so that it writes the field before the
            // comparison below. The cast is needed because event() is public in QObject but
            // protected in the widget classes.
            static_cast<QObject*>(watched)->event(event);
            const QVariant before = watched->property(kEnteredValue);
            const QVariant now = current();
            if (before != now && changed_) {
                // The new value is stored before the callback runs, so if the callback moves the
                // focus the same change is not reported twice.
                watched->setProperty(kEnteredValue, now);
                changed_(static_cast<QWidget*>(watched), field_, before);
            }
            // The editor has already handled this event above; letting it through would make it
            // handle the leaving a second time.
            return true;
        }
        return false;
    }

private:
    // Looks the field up anew each time, since the source's dataset may change while the editor
    // lives. Without a source, dataset or field it gives an empty value, and two of these compare
    // as equal.
    QVariant current() const
    {
        db::Dataset* ds = source_ ? source_->dataSet() : nullptr;
        db::Field* f = ds ? ds->findField(field_) : nullptr;
        return f ? f->value() : QVariant();
    }

    db::DataSource* source_;
    QString field_;
    std::function<void(QWidget*, const QString&, const QVariant&)> changed_;
};

// Alt+Down on a string field with a look-up button presses it.
class LookupKey : public QObject
{
public:
    LookupKey(QObject* parent, std::function<void()> press) : QObject(parent), press_(std::move(press)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Alt alone, so Ctrl+Alt+Down and a plain Down still reach the
        // editor.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            press_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> press_;
};

// Gives null for a missing source or dataset, a dataset that is not active, or an unknown name.
// Callers treat this as a form field without data and skip it.
db::Field* fieldOf(const db::DataSource* source, const QString& name)
{
    db::Dataset* ds = source ? source->dataSet() : nullptr;
    return ds && ds->isActive() ? ds->findField(name) : nullptr;
}

} // namespace

// Ties a parsed template to its id. The list holds these through pointers, so a document stays at
// its address when the list grows.
struct TZoDeclararationPreview::Loaded
{
    int id = 0;
    std::unique_ptr<pdf::FormDocument> doc;
};

// Writes the field at the click instead of waiting for the box to be left. When the dataset
// refuses to go into edit state, the box keeps its state.
void TDeklDbCheckBox::nextCheckState()
{
    db::Field* f = field();
    if (!f || !dataLink().edit()) return;
    // The value before the click stays where the editor's entering put it, so that
    // leaving the box compares with the value before the last click.
    setProperty(kEnteredValue, f->value());
    QCheckBox::nextCheckState();
    f->setAsBool(isChecked());
    // The field was just written directly, so the link is told it has no pending change of its
    // own.
    dataLink().setModified(false);
    if (OnClicked) OnClicked(this);
}

TZoDeclararationPreview::TZoDeclararationPreview() = default;
TZoDeclararationPreview::~TZoDeclararationPreview() = default;

// Appends a template to the list and returns its id. On failure the list is unchanged, DocumentId
// is 0 and lastError_ holds the reason. The counter goes on after documents are removed, so an old
// id does not come to mean a newer document.
bool TZoDeclararationPreview::LoadTemplate(std::uint8_t Rodzaj, int& DocumentId)
{
    DocumentId = 0;
    lastError_.clear();
    const QString path = DeklaracjaOknoDatPath(Rodzaj);
    if (path.isEmpty()) {
        lastError_ = QStringLiteral("Brak wzoru formularza deklaracji (rodzaj %1).").arg(Rodzaj);
        return false;
    }
    std::unique_ptr<pdf::FormDocument> doc = pdf::FormDocument::load(path, &lastError_);
    if (!doc) return false;
    auto loaded = std::make_unique<Loaded>();
    loaded->id = nextId_++;
    loaded->doc = std::move(doc);
    DocumentId = loaded->id;
    docs_.push_back(std::move(loaded));
    return true;
}

bool TZoDeclararationPreview::LoadMainDocument(std::uint8_t Rodzaj, int& DocumentId)
{
    // All earlier documents go, which puts the main one at the front of the list;
    // CloseZalacznikDocuments relies on that place. If loading fails the list stays empty.
    docs_.clear();
    return LoadTemplate(Rodzaj, DocumentId);
}

bool TZoDeclararationPreview::LoadZalacznikDocument(std::uint8_t Rodzaj, int& DocumentId)
{
    return LoadTemplate(Rodzaj, DocumentId);
}

void TZoDeclararationPreview::RemoveDocument(int DocumentId)
{
    for (auto it = docs_.begin(); it != docs_.end(); ++it)
        if ((*it)->id == DocumentId) {
            docs_.erase(it);
            return;
        }
    // An unknown id is an error of the caller and is thrown, whereas Document answers it with
    // null.
    throw std::runtime_error(QStringLiteral("Nie udało się usunąć dokumentu.").toStdString());
}

void TZoDeclararationPreview::CloseZalacznikDocuments()
{
    // Keeps only the first document. The tabs are not touched here; removing them together with a
    // document is the work of RemoveLastDocumentPages.
    while (docs_.size() > 1)
        docs_.pop_back();
}

int TZoDeclararationPreview::DocumentCount() const
{
    return int(docs_.size());
}

const pdf::FormDocument* TZoDeclararationPreview::Document(int DocumentId) const
{
    for (const auto& d : docs_)
        if (d->id == DocumentId) return d->doc.get();
    return nullptr;
}

// Sets the display formats of the numeric fields. It has to run before the editors are built,
// because CreateEditor derives the edit format from the display format.
void TZoDeclararationPreview::ApplyFieldDefinitions(TZoPdfDeklaracji& Rec)
{
    const DeclarationDataList defs = LoadFieldDefinitions(DeklaracjaPolaXmlPath(Rec.Rodzaj));
    for (const TDeclarationDataRecord& d : defs) {
        db::Field* f = fieldOf(Rec.Source, DeklaracjaPoleDataSetu(d.Nazwa, Rec.Prefix));
        if (!f) continue;
        const db::FieldType t = f->type();
        if (t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Money ||
            t == db::FieldType::LargeInt || t == db::FieldType::SmallInt)
            f->setDisplayFormat(d.Format);
    }
}

// Fills the lists that CreateEditors consults for each field: which ones get a look-up button and
// which are disabled. Filling them after the pages are built has no effect on existing editors.
void TZoDeclararationPreview::CollectFieldFlags(TZoPdfDeklaracji& Rec)
{
    const DeclarationDataList defs = LoadFieldDefinitions(DeklaracjaPolaXmlPath(Rec.Rodzaj));
    Rec.ClickList = DeklaracjaClickList(defs);
    Rec.ReadOnlyList = DeklaracjaReadOnlyList(defs);
}

// Page numbers start at 1 and run through all documents. With documents of 4 and 2 pages, index 0
// gives 1, index 1 gives 5 and index 2 gives 7.
int TZoDeclararationPreview::FirstPageOf(int DocumentIndex) const
{
    int n = 1;
    for (int i = 0; i < DocumentIndex && i < int(docs_.size()); ++i)
        n += docs_[std::size_t(i)]->doc->pageCount();
    return n;
}

void TZoDeclararationPreview::BuildAllPages(QTabWidget* Pages, const TZoWielePdfowDeklaracji& Recs)
{
    // Documents and records are paired by their place in the two lists, so different lengths mean
    // that some pages would be built with no record.
    if (docs_.size() != Recs.size())
        throw std::logic_error(
            QStringLiteral("Liczba dokumentów i dostarczonych zestawów kontrolek są różne (%1 oraz %2).")
                .arg(docs_.size())
                .arg(Recs.size())
                .toStdString());
    editors_.clear(); // owned by the pages
    ClearPages(Pages);
    int n = 1;
    for (std::size_t i = 0; i < docs_.size(); ++i) {
        BuildDocumentPages(Pages, *Recs[i], n);
        n += docs_[i]->doc->pageCount();
    }
}

void TZoDeclararationPreview::AddLastDocumentPages(QTabWidget* Pages, const TZoPdfDeklaracji& Rec)
{
    // Meant for an attachment that has just been loaded: its pages are numbered after those of the
    // documents before it.
    if (docs_.empty()) return;
    BuildDocumentPages(Pages, Rec, FirstPageOf(int(docs_.size()) - 1));
}

void TZoDeclararationPreview::RemoveLastDocumentPages(QTabWidget* Pages)
{
    // The main document is never removed this way.
    if (docs_.size() < 2) return;
    const int first = FirstPageOf(int(docs_.size()) - 1);
    // For a main document of 4 pages and an attachment of 2, the tabs numbered 5 and 6 go. The
    // number is taken from each tab's property and not from its place among the tabs.
    const int last = first + docs_.back()->doc->pageCount() - 1;
    // Going backwards keeps the places of the tabs still to be visited unchanged when one is
    // removed.
    for (int i = Pages->count() - 1; i >= 0; --i) {
        QWidget* tab = Pages->widget(i);
        const int number = tab->property("tag").toInt();
        if (number < first || number > last) continue;
        // The editors on this tab are deleted along with it, so their pointers must leave the list
        // first.
        for (auto it = editors_.begin(); it != editors_.end();)
            it = tab->isAncestorOf(*it) ? editors_.erase(it) : it + 1;
        Pages->removeTab(i);
        delete tab;
    }
    // Comes last, since the page range above was worked out from this document.
    RemoveDocument(docs_.back()->id);
}

void TZoDeclararationPreview::ClearPages(QTabWidget* Pages)
{
    for (int i = Pages->count() - 1; i >= 0; --i) {
        QWidget* tab = Pages->widget(i);
        // removeTab only takes the page out of the control and does not delete it, hence the
        // delete that follows.
        Pages->removeTab(i);
        delete tab;
    }
    editors_.clear();
}

// Adds one tab per page of the record's document, starting with number First. A record whose
// document is not loaded adds nothing.
void TZoDeclararationPreview::BuildDocumentPages(QTabWidget* Pages, const TZoPdfDeklaracji& Rec, int First)
{
    const pdf::FormDocument* doc = Document(Rec.DocumentId);
    if (!doc) return;
    for (int p = 0; p < doc->pageCount(); ++p) {
        const int n = First + p;
        const QString num = QString::number(n);
        auto* tab = new QWidget;
        tab->setObjectName(QStringLiteral("Deklar_str_") + num);
        tab->setProperty("tag", n);
        auto* scroll = new QScrollArea(tab);
        scroll->setObjectName(QStringLiteral("Deklar_str_") + num + QStringLiteral("_scr_") + num);
        scroll->setBackgroundRole(QPalette::Base);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
        auto* layout = new QHBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        auto* image = new QLabel;
        image->setObjectName(QStringLiteral("Deklar_str_") + num + QStringLiteral("_tbs_") + num +
                             QStringLiteral("_img_") + num);
        const QImage picture = doc->renderPage(p, ScreenDpi);
        image->setPixmap(QPixmap::fromImage(picture));
        // The label gets exactly the picture's size, so the editors placed on it in picture pixels
        // stay over their fields while the page scrolls.
        image->setFixedSize(picture.size());
        scroll->setWidget(image);
        Pages->addTab(tab, QStringLiteral("Strona &") + num);
        // Without a data source the page is shown as a plain picture.
        if (Rec.Source) CreateEditors(image, Rec, p, picture.width(), picture.height());
    }
}

// Wb and Hb are the picture's size in pixels. Together with the page size they let the field
// rectangles be converted from form units to places on the picture.
void TZoDeclararationPreview::CreateEditors(QWidget* Image, const TZoPdfDeklaracji& Rec, int Page, int Wb,
                                            int Hb)
{
    const pdf::FormDocument* doc = Document(Rec.DocumentId);
    const QSizeF page = doc->pageSize(Page);
    // Widget order on the page is the tab order of the editors.
    QList<pdf::FormField> fields = doc->fieldsOnPage(Page);
    std::stable_sort(fields.begin(), fields.end(), [](const pdf::FormField& a, const pdf::FormField& b) {
        return a.widgetIndex < b.widgetIndex;
    });
    for (const pdf::FormField& f : fields) {
        // Fields that round to no width or height, such as a width of 0.4, cannot be edited on the
        // page and are skipped, as are names that are not declaration fields.
        if (std::nearbyint(f.width) == 0 || std::nearbyint(f.height) == 0 || !IsDeklaracjaField(f.name))
            continue;
        const QString dataField = DeklaracjaPoleDataSetu(f.name, Rec.Prefix);
        const QRect place =
            DeklaracjaMiejscePola(f.left, f.top, f.width, f.height, page.width(), page.height(), Wb, Hb);
        CreateEditor(Image, Rec, dataField, place, DeklaracjaNaLiscie(Rec.ReadOnlyList, f.name),
                     DeklaracjaNaLiscie(Rec.ClickList, f.name));
    }
}

// The field's type chooses the kind of editor. Returns null when the record has no such field or
// its type has no editor; nothing is then added to the page. The new editor belongs to the page
// picture, and editors_ only refers to it.
QWidget* TZoDeclararationPreview::CreateEditor(QWidget* Parent, const TZoPdfDeklaracji& Rec,
                                               const QString& DataField, const QRect& Place, bool ReadOnly,
                                               bool Click)
{
    db::Field* f = fieldOf(Rec.Source, DataField);
    if (!f) return nullptr;
    auto pressButton = [this, DataField](QWidget* sender) {
        if (onFieldButton_) onFieldButton_(DataField, sender);
    };
    QWidget* editor = nullptr;
    // Single-line editors keep a fixed height whatever the form's rectangle says. Check boxes and
    // memos replace this rectangle in their own cases.
    QRect place(Place.left(), Place.top(), Place.width(), kEditorHeight);
    switch (f->type()) {
    case db::FieldType::String: {
        auto* e = new widgets::DBEdit(Parent);
        e->setFrame(false);
        if (Click) {
            QAction* button =
                e->addAction(QIcon::fromTheme(QStringLiteral("go-down")), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("acnPrzycisk"));
            button->setText(QStringLiteral("..."));
            QObject::connect(button, &QAction::triggered, e, [e, pressButton] { pressButton(e); });
            // The filter is a child of the editor and goes with it. It opens the same look-up as
            // the button.
            e->installEventFilter(new LookupKey(e, [e, pressButton] { pressButton(e); }));
        }
        e->setDataSource(Rec.Source);
        e->setDataField(DataField);
        editor = e;
        break;
    }
    case db::FieldType::Integer:
    case db::FieldType::Float:
    case db::FieldType::Money: {
        auto* e = new widgets::DBEdit(Parent);
        e->setFrame(false);
        e->setAlignment(Qt::AlignRight);
        // The edit format is the display format without its spaces: "### ### ##0.00" becomes
        // "########0.00", so no group spaces get in the way of typing.
        QString editFormat = f->displayFormat();
        editFormat.remove(QLatin1Char(' '));
        f->setEditFormat(editFormat);
        e->setDataSource(Rec.Source);
        e->setDataField(DataField);
        editor = e;
        break;
    }
    case db::FieldType::Logical: {
        auto* e = new TDeklDbCheckBox(Parent);
        e->GroupName = DeklaracjaGrupaCheckBoxa(DataField);
        e->setDataSource(Rec.Source);
        e->setDataField(DataField);
        e->OnClicked = [this](TDeklDbCheckBox* box) { CheckBoxClicked(box); };
        e->setAttribute(Qt::WA_TranslucentBackground);
        // The box is moved 5 pixels up and left and made 40 wider than the form's rectangle, which
        // is often as small as the printed square.
        place = QRect(Place.left() - 5, Place.top() - 5, Place.width() + 40, kEditorHeight);
        editor = e;
        break;
    }
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        auto* e = new widgets::DBDateEdit(Parent);
        e->setDataSource(Rec.Source);
        e->setDataField(DataField);
        editor = e;
        break;
    }
    case db::FieldType::Memo: {
        auto* e = new widgets::DBMemo(Parent);
        e->setFrameShape(QFrame::NoFrame);
        e->setDataSource(Rec.Source);
        e->setDataField(DataField);
        if (Click) e->installEventFilter(new LookupKey(e, [e, pressButton] { pressButton(e); }));
        // A memo takes the whole rectangle of the form, since its text runs over several lines.
        place = Place;
        editor = e;
        break;
    }
    default:
        return nullptr;
    }
    editor->setObjectName(QStringLiteral("TmpCompDekl") + DataField);
    if (f->type() != db::FieldType::Logical) editor->setFont(editorFont());
    // A read-only field is disabled and not just locked, so it takes no focus and is passed over
    // by Tab.
    editor->setEnabled(!ReadOnly);
    editor->setGeometry(place);
    // Qt asks the filter installed last first. This one lets key events through, so a LookupKey on
    // the same editor still receives them.
    editor->installEventFilter(new EditorWatch(editor, Rec.Source, DataField,
                                               [this](QWidget* s, const QString& n, const QVariant& v) {
                                                   if (onValueChanged_) onValueChanged_(s, n, v);
                                               }));
    editor->show();
    editors_.append(editor);
    return editor;
}

// Brings the other boxes of the same group into line with the one clicked, then reports the click.
// DeklaracjaStanPartnerow decides from the new state and the number of partners; when it gives no
// value the partners stay as they are.
void TZoDeclararationPreview::CheckBoxClicked(TDeklDbCheckBox* Box)
{
    if (!Box->GroupName.isEmpty()) {
        QList<TDeklDbCheckBox*> partners;
        for (QWidget* w : std::as_const(editors_))
            if (auto* other = dynamic_cast<TDeklDbCheckBox*>(w);
                other && other != Box && other->GroupName == Box->GroupName)
                partners.append(other);
        if (const std::optional<bool> state =
                DeklaracjaStanPartnerow(Box->isChecked(), int(partners.size()))) {
            for (TDeklDbCheckBox* p : std::as_const(partners)) {
                db::Field* f = p->field();
                if (!f) continue;
                // The partner's own callback is set aside while it is changed, so that changing it
                // cannot lead back into this method.
                const std::function<void(TDeklDbCheckBox*)> saved = std::exchange(p->OnClicked, nullptr);
                if (p->dataLink().edit()) f->setAsBool(*state);
                p->setChecked(*state);
                p->OnClicked = saved;
            }
        }
    }
    // The owner is told only after the partners are settled, so it finds the whole group in its
    // final state.
    if (onCheckBox_) onCheckBox_(Box->dataField(), Box);
}

// Gives one pair of name and text for each form field whose kind is not Other, in the document's
// order. PaintDocuments counts on this order and on the same exclusion. A field without data still
// gets a pair with empty text, so that the count holds.
QList<QPair<QString, QString>> TZoDeclararationPreview::PrintedValues(const TZoPdfDeklaracji& Rec,
                                                                      bool WithUPO) const
{
    QList<QPair<QString, QString>> out;
    const pdf::FormDocument* doc = Document(Rec.DocumentId);
    if (!doc) return out;
    for (const pdf::FormField& pf : doc->fields()) {
        if (pf.kind == pdf::FieldKind::Other) continue;
        // With the UPO asked for, the form's NR_REF field is filled from REFID in the data instead
        // of the usual mapped name.
        const QString name = WithUPO && pf.name == QLatin1String("NR_REF")
                                 ? QStringLiteral("REFID")
                                 : DeklaracjaPoleDataSetu(pf.name, Rec.Prefix);
        const db::Field* f = fieldOf(Rec.Source, name);
        QString text;
        if (f) {
            // A ticked box gives "True" and anything else an empty text; the painting takes any
            // non-empty text as a tick.
            if (pf.kind == pdf::FieldKind::CheckBox)
                text = !f->isNull() && f->asBool() ? QStringLiteral("True") : QString();
            else {
                text = f->displayText();
                // A memo's display text may be just a placeholder containing the word MEMO, so the
                // stored text is used in its place.
                if (text.toUpper().contains(QLatin1String("MEMO"))) text = f->asString();
            }
        }
        out.append({pf.name, text});
    }
    return out;
}

// Paints the records one after another on the device. The page range applies to each document
// separately, and 0 for either end means no limit there. Pages 3 to 4 print two pages of a
// four-page form and none of a two-page attachment.
void TZoDeclararationPreview::PaintDocuments(QPagedPaintDevice& Device, const TZoWielePdfowDeklaracji& Recs,
                                             bool WithUPO, int FromPage, int ToPage)
{
    QPainter painter(&Device);
    const QRectF target(0, 0, Device.width(), Device.height());
    bool first = true;
    for (const auto& rec : Recs) {
        const pdf::FormDocument* doc = Document(rec->DocumentId);
        if (!doc) continue;
        const QList<QPair<QString, QString>> values = PrintedValues(*rec, WithUPO);
        QList<pdf::FieldText> texts;
        const QList<pdf::FormField>& fields = doc->fields();
        int v = 0;
        for (const pdf::FormField& pf : fields) {
            if (pf.kind == pdf::FieldKind::Other) continue;
            pdf::FieldText t;
            t.field = pf;
            // The counter moves only for fields that are not skipped above, which keeps it in step
            // with the list from PrintedValues.
            t.text = values[v++].second;
            t.checked = pf.kind == pdf::FieldKind::CheckBox && !t.text.isEmpty();
            texts.append(t);
        }
        const int from = FromPage > 0 ? FromPage : 1;
        const int to = ToPage > 0 ? qMin(ToPage, doc->pageCount()) : doc->pageCount();
        for (int p = from; p <= to; ++p) {
            // The device starts with a page already open, so a new one is begun only from the
            // second painted page on.
            if (!first) Device.newPage();
            first = false;
            doc->paintPage(painter, p - 1, target, texts);
        }
    }
}

void TZoDeclararationPreview::Print(const TZoWielePdfowDeklaracji& Recs, QWidget* Parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCollateCopies(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The drawing area is the whole sheet without margins, which lets the form, with its own
    // margins, be painted at full size.
    printer.setFullPage(true);
    int maxPages = 0;
    // The dialog's range goes up to the longest document, because the chosen range is applied to
    // each document in turn.
    for (const auto& rec : Recs)
        if (const pdf::FormDocument* d = Document(rec->DocumentId)) maxPages = qMax(maxPages, d->pageCount());
    printer.setFromTo(1, qMax(1, maxPages));
    QPrintDialog dialog(&printer, Parent);
    dialog.setObjectName(QStringLiteral("dlgDruk"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, qMax(1, maxPages));
    if (widgets::Dialogs::execModal(dialog) != mrOk) return;
    if (printer.printRange() == QPrinter::Selection)
        throw std::runtime_error(
            QStringLiteral("Błąd podczas wydruku: brak obsługi wydruku zaznaczenia.").toStdString());
    printer.setDocName(QStringLiteral("Deklaracja_0"));
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Two zeros stand for all pages when the user did not choose a range.
    PaintDocuments(printer, Recs, printWithUPO_, range ? printer.fromPage() : 0,
                   range ? printer.toPage() : 0);
}

// Print reads the flag when it paints, so it is set only for this one call. It is cleared on the
// error path as well; otherwise a later plain print would also fill in the reference number.
void TZoDeclararationPreview::PrintWithUPO(const TZoWielePdfowDeklaracji& Recs, QWidget* Parent)
{
    printWithUPO_ = true;
    try {
        Print(Recs, Parent);
    } catch (...) {
        printWithUPO_ = false;
        throw;
    }
    printWithUPO_ = false;
}

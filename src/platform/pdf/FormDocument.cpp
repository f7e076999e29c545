/*
 * Opens a PDF form with poppler, lists its widgets as plain records in page units, and draws its
 * pages with values on top. load() is the way to get an object: it checks the file, sets the
 * render hints, then walks the pages once, filling the field list and keeping each page open for
 * later rendering. The other methods only read that state, with pages counted from 0; a page out
 * of range gives an empty size or picture. paintPage() draws the rendered page first, then the
 * values, scaled from page units to the target.
 */
#include "platform/pdf/FormDocument.h"

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <vector>

namespace pdf {

struct FormDocument::Impl
{
    std::unique_ptr<Poppler::Document> doc;
    // Declared after doc so that the pages are destroyed before the document they came from.
    std::vector<std::unique_ptr<Poppler::Page>> pages;
};

FormDocument::FormDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FormDocument::~FormDocument() = default;

std::unique_ptr<FormDocument> FormDocument::load(const QString& path, QString* error)
{
    // A damaged file is reported to the caller, not on the console.
    static const bool quiet = [] {
        // The handler is global to poppler; the static initializer installs it once, on the first
        // load.
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    auto fail = [&](const QString& why) -> std::unique_ptr<FormDocument> {
        if (error) *error = why;
        return nullptr;
    };
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("Brak pliku formularza \"%1\".").arg(path));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc || doc->isLocked() || doc->numPages() < 1)
        return fail(
            QStringLiteral("Plik formularza \"%1\" jest uszkodzony lub nie jest formularzem PDF.").arg(path));
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    // The field widgets are not part of the picture: editors (on screen) or the
    // printed values take their place.
    doc->setRenderHint(Poppler::Document::HideAnnotations);

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<FormDocument> form(new FormDocument);
    form->path_ = path;
    for (int p = 0; p < doc->numPages(); ++p) {
        std::unique_ptr<Poppler::Page> page = doc->page(p);
        // One unreadable page rejects the whole form, so in a loaded form page numbers match the
        // positions in pages.
        if (!page)
            return fail(
                QStringLiteral("Plik formularza \"%1\" jest uszkodzony (strona %2).").arg(path).arg(p + 1));
        const QSizeF size = page->pageSizeF();
        int index = 0;
        for (const std::unique_ptr<Poppler::FormField>& f : page->formFields()) {
            FormField field;
            field.name = f->name();
            field.page = p;
            // Counts widgets of every kind, so the index stays the position in poppler's list even
            // after fields left as Other.
            field.widgetIndex = index++;
            if (f->type() == Poppler::FormField::FormText)
                field.kind = FieldKind::Text;
            else if (f->type() == Poppler::FormField::FormButton &&
                     static_cast<Poppler::FormFieldButton*>(f.get())->buttonType() ==
                         Poppler::FormFieldButton::CheckBox)
                field.kind = FieldKind::CheckBox;
            // poppler gives the box normalised to the page with its origin at the top left.
            const QRectF r = f->rect();
            field.left = r.left() * size.width();
            // Flips to a bottom-left origin: on a page 842 high, a normalised top of 0.1 becomes
            // 0.9 * 842 = 757.8.
            field.top = (1.0 - r.top()) * size.height();
            field.width = r.width() * size.width();
            field.height = r.height() * size.height();
            form->fields_.append(field);
        }
        form->impl_->pages.push_back(std::move(page));
    }
    form->impl_->doc = std::move(doc);
    return form;
}

int FormDocument::pageCount() const
{
    return int(impl_->pages.size());
}

QSizeF FormDocument::pageSize(int page) const
{
    if (page < 0 || page >= pageCount()) return {};
    return impl_->pages[std::size_t(page)]->pageSizeF();
}

QImage FormDocument::renderPage(int page, double dpi) const
{
    if (page < 0 || page >= pageCount()) return {};
    // Rendered anew on each call; a page 595 points wide gives about 1240 pixels at 150 dpi.
    return impl_->pages[std::size_t(page)]->renderToImage(dpi, dpi);
}

QList<FormField> FormDocument::fieldsOnPage(int page) const
{
    QList<FormField> out;
    for (const FormField& f : fields_)
        if (f.page == page) out.append(f);
    return out;
}

void FormDocument::paintPage(QPainter& painter, int page, const QRectF& target,
                             const QList<FieldText>& values, double dpi) const
{
    const QSizeF size = pageSize(page);
    // Catches a page out of range and keeps the scale divisions below from dividing by zero.
    if (size.isEmpty()) return;
    painter.save();
    painter.drawImage(target, renderPage(page, dpi));
    // Page units into the target: origin at the top left from here on.
    const double sx = target.width() / size.width();
    const double sy = target.height() / size.height();
    QFont font(QStringLiteral("Liberation Sans"));
    // Text 8 points high in target units, at least 1 because Qt needs a positive pixel size: a
    // scale of 4.17 gives 33.
    font.setPixelSize(qMax(1, int(8.0 * sy)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, qMax(1.0, 0.8 * sx)));
    for (const FieldText& v : values) {
        if (v.field.page != page) continue;
        // Flips the top edge back: 757.8 on a page 842 high lies 84.2 points below the target's
        // top.
        const QRectF box(target.left() + v.field.left * sx, target.top() + (size.height() - v.field.top) * sy,
                         v.field.width * sx, v.field.height * sy);
        if (v.field.kind == FieldKind::CheckBox) {
            if (!v.checked) continue;
            // A fifth is cut from each side, so the cross fills the middle 60% of the box.
            const QRectF in =
                box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2);
            painter.drawLine(in.topLeft(), in.bottomRight());
            painter.drawLine(in.topRight(), in.bottomLeft());
        } else if (!v.text.isEmpty()) {
            const QRectF in = box.adjusted(2 * sx, 0, -2 * sx, 0);
            // Measured in points, so the choice does not depend on the device's resolution; a box
            // exactly 20 high still takes a single centred line.
            const bool multiLine = v.field.height > 20;
            painter.drawText(
                in, (multiLine ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter) | Qt::AlignLeft, v.text);
        }
    }
    painter.restore();
}

} // namespace pdf

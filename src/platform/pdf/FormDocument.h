// A PDF form template as the declaration windows use it: its pages rendered into
// pictures, its form fields (name, kind, box, order on the page), and its pages
// painted with the fields' texts onto a paged device (a PDF writer or a printer).
// Printing draws the values as text over the rendered page; the template itself
// is never changed. poppler stays behind this header.
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace pdf {

enum class FieldKind { Text, CheckBox, Other };

struct FormField
{
    QString name;
    FieldKind kind = FieldKind::Other;
    int page = 0;        // from 0
    int widgetIndex = 0; // place among the page's field widgets (annotation order)
    // In page units (points), origin at the page's bottom left: x = left edge,
    // y = top edge measured from the bottom, width and height.
    double left = 0, top = 0, width = 0, height = 0;
};

// A value to paint over a field when printing.
struct FieldText
{
    FormField field;
    QString text;         // text fields
    bool checked = false; // check boxes
};

class FormDocument
{
public:
    ~FormDocument();
    FormDocument(const FormDocument&) = delete;
    FormDocument& operator=(const FormDocument&) = delete;

    // Loads a PDF file; nullptr and the reason in *error (naming the file) when it
    // is missing, unreadable, locked or not a PDF.
    static std::unique_ptr<FormDocument> load(const QString& path, QString* error = nullptr);

    QString filePath() const { return path_; }
    int pageCount() const;
    QSizeF pageSize(int page) const; // points
    // The page without its field widgets (the editors or the printed texts take
    // their place) at dpi.
    QImage renderPage(int page, double dpi) const;
    // Every form field of every page, page by page in widget order.
    const QList<FormField>& fields() const { return fields_; }
    QList<FormField> fieldsOnPage(int page) const;

    // Paints the page into target (device units of the painter) with the values over
    // their fields: text in the field's box, a cross in a checked box. dpi is the
    // resolution of the rendered background.
    void paintPage(QPainter& painter, int page, const QRectF& target, const QList<FieldText>& values,
                   double dpi = 150) const;

private:
    FormDocument();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString path_;
    QList<FormField> fields_;
};

} // namespace pdf

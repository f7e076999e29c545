// Production side of the dialog service: Qt's message box with Polish buttons,
// QDialog::exec and Qt's file dialogs, unless a handler stands in for the user.
#include "platform/widgets/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace widgets {
namespace {

// Shared by the four entry points that talk to the user: while it is set they pass the request to
// it and build no Qt box or dialog; null means the real ones. Nothing here deletes the handler, so
// whoever installs one keeps it alive until it is replaced or cleared.
Dialogs::Handler* g_handler = nullptr;

struct ButtonInfo
{
    QMessageBox::StandardButton standard;
    int result;
    const char16_t* text;
};

// Read in both directions by messageBox(): from a wanted result to the button to add, and from the
// pressed button back to its result. A result that resultsOf() returns needs a row here, or its
// button is silently left out.
const ButtonInfo kButtons[] = {
    {QMessageBox::Ok, mrOk, u"OK"},
    {QMessageBox::Cancel, mrCancel, u"Anuluj"},
    {QMessageBox::Abort, mrAbort, u"&Przerwij"},
    {QMessageBox::Retry, mrRetry, u"&Ponów próbę"},
    {QMessageBox::Ignore, mrIgnore, u"&Zignoruj"},
    {QMessageBox::Yes, mrYes, u"&Tak"},
    {QMessageBox::No, mrNo, u"&Nie"},
};

// The first result of each list is also the default button when the request names none from the
// set, so its place matters; the order of the others does not.
QList<int> resultsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {mrOk};
    case MessageButtons::OkCancel:
        return {mrOk, mrCancel};
    case MessageButtons::AbortRetryIgnore:
        return {mrAbort, mrRetry, mrIgnore};
    case MessageButtons::YesNoCancel:
        return {mrYes, mrNo, mrCancel};
    case MessageButtons::YesNo:
        return {mrYes, mrNo};
    case MessageButtons::RetryCancel:
        return {mrRetry, mrCancel};
    }
    // A value not listed above still yields one button, so results.first() in messageBox() has an
    // element to read.
    return {mrOk};
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

ModalResult Dialogs::messageBox(const QString& caption, const QString& text, MessageIcon icon,
                                MessageButtons buttons, ModalResult defaultButton)
{
    return messageBox(MessageRequest{caption, text, icon, buttons, defaultButton});
}

ModalResult Dialogs::messageBox(const MessageRequest& request)
{
    // The handler gets the text as the caller wrote it; plainLineBreaks() is applied only for the
    // Qt box.
    if (g_handler) return g_handler->message(request);

    QMessageBox box(qtIcon(request.icon), request.caption, plainLineBreaks(request.text));
    // The box has no parent window to hold it in front, so the flag does that.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const QList<int> results = resultsOf(request.buttons);
    QPushButton* defaultPush = nullptr;
    for (const ButtonInfo& info : kButtons) {
        if (!results.contains(info.result)) continue;
        QPushButton* push = box.addButton(info.standard);
        push->setText(QString::fromUtf16(info.text));
        // The requested button wins, and the first of the set stands in until it is found. With
        // YesNo and mrNo, Yes is taken first and No then replaces it; with mrNone, Yes stays. With
        // RetryCancel and mrCancel, Cancel comes earlier in the table, and the null test keeps
        // Retry from replacing it.
        if (info.result == request.defaultButton || (!defaultPush && info.result == results.first()))
            defaultPush = push;
    }
    box.setDefaultButton(defaultPush);
    box.exec();
    // With no clicked button this is NoButton, which no row of the table holds, so the search
    // falls through to the escape result.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonInfo& info : kButtons)
        if (info.standard == pressed) return ModalResult(info.result);
    // Closed without a button (Esc on a box without Cancel): the escape result.
    return results.contains(mrCancel) ? mrCancel : results.size() == 1 ? ModalResult(results.first()) : mrNo;
}

ModalResult Dialogs::execModal(QDialog& dialog)
{
    if (g_handler) return g_handler->modal(dialog);
    // A form ends with its modal result; a plain dialog with Accepted (mrOk) or Rejected.
    return ModalResult(dialog.exec());
}

namespace {

// The extension of a filter's first pattern: "Plik CSV (*.csv)" gives "csv".
QString filterSuffix(const QString& filter)
{
    // The match ends at the first character that is not a letter, digit or underscore: "(*.txt
    // *.log)" gives "txt", and "(*.*)" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString runFileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.caption, request.fileName, request.filter);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening insists on an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt opens with the first filter, whatever format the caller offers.
    const QString chosen = chosenFilter(request);
    if (!chosen.isEmpty()) dialog.selectNameFilter(chosen);
    // A name typed without an extension gets the chosen filter's, so that the
    // caller can tell the chosen format by the name alone.
    if (request.filter.contains(QLatin1String(";;")))
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // A filter such as "*.*" has no extension to offer, so the suffix set before it stays
            // in force.
            const QString suffix = filterSuffix(filter);
            if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

} // namespace

QString chosenFilter(const FileRequest& request)
{
    const QStringList filters = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // An empty filter string leaves no parts, and first() below must not be called on an empty
    // list.
    if (filters.isEmpty()) return QString();
    // The closing space or bracket makes the extension match whole: "xls" does not match
    // "(*.xlsx)" but does match "(*.xlsx *.xls)". The suffix is escaped so that its characters are
    // taken literally.
    const QRegularExpression pattern(QStringLiteral("\\*\\.") +
                                         QRegularExpression::escape(request.defaultSuffix) +
                                         QStringLiteral("[\\s)]"),
                                     QRegularExpression::CaseInsensitiveOption);
    if (!request.defaultSuffix.isEmpty())
        for (const QString& filter : filters)
            if (pattern.match(filter).hasMatch()) return filter;
    return filters.first();
}

QString Dialogs::saveFileName(QWidget* parent, const FileRequest& request)
{
    if (g_handler) return g_handler->saveFileName(request);
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString Dialogs::openFileName(QWidget* parent, const FileRequest& request)
{
    if (g_handler) return g_handler->openFileName(request);
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString plainLineBreaks(QString text)
{
    // The pairs go before the lone CR, or each CR LF would end as two breaks. Mixed runs keep
    // their count: in CR LF CR LF this step joins the middle pair, leaving CR LF LF, and the next
    // step makes it LF LF.
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void Dialogs::setHandler(Handler* handler)
{
    g_handler = handler;
}

Dialogs::Handler* Dialogs::handler()
{
    return g_handler;
}

} // namespace widgets

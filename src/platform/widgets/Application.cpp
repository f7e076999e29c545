// The last guard of the event loop; see Application.h.
#include "platform/widgets/Application.h"

#include <QPalette>

#include "platform/db/Error.h"
#include "platform/widgets/Dialogs.h"
#include "services/MessageBoxes.h"

#include <cstdio>

namespace widgets {

namespace {

// A box for a failure is open: a failure meanwhile (the same paint failing under
// the box, say) goes to the log only, so that boxes never pile up.
bool showing = false;

Application::UncaughtHandler& uncaughtHandler()
{
    static Application::UncaughtHandler handler;
    return handler;
}

} // namespace

void Application::setUncaughtHandler(UncaughtHandler handler)
{
    uncaughtHandler() = std::move(handler);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The current row of a grid without the focus keeps the focused colours: the
    // styles' inactive highlight (light grey under white text) cannot be read.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportUncaught(error);
    } catch (...) {
        reportUncaught();
    }
    return false;
}

void Application::reportUncaught(const std::exception& error)
{
    if (dynamic_cast<const SilentAbort*>(&error)) return; // the user has been told already
    if (const UncaughtHandler& handler = uncaughtHandler(); handler && handler(error)) return;
    // A message meant for the user is shown as it is.
    if (const auto* user = dynamic_cast<const UserError*>(&error)) return show(user->message());
    const auto* data = dynamic_cast<const db::Error*>(&error);
    show(QStringLiteral("Wystąpił nieoczekiwany błąd: ") +
         (data ? data->message() : QString::fromUtf8(error.what())));
}

void Application::reportUncaught()
{
    show(QStringLiteral("Wystąpił nieoczekiwany błąd."));
}

void Application::show(const QString& text)
{
    if (showing) {
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        return;
    }
    showing = true;
    try {
        Dialogs::messageBox(QStringLiteral("Błąd"), text, MessageIcon::Error, MessageButtons::Ok);
    } catch (...) {
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    }
    showing = false;
}

} // namespace widgets

// The program's application object. Qt cannot carry an exception out of an event
// handler (a paint, a click, a timer), so notify() is the last place that sees
// one: it shows the failure through the dialog service ("Wystąpił nieoczekiwany
// błąd: …") and the event loop goes on, the program still usable. Whatever the
// handler had begun is undone by the scope guards the exception passed on its
// way out (write transactions roll back, controls wake up). The program and the
// widget tests make their QApplication of this class.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace widgets {

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What the guard shows for a failure that reached it; a SilentAbort shows nothing.
    // A handler set by the program sees the failure first and takes it when it
    // returns true (the shell ends the program on the failures it knows as fatal).
    using UncaughtHandler = std::function<bool(const std::exception& error)>;
    static void setUncaughtHandler(UncaughtHandler handler);
    static void reportUncaught(const std::exception& error);
    static void reportUncaught(); // an exception of no known type

private:
    static void show(const QString& text);
};

} // namespace widgets

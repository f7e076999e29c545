// The zomuqz program: the application object and the main block's exit code.
#include "app/windows/ZomuQZ.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunProgram(app, app.arguments());
}

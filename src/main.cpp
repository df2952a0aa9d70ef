// Start-up: the exercise window first, which makes it the main window, then the hidden
// About window.
#include "toolkit/application.h"
#include "unit1.h"
#include "unit2.h"

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.CreateForm(Form2);
    return Application.Run();
}

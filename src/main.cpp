// Start-up: the exercise window first, which makes it the main window.
#include "toolkit/application.h"
#include "unit1.h"

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    Application.Initialize();
    Application.CreateForm(Form1);
    return Application.Run();
}

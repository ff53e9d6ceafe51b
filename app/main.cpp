// The game's entry on the desktop: the command line, then the run.
#include "app/CommandLine.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    vx::AppOptions options;
    if (const int code = ReadCommandLine(argc, argv, options); code >= 0) return code;
    return vx::App::Get().Run(options);
}

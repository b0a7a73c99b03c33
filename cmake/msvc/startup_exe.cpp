// The program entry of the Microsoft-ABI build's programs, beside startup.cpp:
// msvcrt's arguments, the static initialisers, main, the registered exits.
#include <cstdlib>

extern "C" {
void SombrilRunInitialisers();
void SombrilRunExits();
// msvcrt's parsed command line.
int __cdecl __getmainargs(int* argc, char*** argv, char*** env, int wildcard, int* startInfo);
}

int main(int argc, char** argv);

extern "C" void SombrilExeStartup()
{
    int argc = 0;
    char** argv = nullptr;
    char** env = nullptr;
    int startInfo = 0;
    __getmainargs(&argc, &argv, &env, 0, &startInfo);
    SombrilRunInitialisers();
    int status = main(argc, argv);
    SombrilRunExits();
    std::exit(status);
}

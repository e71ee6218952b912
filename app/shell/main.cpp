// Start-up of the desktop program. The windows and the route layer are not in this build yet:
// until they are, the program says what it would start and exits.
#include <cstdio>

int main()
{
    std::puts("Quorvelin Toolkit: the foundation libraries and the communications runtime are built.");
    std::puts("The desktop program would start here on the bundled recorded traffic log;");
    std::puts("its window is not part of this build yet.");
    return 0;
}

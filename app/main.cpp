// verlome: the desktop photo straightener.
#include "app/KelProgram.h"

int main(int argc, char* argv[]) {
    return VerlomeMain(argc, argv);
}

/*
 * Program entry point: hands the command line to runPobbo and returns its result.
 */
#include "app/PobboApplication.h"

int main(int argc, char* argv[])
{
    return runPobbo(argc, argv);
}

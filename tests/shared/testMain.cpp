// main() of a folder's test program: runs the test its first argument names.
#include "testMain.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testMain {
namespace {

struct Test
{
    std::string name;
    Run run;
};

// Filled by the tests' static initialisers, before main() and in no set order.
std::vector<Test> &Tests()
{
    static std::vector<Test> tests;
    return tests;
}

} // namespace

bool Register(const char *file, Run run)
{
    std::string name = file;
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    Tests().push_back({name, run});
    return true;
}

} // namespace testMain

int main(int argc, char **argv)
{
    if (argc >= 2) {
        for (const auto &test : testMain::Tests()) {
            if (test.name == argv[1]) {
                // Qt Test reads the program's name from the first argument and options from the
                // others: the test's name takes the program's place.
                argv[1] = argv[0];
                return test.run(argc - 1, argv + 1);
            }
        }
    }
    std::fprintf(stderr, "Usage: %s TEST [Qt Test options]\nTests:", argv[0]);
    for (const auto &test : testMain::Tests())
        std::fprintf(stderr, " %s", test.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

#include "JyrApplication.h"
#include "JyrStartup.h"

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    JyrStartup startup;
    return startup.run();
}

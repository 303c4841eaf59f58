// The tool reads no arguments: every file name and size is fixed.
#include "driver/build_images.hpp"
#include "io/process_guard.hpp"

int main() {
    zolvane::guard_process();
    return zolvane::build_images();
}

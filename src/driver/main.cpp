// The tool reads no arguments: every file name and size is fixed.
#include "driver/build_images.hpp"

int main() {
    return zolvane::build_images();
}
